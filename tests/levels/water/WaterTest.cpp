// The water surface: its columns, its mesh and the pushes of bodies crossing it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "character/RagdollScene.h"
#include "engine/Resources.h"
#include "levels/water/Water.h"

namespace {

using engine::Object;
using engine::Vec2;
using engine::Vec3;

// Water that remembers what crossed it.
class RecordingWater : public Water {
 public:
  std::vector<FluidBodyEnterInfo> entries;
  std::vector<float> stays;
  // Only records, without calling the base. Declaring this overload hides the one that takes a
  // collider, so the using line below brings it back. The pushes of the columns still happen
  // through that one.
  void OnBodyEnter(const FluidBodyEnterInfo& info) override { entries.push_back(info); }
  void OnBodyStay(engine::Collider*) override { stays.push_back(engine::Time::time()); }
  using Fluid::OnBodyEnter;
};

struct Waters : ::testing::Test {
  ragdoll_test::Scene s;
  // The template at `centre`, w x h.
  Water* Place(Vec3 centre, float w, float h, bool started = true) {
    Object* o = Object::Instantiate(engine::Resources::LoadTemplate("LevelObjects/Water"), centre,
                                    engine::Quat::identity());
    // The size is given as scale. On its first step the water turns it into its width and base
    // height and sets its own scale back to 1.
    o->transform()->set_localScale({w, h, 1});
    auto* water = o->GetComponent<Water>();
    water->isGameStarted = started;
    return water;
  }
  // Gravity is off unless asked for, so the ball keeps the speed it is given until something
  // touches it.
  Object* Ball(Vec3 at, Vec3 velocity, float radius = 0.5f, bool gravity = false) {
    Object* o = Object::Create("ball");
    o->transform()->set_position(at);
    o->AddComponent<engine::SphereCollider>()->radius = radius;
    auto* rb = o->AddComponent<engine::Rigidbody>();
    rb->useGravity = gravity;
    rb->set_velocity(velocity);
    return o;
  }
  std::vector<float> Speeds(const Fluid* f) {
    std::vector<float> v;
    for (auto& p : f->points) v.push_back(p.v);
    return v;
  }
};

TEST_F(Waters, AWaterFiveWideHasTwentySixColumnsAndItsOriginAtTheBottomLeft) {
  Water* w = Place({10, 5, 0}, 5, 2);
  s.Step(1);
  EXPECT_FALSE(s.log.Contains("missing"));
  EXPECT_FLOAT_EQ(w->width, 5);
  EXPECT_FLOAT_EQ(w->baseHeight, 2);
  // Five columns per unit and one more: 5 * 5 + 1 = 26. They are spaced by width over count, 5 /
  // 26 = 0.1923, not by width over segments, so the last one stands at 25 * 0.1923 = 4.8077.
  ASSERT_EQ(w->pointCount(), 26);
  EXPECT_EQ(w->segmentCount(), 25);
  EXPECT_FLOAT_EQ(w->points[0].x, 0);
  EXPECT_NEAR(w->points[1].x, 0.1923f, 1e-4f);
  EXPECT_NEAR(w->points[25].x, 4.8077f, 1e-4f) << "one spacing short of the right edge";
  EXPECT_EQ(w->leftDeltas.size(), 26u);
  // The centre (10, 5) less half the size (2.5, 1). The top level is then 4 + 2 = 6.
  EXPECT_EQ(w->transform()->position(), Vec3(7.5f, 4, 0));
  EXPECT_NEAR(w->transform()->lossyScale().x, 1, 1e-6f);
  EXPECT_NEAR(w->transform()->lossyScale().y, 1, 1e-6f);
  EXPECT_FLOAT_EQ(w->FluidTopLevel(), 6);
  EXPECT_FALSE(w->previewSprite->enabled());
  EXPECT_EQ(w->FluidCollider->size.x, 5);
  EXPECT_EQ(w->FluidCollider->size.y, 2);
  EXPECT_GT(w->FluidCollider->size.z, 0) << "a trigger with depth";
  EXPECT_EQ(w->FluidCollider->center, Vec3(2.5f, 1, 0));
  const engine::Mesh& m = *w->meshFilter->sharedMesh;
  EXPECT_EQ(w->meshFilter->sharedMesh, w->mesh);
  // Two vertices a column, the bottom at 2i and the top at 2i + 1, and six indices for each of the
  // 25 segments, which makes 150.
  ASSERT_EQ(m.vertices.size(), 52u);
  ASSERT_EQ(m.uv4.size(), 52u);
  ASSERT_EQ(m.triangles.size(), 150u);
  EXPECT_EQ(std::vector<int>(m.triangles.begin(), m.triangles.begin() + 6), (std::vector<int>{0, 1, 3, 0, 3, 2}));
  EXPECT_EQ(m.vertices[3], Vec3(5.0f / 26, 2, 0));
  // The four values are the share of the width, 1 at the top or 0 at the bottom, the height above
  // the resting surface and the world height of that surface. The bottom vertex is therefore at -2
  // in a water 2 deep.
  EXPECT_EQ(m.uv4[3], (engine::MeshUV4{1.0f / 26, 1, 0, 6}));
  EXPECT_EQ(m.uv4[2], (engine::MeshUV4{1.0f / 26, 0, -2, 6}));
}

TEST_F(Waters, AFrameMovesHeightsByTheOldSpeedThenCouplesNeighboursEightTimes) {
  Object* o = Object::Create("fluid");
  auto* f = o->AddComponent<Fluid>();
  f->pointsPerUnit = 2;
  // Two columns per unit over a width of 1 give 2 * 1 + 1 = 3. Update is called by hand, so
  // exactly one frame is measured.
  f->CreateFluid(1, 1);
  ASSERT_EQ(f->pointCount(), 3);
  f->points[1].y = 1.5f;
  f->points[1].v = 0.1f;
  f->Update();
  // Column 1: c = 0.02 * 0.5 + 0.04 * 0.1; y by the old speed; then each of
  // the 8 passes takes 2 * 0.03 from it and gives 0.03 to each neighbour.
  EXPECT_NEAR(f->points[1].a, -0.014f, 1e-6f);
  // The speed first becomes 0.1 - 0.014 = 0.086. Column 1 then stands 0.6 above each neighbour,
  // and 0.05 of that is the 0.03 of a pass. The heights do not change between passes, so all eight
  // move the same amount.
  EXPECT_NEAR(f->points[1].v, 0.086f - 8 * 0.06f, 1e-5f);
  EXPECT_NEAR(f->points[0].v, 8 * 0.03f, 1e-5f);
  EXPECT_NEAR(f->points[2].v, 8 * 0.03f, 1e-5f);
  // Heights get the coupling once.
  EXPECT_NEAR(f->points[1].y, 1.6f - 0.06f, 1e-5f);
  EXPECT_NEAR(f->points[0].y, 1.03f, 1e-5f);
  EXPECT_NEAR(f->points[2].y, 1.03f, 1e-5f);
  EXPECT_NEAR(f->mesh->vertices[3].y, 1.54f, 1e-5f);
  EXPECT_NEAR(f->mesh->uv4[3].z, 0.54f, 1e-5f);
}

TEST_F(Waters, TheShaderGetsItsFloatsAndTheMeshKeepsItsArrays) {
  Water* w = Place({0, 0, 0}, 5, 2);
  s.Step(1);
  w->waveScale = 0.5f;
  // The addresses of the arrays are remembered, so replacing or reallocating them in any of the 60
  // frames would show.
  const engine::Vec3* verts = w->mesh->vertices.data();
  const engine::MeshUV4* uvs = w->mesh->uv4.data();
  s.Step(60);
  EXPECT_FLOAT_EQ(w->fluidMaterial->GetFloat("_waveScale"), 0.5f);
  EXPECT_FLOAT_EQ(w->fluidMaterial->GetFloat("_noiseScale"), 1);
  EXPECT_EQ(w->mesh->vertices.data(), verts);
  EXPECT_EQ(w->mesh->uv4.data(), uvs);
  w->waveScale = 1;
  // The scale reaches the material only during a frame, so this step is what writes the 1 back.
  s.Step(1);
}

TEST_F(Waters, ABodyCrossingTheSurfacePushesTheColumnsNearIt) {
  struct Case {
    const char* what;
    Vec3 velocity;
    float push;  // vertical push speed
  };
  // The body's velocity is scaled by 0.2 and then capped to a length of 1. The dive (10, -10)
  // becomes (2, -2), about 2.83 long, and is cut to (0.7071, -0.7071).
  const std::vector<Case> cases = {
      {"falling at 20: capped at 1", {0, -20, 0}, -1},
      {"falling at 2", {0, -2, 0}, -0.4f},
      {"diving at 10 sideways and 10 down", {10, -10, 0}, -0.7071f},
      {"sliding along the top", {20, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Object* o = Object::Create("water");
    o->transform()->set_position({0, 0, 0});
    auto* w = o->AddComponent<RecordingWater>();
    w->FluidCollider = o->AddComponent<engine::BoxCollider>();
    w->FluidCollider->isTrigger = true;
    w->isGameStarted = true;
    s.Step(1);
    ASSERT_EQ(w->pointCount(), 26);
    Object* ball = Ball({0, 1.2f, 0}, c.velocity);
    // Called directly and with no step after it, so the column speeds are those of the push alone,
    // before waves or coupling change them.
    w->OnBodyEnter(ball->GetComponent<engine::Collider>());
    ASSERT_EQ(w->entries.size(), 1u);
    const FluidBodyEnterInfo& info = w->entries[0];
    EXPECT_NEAR(info.maxSide, 1, 1e-4f);
    EXPECT_NEAR(info.velocity.y, c.push, 1e-4f);
    EXPECT_LE(info.velocity.magnitude(), 1 + 1e-5f);
    Vec2 top = info.point;
    // The box runs 0..5 by 0..1 once started (width 5, height from no sprite: 1).
    EXPECT_NEAR(top.y, w->FluidTopLevel(), 1e-4f);
    float r = 0.3f;
    Vec3 local = o->transform()->InverseTransformPoint({top.x, top.y, 0});
    for (int i = 0; i < w->pointCount(); ++i) {
      const WaterPoint& p = w->points[static_cast<size_t>(i)];
      float d = Vec2::Distance({p.x, p.y}, {local.x, local.y});
      // The push fades linearly to nothing at 0.3 from the entry point. At a push of -1, a column
      // at the point gets -0.4 and one 0.15 away gets -0.2.
      float want = d < r ? c.push * 0.4f * (1 - d / r) : 0;
      EXPECT_NEAR(p.v, want, 1e-4f) << i;
    }
    // Removed at once, so this ball and water cannot meet those of the next case.
    Object::DestroyImmediate(ball);
    Object::DestroyImmediate(o);
  }
}

TEST_F(Waters, ABallFallingInAndLeavingPushesDownThenUp) {
  engine::Physics::set_gravity({0, -9.81f, 0});
  Water* w = Place({0, 0, 0}, 5, 2);
  s.Step(1);
  Object* ball = Ball({0, 3, 0}, {0, -8, 0}, 0.6f, true);
  auto* rb = ball->GetComponent<engine::Rigidbody>();
  float lowest = 0;
  for (int i = 0; i < 20; ++i) {
    s.Step(1);
    // The lowest speed over all frames is kept, since the springs and the coupling soon wear a
    // push down.
    for (auto& p : w->points) lowest = std::min(lowest, p.v);
  }
  EXPECT_LT(lowest, -0.15f) << "the entry pushed the surface down";
  // Thrown back up and out.
  ball->transform()->set_position({1, 0.5f, 0});
  rb->set_velocity({0, 12, 0});
  rb->useGravity = false;
  float highest = 0;
  for (int i = 0; i < 30; ++i) {
    s.Step(1);
    for (auto& p : w->points) highest = std::max(highest, p.v);
  }
  EXPECT_GT(highest, 0.15f) << "the exit pushed it up";
}

TEST_F(Waters, NotStartedItStillWavesButIgnoresBodies) {
  Water* w = Place({0, 0, 0}, 5, 2, false);
  s.Step(1);
  Object* ball = Ball({0, 3, 0}, {0, -12, 0}, 0.6f);
  float lowest = 0;
  bool moved = false;
  for (int i = 0; i < 40; ++i) {
    s.Step(1);
    for (auto& p : w->points) {
      lowest = std::min(lowest, p.v);
      // Heights are compared with the rest level, because a wave may pass through speed 0 while
      // the surface is displaced.
      moved = moved || std::fabs(p.y - w->baseHeight) > 1e-4f;
    }
  }
  EXPECT_TRUE(moved) << "random waves";
  EXPECT_GT(lowest, -0.2f) << "no body push: the waves are at most 0.12";
  (void)ball;
}

TEST_F(Waters, ABodyStayingIsToldDuringTheFirstTenthOfEachSecond) {
  Object* o = Object::Create("water");
  auto* w = o->AddComponent<RecordingWater>();
  w->FluidCollider = o->AddComponent<engine::BoxCollider>();
  w->FluidCollider->isTrigger = true;
  w->isGameStarted = true;
  w->width = 5;
  s.Step(1);
  // The ball rests at the corner of the box without gravity or speed, so it stays inside for all
  // 150 frames, which are 3 seconds.
  Ball({0, 0, 0}, {}, 0.2f);
  s.Step(150);
  ASSERT_FALSE(w->stays.empty());
  for (float t : w->stays) EXPECT_LT(std::fmod(t, 1.0f), 0.1f) << t;
  EXPECT_GE(w->stays.size(), 10u);  // about five frames at the start of each of 3 seconds
  EXPECT_LE(w->stays.size(), 20u);
}

}  // namespace
