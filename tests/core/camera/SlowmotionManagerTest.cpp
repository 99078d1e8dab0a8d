/*
 * Drives SlowmotionManager frame by frame through transitionIn, duration, transitionOut and none,
 * and checks the global time scale on the way. Step takes real seconds, and the phases must run on
 * real time, not on the time they slow down. Stops and second requests are made both when they
 * must act and when they must be ignored.
 */
#include <gtest/gtest.h>

#include "core/camera/SlowmotionManager.h"
#include "engine/Time.h"
#include "engine/World.h"

using SM = SlowmotionManager;
using engine::Time;

namespace {
struct Rig {
  engine::World world;
  SM* sm = SM::instance();
  void Step(int n = 1, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) world.Frame(dt);
  }
};
}  // namespace

TEST(SlowmotionManagerTest, StateSequenceInRealTime) {
  Rig r;
  ASSERT_NE(r.sm, nullptr);
  // The arguments are target scale, in time, hold time, out time and an optional condition.
  r.sm->CreateSlowmotion(SM::SlowmotionParams(0.1f, 0.5f, 1, 0.5f, nullptr));
  EXPECT_EQ(r.sm->state, SM::SlowmotionState::transitionIn);
  EXPECT_TRUE(r.sm->isRunningSlowmotion);
  r.Step(2);  // 0.2 s of real time in
  // 0.2 s of 0.5 s is 0.4 of the way from 1 to 0.1, which gives 0.64.
  EXPECT_NEAR(Time::timeScale(), 1 + (0.1f - 1) * 0.4f, 0.02f);
  r.Step(4);
  EXPECT_EQ(r.sm->state, SM::SlowmotionState::duration);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
  // A request during a running slow motion changes nothing in it.
  r.sm->CreateSlowmotion(SM::SlowmotionParams(0.5f, 0, 50, 0, nullptr));
  // Ten frames end the 1 s hold. Measured in slowed time they would be only 0.1 s.
  r.Step(10);  // the hold is real time, not slowed
  EXPECT_EQ(r.sm->state, SM::SlowmotionState::transitionOut);
  r.Step(6);
  EXPECT_EQ(r.sm->state, SM::SlowmotionState::none);
  EXPECT_FALSE(r.sm->isRunningSlowmotion);
  EXPECT_FALSE(r.sm->currentSlowmotionCoroutine.running());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST(SlowmotionManagerTest, ZeroInDurationAndReturnScale) {
  Rig r;
  // Starting from 0.5 tells a return to the earlier scale apart from a reset to 1.
  Time::set_timeScale(0.5f);
  SM::SlowmotionParams p(0.2f, 0, 0, 0, nullptr);
  p.useSound = false;
  r.sm->CreateSlowmotion(p);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f) << "zero in, hold and out finish in the same frame";
  EXPECT_EQ(r.sm->state, SM::SlowmotionState::none);

  p = SM::SlowmotionParams(0.2f, 0, 5, 0.3f, nullptr);
  r.sm->CreateSlowmotion(p);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f) << "target reached in the request's frame";
  // 6 s of frames cover the 5 s hold and the 0.3 s way out.
  r.Step(60);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f) << "natural end returns to the scale it started from";

  r.sm->CreateSlowmotion(p);
  r.Step(2);
  r.sm->StopSlowmotion();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "a stop returns to 1";
  EXPECT_EQ(r.sm->state, SM::SlowmotionState::none);
}

TEST(SlowmotionManagerTest, GateConditionAndPauseRequest) {
  Rig r;
  bool done = false;
  r.sm->CreateSlowmotion(SM::SlowmotionParams(0.05f, 0.5f, 0, 0.5f, [&done] { return done; }));
  // While this is false, the stop below has no effect, and the request for 0.9 is dropped because
  // one is already running.
  r.sm->canStopSlowmotion = false;
  r.sm->StopSlowmotion();
  r.sm->CreateSlowmotion(SM::SlowmotionParams(0.9f, 0, 1, 0, nullptr));
  r.Step(30);
  EXPECT_EQ(r.sm->state, SM::SlowmotionState::duration) << "condition holds it; the 0 s hold is ignored";
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.05f);
  done = true;
  // One frame is enough to notice that the condition has become true.
  r.Step(1);
  EXPECT_EQ(r.sm->state, SM::SlowmotionState::transitionOut);
  r.sm->canStopSlowmotion = true;
  r.Step(6);
  EXPECT_EQ(r.sm->state, SM::SlowmotionState::none);

  // The pause menu: no in or out, a very long hold, ended by a stop.
  SM::SlowmotionParams pause(0.1f, 0, 100000000, 0, nullptr);
  pause.useSound = false;
  r.sm->CreateSlowmotion(pause);
  r.Step(100);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
  r.sm->StopSlowmotion();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}
