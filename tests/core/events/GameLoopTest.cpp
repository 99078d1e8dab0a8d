/*
 * Checks the order in which a prioritized event calls its actions, the static game loop events
 * built on it, and a listener that supplies its own priority. The first test works on a local
 * event. The second goes through the drivers of the static events, so it takes its actions out
 * again at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/GameLoopListener.h"
#include "core/events/MGameLoop.h"
#include "core/events/PrioritizedEvent.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/World.h"

namespace {

TEST(PrioritizedEventTest, AscendingPrioritiesLastRegisteredFirstWithin) {
  PrioritizedEvent ev;
  std::vector<std::string> log;
  auto first5 = PrioritizedEvent::MakeAction([&] { log.push_back("first5"); });
  auto one = PrioritizedEvent::MakeAction([&] { log.push_back("one"); });
  auto second5 = PrioritizedEvent::MakeAction([&] { log.push_back("second5"); });
  EXPECT_TRUE(ev.Internal_Register(5, first5));
  EXPECT_TRUE(ev.Internal_Register(1, one));
  EXPECT_TRUE(ev.Internal_Register(5, second5));
  {
    engine::LogCapture cap;
    // The priority plays no part in the duplicate check: `one` already sits at 1, so asking for 9
    // is refused and logged, and it still runs once.
    EXPECT_FALSE(ev.Internal_Register(9, one));
    EXPECT_TRUE(cap.Contains("already registered"));
  }
  ev.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"one", "second5", "first5"}));

  // Requests made between steps wait for the next Invoke; removals go first.
  log.clear();
  auto late = PrioritizedEvent::MakeAction([&] { log.push_back("late"); });
  ev.Unregister(first5);
  ev.Register(0, late);
  // The removal is not counted here, so two requests leave one pending registration.
  EXPECT_EQ(ev.pendingRegisterRequests.size(), 1u);
  ev.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"late", "one", "second5"}));
  ev.Internal_Unregister(first5);  // not registered any more: ignored
}

TEST(MGameLoopTest, DriversInvokeTheirOwnEvent) {
  engine::World world;
  EXPECT_EQ(MGameLoop::DEFAULT_PRIORITY, (1 << 30) - 1);
  int pre = 0, upd = 0;
  auto a = PrioritizedEvent::MakeAction([&] { ++pre; });
  auto b = PrioritizedEvent::MakeAction([&] { ++upd; });
  MGameLoop::PreUpdate.Internal_Register(MGameLoop::DEFAULT_PRIORITY, a);
  MGameLoop::Update.Internal_Register(MGameLoop::DEFAULT_PRIORITY, b);
  MGameLoop::InternalPreUpdate();
  MGameLoop::InternalUpdate();
  MGameLoop::InternalUpdate();
  MGameLoop::InternalLateUpdate();
  EXPECT_EQ(pre, 1);
  EXPECT_EQ(upd, 2);
  // These events are static and the actions hold references to `pre` and `upd`, so they must be
  // gone before the test returns.
  MGameLoop::PreUpdate.Internal_Unregister(a);
  MGameLoop::Update.Internal_Unregister(b);
}

class Listener : public GameLoopListener {
 public:
  int generated = 0;
  GameLoopPriority generatedPriority() override {
    // Counts the calls, so the test can tell a kept priority from one rebuilt on each read.
    ++generated;
    GameLoopPriority p;
    p.update = {GameLoopEventType::UPDATE, 7};
    return p;
  }
};

TEST(GameLoopListenerTest, PriorityIsGeneratedOnce) {
  engine::World world;
  auto* l = engine::Object::Create("l")->AddComponent<Listener>();
  EXPECT_EQ(l->priority().update.priority, 7);
  EXPECT_EQ(l->priority().update.stage, GameLoopEventType::UPDATE);
  EXPECT_EQ(l->generated, 1);
  Listener child;
  l->AddChildListener(&child);
  EXPECT_EQ(l->childListeners().size(), 1u);
}

}  // namespace
