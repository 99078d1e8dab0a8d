/*
 * Checks the wallet singleton against a real settings store, from first read to reload, then its
 * change event and its cheat modes. Each test opens a store in its own temporary directory before
 * touching the wallet, and the wallet lives in the fixture's world. The change event and the cheat
 * setting are static and outlast a test, so tests that alter them put them back.
 */
#include "levels/game/Economy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "core/app/SO_App.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "support/TempDir.h"

namespace {

class EconomyTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(engine::Settings::Open(dir / "settings.db")); }
  // Runs before the fixture's members are destroyed, so the store is closed before its directory
  // goes.
  void TearDown() override { engine::Settings::Close(); }
  testing_support::TempDir dir;
  engine::World world;
};

TEST_F(EconomyTest, NewPlayerHasNothingAndTheFirstWriteIsStoredAtOnce) {
  EXPECT_EQ(Economy::instance()->money(), 0);
  EXPECT_FALSE(engine::Settings::HasKey("money"));  // reading alone stores nothing
  Economy::instance()->set_money(1234);
  EXPECT_EQ(Economy::instance()->GetMoneyFormated(), "1234 $");
  // A new run on the same store finds it.
  engine::Settings::Close();
  // The wallet caches its amount, so the old object has to go too; otherwise the next read could
  // return 1234 without touching the file.
  engine::Object::DestroyImmediate(Economy::instance()->gameObject());
  ASSERT_TRUE(engine::Settings::Open(dir / "settings.db"));
  EXPECT_EQ(Economy::instance()->money(), 1234);
}

TEST_F(EconomyTest, OneInstanceOnAPersistentObject) {
  Economy* economy = Economy::instance();
  ASSERT_NE(economy, nullptr);
  ASSERT_NE(economy->gameObject(), nullptr);
  EXPECT_EQ(economy->gameObject()->name, "Economy");
  EXPECT_TRUE(economy->gameObject()->persistent());
  EXPECT_EQ(Economy::instance(), economy);
  EXPECT_EQ(engine::Object::FindObjectsOfType<Economy>().size(), 1u);
}

TEST_F(EconomyTest, ReadsAreCachedAfterTheFirst) {
  engine::Settings::SetInt("money", 50);
  EXPECT_EQ(Economy::instance()->money(), 50);
  engine::Settings::SetInt("money", 70);  // behind the wallet's back
  EXPECT_EQ(Economy::instance()->money(), 50);
  Economy::instance()->set_money(-5);  // not checked here
  EXPECT_EQ(engine::Settings::GetInt("money"), -5);
}

TEST_F(EconomyTest, MoneyChangedGetsOldThenNew) {
  // Set before subscribing, so the step from 0 to 100 is not recorded.
  Economy::instance()->set_money(100);
  std::vector<std::pair<int, int>> seen;
  auto id = Economy::OnMoneyChanged.Add([&](int o, int n) { seen.emplace_back(o, n); });
  Economy::instance()->set_money(250);
  Economy::instance()->set_money(200);
  // The handler holds a reference to the local vector, so it must be off the static event before
  // the test returns. The write of 0 below would otherwise add {200, 0}.
  Economy::OnMoneyChanged.Remove(id);
  Economy::instance()->set_money(0);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{100, 250}, {250, 200}}));
  EXPECT_FALSE(Economy::OnMoneyChanged.HasSubscribers());
}

TEST_F(EconomyTest, HandlersMayUnsubscribeWhileBeingCalled) {
  int calls = 0;
  // Declared ahead of the handler, which captures it by reference and reads it only when called,
  // after Add has filled it in.
  Economy::MoneyChangedEvent::Id id = 0;
  id = Economy::OnMoneyChanged.Add([&](int, int) {
    ++calls;
    Economy::OnMoneyChanged.Remove(id);
  });
  Economy::instance()->set_money(1);
  Economy::instance()->set_money(2);
  EXPECT_EQ(calls, 1);
}

TEST_F(EconomyTest, ConcurrentSubscriptionsAreNotLost) {
  Economy::MoneyChangedEvent event;
  std::atomic<int> count{0};
  auto counter = [&](int, int) { ++count; };
  std::vector<std::thread> threads;
  // Each round adds two handlers and removes one, leaving 8 * 200 = 1600. The one added after the
  // joins makes 1601, and a single Invoke calls each once.
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        auto a = event.Add(counter);
        event.Add(counter);
        event.Remove(a);
      }
    });
  for (auto& th : threads) th.join();
  event.Add(counter);
  event.Invoke(0, 1);
  EXPECT_EQ(count, 8 * 200 + 1);
}

TEST_F(EconomyTest, CheatModeOnlyInDevelopmentBuilds) {
  Economy::SetCheatMode(true);
#ifdef TUMBLER_DEVELOPMENT
  EXPECT_EQ(Economy::instance()->money(), Economy::CheatMoneyAmount);
#else
  EXPECT_EQ(Economy::instance()->money(), 0);
#endif
  Economy::SetCheatMode(false);
  EXPECT_EQ(Economy::defaultMoneyAmount, 0);
}

TEST_F(EconomyTest, CheatAppModeIsHonouredOnlyInDevelopmentBuilds) {
  SO_App app;
  app.appMode = AppMode::Cheat;
  SO_App::m_Inst = &app;
  engine::LogCapture log;
  int money = Economy::instance()->money();
  // The pointer refers to a local, so it is cleared before that goes out of scope. The amount was
  // read first, while the mode still applied.
  SO_App::m_Inst = nullptr;
  Economy::SetCheatMode(false);
#ifdef TUMBLER_DEVELOPMENT
  EXPECT_EQ(money, Economy::CheatMoneyAmount);
#else
  EXPECT_EQ(money, 0);
  EXPECT_TRUE(log.Contains("only available in development builds"));
#endif
}

}  // namespace
