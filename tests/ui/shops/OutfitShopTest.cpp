/*
 * Runs the real outfit shop inside a booted level and follows a piece from its card through
 * purchase, storage and the preview to the player's body. A click selects or tries on a piece, the
 * purchase call then acts on that selection, and closing the shop dresses the player. Ids are the
 * type times 100 plus the index, and item 0 of each type stands for wearing nothing. Stored states
 * are 0 locked, 1 owned and 2 worn, with the worn id of each type kept beside them. The last tests
 * check the property displays and the card grid without a shop.
 */
#include <gtest/gtest.h>

#include <optional>

#include "character/control/SController.h"
#include "character/outfit/OutfitItem.h"
#include "character/seams/IPlayerStickman.h"
#include "character/ragdoll/SPController.h"
#include "character/skeleton/SAController.h"
#include "engine/Object.h"
#include "engine/ui/Text.h"
#include "ui/shops/OutfitBarPropertyDisplayer.h"
#include "ui/shops/OutfitButtonsSorter.h"
#include "ui/shops/OutfitCanvasManager.h"
#include "ui/shops/OutfitItemButton.h"
#include "ui/shops/OutfitTextPropertyDisplayer.h"
#include "ui/shops/ShopTestSupport.h"

using namespace shop_test;
using engine::Settings;

namespace {

class OutfitShopTest : public ::testing::Test {
 protected:
  void SetUp() override { Boot(); }
  // Boots a game on the given data folder and fetches the shop again, because the old pointer
  // belongs to the game that was replaced. Emplace destroys a game still held before it builds the
  // next one.
  void Boot(const std::string& dir = "") {
    game.emplace("level_4", dir);
    ASSERT_TRUE(game->booted()) << game->bootError();
    engine::Localization::SetLanguage("en");
    game->Step(5);
    shop = OutfitCanvasManager::instance();
    ASSERT_NE(shop, nullptr);
  }
  void Open() {
    shop->Show(true);
    game->Step(30);
  }
  OutfitItemButton* Card(int id) { return shop->GetButton(id); }
  // Accepts an empty reference and reports it as not active, so a missing image fails an
  // expectation instead of crashing the test.
  bool Active(const engine::Ref<engine::Object>& o) { return o && o->activeSelf(); }

  // Optional so that a test can end the game and boot another one within the same test.
  std::optional<testing_support::GameFixture> game;
  OutfitCanvasManager* shop = nullptr;
};

TEST_F(OutfitShopTest, FirstRunWearsNothingAndIdsFollowTypeAndIndex) {
  Open();
  ASSERT_EQ(shop->items.size(), 4u);
  for (size_t t = 0; t < shop->items.size(); ++t) {
    auto& type = shop->items[t];
    ASSERT_GE(type.itemsData.size(), 6u);
    EXPECT_EQ(type.equipedItemID, static_cast<int>(t) * 100);
    for (size_t i = 0; i < type.itemsData.size(); ++i) {
      // Type 2, index 3 gives 203. The settings keys are built on these ids, so reordering the
      // items of a type would attach stored purchases to other pieces.
      const int id = static_cast<int>(t * 100 + i);
      EXPECT_EQ(type.itemsData[i].outfitItemID, id);
      ASSERT_NE(Card(id), nullptr) << id;
      EXPECT_EQ(shop->GetItem(id), &type.itemsData[i]);
      EXPECT_EQ(type.itemsData[i].state,
                i == 0 ? OutfitItemPurchaseState::equiped : OutfitItemPurchaseState::locked);
      EXPECT_EQ(type.itemsData[i].properties.size(), 4u);
    }
  }
  EXPECT_TRUE(shop->PlayerCurrentEquipedItems().empty());
  // Order counts straight through the types. Type 0 takes orders 0 to 5 with its six items, so
  // order 7 is index 1 of type 1, which is id 101.
  EXPECT_EQ(shop->GetItemByOrder(7).outfitItemID, 101);
  EXPECT_EQ(shop->GetItemByOrder(1000).outfitItemID, 0) << "an empty record past the end";
  // The open tab's cards: item 0 worn, a money item priced, a rewarded one counting ads.
  EXPECT_TRUE(Active(Card(0)->equipedImage));
  EXPECT_TRUE(Active(Card(1)->lockImage));
  EXPECT_EQ(Card(1)->itemPriceText->text, "500$");
  EXPECT_TRUE(Active(Card(2)->adPurhcaseGroup));
  EXPECT_EQ(Card(2)->adsCountText->text, "2");
  EXPECT_EQ(Card(3)->itemPriceText->text, "1500$");
  // The piece is parented under the holder, so a child there means that the card was given
  // something to show.
  EXPECT_GT(Card(1)->transform()->Find("ItemIconHolder")->childCount(), 0) << "the card shows its piece";
}

TEST_F(OutfitShopTest, BuyingWithMoneyWearsThePieceOnThePlayerAfterClosing) {
  Economy::instance()->set_money(1000);
  Open();
  // Purchase acts on the selected item, so the click has to come first.
  shop->HandleItemClick(1, Card(1));
  shop->PurchaseSelectedItem();
  game->Step(30);
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(DialogText(), "Buy it?");
  PressYes();
  PressYes();  // a second press of the same showing
  // 1000 - 500 leaves 500. Had the second Yes paid too, the balance would be 0.
  EXPECT_EQ(Economy::instance()->money(), 500);
  // The new piece is stored as worn (2), item 0 falls back to owned (1), and type_item_0 names the
  // piece that type 0 now wears.
  EXPECT_EQ(Settings::GetInt("outfit_items_1"), 2);
  EXPECT_EQ(Settings::GetInt("outfit_items_0"), 1);
  EXPECT_EQ(Settings::GetInt("type_item_0"), 1);
  EXPECT_EQ(shop->PlayerCurrentEquipedItems().size(), 1u);
  shop->Show(false);
  // The player is checked after these frames, since closing the shop takes a fade to complete.
  game->Step(30);
  SController* player = IPlayerStickman::current() ? IPlayerStickman::current()->GetController() : nullptr;
  ASSERT_NE(player, nullptr);
  // The animated body and the physics body hold their own lists of worn pieces, and both must have
  // received the helmet.
  auto worn = player->animationController->GetCurrentEquipedItems();
  ASSERT_EQ(worn.size(), 1u);
  EXPECT_EQ(worn[0]->targetLimbName, "head");
  EXPECT_EQ(player->physicsController->GetCurrentEquipedItems().size(), 1u);
  EXPECT_FALSE(shop->canvasCamera->enabled()) << "cameras off after the fade";

  // Item 0 takes it off again.
  Open();
  // Item 0 is already owned, so the click alone puts it on. The bought piece goes from 2 to 1 and
  // stays in the player's possession.
  shop->HandleItemClick(0, Card(0));
  EXPECT_TRUE(shop->PlayerCurrentEquipedItems().empty());
  EXPECT_EQ(Settings::GetInt("outfit_items_1"), 1);
}

TEST_F(OutfitShopTest, MoneyIsCheckedBeforeAndAfterTheQuestion) {
  Open();
  // 100 is below the price of 500, so the purchase goes straight to the message and the question
  // is never put.
  Economy::instance()->set_money(100);
  shop->HandleItemClick(1, Card(1));
  shop->PurchaseSelectedItem();
  game->Step(30);
  EXPECT_EQ(DialogText(), engine::Localization::Get("NOT_ENOUGH_MONEY"));
  PressOk();
  game->Step(30);

  Economy::instance()->set_money(600);
  shop->PurchaseSelectedItem();
  game->Step(30);
  ASSERT_EQ(DialogText(), "Buy it?");
  Economy::instance()->set_money(100);  // spent while asking
  // The question was raised with 600 in hand, but Yes finds 100. The balance is checked a second
  // time, so the money stays at 100 and the item's stored state stays 0.
  PressYes();
  game->Step(30);
  EXPECT_EQ(DialogText(), engine::Localization::Get("NOT_ENOUGH_MONEY"));
  EXPECT_EQ(Economy::instance()->money(), 100);
  EXPECT_EQ(Settings::GetInt("outfit_items_1"), 0);
}

TEST_F(OutfitShopTest, ThreeAdItemKeepsItsCountAcrossRestartsAndUnlocksOnTheLast) {
  testing_support::TempDir keep;  // one data folder for both runs
  // The game booted by SetUp uses another folder. It is removed first so that the two runs below
  // share nothing but the kept one.
  game.reset();
  Boot(keep.path().string());
  {
    // Scoped so that this fake is unregistered before the second run registers its own.
    FakeAds ads;
    Open();
    shop->HandleItemClick(4, Card(4));
    ASSERT_EQ(shop->GetItem(4)->purchaseType, ItemPurchaseType::rewarded);
    ASSERT_EQ(shop->GetItem(4)->adsAmount, 3);
    shop->PurchaseSelectedItemRewarded();
    shop->PurchaseSelectedItemRewarded();  // one ad at a time
    ASSERT_EQ(ads.requests.size(), 1u);
    EXPECT_EQ(ads.requests[0].placement, "outfit");
    shop->HandleItemClick(1, Card(1));  // looking elsewhere meanwhile
    // The answer belongs to the item that asked for the ad, not to the one selected now: item 4
    // goes from 3 to 2 although item 1 was clicked in between.
    ads.Answer(1);
    // An ad answer moves the selection back to the worn item, so item 4 must be clicked again
    // before the next request.
    shop->HandleItemClick(4, Card(4));
    shop->PurchaseSelectedItemRewarded();
    ads.Answer(1);
    EXPECT_EQ(Card(4)->adsCountText->text, "1");
    EXPECT_EQ(shop->GetItem(4)->state, OutfitItemPurchaseState::locked);
    EXPECT_EQ(shop->items[0].selectedItemID, 0) << "every update looks at the worn item again";
    shop->HandleItemClick(4, Card(4));
    shop->PurchaseSelectedItemRewarded();
    // Any count taken off here would leave 0 and unlock the item. A failed ad must keep the
    // remaining count at 1, in the settings as well.
    ads.Answer(-1);  // a failed ad changes nothing
    game->Step(30);
    EXPECT_EQ(DialogText(), engine::Localization::Get("VIDEO_ERROR_TRY_LATER"));
    EXPECT_EQ(Settings::GetInt("item-ads-4"), 1);
  }
  // The first game is gone before the next boot, so the remaining count of 1 can come from nowhere
  // but the stored data.
  game->Shutdown();
  game.reset();
  Boot(keep.path().string());
  FakeAds ads;
  Open();
  EXPECT_EQ(Card(4)->adsCountText->text, "1");
  shop->HandleItemClick(4, Card(4));
  shop->PurchaseSelectedItemRewarded();
  // One ad is enough in this run: 1 goes to 0, and the item is unlocked and worn at once.
  ads.Answer(1);
  EXPECT_EQ(shop->GetItem(4)->state, OutfitItemPurchaseState::equiped);
  EXPECT_EQ(Settings::GetInt("type_item_0"), 4);
  // The fixture's member outlives the locals of this test. Ending the game here destroys it while
  // its data folder and the registered ads still exist.
  game.reset();
}

TEST_F(OutfitShopTest, TryOnDressesThePreviewAndATabSwitchDropsIt) {
  Open();
  shop->HandleItemClick(203, Card(203));
  // One entry per type, so index 2 is the place for the pieces numbered from 200.
  ASSERT_EQ(shop->currentModelEquipedItems.size(), 4u);
  EXPECT_TRUE(shop->currentModelEquipedItems[2]) << "trying on a locked piece";
  EXPECT_EQ(shop->GetItem(203)->state, OutfitItemPurchaseState::locked);
  EXPECT_EQ(shop->items[2].selectedItemID, 203);
  const float before = shop->CalculateCurrentItemsProperties()[2];
  EXPECT_GT(before, 0) << "the totals follow the try-on";
  // Leaving the tab undoes the try-on: the selection returns to the worn item 200, the model loses
  // the piece, and the total that was above zero falls back to 0.
  shop->SwitchToItemType(1);
  EXPECT_EQ(shop->items[2].selectedItemID, 200);
  EXPECT_FALSE(shop->currentModelEquipedItems[2]);
  EXPECT_FLOAT_EQ(shop->CalculateCurrentItemsProperties()[2], 0);
}

TEST_F(OutfitShopTest, StoredValuesAreChecked) {
  // 7 is no purchase state, so item 2 loads as locked, while the valid 1 beside it is kept.
  Settings::SetInt("outfit_items_2", 7);
  Settings::SetInt("outfit_items_3", 1);
  Settings::SetInt("type_item_1", 3);    // names an item of another type
  Settings::SetInt("type_item_2", 299);  // past the type's items
  // Type 3 names 302 as worn, and this id is in range. Item 301 is stored as worn too, but the
  // type's own record decides, so 301 is reduced to owned and one piece is worn.
  Settings::SetInt("type_item_3", 302);
  Settings::SetInt("outfit_items_302", 2);
  Settings::SetInt("outfit_items_301", 2);  // a second worn item of type 3
  Open();
  EXPECT_EQ(shop->GetItem(2)->state, OutfitItemPurchaseState::locked);
  EXPECT_EQ(shop->GetItem(3)->state, OutfitItemPurchaseState::unlocked);
  // A worn id outside its type's range falls back to the type's item 0: 3 becomes 100 and 299
  // becomes 200.
  EXPECT_EQ(shop->items[1].equipedItemID, 100);
  EXPECT_EQ(shop->items[2].equipedItemID, 200);
  EXPECT_EQ(shop->items[3].equipedItemID, 302);
  EXPECT_EQ(shop->GetItem(301)->state, OutfitItemPurchaseState::unlocked);
  auto worn = shop->PlayerCurrentEquipedItems();
  ASSERT_EQ(worn.size(), 1u);
  EXPECT_EQ(worn[0], shop->GetItem(302)->outfitTemplate.get());
}

TEST(OutfitDisplayers, TextShowsTwoDecimalsAndBarsRoundHalvesToEven) {
  testing_support::GameFixture game{"main_menu"};
  ASSERT_TRUE(game.booted());
  engine::Object* o = engine::Object::Create("Displays");
  auto* text = o->AddComponent<engine::Text>();
  auto* t = o->AddComponent<OutfitTextPropertyDisplayer>();
  t->propertyValueText = text;
  t->SetPropertyValue(0.5f);
  EXPECT_EQ(text->text, "0.50");
  t->SetPropertyValue(1.0f / 3);
  EXPECT_EQ(text->text, "0.33");

  engine::Object* barObj = engine::Object::Create("Bar");
  auto* bar = barObj->AddComponent<engine::RectTransform>();
  bar->set_sizeDelta({200, 10});
  auto* d = o->AddComponent<OutfitBarPropertyDisplayer>();
  d->propertyValueRect = bar;
  // In integer mode the value is scaled to four steps, rounded, and turned back into width: 0.375
  // * 4 = 1.5, rounded to 2, and 2 / 4 of 200 is 100. Percent mode scales directly and stays
  // within 0 and the full width, so 1.7 gives 200 and -1 gives 0.
  d->separationsAmount = 4;
  struct Case {
    FloatPropertyDrawerMode mode;
    float value, width;
  };
  const Case cases[] = {
      {FloatPropertyDrawerMode::percistent, 0.3f, 60},  {FloatPropertyDrawerMode::percistent, 1.7f, 200},
      {FloatPropertyDrawerMode::percistent, -1, 0},     {FloatPropertyDrawerMode::integer, 0.125f, 0},  // 0.5 -> 0
      {FloatPropertyDrawerMode::integer, 0.375f, 100},  // 1.5 -> 2
      {FloatPropertyDrawerMode::integer, 0.625f, 100},  // 2.5 -> 2
      {FloatPropertyDrawerMode::integer, 0.3f, 50},     // 1.2 -> 1
  };
  for (const Case& c : cases) {
    d->mode = c.mode;
    d->SetPropertyValue(c.value);
    EXPECT_NEAR(bar->sizeDelta().x, c.width, 1e-3) << c.value;
    // The height must keep its starting value of 10, because the value drives the width alone.
    EXPECT_FLOAT_EQ(bar->sizeDelta().y, 10);
  }
}

TEST(OutfitSorter, CellsByColumnsRowOrColumn) {
  OutfitButtonSortingGroup g;
  g.rightOffset = 10;
  g.topOffset = 20;
  g.buttonWidth = 100;
  g.buttonHeight = 50;
  g.gapWidth = 5;
  g.gapHeight = 6;
  g.rawLength = 3;
  // With three columns cell 4 is in column 1 (4 % 3), row 1 (4 / 3). Positions are cell centres,
  // hence the half: x = 10 + 5 + 150 = 165, y = -(20 + 6 + 75) = -101.
  EXPECT_EQ(OutfitButtonsSorter::CellPosition(g, 4).x, 10 + 5 * 1 + 100 * 1.5f);
  EXPECT_EQ(OutfitButtonsSorter::CellPosition(g, 4).y, -(20 + 6 * 1 + 50 * 1.5f));
  // A length of 0 puts all cells in one row, so the index itself is the column: x = 10 + 20 + 450
  // = 480, y = -45.
  g.rawLength = 0;
  EXPECT_EQ(OutfitButtonsSorter::CellPosition(g, 4).x, 10 + 5 * 4 + 100 * 4.5f);
  EXPECT_EQ(OutfitButtonsSorter::CellPosition(g, 4).y, -(20 + 50 * 0.5f));
  // A length of -1 gives one column. The row follows from dividing by it, 2 / -1 = -2, so x = 60
  // and y = -(20 - 12 - 75) = 67: later cells go towards positive y.
  g.rawLength = -1;
  EXPECT_EQ(OutfitButtonsSorter::CellPosition(g, 2).x, 10 + 100 * 0.5f);
  EXPECT_EQ(OutfitButtonsSorter::CellPosition(g, 2).y, -(20 + 6 * -2 + 50 * -1.5f));
}

}  // namespace
