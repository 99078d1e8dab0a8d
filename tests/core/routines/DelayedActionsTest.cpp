/*
 * Checks delayed actions, counted in frames, in scaled seconds or in real seconds, and the objects
 * that run them: a shared manager, a component given by the caller, and the persistent hosts of
 * `CoroutineUtils` and `MFunc`. Frames are stepped by hand with a chosen length, so the tests know
 * how much time has passed. An action ends early when it is stopped or when its host is switched
 * off. The last test covers a registry of named ticks and timers, which runs only when its own
 * drivers are called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/routines/CoroutineManager.h"
#include "core/routines/CoroutineUtils.h"
#include "core/routines/MCFuncExt.h"
#include "core/routines/MFunc.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace {

class Host : public engine::Component {};

class DelayedActionsTest : public ::testing::Test {
 protected:
  // The time scale is static and several tests leave it changed. At 0 it would hold up scaled
  // waits in the next test.
  void TearDown() override { engine::Time::set_timeScale(1); }
  engine::World world;
  int fired = 0;
  std::function<void()> Count() {
    return [this] { ++fired; };
  }
};

TEST_F(DelayedActionsTest, FrameCountsRunInsideTheCallOnlyForZero) {
  auto* cm = CoroutineManager::instance();
  // The type of the literal picks the meaning: 0L counts frames and 0.0f counts seconds.
  cm->RunAction(Count(), 0L);
  EXPECT_EQ(fired, 1);  // inside the call
  cm->RunAction(Count(), 0.0f);
  EXPECT_EQ(fired, 1);  // never inside the call for seconds
  world.Frame(0.016f);
  EXPECT_EQ(fired, 2);

  cm->RunAction(Count(), 3L);
  world.Frame(0.016f);
  world.Frame(0.016f);
  EXPECT_EQ(fired, 2);
  world.Frame(0.016f);
  EXPECT_EQ(fired, 3);
}

TEST_F(DelayedActionsTest, ScaledSecondsStopAtTimeScaleZeroRealSecondsDoNot) {
  auto* cm = CoroutineManager::instance();
  int scaled = 0, real = 0;
  engine::Time::set_timeScale(0);
  cm->RunAction([&] { ++scaled; }, 0.5f);
  cm->RunActionNonDeltaTime([&] { ++real; }, 0.5f);
  // Six frames make 0.6 s of real time, past the 0.5 s wait, while scaled time stands still.
  for (int i = 0; i < 6; ++i) world.Frame(0.1f);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(real, 1);
  engine::Time::set_timeScale(0.5f);  // slow motion stretches the wait
  // At half speed each frame adds 0.05 s. Nine frames give 0.45 s, still short of 0.5, and the two
  // below bring it to 0.55, so the check doesn't hang on rounding at exactly 0.5.
  for (int i = 0; i < 9; ++i) world.Frame(0.1f);
  EXPECT_EQ(scaled, 0);
  for (int i = 0; i < 2; ++i) world.Frame(0.1f);
  EXPECT_EQ(scaled, 1);
}

TEST_F(DelayedActionsTest, StopDropsPendingActions) {
  auto* cm = CoroutineManager::instance();
  cm->RunAction(Count(), 2L);
  auto one = cm->RunAction(Count(), 0.1f);
  cm->RunActionNonDeltaTime(Count(), 0.1f);
  auto kept = cm->RunAction(Count(), 0.2f);
  cm->Stop(one);
  // One frame of 0.15 s leaves the two-frame action one frame short and `kept` 0.05 s short. `one`
  // has been stopped by its handle.
  world.Frame(0.15f);
  EXPECT_EQ(fired, 1);  // the real-time one
  // Without a handle Stop drops everything still waiting, here the two-frame action and `kept`.
  cm->Stop();
  for (int i = 0; i < 5; ++i) world.Frame(0.1f);
  EXPECT_EQ(fired, 1);
  // The manager still takes new work after Stop.
  cm->RunAction(Count(), 1L);
  world.Frame(0.1f);
  EXPECT_EQ(fired, 2);
}

TEST_F(DelayedActionsTest, ActionsOnAComponentEndWithIt) {
  auto* host = engine::Object::Create("host")->AddComponent<Host>();
  auto* other = engine::Object::Create("other")->AddComponent<Host>();
  MCFuncExt::Wait(host, Count(), 0.2f);
  MCFuncExt::WaitRealtime(host, Count(), 0.2f);
  // An int counts frames here, while the 0.2f above is in seconds.
  MCFuncExt::Wait(host, Count(), 2);
  MCFuncExt::Wait(other, Count(), 2);
  world.Frame(0.1f);
  // Switching the object off ends its waits for good: after it is switched on again, another 0.4 s
  // pass and the count stays at 1.
  host->gameObject()->SetActive(false);
  for (int i = 0; i < 4; ++i) world.Frame(0.1f);
  EXPECT_EQ(fired, 1);  // only other's
  host->gameObject()->SetActive(true);
  for (int i = 0; i < 4; ++i) world.Frame(0.1f);
  EXPECT_EQ(fired, 1);
  MCFuncExt::Wait(nullptr, Count(), 0);  // no host: nothing
  EXPECT_EQ(fired, 1);
}

TEST_F(DelayedActionsTest, Lerp01StepsByFrameTimeAndEndsAtExactlyOne) {
  struct Case {
    float dt;
    bool realtime;
    float scale;
    std::vector<float> expected;
  };
  // Each step adds the frame time, scaled unless `realtime` is set, and the last one is cut off at
  // 1. With 0.3 s frames, 0.9 + 0.3 would be 1.2, so 1 is reported instead. At scale 2 a 0.25 s
  // frame counts as 0.5, and the real-time case ignores its scale of 0.5.
  for (const Case& c : {Case{0.25f, false, 1, {0, 0.25f, 0.5f, 0.75f, 1}},
                        Case{0.3f, false, 1, {0, 0.3f, 0.6f, 0.9f, 1}},
                        Case{0.3f, true, 0.5f, {0, 0.3f, 0.6f, 0.9f, 1}},
                        Case{0.25f, false, 2, {0, 0.5f, 1}}}) {
    engine::Time::set_timeScale(c.scale);
    std::vector<float> seen;
    int finished = 0;
    auto* host = engine::Object::Create("lerp")->AddComponent<Host>();
    host->StartCoroutine(CoroutineUtils::Lerp01(1.0f, c.realtime, [&](float t) { seen.push_back(t); },
                                                [&] { ++finished; }));
    EXPECT_EQ(seen.size(), 1u);  // action(0) inside the call
    // Eight frames are more than any case needs, so a call after the end would show up in the
    // sizes compared below.
    for (int i = 0; i < 8; ++i) world.Frame(c.dt);
    ASSERT_EQ(seen.size(), c.expected.size()) << c.dt;
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], c.expected[i], 1e-5f);
    // An exact comparison: callers may rely on reaching the end value without a rounding error.
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_EQ(finished, 1);
  }
  // Without an action nothing happens, not even the finish.
  int finished = 0;
  auto* host = engine::Object::Create("lerp")->AddComponent<Host>();
  host->StartCoroutine(CoroutineUtils::Lerp01(1.0f, false, nullptr, [&] { ++finished; }));
  for (int i = 0; i < 8; ++i) world.Frame(0.25f);
  EXPECT_EQ(finished, 0);
}

TEST_F(DelayedActionsTest, StartOnInstanceUsesThePersistentHost) {
  // Without an instance the call returns false and the coroutine never starts, so even a wait of
  // zero frames doesn't run its action.
  EXPECT_FALSE(CoroutineUtils::StartOnInstance(CoroutineUtils::WaitFrames(0, Count())));
  EXPECT_EQ(fired, 0);
  auto* go = engine::Object::Create("utils");
  engine::Object::DontDestroyOnLoad(go);
  CoroutineUtils::inst = go->AddComponent<CoroutineUtils>();
  EXPECT_TRUE(CoroutineUtils::StartOnInstance(CoroutineUtils::Wait_Realtime(0.1f, Count())));
  // With scaled time stopped, only a wait in real time can finish.
  engine::Time::set_timeScale(0);
  world.Frame(0.2f);
  EXPECT_EQ(fired, 1);
}

TEST_F(DelayedActionsTest, MFuncWaitsOnItsOwnPersistentHost) {
  int item = 0;
  // No host has been set up by the test; `MFunc` makes its own when it is needed, as the name
  // check below shows.
  MFunc::Wait(Count(), 0);
  EXPECT_EQ(fired, 1);
  // The last argument chooses real time. This wait uses scaled time, so it makes no progress while
  // the scale is 0 and delivers its item only after the scale is back at 1.
  MFunc::Wait<int>([&](int v) { item = v; }, 7, 0.2f, false);
  MFunc::Wait(Count(), 0.2f, true);
  ASSERT_NE(MFunc::inst(), nullptr);
  EXPECT_EQ(MFunc::inst()->gameObject()->name, "[Singleton] MFunc");
  engine::Time::set_timeScale(0);
  world.Frame(0.3f);
  EXPECT_EQ(fired, 2);
  EXPECT_EQ(item, 0);
  engine::Time::set_timeScale(1);
  world.Frame(0.3f);
  EXPECT_EQ(item, 7);
}

TEST_F(DelayedActionsTest, MFuncRegistryTicksTimersAndStops) {
  std::vector<std::string> log;
  int ticks = 0;
  // After the action come the destroy check, asked once the action has run, and the callback for
  // when the tick is stopped.
  auto a = MFunc::StartTick("t", FuncUpdateType::UPDATE, [&] { ++ticks; }, [&] { return ticks >= 2; },
                            [&] { log.push_back("stop-a"); });
  MFunc::StartTick("t", FuncUpdateType::LATE_UPDATE, [&] { log.push_back("late"); }, nullptr,
                   [&] { log.push_back("stop-b"); });
  // A tick that stops every tick while the registry walks the list.
  MFunc::StartTick("killer", FuncUpdateType::PRE_UPDATE, [&] { MFunc::StopAllTick("t"); });
  int rings = 0;
  auto timer = MFunc::StartTimer("timer", 0.5f, false, [&] { ++rings; });
  // `timer` holds the time left and starts at the full period.
  EXPECT_EQ(timer->timer, 0.5f);
  EXPECT_FALSE(timer->isFixed);

  world.Frame(0.3f);  // sets the frame time the drivers read
  // The frame above didn't run the registry; each driver call does, and each uses the same 0.3 s.
  // The timer goes from 0.5 to 0.2, then to -0.1, where it rings and gets its 0.5 back, leaving
  // 0.4.
  MFunc::InternalUpdate();
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(rings, 0);
  MFunc::InternalUpdate();
  EXPECT_EQ(ticks, 2);  // destroy check true: stopped with its callback
  EXPECT_EQ(rings, 1);
  EXPECT_NEAR(timer->timer, 0.4f, 1e-5f);  // period added back
  EXPECT_EQ(log, (std::vector<std::string>{"stop-a"}));
  // The late tick and "killer" remain. "killer" runs in the pre-update and removes the late tick,
  // which calls its stop callback.
  ASSERT_EQ(MFunc::tickFunctions.size(), 2u);
  MFunc::InternalLateUpdate();
  MFunc::InternalPreUpdate();
  EXPECT_EQ(log, (std::vector<std::string>{"stop-a", "late", "stop-b"}));
  ASSERT_EQ(MFunc::tickFunctions.size(), 1u);
  EXPECT_EQ(MFunc::tickFunctions[0]->funcName, "killer");

  // StopTimer by name stops the last entry of that name; by entry, no callback.
  auto t1 = MFunc::StartTimer("dup", 1, true, nullptr);
  auto t2 = MFunc::StartTimer("dup", 1, true, nullptr);
  t1->onStopCallback = [&] { log.push_back("t1"); };
  t2->onStopCallback = [&] { log.push_back("t2"); };
  MFunc::StopTimer("dup");
  EXPECT_EQ(log.back(), "t2");
  MFunc::StopTimer(t1);
  EXPECT_EQ(log.back(), "t2");
  // Both "dup" entries are gone; what remains is the "timer" entry from above.
  EXPECT_EQ(MFunc::timerFunctions.size(), 1u);
}

}  // namespace
