/*
 * Runs the follow camera and the parallax code for a chosen number of frames and compares
 * positions and sizes with values worked out by hand. CameraRig builds a world with a camera at x
 * 0, y 0 and a target at x 10, y 4, and its Step advances everything through World::Frame with a
 * fixed frame time. The tests go from plain easing, through temporary follows and fixed camera
 * states, to background items that wrap round the view.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/camera/CameraFollow.h"
#include "core/camera/CameraParallax.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/Screen.h"

using engine::Object;
using engine::Vec3;

namespace {
struct CameraRig {
  // Declared first because the constructor creates objects in it, and destroyed last for the same
  // reason.
  engine::World world;
  CameraFollow* follow = nullptr;
  engine::Camera* cam = nullptr;
  Object* target = nullptr;
  CameraRig() {
    Object* o = Object::Create("Main Camera");
    o->transform()->set_position({0, 0, -10});
    cam = o->AddComponent<engine::Camera>();
    cam->orthographicSize = 7;
    follow = o->AddComponent<CameraFollow>();
    follow->cam = cam;
    // A linear curve makes progress in distance equal to progress in time, so expected values stay
    // simple.
    follow->tempFollowCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    follow->targetCamSize = 7;
    target = Object::Create("Target");
    target->transform()->set_position({10, 4, 0});
    // Switches to the pointer that inst() returns, so the tests act on the object that other
    // callers of inst() get.
    follow = CameraFollow::inst();
    follow->set_target(target->transform());
  }
  Vec3 pos() const { return cam->transform()->position(); }
  void Step(int n = 1, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) world.Frame(dt);
  }
};
}  // namespace

TEST(CameraFollowTest, NormalFollowEasesByClampedSpeedTimesFrameTime) {
  CameraRig r;
  r.Step(1, 0.1f);  // k = 0.7
  EXPECT_NEAR(r.pos().x, 7, 1e-4);
  EXPECT_NEAR(r.pos().y, 2.8f, 1e-4);
  EXPECT_NEAR(r.pos().z, -10, 1e-5);
  r.cam->orthographicSize = 5;
  // The size eases by the same factor as the position. Of the 3 units left in x, 0.7 are covered,
  // giving 9.1, and the size goes from 5 to 6.4 on its way to 7.
  r.Step(1, 0.1f);
  EXPECT_NEAR(r.pos().x, 7 + 3 * 0.7f, 1e-4);
  EXPECT_NEAR(r.cam->orthographicSize, 5 + 2 * 0.7f, 1e-4);
  // Frame times past 1/7 s snap to the goal.
  r.target->transform()->set_position({-20, 0, 0});
  // 0.2 x 7 = 1.4 is clamped to 1, so the camera lands on the target and does not overshoot it.
  r.Step(1, 0.2f);
  EXPECT_NEAR(r.pos().x, -20, 1e-4);
}

TEST(CameraFollowTest, LocksAndFrameIndependentModeAndMissingTarget) {
  CameraRig r;
  r.follow->lockY = true;
  r.follow->useTimeDelta = false;  // k = min(1 x 7, 1) = 1
  // Scaled by time, a 0.01 s frame would give a factor of 0.07 and leave x at 0.7. Here x reaches
  // 10 in one frame, while the lock keeps y at 0 instead of 4.
  r.Step(1, 0.01f);
  EXPECT_NEAR(r.pos().x, 10, 1e-4);
  EXPECT_NEAR(r.pos().y, 0, 1e-4) << "locked at the start y";
  // A destroyed target pauses the follow; the camera stays put.
  Object::DestroyImmediate(r.target);
  r.Step(3);
  EXPECT_NEAR(r.pos().x, 10, 1e-4);
}

TEST(CameraFollowTest, TemporaryFollowPhasesThenBackToStartSize) {
  CameraRig r;
  r.follow->followOffset = {0, 0, 0};
  Object* enemy = Object::Create("Enemy");
  enemy->transform()->set_position({-5, 0, 0});
  TempFollowSettings s;
  s.target = enemy->transform();
  s.targetCamSize = 3;
  s.inTransitionTime = 0.5f;
  s.followTime = 1;
  s.outTransitionTime = 0.5f;
  r.follow->TempFollow(s);
  EXPECT_FALSE(r.follow->TempCoroutineStoped());
  // A second request while one runs is dropped.
  TempFollowSettings other = s;
  other.targetCamSize = 12;
  r.follow->TempFollow(other);
  // 3 is the size in the first request and 12 the size in the dropped one.
  EXPECT_EQ(r.follow->currentRunningSettings.targetCamSize, 3);

  r.Step(5);  // five 0.2 steps of t: fully in
  EXPECT_NEAR(r.pos().x, -5, 1e-3);
  EXPECT_NEAR(r.cam->orthographicSize, 3, 1e-3);
  EXPECT_NEAR(r.pos().z, -10, 1e-5) << "same depth as normal follow";
  // Eight frames are 0.8 s, short of the 1 s follow time, so the out transition has not begun.
  r.Step(8);  // follow phase (1 s): size unchanged, normal follow paused
  EXPECT_NEAR(r.cam->orthographicSize, 3, 1e-3);
  EXPECT_NEAR(r.pos().x, -5, 1e-3);
  // About 0.2 s of following and 0.5 s of out transition remain, or seven frames. The others let
  // the normal follow pull x from the enemy's -5 past 0.
  r.Step(12);  // out phase and end
  EXPECT_TRUE(r.follow->TempCoroutineStoped());
  EXPECT_GT(r.pos().x, 0) << "heading back to the normal target";
  // Right after the end the size is startCamSize; normal follow then eases to targetCamSize.
  EXPECT_NEAR(r.follow->startCamSize, 7, 1e-4);
}

TEST(CameraFollowTest, TemporaryFollowStopsAndRefusals) {
  CameraRig r;
  TempFollowSettings s;
  Object* enemy = Object::Create("Enemy");
  s.target = enemy->transform();
  s.followTime = std::numeric_limits<float>::max();
  r.follow->TempFollow(s);
  // 200 frames are 20 s, still nothing against the largest float.
  r.Step(200);
  EXPECT_FALSE(r.follow->TempCoroutineStoped()) << "an endless follow lasts until stopped";
  // Moved away from the rig's 7 so that the stop has something to reset.
  r.follow->targetCamSize = 4;
  r.follow->StopTempFollow();
  EXPECT_TRUE(r.follow->TempCoroutineStoped());
  EXPECT_EQ(r.follow->targetCamSize, CameraFollow::defaultCamSize);

  // A lost target ends it at once.
  r.follow->TempFollow(s);
  Object::DestroyImmediate(enemy);
  r.Step(1);
  EXPECT_TRUE(r.follow->TempCoroutineStoped());

  // No temporary follow while a camera state is in force.
  CameraState st;
  st.center = {3, 3, 0};
  st.size = 9;
  r.follow->SetCameraState(st);
  // A live target, so the refusal can only come from the camera state.
  Object* e2 = Object::Create("E2");
  s.target = e2->transform();
  r.follow->TempFollow(s);
  EXPECT_TRUE(r.follow->TempCoroutineStoped());
}

TEST(CameraFollowTest, ZeroDurationsAreInstantAndFinite) {
  CameraRig r;
  Object* enemy = Object::Create("Enemy");
  enemy->transform()->set_position({-3, 1, 0});
  TempFollowSettings s;
  s.target = enemy->transform();
  s.inTransitionTime = s.followTime = s.outTransitionTime = 0;
  s.targetCamSize = 2;
  r.follow->TempFollow(s);
  // No frame has run yet, so a zero in time has to be completed inside the TempFollow call itself.
  EXPECT_NEAR(r.pos().x, -3, 1e-4) << "in at once";
  EXPECT_NEAR(r.cam->orthographicSize, 2, 1e-4);
  // With durations and frame time both 0, progress worked out by division could become NaN or
  // infinite and spread to the camera; the finite checks below would show it.
  r.Step(4, 0);  // zero frame times too
  EXPECT_TRUE(r.follow->TempCoroutineStoped());
  EXPECT_TRUE(r.pos().IsFinite());
  EXPECT_TRUE(std::isfinite(r.cam->orthographicSize));

  // A state with no transition time is applied at once; the return likewise.
  CameraState st;
  st.center = {20, -2, 0};
  st.size = 11;
  CameraStateTransition instant;
  instant.time = 0;
  r.follow->SetCameraState(st, &instant);
  EXPECT_NEAR(r.pos().x, 20, 1e-4);
  EXPECT_NEAR(r.cam->orthographicSize, 11, 1e-4);
  r.Step(2);
  EXPECT_FALSE(r.follow->isLerpingCameraState);
  // Accepted because no transition is running any more. The camera is at the target's x before
  // another frame runs.
  EXPECT_TRUE(r.follow->ReturnFromCameraState(&instant));
  EXPECT_NEAR(r.pos().x, 10, 1e-4) << "back to the normal-follow goal";
}

TEST(CameraFollowTest, StateTransitionAndReturnRefusedWhileLerping) {
  CameraRig r;
  CameraState st;
  st.center = {0, 10, 0};
  st.size = 9;
  CameraStateTransition tr;
  tr.time = 1;
  r.follow->SetCameraState(st, &tr);
  // Three frames are 0.3 s into a 1 s transition, so the return is refused. The ten frames after
  // that carry it past its end.
  r.Step(3);
  EXPECT_TRUE(r.follow->isLerpingCameraState);
  EXPECT_FALSE(r.follow->ReturnFromCameraState(&tr));
  r.Step(10);
  EXPECT_FALSE(r.follow->isLerpingCameraState);
  EXPECT_NEAR(r.pos().y, 10, 1e-3);
  EXPECT_NEAR(r.cam->orthographicSize, 9, 1e-3);
  // The normal follow would draw y towards the target's 4, so staying at 10 shows that it is off.
  r.Step(5);
  EXPECT_NEAR(r.pos().y, 10, 1e-3) << "held while the state is in force";
}

TEST(CameraFollowTest, ParallaxItemsMoveAgainstCameraAndWrap) {
  CameraRig r;
  Object* holder = Object::Create("Holder");
  Object* item = Object::Create("Item", holder->transform());
  item->transform()->set_localPosition({39.5f, 0, 100});
  ParalaxLayer layer;
  layer.motion = 1;
  layer.items.emplace_back(item->transform());
  r.follow->paralaxLayers = {layer};
  // Without a target the follow leaves the camera alone, so the only motion is what the test sets.
  r.follow->set_target(nullptr);
  r.follow->SetCameraPosition({0, 0, -10});
  // This frame gives the parallax a camera position to measure the next move against.
  r.Step(1);
  r.cam->transform()->set_position({-1, 0, -10});  // camera moves left: items move right by motion
  // 39.5 + 1 = 40.5 is past the right edge, so the item reappears near the left one.
  r.Step(1);
  EXPECT_NEAR(item->transform()->localPosition().x, -39.9f, 1e-4);
  EXPECT_EQ(item->transform()->localPosition().z, 100);
  r.cam->transform()->set_position({-1, 31, -10});
  // The camera rose by 31, which takes the item from y 0 to -31.
  r.Step(1);
  EXPECT_NEAR(item->transform()->localPosition().y, 29.9f, 1e-4) << "below -30 wraps to the top";
}

TEST(CameraParallaxTest, ItemsScrollAndWrapAroundTheViewBox) {
  engine::World world;
  // 200 by 100 is an aspect of 2, so a size of 5 reaches 10 to the side. Both are set before
  // CameraParallax is added, because its corner is read right after that.
  engine::Screen::SetSize(200, 100);
  Object* o = Object::Create("Camera");
  auto* cam = o->AddComponent<engine::Camera>();
  cam->orthographicSize = 5;
  Object* holder = Object::Create("Holder");
  Object* item = Object::Create("Cloud", holder->transform());
  auto* par = o->AddComponent<CameraParallax>();
  EXPECT_EQ(par->defaultCamOrthSize, 5);
  EXPECT_NEAR(par->maxLocalCorner.x, 10, 1e-4);  // size x aspect
  ParallaxItem it;
  it.root = item->transform();
  it.clampBoxBounds = {2, 2};
  it.clampBoxStartBounds = {2, 2};
  par->items = {it};
  par->itemsHolder = holder->transform();
  item->transform()->set_localPosition({10, 0, 0});
  o->transform()->set_position({-0.01f, 0, 0});  // motion.x = +0.01 -> +0.1 per frame
  world.Frame(0.02f);
  // x' = 10.1; q = 0.5; 10.1 - 0.5 is not past 10 yet.
  EXPECT_NEAR(item->transform()->localPosition().x, 10.1f, 1e-4);
  // The item was placed at z 0, so the scroll itself sets the depth to 100.
  EXPECT_EQ(item->transform()->localPosition().z, 100);
  for (int i = 0; i < 5; ++i) {
    // Each pass moves the camera by the same 0.01, which keeps the item's speed steady at 0.1 a
    // frame.
    o->transform()->set_position(o->transform()->position() - Vec3{0.01f, 0, 0});
    world.Frame(0.02f);
  }
  // 10.1 + 0.1 x 5 passes 10 + q at 10.6: back at the far side, min - q = -10.5, then one more step.
  EXPECT_NEAR(item->transform()->localPosition().x, -10.4f, 1e-4) << "came in from the other side";
  cam->orthographicSize = 10;  // zooming out scales the holder
  // The scale is the current size over the default one, 10 / 5 = 2.
  world.Frame(0.02f);
  EXPECT_NEAR(holder->transform()->localScale().x, 2, 1e-4);
}
