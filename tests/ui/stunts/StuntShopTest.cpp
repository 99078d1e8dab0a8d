/*
 * Checks the stunt shop end to end: the catalogue the manager builds at start, buying stunts and
 * slots, dragging stunts into slots, and what reaches the save file. The manager owns the list and
 * the ownership rules, the UI turns clicks and drags into calls on it, and both work on the shared
 * GameData_v2 data that the tests read and change directly. A change made to that data while the
 * shop is open needs a Draw before it shows. Purchases are also noted in Settings, from which a
 * later start can restore them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/save/GameData_v2.h"
#include "engine/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "levels/game/GameData.h"
#include "levels/game/MGame.h"
#include "ui/shops/ShopTestSupport.h"
#include "ui/stunts/StuntButton_v2.h"
#include "ui/stunts/StuntManager_v2.h"
#include "ui/stunts/StuntSlot.h"
#include "ui/stunts/StuntUI_v2.h"

using namespace shop_test;
using engine::Settings;

namespace {

class StuntShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.booted()) << game.bootError();
    engine::Localization::SetLanguage("en");
    game.Step(5);
    manager = StuntManager_v2::instance();
    ui = StuntUI_v2::instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(ui, nullptr);
  }
  void Open() {
    ui->Show(true);
    game.Step(5);
  }
  // Looks a button up by its stunt's name and skips empty entries. Returns null when no button
  // carries the name.
  StuntButton_v2* Button(const std::string& name) {
    for (auto& b : ui->stuntButtons)
      if (b && b->info && b->info->stuntName() == name) return b.get();
    return nullptr;
  }
  std::string SaveFile() {
    // A save may still be on its way to disk, so it is waited for before the file is read.
    GameData_v2::WaitForPendingSave();
    std::ifstream f(GameData_v2::dataPath());
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  // A drag of `b` released at `at` (screen pixels).
  void DropButton(StuntButton_v2* b, engine::Vec2 at) {
    ui->StuntButton_OnDragStart(b);
    engine::Input::FeedMouseMove(at);
    // The frame lets the fed mouse position take effect before the drag ends, since the drop is
    // judged by where the pointer is.
    game.Step(1);
    ui->StuntButton_OnDragEnd(b);
  }
  // Goes through the data pointer at each call, so it stays correct after a test loads the save
  // again.
  std::vector<StuntSlotData>& Slots() { return GameData_v2::data->stuntSlots; }

  testing_support::GameFixture game{"level_4"};
  StuntManager_v2* manager = nullptr;
  StuntUI_v2* ui = nullptr;
};

TEST_F(StuntShopTest, CatalogueIsCheapestFirstWithTheTablePricesAndFreeGrants) {
  EXPECT_EQ(MGame::inst->stuntManager, manager) << "started by the level manager";
  const auto& all = manager->GetAllStuntInfos();
  ASSERT_EQ(all.size(), 19u);
  // Neighbours may cost the same, hence less or equal.
  for (size_t i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1]->price, all[i]->price);
  for (SO_StuntInfo* info : all) {
    // Each stunt must have a row in the price table under the same name, and the two prices must
    // agree.
    bool found = false;
    for (const StuntInfo& row : GameData::GetStuntsInfo())
      if (row.technicalStuntName == info->stuntName()) {
        found = true;
        EXPECT_EQ(row.price, info->price) << info->stuntName();
      }
    EXPECT_TRUE(found) << info->stuntName();
    EXPECT_EQ(info->unlockedByDefault, info->stuntName() == "stunt_stretch_0" || info->stuntName() == "stunt_flip_0");
    EXPECT_NE(info->icon, nullptr);
    // A text that comes back equal to its key has no translation, so name and description must
    // both differ from theirs.
    EXPECT_NE(engine::Localization::Get(info->stuntName_LKey()), info->stuntName_LKey());
    EXPECT_NE(engine::Localization::Get(info->stuntDescription_LKey()), info->stuntDescription_LKey());
  }
  EXPECT_TRUE(StuntManager_v2::IsOwned("stunt_flip_0"));
  EXPECT_TRUE(StuntManager_v2::IsOwned("stunt_stretch_0"));
  EXPECT_FALSE(StuntManager_v2::IsOwned("stunt_star_0"));
  EXPECT_TRUE(game.log().Contains("Stunts: stunt_flip_0;stunt_stretch_0;"));
  // A second start grants nothing twice.
  manager->Init();
  int flips = 0;
  for (auto& d : GameData_v2::data->stunts) flips += d.stuntName == "stunt_flip_0";
  EXPECT_EQ(flips, 1);
}

TEST_F(StuntShopTest, EqualPricesKeepTheirLoadOrder) {
  SO_StuntInfo a, b, c;
  a.name = "a";
  a.price = 500;
  b.name = "b";
  b.price = 250;
  c.name = "c";
  c.price = 250;
  // The two entries at 250 stand in the order b, c behind the dearer a. A sort that isn't stable
  // could swap them; the expected result is b, c, a.
  manager->stuntInfos = {&a, &b, &c};
  StuntManager_v2::SortByPrice(manager->stuntInfos);
  ASSERT_EQ(manager->stuntInfos.size(), 3u);
  EXPECT_EQ(manager->stuntInfos[0], &b);
  EXPECT_EQ(manager->stuntInfos[1], &c);
  EXPECT_EQ(manager->stuntInfos[2], &a);
  // The manager's list still points at the three locals here, so Init is run before they go out of
  // scope.
  manager->Init();
}

TEST_F(StuntShopTest, BuyingSavesAtOnceAndAnUnpurchasedEntryIsSetNotDoubled) {
  // An entry that exists but isn't purchased. Buying has to flip its flag; appending a second
  // entry would leave two answers for one stunt.
  GameData_v2::data->stunts.push_back({"stunt_half_0", false});
  Economy::instance()->set_money(5000);
  Open();
  StuntButton_v2* half = Button("stunt_half_0");
  ASSERT_NE(half, nullptr);
  EXPECT_TRUE(half->lockImage->activeSelf());
  // The mark shows on a locked stunt that the money covers: 5000 against a price of 1000.
  EXPECT_TRUE(half->notification->activeSelf()) << "affordable";
  EXPECT_EQ(half->stuntPriceText->text, "1,000 $");
  ui->StuntButton_OnClick(half);
  EXPECT_EQ(ui->stuntPriceText->text, "BUY 1,000 $");
  ui->BuyStuntButton_OnClick();
  game.Step(30);
  PressYes();
  EXPECT_EQ(Economy::instance()->money(), 4000);
  int entries = 0;
  for (auto& d : GameData_v2::data->stunts)
    if (d.stuntName == "stunt_half_0") {
      ++entries;
      EXPECT_TRUE(d.purchased);
    }
  EXPECT_EQ(entries, 1);
  // Read straight after the purchase, with the shop still open, so the save can't come from
  // closing it.
  EXPECT_NE(SaveFile().find("stunt_half_0"), std::string::npos) << "saved at once";
  EXPECT_EQ(Settings::GetInt("stunt-purchased-stunt_half_0"), 1);
  EXPECT_FALSE(half->lockImage->activeSelf());
  EXPECT_FALSE(ui->buyStuntButton->activeSelf());
}

TEST_F(StuntShopTest, DropsGoToTheNearestUnlockedSlotOnTheRightHalf) {
  Open();
  const float w = static_cast<float>(engine::Screen::width());
  StuntButton_v2* flip = Button("stunt_flip_0");
  StuntButton_v2* stretch = Button("stunt_stretch_0");
  ASSERT_TRUE(flip && stretch);
  // Both slots start empty and slot 0 is locked, which leaves slot 1 as the one place a drop can
  // go. Draw then brings the slots on screen in line with the data.
  Slots()[0].stuntName.clear();
  Slots()[1].stuntName.clear();
  Slots()[0].isUnlocked = false;
  ui->Draw();
  engine::Vec3 slot0 = ui->stuntSlots[0]->transform()->position();
  // Right on slot 0, which is locked: slot 1 takes it.
  DropButton(stretch, {slot0.x, slot0.y});
  EXPECT_EQ(Slots()[1].stuntName, "stunt_stretch_0");
  EXPECT_TRUE(Slots()[0].stuntName.empty());
  EXPECT_FLOAT_EQ(stretch->canvasGroup->alpha, 0.3f) << "a slotted stunt fades";
  // A stunt already in a slot lets the pointer pass through its list button, so it can't be
  // dragged from the list again.
  EXPECT_FALSE(stretch->canvasGroup->blocksRaycasts);
  // The left half: nothing.
  DropButton(flip, {w * 0.25f, slot0.y});
  EXPECT_TRUE(game.log().Contains("OnDragEnd"));
  EXPECT_TRUE(Slots()[0].stuntName.empty());
  EXPECT_EQ(Slots()[1].stuntName, "stunt_stretch_0");
  // No unlocked slot at all: nothing.
  Slots()[1].isUnlocked = false;
  // Back on the right half, but with both slots locked. The drop finds no target and must leave
  // slot 1's stunt in place.
  DropButton(flip, {slot0.x, slot0.y});
  EXPECT_EQ(Slots()[1].stuntName, "stunt_stretch_0");
  // A slot's stunt dragged to the left half leaves it, and the list button comes back.
  Slots()[1].isUnlocked = true;
  // Dragging out of a slot is the way to clear it: released at a fifth of the width, the stunt
  // leaves slot 1 and its list button returns to full alpha.
  ui->Slot_OnDragStartEvent(ui->stuntSlots[1].get());
  engine::Input::FeedMouseMove({w * 0.2f, 100});
  game.Step(1);
  ui->Slot_OnDragEndEvent(ui->stuntSlots[1].get());
  EXPECT_TRUE(Slots()[1].stuntName.empty());
  EXPECT_FLOAT_EQ(stretch->canvasGroup->alpha, 1);
}

TEST_F(StuntShopTest, DraggingAnUnownedStuntAsksToBuyWithoutADragCopy) {
  // With no money the drag goes straight to the message about missing money, not to the question.
  Economy::instance()->set_money(0);
  Open();
  StuntButton_v2* star = Button("stunt_star_0");
  ui->StuntButton_OnDragStart(star);
  game.Step(30);
  EXPECT_FALSE(ui->dragRectT->gameObject()->activeSelf());
  EXPECT_TRUE(DialogShown());
  EXPECT_EQ(DialogText(), engine::Localization::Get("NOT_ENOUGH_MONEY"));
}

TEST_F(StuntShopTest, LockedSlotIsBoughtAndAnUnknownStuntDrawsEmpty) {
  // Slot 1, locked, priced at 15000, and holding a name the catalogue doesn't have. Such a name
  // must be drawn as an empty slot and must not stop the purchase.
  Slots()[1] = {1, "stunt_gone_0", false, 15000};
  Economy::instance()->set_money(20000);
  Open();
  StuntSlot* slot = ui->stuntSlots[1].get();
  EXPECT_FALSE(slot->stuntIcon->gameObject()->activeSelf()) << "no such stunt: empty";
  EXPECT_TRUE(slot->lockIcon->activeSelf());
  EXPECT_EQ(slot->slotPriceText->text, "15,000 $");
  ui->Slot_OnClickEvent(slot);
  game.Step(30);
  PressYes();
  EXPECT_TRUE(Slots()[1].isUnlocked);
  // 20000 - 15000 leaves 5000.
  EXPECT_EQ(Economy::instance()->money(), 5000);
  EXPECT_EQ(Settings::GetInt("stunt-slot-unlocked-1"), 1);
  EXPECT_FALSE(slot->lockIcon->activeSelf());
  // The pending save has to finish first, or Load could read the file as it was before the
  // purchase.
  GameData_v2::WaitForPendingSave();
  GameData_v2::Load();  // what the file holds
  EXPECT_TRUE(Slots()[1].isUnlocked);
}

TEST_F(StuntShopTest, PaidGoodsMissingFromTheSaveFileComeBackAtStart) {
  // The settings say both were paid for while the save data lacks them, as after a save that was
  // lost. Init must bring the two together in favour of the paid goods.
  Settings::SetInt("stunt-purchased-stunt_ninja_0", 1);
  Settings::SetInt("stunt-slot-unlocked-1", 1);
  Slots()[1].isUnlocked = false;
  manager->Init();
  EXPECT_TRUE(StuntManager_v2::IsOwned("stunt_ninja_0"));
  EXPECT_TRUE(Slots()[1].isUnlocked);
  // The restored stunt is written back to the file as well, not just held in memory.
  EXPECT_NE(SaveFile().find("stunt_ninja_0"), std::string::npos);
}

}  // namespace
