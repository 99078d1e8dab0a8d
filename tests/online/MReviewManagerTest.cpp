// Store review on the booted game: the win's review step, the two service
// steps and their errors, on our local review service.
#include "online/MReviewManager.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/save/GameDataContainer.h"
#include "core/save/GameData_v2.h"
#include "core/save/LevelManager.h"
#include "levels/game/GameController.h"
#include "levels/game/GameResult.h"
#include "online/services/IReviewService.h"
#include "online/services/LocalReviewService.h"
#include "support/GameFixture.h"

namespace {

using testing_support::GameFixture;

// Sets the variable for the object's lifetime and unsets it in the destructor, so one case's error
// code cannot reach the next. It keeps the name as a bare pointer, so that string has to outlive
// the object, as the literals used here do.
struct Env {
  Env(const char* name, const char* value) : name(name) { setenv(name, value, 1); }
  ~Env() { unsetenv(name); }
  const char* name;
};

TEST(MReviewManagerTest, AWinAsksForAReviewOnceMoreThanFifteenLevelsArePassed) {
  // These two values sit on either side of the limit: 15 passed levels must not show the panel, 16
  // must.
  for (int passed : {15, 16}) {
    SCOPED_TRACE(passed);
    GameFixture game("level_0");
    ASSERT_TRUE(game.booted()) << game.bootError();
    game.Step(5);
    ASSERT_NE(GameController::instance, nullptr);
    SO_LevelInfo* info = GameController::instance->levelInfo();
    ASSERT_NE(info, nullptr);
    // The level itself is one of them, so its win adds none.
    auto pass = [](const std::string& id) {
      LevelData& data = LevelManager::GetData(id);
      data.Unlock();
      data.AddWin();
    };
    // The running level counts first and the loop then starts at 1: for 16, that is this level
    // plus passed_1 to passed_15.
    pass(info->levelID());
    for (int i = 1; i < passed; ++i) pass("passed_" + std::to_string(i));
    ASSERT_EQ(GameData_v2::data->passedUniqueLevelsCount(), passed);
    GameController::instance->EndGameplay(GameResult::win);
    game.Step(120, 1.0f / 30);  // past the end screen's delay
    EXPECT_EQ(game.log().Contains("Store rating panel shown"), passed == 16);
    EXPECT_FALSE(game.log().Contains("Review Error"));
  }
}

TEST(MReviewManagerTest, EachStepsErrorIsLoggedOnceAndNothingElseHappens) {
  struct Case {
    const char* var;
    const char* code;
  };
  for (Case c : {Case{"TUMBLER_REVIEW_REQUEST_ERROR", "7"}, Case{"TUMBLER_REVIEW_LAUNCH_ERROR", "9"}}) {
    SCOPED_TRACE(c.var);
    // The variable has to be set before the game boots. Declared ahead of the fixture, it is also
    // unset only after the game is gone.
    Env env(c.var, c.code);
    GameFixture game("main_menu");
    ASSERT_NE(MReviewManager::inst, nullptr);
    MReviewManager::inst->RequestReview();
    game.Step(5);
    EXPECT_EQ(game.log().Count("Review Error: "), 1);
    EXPECT_TRUE(game.log().Contains(std::string("Review Error: ") + c.code));
    EXPECT_FALSE(game.log().Contains("Store rating panel shown"));
    EXPECT_FALSE(MReviewManager::inst->reviewInfo.has_value());
  }
}

TEST(MReviewManagerTest, RequestsInARowEachHaveTheirOwnTicketAndThePanelShowsOnceARun) {
  auto service = std::make_unique<LocalReviewService>(LocalServicesSettings{});
  // The pointer is taken before the move gives the service away. The counters are read through it
  // at the end, so the service must stay alive until then.
  LocalReviewService* local = service.get();
  IReviewService::SetCurrent(std::move(service));
  GameFixture game("main_menu");
  // Both requests go out before the game steps: each gets a ticket, but only one panel appears.
  MReviewManager::inst->RequestReview();
  MReviewManager::inst->RequestReview();
  game.Step(5);
  EXPECT_EQ(local->ticketsIssued(), 2);
  EXPECT_EQ(local->panelsShown(), 1);
  EXPECT_EQ(game.log().Count("Store rating panel shown"), 1);
  EXPECT_FALSE(game.log().Contains("Review Error"));
}

}  // namespace
