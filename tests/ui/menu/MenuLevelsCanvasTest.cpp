// The level menu on the game object of the real game, booted headless on a
// fresh data folder, with the real catalogue, save document and dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/assets/MAssets.h"
#include "core/assets/SO_LevelInfo.h"
#include "core/effects/EffectsManager.h"
#include "core/save/GameData_v2.h"
#include "core/save/LevelManager.h"
#include "core/uifx/UIUtils.h"
#include "core/util/MFormat.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioSystem.h"
#include "engine/locale/Localization.h"
#include "levels/game/Economy.h"
#include "levels/game/GameData.h"
#include "support/GameFixture.h"
#include "ui/dialog/DialogWindow.h"
#include "ui/menu/MenuLevelsCanvas.h"
#include "ui/popups/SceneTransition.h"

using namespace engine;

namespace {

// Boots the real menu and offers shortcuts from a level's asset name to its info, its button and
// its save data. Levels, settings and save data are shared through global objects, so each test
// sets the values it depends on before it opens or refreshes the menu.
class MenuLevelsCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.booted()) << game.bootError();
    // The purchase test compares a button with the literal "YES", so the language has to be fixed.
    Localization::SetLanguage("en");
    AudioSystem::Install();
    menu = MenuLevelsCanvas::instance;
    ASSERT_NE(menu, nullptr);
    // The tests index groups 0 to 2 directly, so a different count stops them here.
    ASSERT_EQ(menu->levels.size(), 3u);
    game.Step(2);
  }
  SO_LevelInfo* Level(const std::string& name) { return Resources::Load<SO_LevelInfo>("Levels/" + name); }
  // The menu stores each button on the level's info asset, so this works once the menu has built
  // them. The cast gives null if the stored object is of another type.
  LevelButton* Button(const std::string& name) { return dynamic_cast<LevelButton*>(Level(name)->button.get()); }
  // Time at which the clip last played. Callers save it and test for a larger value to find out
  // whether the clip played again.
  float LastPlayed(const std::string& clip) { return EffectsManager::instance()->soundsPlayDelays[clip]; }
  bool DialogShown() { return DialogWindow::instance->canvasRoot->activeSelf(); }
  // Opens the menu and steps 40 frames so that its opening animation is over before a test looks
  // at it.
  void Open() {
    menu->Activate(true);
    game.Step(40);
  }
  // Past the tab-change guard.
  void Wait() { game.Step(15); }
  // Reads the whole save file; a missing file gives an empty string, so a search in it simply
  // fails.
  std::string SaveText() {
    std::ifstream in(game.dataDir() / "data.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  testing_support::GameFixture game;
  MenuLevelsCanvas* menu = nullptr;
};

TEST_F(MenuLevelsCanvasTest, ButtonsForEveryLevelInGroupOrderAndOpeningTwiceRefreshesTwice) {
  int buttons = 0;
  for (auto& g : menu->levels) {
    ASSERT_NE(g.group, nullptr);
    for (SO_LevelInfo* info : g.group->levels) {
      auto* b = dynamic_cast<LevelButton*>(info->button.get());
      ASSERT_NE(b, nullptr) << info->levelID();
      EXPECT_EQ(b->transform()->parent(), g.buttonsContentRootT->transform());
      // Checks the way back as well: click handling receives a button and has to find its level.
      EXPECT_EQ(menu->GetInfo(b), info);
      ++buttons;
    }
  }
  EXPECT_EQ(buttons, 22);
  ASSERT_EQ(GameData::instance()->levels.size(), 3u);
  // The game data must hold the same group objects in the same order, since menu and game data
  // both address groups by index.
  EXPECT_EQ(GameData::instance()->levels[1], menu->levels[1].group);

  menu->Activate(true);
  const float first = LastPlayed("swoosh");
  EXPECT_EQ(game.log().Count("MenuLevels Activate True"), 1);
  // Moves the clock on, so the second swoosh gets a later time than the first.
  game.Step(2);
  // Blanked by hand, so the name can come back only through a refresh.
  Button("first_steps")->levelName->text = "";
  menu->Activate(true);
  EXPECT_GT(LastPlayed("swoosh"), first) << "the second opening plays again";
  EXPECT_EQ(Button("first_steps")->levelName->text, Localization::Get("level.first_steps")) << "and refreshes";
  EXPECT_EQ(game.log().Count("MenuLevels Activate True"), 2);
  game.Step(40);
  EXPECT_TRUE(menu->menuRoot->activeSelf());
  // The first tutorial level opens whenever the menu does.
  EXPECT_EQ(LevelManager::GetData(Level("first_steps")->levelID()).state(), LevelState::Unlocked);
  // A baseline, since the log may already hold closings from start-up.
  const int closed = game.log().Count("MenuLevels Activate False");
  menu->Activate(false);
  EXPECT_EQ(game.log().Count("MenuLevels Activate False"), closed + 1);
  // Closing is animated, so the root is checked after the animation has had time to end.
  game.Step(40);
  EXPECT_FALSE(menu->menuRoot->activeSelf());
}

TEST_F(MenuLevelsCanvasTest, GridHeightFollowsTheRows) {
  GridLayoutGroup grid;
  grid.cellSize = {300, 360};
  grid.spacing = {20, 20};
  grid.padding.top = 20;
  grid.padding.bottom = 30;
  struct Case {
    int levels;
    int rows;
  };
  // Height is rows * 360 for the cells, a gap of 20 above, between and below the rows, and 50 of
  // padding. With three columns, 4 levels need 2 rows: 720 + 60 + 50 = 830. No levels still leave
  // one gap and the padding, 70.
  for (Case c : std::vector<Case>{{0, 0}, {1, 1}, {3, 1}, {4, 2}, {7, 3}})
    EXPECT_FLOAT_EQ(MenuLevelsCanvas::GridHeight(grid, c.levels), 360.0f * c.rows + 20.0f * (c.rows + 1) + 50)
        << c.levels;
  Open();
  const auto& g = menu->levels[0];
  // The first group has six levels; this checks that the menu applies the formula to its real
  // content.
  EXPECT_FLOAT_EQ(g.buttonsContentRootT->sizeDelta().y, MenuLevelsCanvas::GridHeight(*g.buttonsGridLayout, 6));
}

TEST_F(MenuLevelsCanvasTest, PlayerFitsTagsTable) {
  using T = LevelTag;
  struct Case {
    std::vector<T> tags;
    int jetpack, hook, parachute, weapon;
    std::optional<std::vector<T>> unfit;
  };
  // An empty optional means that the player may enter; otherwise it lists just the tags that are
  // not met, without the ones that are. A stored 2 counts as owned in the same way as 1.
  const std::vector<Case> cases = {
      {{}, 0, 0, 0, 0, std::nullopt},
      {{T::NO_WEAPON}, 0, 0, 0, 0, std::nullopt},
      {{T::HOOK_REQUIRED}, 0, 0, 0, 0, std::vector<T>{T::HOOK_REQUIRED}},
      {{T::HOOK_REQUIRED}, 0, 1, 0, 0, std::nullopt},
      {{T::HOOK_REQUIRED}, 0, 2, 0, 0, std::nullopt},
      {{T::NO_WEAPON, T::JETPACK_REQUIRED}, 0, 0, 0, 0, std::vector<T>{T::JETPACK_REQUIRED}},
      {{T::JETPACK_REQUIRED, T::PARACHUTE_REQUIRED}, 1, 0, 0, 0, std::vector<T>{T::PARACHUTE_REQUIRED}},
      {{T::WEAPON_REQUIRED, T::HOOK_REQUIRED}, 0, 0, 0, 1, std::vector<T>{T::HOOK_REQUIRED}},
      {{T::WEAPON_REQUIRED, T::HOOK_REQUIRED}, 0, 1, 0, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    // All four settings are written for every row, zeros included, so nothing owned in one row
    // leaks into the next.
    Settings::SetInt("special-equipment-purchasejetpack", c.jetpack);
    Settings::SetInt("special-equipment-purchasehook", c.hook);
    Settings::SetInt("special-equipment-purchaseparachute", c.parachute);
    Settings::SetInt("any-weapon", c.weapon);
    EXPECT_EQ(MenuLevelsCanvas::PlayerFitsTags(c.tags), c.unfit) << c.tags.size() << " " << c.hook;
  }
}

TEST_F(MenuLevelsCanvasTest, ButtonShowsStateDifficultyTimeAndTags) {
  // A reference into the save data: unlocking, winning and the best time are set in place, before
  // the menu opens and draws its buttons from them.
  LevelData& passed = LevelManager::GetData(Level("mind_the_gap")->levelID());
  passed.Unlock();
  passed.AddWin();
  passed.bestTime = 12.5f;
  Settings::SetInt("special-equipment-purchasejetpack", 0);
  Open();
  LevelButton* first = Button("first_steps");
  EXPECT_EQ(first->buttonLevelState(), LevelState::Unlocked);
  EXPECT_FALSE(first->lockGroup->activeSelf());
  EXPECT_FALSE(first->completedGroup->activeSelf());
  // Unlocked but without a finished run, so a placeholder stands where the best time would be.
  EXPECT_EQ(first->speedrunTime->text, "==/==");
  EXPECT_TRUE(first->speedrunIcon->gameObject()->activeSelf());
  LevelButton* second = Button("mind_the_gap");
  EXPECT_EQ(second->buttonLevelState(), LevelState::Passed);
  EXPECT_TRUE(second->completedGroup->activeSelf());
  EXPECT_EQ(second->speedrunTime->text, MFormat::SecondsSpeedrun(12.5f));
  LevelButton* third = Button("long_jump");
  EXPECT_EQ(third->buttonLevelState(), LevelState::Locked);
  EXPECT_TRUE(third->lockGroup->activeSelf());
  EXPECT_FALSE(third->levelPrice->gameObject()->activeSelf()) << "a tutorial level has no price";
  EXPECT_EQ(third->levelIcon->color, third->lockedColor);
  // A locked level cannot have a time, so the icon goes too.
  EXPECT_FALSE(third->speedrunIcon->gameObject()->activeSelf());

  // Difficulty, clamped to the pips there are.
  for (int d : {-3, 0, 1, 2, 7}) {
    first->SetDifficulty(d);
    // Three pips allow 0 to 2. Here -3 becomes 0 and lights one pip in colour 1; 7 becomes 2 and
    // lights all three in colour 3. Colour 0 is for unlit pips, hence the c + 1.
    const int c = std::clamp(d, 0, 2);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(first->difficultyImages[i]->color, i <= c ? first->difficultyColors[c + 1] : first->difficultyColors[0])
          << d << " " << i;
  }

  // NO_WEAPON and JETPACK_REQUIRED: both icons, in icon order, at the first two places; the unfit one unticked.
  std::vector<LevelTag> tags{LevelTag::JETPACK_REQUIRED, LevelTag::NO_WEAPON};
  const auto unfit = MenuLevelsCanvas::PlayerFitsTags(tags);
  // Takes a pointer to the unmet tags, with null for none, so the optional has to be unpacked
  // instead of passed on.
  first->SetTags(unfit ? &*unfit : nullptr, tags);
  LevelTagIcon* noWeapon = first->GetTagIcon(LevelTag::NO_WEAPON);
  LevelTagIcon* jetpack = first->GetTagIcon(LevelTag::JETPACK_REQUIRED);
  EXPECT_TRUE(noWeapon->iconRect->gameObject()->activeSelf());
  // The tag list names the jetpack first, yet NO_WEAPON gets the first place: position follows the
  // button's icon order, not the level's tag order.
  EXPECT_EQ(noWeapon->iconRect->anchoredPosition(), first->tagsAnchoredPositions[0]);
  EXPECT_EQ(jetpack->iconRect->anchoredPosition(), first->tagsAnchoredPositions[1]);
  EXPECT_TRUE(noWeapon->tick->activeSelf());
  EXPECT_FALSE(jetpack->tick->activeSelf());
  EXPECT_FALSE(first->GetTagIcon(LevelTag::HOOK_REQUIRED)->iconRect->gameObject()->activeSelf());
  // Nothing unfit: every tick shows.
  first->SetTags(nullptr, tags);
  EXPECT_TRUE(jetpack->tick->activeSelf());
  // More tags than places: the extra ones hide.
  first->tagsAnchoredPositions.resize(1);
  // With one place left, NO_WEAPON takes it and the jetpack icon has none, so it must be hidden
  // instead of indexing past the positions.
  first->SetTags(nullptr, tags);
  EXPECT_TRUE(noWeapon->iconRect->gameObject()->activeSelf());
  EXPECT_FALSE(jetpack->iconRect->gameObject()->activeSelf());
}

TEST_F(MenuLevelsCanvasTest, LockedLevelClicksInOrderAndThePurchase) {
  Open();
  // Makes crane_swing fail on its tags whatever money there is.
  Settings::SetInt("special-equipment-purchasehook", 0);
  struct Case {
    std::string level;
    int money;
    bool dialog;
  };
  // crane_swing needs the hook; long_jump is a tutorial level; back_alley costs 500.
  const std::vector<Case> cases = {
      {"crane_swing", 100000, false},
      {"long_jump", 100000, false},
      {"back_alley", 499, false},
      {"back_alley", 500, true},
  };
  // The first two rows have money to spare, so it cannot be the reason for the refusal. The last
  // two stand on either side of the price: 499 is refused and 500 is enough.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Economy::instance()->set_money(c.money);
    game.Step(20);  // past the error sound's throttle
    const float error = LastPlayed("error");
    menu->HandleLevelButtonClick(Button(c.level));
    game.Step(20);
    EXPECT_EQ(DialogShown(), c.dialog);
    // Refusal and question exclude each other: the error sound plays exactly when no dialog opens.
    EXPECT_EQ(LastPlayed("error") > error, !c.dialog);
  }
  // The question puts YES first; the money may change before it is answered.
  auto& yes = DialogWindow::instance->doubleButtonGroup.buttons[0];
  EXPECT_EQ(yes.buttonText->text, "YES");
  EXPECT_EQ(DialogWindow::instance->dialogText->text, MenuLevelsCanvas::PurchaseQuestion);
  // The question was asked with 500 in hand; now 100 is left. The price must be checked again on
  // YES, or the level would be sold for money the player no longer has.
  Economy::instance()->set_money(100);
  yes.buttonComponent->Press();
  EXPECT_EQ(LevelManager::GetData(Level("back_alley")->levelID()).state(), LevelState::Locked);
  EXPECT_EQ(Economy::instance()->money(), 100);

  Economy::instance()->set_money(1500);
  game.Step(20);
  menu->HandleLevelButtonClick(Button("back_alley"));
  game.Step(20);
  // With the old file gone, whatever is read below was written after this point.
  std::filesystem::remove(game.dataDir() / "data.txt");
  DialogWindow::instance->doubleButtonGroup.buttons[0].buttonComponent->Press();
  // 1500 - 500 = 1000.
  EXPECT_EQ(Economy::instance()->money(), 1000);
  EXPECT_EQ(LevelManager::GetData(Level("back_alley")->levelID()).state(), LevelState::Unlocked);
  // Saving finishes in the background, so reading the file before this wait could find it missing
  // or incomplete.
  ASSERT_TRUE(GameData_v2::WaitForPendingSave());
  EXPECT_NE(SaveText().find(Level("back_alley")->levelID()), std::string::npos) << "written at once";
  EXPECT_EQ(menu->moneyText->text, GameData::GetFormatedMoneyText(1000));
}

TEST_F(MenuLevelsCanvasTest, OpenLevelLoadsBehindTheFaderAndAMissingSceneDoesNotCover) {
  Open();
  Object* proto = Resources::LoadTemplate("UI/SceneTransition");
  auto* fader = Object::Instantiate(proto)->GetComponent<SceneTransition>();
  // Initialised by hand because the test makes its own fader; the loads below are expected to run
  // behind this instance.
  fader->Initialize();
  // A catalogue level whose scene is not shipped.
  SO_LevelInfo* unshipped = Level("back_alley");
  const std::string shippedScene = unshipped->sceneName;
  unshipped->sceneName = "level_not_shipped";
  // Unlocked first, so that the click goes on to loading and not to the purchase question.
  LevelManager::GetData(unshipped->levelID()).Unlock();
  const float error = LastPlayed("error");
  menu->HandleLevelButtonClick(Button("back_alley"));
  // The asset is shared, so the real name is put back right after the click and before any check.
  unshipped->sceneName = shippedScene;
  EXPECT_GT(LastPlayed("error"), error);
  // The missing scene has to be noticed before the fade begins; a fade with no scene to follow
  // would leave the screen covered.
  EXPECT_FALSE(fader->isFading());
  EXPECT_FALSE(fader->lerpGroup1->gameObject()->activeSelf());

  menu->HandleLevelButtonClick(Button("first_steps"));
  EXPECT_TRUE(fader->isFading());
  game.Step(20);
  // After 20 frames the old scene is still active, because the change waits until the fader covers
  // it; 20 frames later the level is there.
  EXPECT_EQ(World::current()->activeScene().name, "main_menu");
  game.Step(20);
  EXPECT_EQ(World::current()->activeScene().name, "level_0");
}

TEST_F(MenuLevelsCanvasTest, TabChangesAreGuardedAndScrollCommitsOnlyAcceptedGroups) {
  Open();
  EXPECT_EQ(menu->currentGroupID, 0);
  // Fifteen frames are 0.25 s, just over the 0.2 s guard.
  Wait();
  menu->ScrollLevelsGroup(+1);
  EXPECT_EQ(menu->currentGroupID, 1);
  EXPECT_EQ(menu->currentGroup(), &menu->levels[1]);
  // Within 0.2 s: ignored, and not committed.
  menu->ScrollLevelsGroup(+1);
  // A refused change must leave the index alone, or it would point to a group other than the one
  // on screen.
  EXPECT_EQ(menu->currentGroupID, 1);
  Wait();
  menu->ScrollLevelsGroup(+1);
  EXPECT_EQ(menu->currentGroupID, 2);
  Wait();
  // Past the last group: stays, still pulses its tab.
  menu->ScrollLevelsGroup(+1);
  EXPECT_EQ(menu->currentGroupID, 2);
  // The index did not move, so a running animation is the sign that the tab still reacted.
  EXPECT_GT(UIUtils::instance()->animations.size(), 0u);
  // Gives the group switch and the colour blend time to finish.
  game.Step(20);
  EXPECT_TRUE(menu->levels[2].buttonsRoot->activeSelf());
  EXPECT_FALSE(menu->levels[0].buttonsRoot->activeSelf());
  // Blended colours come close to their target without having to match it exactly, so each channel
  // may differ by up to 0.01; alpha is not compared.
  auto near = [](Color a, Color b) {
    return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
  };
  EXPECT_TRUE(near(menu->levels[2].graphics[0]->color, menu->groupEnabledColor));
  EXPECT_TRUE(near(menu->levels[0].graphics[0]->color, menu->groupDisabledColor));
  // Badges: the money buys Streets and Rooftops levels; the tutorial never shows one.
  Economy::instance()->set_money(100000);
  // Setting the money alone is not relied on to redraw the badges, so the refresh is called
  // directly.
  menu->UpdateLevelButtons();
  EXPECT_FALSE(menu->levels[0].notificationRectT->gameObject()->activeSelf());
  EXPECT_TRUE(menu->levels[1].notificationRectT->gameObject()->activeSelf());
  // The number is compared with the game data's own count, so the test holds if prices or levels
  // change.
  EXPECT_EQ(menu->levels[1].notificationText->text,
            std::to_string(GameData::GetAvailableToPurchaseLevels(menu->levels[1].group)));
}

}  // namespace
