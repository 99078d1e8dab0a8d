// Breakable panes, their pooled shards and debris, and the older jointed pane,
// on real physics with the game's pool asset.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "character/RoleScene.h"
#include "character/damage/BulletDamageArgs.h"
#include "character/damage/ExplosionDamageArgs.h"
#include "core/effects/Effect.h"
#include "core/effects/EffectsManager.h"
#include "core/pools/Pool.h"
#include "core/util/MMath.h"
#include "core/util/MRandom.h"
#include "engine/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "levels/glass/Glass.h"
#include "levels/glass/GlassShard.h"
#include "levels/glass/NewGlass.h"

namespace {

using engine::Object;
using engine::Vec2;
using engine::Vec3;

// When that clip last started, -1 for never.
float LastPlay(const std::string& clip) {
  // Having no effects manager reads the same as a clip that never played.
  auto* fx = EffectsManager::InstanceIfExist();
  if (!fx) return -1;
  auto it = fx->soundsPlayDelays.find(clip);
  return it == fx->soundsPlayDelays.end() ? -1 : it->second;
}
// The exact float comparison works because the stored start is the clock value of the current
// step. A sound started earlier in the same step matches too, so cases that share a clip need a
// step between them.
bool PlayedNow(const std::string& clip) { return LastPlay(clip) == engine::Time::time(); }

// Builds a one-contact collision by hand, so a test can call OnCollisionEnter with an exact
// impulse instead of arranging a real crash. `other` may be null, which stands for something
// without a rigidbody.
engine::Collision Hit(float impulse, Object* other, Vec3 point, Vec3 relativeVelocity = {}) {
  engine::Collision c;
  c.gameObject = other;
  c.rigidbody = other ? other->GetComponent<engine::Rigidbody>() : nullptr;
  c.relativeVelocity = relativeVelocity;
  engine::ContactPoint p;
  p.point = point;
  p.impulse = impulse;
  c.contacts.push_back(p);
  return c;
}

// Searches the whole scene, not one pane. Tests that count the shards of a single break must push
// the earlier ones back first.
std::vector<GlassShard*> Shards() {
  std::vector<GlassShard*> out;
  for (auto* s : Object::FindObjectsOfType<GlassShard>())
    if (!s->inPool()) out.push_back(s);
  return out;
}

// The pool is a loaded asset shared between tests, so each test initialises it and resets it
// afterwards. Otherwise shards of a finished scene would stay in its lists.
struct Panes : ::testing::Test {
  role_test::RoleScene s;
  Pool* pool = nullptr;
  void SetUp() override {
    pool = engine::Resources::Load<Pool>("Pool");
    ASSERT_NE(pool, nullptr);
    pool->Init();
  }
  void TearDown() override {
    // The pointer is still null if loading failed in SetUp, as TearDown runs even then. The scene
    // member is destroyed later, so pooled objects still exist at this point.
    if (pool) pool->ResetState();
  }
  // A pane of w x h centred at `at`.
  NewGlass* Pane(float w, float h, Vec3 at = {0, 10, 0}) {
    // The template is one unit square, so the scale is also the size of the pane in world units.
    Object* o = Object::Instantiate(engine::Resources::LoadTemplate("LevelObjects/NewGlass"), at,
                                    engine::Quat::identity());
    o->transform()->set_localScale({w, h, 1});
    return o->GetComponent<NewGlass>();
  }
};

// The threshold grows with area at 30 per square unit, so 1 x 2 gives 60. For a collision,
// reaching it is enough. Weaker knocks above ten make a sound, softer ones are silent.
TEST_F(Panes, AOneByTwoPaneOfStrengthThreeNeedsSixty) {
  NewGlass* g = Pane(1, 2);
  EXPECT_FLOAT_EQ(g->break_damage(), 60);
  Object* ball = role_test::Body("Default");
  struct Case {
    const char* what;
    float damage;
    bool breaks;
    int noBreakSounds;
  };
  const std::vector<Case> cases = {
      {"a soft touch", 8, false, 0}, {"just over ten", 10.5f, false, 1}, {"a knock", 50, false, 1},
      {"the threshold itself", 60, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets an untouched pane, as a broken one would ignore the next hit.
    NewGlass* pane = Pane(1, 2);
    // Moves the clock on before the hit, so that PlayedNow can't match a sound of the previous
    // case.
    s.Step(1);
    pane->OnCollisionEnter(Hit(c.damage, ball, {0, 10.5f, 0}));
    EXPECT_EQ(pane->created_shards, c.breaks);
    EXPECT_EQ(PlayedNow("glass_no_break"), c.noBreakSounds == 1);
    EXPECT_EQ(PlayedNow("glass_break_long"), c.breaks);
    s.Step(1);
  }
}

// Shots need more than the threshold, unlike collisions, which break the pane at exactly 60. A
// blast has no hit point of its own, so the pane works one out from where the explosion is.
TEST_F(Panes, AShotMustPassTheThresholdAndABlastBreaksAtTheNearestPoint) {
  NewGlass* g = Pane(1, 2);
  BulletDamageArgs shot;
  shot.damage = 60;
  shot.hit.point = {0.1f, 10.2f, 0};
  g->TakeDamage(&shot);
  EXPECT_FALSE(g->created_shards) << "equal is not enough for a shot";
  shot.damage = 60.5f;
  g->TakeDamage(&shot);
  EXPECT_TRUE(g->created_shards);
  EXPECT_EQ(g->breakPoint, Vec3(0.1f, 10.2f, 0));

  NewGlass* h = Pane(1, 2, {5, 10, 0});
  ExplosionDamageArgs blast;
  blast.damage = 61;
  // The pane spans x 4.5 to 5.5 and y 9 to 11. Clamping (8, 10.3) to it gives (5.5, 10.3), which
  // lies on the right edge.
  blast.explosionPoint = {8, 10.3f, 0};
  h->TakeDamage(&blast);
  ASSERT_TRUE(h->created_shards);
  EXPECT_NEAR(h->breakPoint.x, 5.5f, 1e-4f);
  EXPECT_NEAR(h->breakPoint.y, 10.3f, 1e-4f);
  EXPECT_EQ(h->breakEdge, 2) << "the right edge";

  NewGlass* k = Pane(1, 2, {10, 10, 0});
  s.Step(1);
  k->TakeDamage(&shot);
  ASSERT_TRUE(k->created_shards);
  // The count includes shards of the two panes broken earlier, so it is compared with itself and
  // not with a fixed number.
  const size_t shards = Shards().size();
  k->TakeDamage(&shot);
  k->OnCollisionEnter(Hit(500, nullptr, {10, 10, 0}));
  EXPECT_EQ(Shards().size(), shards) << "a broken pane ignores further hits";
}

// The break centre is the hit projected onto the closest edge. Edges are numbered 0 left, 1 top, 2
// right and 3 bottom. For (0.3, -0.9) on a 1 x 2 pane the bottom is 0.1 away and the right 0.2, so
// edge 3 wins with its centre at (0.3, -1).
TEST_F(Panes, TheNearestEdgeWinsAndTiesGoToTheEarlierEdge) {
  struct Case {
    float w, h;
    Vec2 hit;
    int edge;
    Vec2 centre;
  };
  // Corners from the bottom left, clockwise; edge i runs from corner i to i + 1.
  const std::vector<Case> cases = {
      {2, 2, {0, 0}, 0, {-1, 0}},           // all four tie
      {1, 2, {0, 0.5f}, 0, {-0.5f, 0.5f}},  // left, top and right tie
      {1, 2, {0.3f, -0.9f}, 3, {0.3f, -1}},
      {1, 2, {0.2f, 0.95f}, 1, {0.2f, 1}},
      {1, 2, {2, 0}, 2, {0.5f, 0}},  // outside, right
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hit.x * 100 + c.hit.y);
    NewGlass* g = Pane(c.w, c.h, {0, 0, 0});
    // The pane sits at the origin, so the hit and the expected centre are the same in local and
    // world space.
    g->BreakGlass(Vec3(c.hit));
    EXPECT_EQ(g->breakEdge, c.edge);
    EXPECT_NEAR(g->breakCentre.x, c.centre.x, 1e-4f);
    EXPECT_NEAR(g->breakCentre.y, c.centre.y, 1e-4f);
    s.Step(1);
  }
}

// A centre exactly on a corner would leave a slice flat, so it is shifted along the chosen edge by
// a tenth to three tenths of its length. That is 0.2 to 0.6 on the left edge, which is 2 long, and
// 0.1 to 0.3 on the top.
TEST_F(Panes, AHitAtACornerMovesTheCentreAlongTheFirstEdgeThatMeetsIt) {
  // Corner i of a 1 x 2 pane at the origin, and the edge that takes it.
  const std::vector<std::pair<Vec2, int>> cases = {
      {{-0.5f, -1}, 0}, {{-0.5f, 1}, 0}, {{0.5f, 1}, 1}, {{0.5f, -1}, 2}, {{0.495f, -0.995f}, 2}};
  // The shift is random, so several rounds sample its range.
  for (int round = 0; round < 5; ++round)
    for (const auto& [corner, edge] : cases) {
      SCOPED_TRACE(corner.x * 10 + corner.y);
      NewGlass* g = Pane(1, 2, {0, 0, 0});
      g->BreakGlass(Vec3(corner));
      ASSERT_EQ(g->breakEdge, edge);
      // The modulo closes the outline: edge 3 runs from corner 3 back to corner 0.
      Vec3 a = g->corners[static_cast<size_t>(edge)], b = g->corners[static_cast<size_t>((edge + 1) % 4)];
      float length = (b - a).magnitude();
      // The shift is measured from the hit's projection and not from the corner, since the last
      // case lies slightly inside the pane.
      Vec3 onEdge = MMath::ProjectOnSegment(a, b, Vec3(corner));
      float moved = (g->breakCentre - onEdge).magnitude();
      EXPECT_GE(moved, 0.1f * length - 1e-4f);
      EXPECT_LE(moved, 0.3f * length + 1e-4f);
      EXPECT_NEAR(MMath::DistanceToSegment(a, b, g->breakCentre), 0, 1e-4f) << "still on the edge";
      s.Step(1);
    }
}

// The areas must add up to the pane's 1 x 2 = 2, so no gap or overlap changes the total. Mass,
// strength and inertia all follow from area: a shard of 0.5 weighs 2, breaks at 15 and has a z
// inertia of 0.5.
TEST_F(Panes, TheShardsOfABreakTileThePane) {
  const std::vector<Vec2> hits = {{0, 0}, {-0.45f, 0.2f}, {0.1f, 0.99f}, {0.5f, -1}, {0.3f, -0.7f}};
  for (int round = 0; round < 4; ++round)
    for (Vec2 hit : hits) {
      SCOPED_TRACE(hit.x * 100 + hit.y);
      NewGlass* g = Pane(1, 2, {0, 20, 0});
      g->BreakGlass(Vec3{hit.x, 20 + hit.y, 0});
      // The pane object lives on until the next step. Its collider has to be off at once, or the
      // new shards would start inside it.
      EXPECT_FALSE(g->box_collider->enabled());
      auto shards = Shards();
      EXPECT_GE(shards.size(), 3u);
      EXPECT_LE(shards.size(), 12u);
      float total = 0;
      for (GlassShard* sh : shards) {
        total += sh->my_area;
        EXPECT_NEAR(sh->rb->mass, 4 * sh->my_area, 1e-5f);
        EXPECT_NEAR(sh->break_damage, sh->my_area * 30, 1e-4f);
        Vec3 inertia = sh->rb->inertiaTensor();
        EXPECT_EQ(inertia.x, 0);
        EXPECT_EQ(inertia.y, 0);
        EXPECT_NEAR(inertia.z, sh->rb->mass * 0.25f, 1e-5f);
        EXPECT_TRUE(sh->rb->constraints & engine::RigidbodyConstraints::FreezePositionZ);
        engine::MaterialPropertyBlock block;
        sh->mesh_rend->GetPropertyBlock(block);
        // The colour is set per renderer through a property block, with half the alpha of the
        // pane's first sprite.
        EXPECT_NEAR(block.GetColor("_Color").a, g->sprites.front()->color.a * 0.5f, 1e-4f);
        EXPECT_EQ(sh->gameObject()->name.rfind("glass_", 0), 0u);
        EXPECT_EQ(sh->mesh_collider->vertices.size(), 6u);
        // Its mesh sits around its own position.
        Vec3 mid;
        // The first three vertices are one face of the prism. Their sum is near zero exactly when
        // their average is, so there is no need to divide. Its z is left out, because that face
        // lies half a thickness off the centre.
        for (int i = 0; i < 3; ++i) mid += sh->mesh_filter->sharedMesh->vertices[static_cast<size_t>(i)];
        EXPECT_NEAR(mid.x, 0, 1e-4f);
        EXPECT_NEAR(mid.y, 0, 1e-4f);
      }
      EXPECT_NEAR(total, 2, 1e-3f);
      // Handing the shards back keeps them out of the next round's Shards() and lets the pool
      // reuse them.
      for (GlassShard* sh : shards) sh->Push();
      s.Step(1);
      EXPECT_EQ(Object::FindObjectsOfType<NewGlass>().size(), 0u) << "the pane is gone";
    }
}

TEST_F(Panes, ASliceOfNoAreaMakesNoShard) {
  // Level with the bottom-left corner from below-left: the centre lands on
  // the corner, so one triangle of the three has no area at all.
  for (int round = 0; round < 10; ++round) {
    NewGlass* g = Pane(1, 2, {0, 0, 0});
    // The left and bottom edges both end at the corner closest to this point, so they tie and edge
    // 0 takes it. The centre then stays on the corner, unlike with a hit on the corner itself.
    g->BreakGlass({-0.6f, -1.5f, 0});
    ASSERT_EQ(g->breakEdge, 0);
    EXPECT_NEAR((g->breakCentre - g->corners[0]).magnitude(), 0, 1e-5f);
    float total = 0;
    auto shards = Shards();
    EXPECT_GE(shards.size(), 2u);
    for (GlassShard* sh : shards) {
      // A shard without area would also have no mass and a break threshold of zero, so such a
      // slice has to be dropped.
      EXPECT_GT(sh->my_area, 1e-4f);
      EXPECT_GT(sh->rb->mass, 0);
      total += sh->my_area;
    }
    // Leaving out the flat slice must not cost any of the pane's area.
    EXPECT_NEAR(total, 2, 1e-3f);
    for (GlassShard* sh : shards) sh->Push();
    s.Step(1);
  }
}

// The centroid of the corners is (1, 1, 0), so (0, 0) becomes (-1, -1) and (3, 0) becomes (2, -1).
// The last argument is half the thickness, which puts the faces at z -0.5 and 0.5.
TEST_F(Panes, TheTriangleMeshIsAPrismAroundItsCentroid) {
  auto m = NewGlass::Create_Mesh_Triangle({0, 0, 0}, {3, 0, 0}, {0, 3, 0}, 0.5f);
  ASSERT_EQ(m->vertices.size(), 6u);
  EXPECT_EQ(m->vertices[0], Vec3(-1, -1, -0.5f));
  EXPECT_EQ(m->vertices[4], Vec3(2, -1, 0.5f));
  // Eight triangles: two faces and two for each of the three sides. The second face is listed as
  // 5, 4, 3, in reverse, so that it looks outwards as well.
  EXPECT_EQ(m->triangles, (std::vector<int>{0, 1, 2, 5, 4, 3, 0, 3, 1, 3, 4, 1, 1, 4, 5, 1, 5, 2, 3, 0, 5, 0, 2, 5}));
}

// A hit from another shard is divided by five, which keeps a fresh heap from grinding itself to
// dust. 4.9 times the threshold then counts as 0.98 and holds, while 5.1 counts as 1.02 and
// breaks.
TEST_F(Panes, AShardBreaksIntoDebrisAndAnotherShardNeedsFiveTimesTheForce) {
  NewGlass* g = Pane(1, 2);
  g->BreakGlass({0, 10, 0});
  auto shards = Shards();
  ASSERT_GE(shards.size(), 3u);
  GlassShard* a = shards[0];
  GlassShard* b = shards[1];
  const float need = a->break_damage;
  a->OnCollisionEnter(Hit(need * 4.9f, b->gameObject(), a->transform()->position()));
  EXPECT_FALSE(a->inPool()) << "shard on shard counts a fifth";
  a->OnCollisionEnter(Hit(need * 0.99f, nullptr, a->transform()->position()));
  EXPECT_FALSE(a->inPool());
  // Area and mesh are taken before the final hit, because afterwards the shard is back in the pool
  // and may be given another shape.
  const float area = a->my_area;
  auto mesh = a->mesh_filter->sharedMesh;
  a->OnCollisionEnter(Hit(need * 5.1f, b->gameObject(), a->transform()->position()));
  EXPECT_TRUE(a->inPool());
  Effect* debris = nullptr;
  // Pooled debris is skipped, so what remains is the effect this break has just started.
  for (auto* e : Object::FindObjectsOfType<Effect>())
    if (e->pool_object_subtype == "glass_debris" && !e->inPool()) debris = e;
  ASSERT_NE(debris, nullptr);
  auto* ps = debris->GetComponent<engine::ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->shapeMesh, mesh);
  ASSERT_EQ(ps->bursts.size(), 1u);
  // The burst has 100 to 150 particles per unit of area, so a shard of 0.2 gives 20 to 30.
  // Rounding outwards allows for either way of turning that into a whole number.
  EXPECT_GE(ps->bursts[0].count, static_cast<int>(std::floor(100 * area)));
  EXPECT_LE(ps->bursts[0].count, static_cast<int>(std::ceil(150 * area)));
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_TRUE(PlayedNow("glass_break"));
  s.Step(1);
  EXPECT_EQ(ps->particleCount(), ps->bursts[0].count);
  // Every particle starts on the shard.
  Vec3 at = debris->transform()->position();
  // The diagonal of a 1 x 2 pane is about 2.24, so no point of a shard can be further than that
  // from its centre. The rest of the bound leaves room for one step of movement.
  for (auto& p : ps->particles()) EXPECT_LT((p.position - at).magnitude(), 2.5f);
  // A wall needs only the shard's own threshold.
  b->OnCollisionEnter(Hit(b->break_damage * 1.01f, nullptr, b->transform()->position()));
  EXPECT_TRUE(b->inPool());
}

// Runs the real contact path, where the other tests feed collisions by hand. The ball must keep
// more than 12 of its 15 units of speed, so the pane may take less than a fifth.
TEST_F(Panes, ABallThrownAtAPaneBreaksThroughWithoutLosingItsSpeed) {
  s.Ground(0);
  NewGlass* g = Pane(1, 2, {0, 1, 0});
  // The break destroys the pane, so a plain pointer would dangle. The reference turns false
  // instead, which is also what ends the loop below.
  engine::Ref<Object> pane(g->gameObject());
  Object* ball = Object::Create("ball");
  ball->transform()->set_position({-3, 1, 0});
  ball->AddComponent<engine::SphereCollider>()->radius = 0.2f;
  auto* rb = ball->AddComponent<engine::Rigidbody>();
  rb->mass = 5;
  // Without gravity the ball stays level with the middle of the pane.
  rb->useGravity = false;
  rb->set_velocity({15, 0, 0});
  for (int i = 0; i < 30 && pane; ++i) s.Step(1);
  EXPECT_FALSE(pane) << "broken";
  EXPECT_GE(Shards().size(), 3u);
  EXPECT_GT(rb->velocity().x, 12);
  // PlayedNow would not do here, as the loop may have stepped past the moment the sound started.
  EXPECT_GT(LastPlay("glass_break_long"), 0);
  // The shards fall: nothing holds them.
  s.Step(20);
  auto now = Shards();
  ASSERT_FALSE(now.empty());
}

TEST_F(Panes, AWarmPoolHandsBackTheSameShards) {
  NewGlass* g = Pane(1, 2);
  g->BreakGlass({0, 10, 0});
  auto first = Shards();
  for (GlassShard* sh : first) {
    // Gives the shards some motion before they go back, so that a pool which forgot to clear it
    // would be caught below.
    sh->rb->set_velocity({3, 4, 0});
    sh->rb->set_angularVelocity({0, 0, 5});
    sh->Push();
  }
  s.Step(1);
  // This search takes in the shards waiting in the pool, so it counts those ever made and not just
  // those in use.
  const size_t made = Object::FindObjectsOfType<GlassShard>(true).size();
  for (int i = 0; i < 5; ++i) {
    NewGlass* again = Pane(1, 2, {0, 10.0f + 5 * i, 0});
    again->BreakGlass({0, 10.0f + 5 * i, 0});
    for (GlassShard* sh : Shards()) {
      EXPECT_EQ(sh->rb->velocity().magnitude(), 0) << "a reused shard starts still";
      EXPECT_EQ(sh->rb->angularVelocity().magnitude(), 0);
      sh->Push();
    }
    s.Step(1);
  }
  // Breaks are random, and a later one may split into more pieces than the first. The pool may
  // therefore grow, but not past 12, the most a single break gives; without reuse, five more
  // breaks of three or more shards would exceed that.
  EXPECT_LE(Object::FindObjectsOfType<GlassShard>(true).size(), std::max<size_t>(made, 12));
}

// This pane hangs its pieces on joints, and the physics breaking a joint is what triggers the
// sound. Throwing one piece upwards at 60 overloads its joint of strength 40 and must leave the
// other piece alone.
TEST(OlderGlass, EachPieceSoundsOnceWhenItsJointBreaks) {
  role_test::RoleScene s;
  Object* o = Object::Instantiate(engine::Resources::LoadTemplate("LevelObjects/Glass"), {0, 10, 0},
                                  engine::Quat::identity());
  auto* g = o->GetComponent<Glass>();
  ASSERT_EQ(g->glassPieces.size(), 2u);
  EXPECT_FLOAT_EQ(g->glassPieces[0].joint->breakForce, 40);
  s.Step(20);  // past the clip's throttle from the start of the run
  EXPECT_FALSE(g->glassPieces[0].isBroken) << "its own weight holds";
  // A piece may play either of two clips, so the later start of the two is what counts.
  auto last = [] { return std::max(LastPlay("glass_break_0"), LastPlay("glass_break_1")); };
  const float before = last();
  g->glassPieces[0].piece->gameObject()->GetComponent<engine::Rigidbody>()->set_velocity({0, 60, 0});
  s.Step(3);
  EXPECT_TRUE(g->glassPieces[0].isBroken);
  EXPECT_FALSE(g->glassPieces[1].isBroken);
  const float at = last();
  EXPECT_GT(at, before);
  s.Step(30);
  // The start time is unchanged after 30 more steps, so a joint that stays broken doesn't set the
  // sound off again.
  EXPECT_EQ(last(), at) << "once";
}

}  // namespace

namespace {

// A reference that can't be resolved shows up in the log and not as a null object, so the log is
// searched once the objects have been created and stepped.
TEST(NewLevelObjectTemplates, EachLoadsWithItsReferences) {
  role_test::RoleScene s;
  const char* names[] = {"LevelObjects/NewGlass", "LevelObjects/Glass", "LevelObjects/GlassShard",
                         "LevelObjects/Water", "LevelObjects/NewZipline", "LevelObjects/Zipline",
                         "LevelObjects/ZiplineCable", "Particles/GlassDebris"};
  float x = 0;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    Object* o = Object::Instantiate(engine::Resources::LoadTemplate(name), {x, 30, 0}, engine::Quat::identity());
    // Spreads the objects 20 units apart to keep them from touching one another.
    x += 20;
    ASSERT_NE(o, nullptr);
  }
  s.Step(2);
  EXPECT_FALSE(s.log.Contains("unresolved"));
  EXPECT_FALSE(s.log.Contains("missing"));
  EXPECT_FALSE(s.log.Contains("not found"));
  Pool* pool = engine::Resources::Load<Pool>("Pool");
  ASSERT_NE(pool, nullptr);
  bool shard = false, debris = false;
  for (auto& t : pool->templates) {
    shard = shard || dynamic_cast<GlassShard*>(t.get());
    // The cast comes first, so an entry that is null or of another type is passed over before its
    // subtype is read.
    debris = debris || (dynamic_cast<Effect*>(t.get()) && t->pool_object_subtype == "glass_debris");
  }
  EXPECT_TRUE(shard && debris) << "the pool lists the shard and the debris";
}

}  // namespace
