/*
 * Plays one continuous ragdoll story and saves pictures along the way: a pushed figure falls down
 * steps, catches a pole, holds on, lets go and is blended back into its animated pose. Each stage
 * starts from where the last one left the figure, so the order matters and a missed grab ends the
 * test. Physics runs through whole world frames of 1/60 s, with the render system added to the
 * same world. The checks cover height, distance, grab events and final state, and that each
 * picture was written.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../RagdollScene.h"
#include "character/seams/IGrabListener.h"
#include "character/skeleton/SAnimationLimb.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/RenderTestUtil.h"

using namespace ragdoll_test;
using engine::Vec3;

namespace {

// Makes a static collider with a visible picture. The picture is a child object, so scaling it to
// the box leaves the collider's own transform alone.
engine::Object* Block(const std::string& name, Vec3 centre, Vec3 size, const char* layer, engine::Sprite* look) {
  engine::Object* o = StaticBox(name, centre, size, layer);
  // The square sprite is one unit across; scale it to the box.
  engine::Object* pic = engine::Object::Create(name + "Picture", o->transform());
  pic->transform()->set_localPosition({0, 0, 0});
  pic->transform()->set_localScale({size.x, size.y, 1});
  pic->AddComponent<engine::SpriteRenderer>()->sprite = look;
  return o;
}

// Sits on the pole and counts the grab and ungrab calls that reach it, one for each hand.
class RodCounter : public engine::Component, public IGrabListener {
 public:
  int grabs = 0, ungrabs = 0;
  void OnGrab(GrabLimb&, engine::Rigidbody*) override { ++grabs; }
  void OnUngrab(GrabLimb&) override { ++ungrabs; }
};

}  // namespace

// Falls onto a flight of steps, tumbles down them under the rotate torque,
// catches a pole and is blended back to standing; a picture every 0.25 s.
TEST(StickmanDemo, FallsTumblesGrabsAndStandsUpAgain) {
  Scene s;
  engine::RenderSystem rs(nullptr, 480, 320);
  s.world.AddSystem(&rs);
  engine::Object* camO = engine::Object::Create("Main Camera");
  camO->tag = "MainCamera";
  camO->transform()->set_position({1, 2, -10});
  auto* cam = camO->AddComponent<engine::Camera>();
  cam->orthographicSize = 3.5f;
  cam->backgroundColor = {0.12f, 0.14f, 0.2f, 1};

  engine::Sprite* stone = render_test::SquareSprite("stone", render_test::Rgb(120, 110, 100), render_test::Rgb(120, 110, 100));
  engine::Sprite* steel = render_test::SquareSprite("steel", render_test::Rgb(230, 200, 60), render_test::Rgb(230, 200, 60));
  s.Ground(0);
  Block("Floor", {1, -0.25f, 0}, {14, 0.5f, 1}, "ground", stone);
  // Each centre is at half the step's height, so the steps stand on y = 0 with tops at 1.8, 1.2
  // and 0.6. They are 1.2 wide and 1.2 apart, so there are no gaps between them.
  for (int i = 0; i < 3; ++i)
    Block("Step" + std::to_string(i), {-3.0f + i * 1.2f, 0.3f * (3 - i), 0}, {1.2f, 0.6f * (3 - i), 1}, "ground", stone);
  // Reaches from y = 0.7 to 3.3, to the right of the last step, which ends at x = 0.
  engine::Object* pole = Block("Pole", {1.6f, 2.0f, 0}, {0.08f, 2.6f, 1}, "grabable", steel);
  auto* counter = pole->AddComponent<RodCounter>();

  ASSERT_NE(s.Spawn({-3.2f, 2.6f, 0}), nullptr);
  s.sc->InitializeWithSettings(Settings(StickmanOwnerType::AI));
  s.sc->ShowSAnimationObjectGraphics(false);
  s.sc->ShowSPhysicsObjectGraphics(true);
  // A push to the right starts every body towards the lower steps.
  s.phys->LimbsRbAction([](engine::Rigidbody* rb) { rb->set_velocity({2.2f, 0.5f, 0}); });

  testing_support::TempDir tmp("tumbler-demo");
  std::filesystem::path out = tmp.path();
  // Setting the variable sends the pictures to a chosen folder instead of the temporary one.
  if (const char* keep = std::getenv("TUMBLER_DEMO_DIR")) out = keep;
  std::filesystem::create_directories(out);
  int shots = 0;
  auto shoot = [&] {
    auto err = rs.SaveScreenshot((out / ("stickman_demo_" + std::to_string(shots++) + ".png")).string());
    EXPECT_FALSE(err) << *err;
  };

  const float dt = 1.0f / 60;
  float t = 0;
  bool grabbed = false;
  Vec3 startHips = s.Pos(0);
  float lowest = startHips.y;
  // Gives up after 300 frames, or 5 s, and stops at the first frame in which a hand holds on.
  for (int frame = 0; frame < 60 * 5 && !grabbed; ++frame) {
    s.sc->ApplyTorque(1);
    s.world.Frame(dt);
    t += dt;
    lowest = std::min(lowest, s.Pos(0).y);
    if (frame % 15 == 0) shoot();
    grabbed = s.phys->isGrabbing();
  }
  ASSERT_TRUE(grabbed) << "caught the pole";
  EXPECT_LT(lowest, startHips.y - 0.5f) << "fell onto the steps";
  EXPECT_GT(s.Pos(0).x, startHips.x + 1.5f) << "tumbled down";
  // Gives 1 when one hand holds the pole and 2 when both do, since a second hand may catch it in
  // the same frame.
  EXPECT_EQ(counter->grabs, static_cast<int>(s.phys->isGrabbing()) + (s.phys->grabLimbs[0].state == GrabLimbState::grab &&
                                                                         s.phys->grabLimbs[1].state == GrabLimbState::grab));
  s.sc->ApplyTorque(0);
  for (int frame = 0; frame < 45; ++frame) {
    s.world.Frame(dt);
    if (frame % 15 == 0) shoot();
  }
  EXPECT_TRUE(s.phys->isGrabbing()) << "holds on";

  // Let go and stand up on the floor beside the pole.
  s.sc->Ungrab();
  // No frame runs in between, so Ungrab must tell the pole about each released hand before it
  // returns.
  EXPECT_EQ(counter->ungrabs, counter->grabs);
  // The animated figure is the target of the blend, so it has to be in place before the blend
  // starts.
  s.anim->transform()->set_position({2.6f, 0, 0});
  bool stood = false;
  // The callback runs when the blend is done; swapping the graphics there keeps the ragdoll
  // visible until then.
  s.sc->lerpController->LerpPhysicsToAnimation(s.sc, [&] {
    stood = true;
    s.sc->ShowSPhysicsObjectGraphics(false);
    s.sc->ShowSAnimationObjectGraphics(true);
  }, SLerpSettings{0.6f, {}});
  for (int frame = 0; frame < 60 && !stood; ++frame) {
    s.world.Frame(dt);
    if (frame % 10 == 0) shoot();
  }
  ASSERT_TRUE(stood);
  s.Step(10);
  shoot();
  EXPECT_EQ(s.sc->controllerState, SCState::animation);
  EXPECT_NEAR(s.anim->animationLimbs[3]->GetTransform()->position().y, 1.7f, 0.3f) << "head up";
  for (int i = 0; i < shots; ++i) {
    auto p = out / ("stickman_demo_" + std::to_string(i) + ".png");
    ASSERT_TRUE(std::filesystem::exists(p)) << p;
    EXPECT_GT(std::filesystem::file_size(p), 1000u) << p;
  }
  // Holding on gives 3 pictures and the last pose 1, so the fall and the blend must supply at
  // least 6.
  EXPECT_GE(shots, 10);
}
