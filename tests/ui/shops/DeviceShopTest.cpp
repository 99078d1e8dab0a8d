/*
 * Drives the real device shop in a booted level_4 and checks its unit states, its texts and what
 * it stores. Presses go through the cards' own buttons or the purchase button, while money, stored
 * settings and ad answers are supplied by the tests. A state is written as a number: 0 is locked,
 * 1 owned, 2 equipped, and the name of the equipped device is stored under a key of its own.
 * Settings meant for the shop have to be in place before it opens or LoadData runs, because that
 * is when they are read.
 */
#include <gtest/gtest.h>

#include "engine/Object.h"
#include "ui/shops/ShopTestSupport.h"
#include "ui/shops/SpecialEquipmentButton.h"
#include "ui/shops/SpecialEquipmentMenu.h"

using namespace shop_test;
using engine::Settings;

namespace {

class DeviceShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.booted()) << game.bootError();
    game.Step(5);
    shop = SpecialEquipmentMenu::instance;
    ASSERT_NE(shop, nullptr);
  }
  SpecialEquipmentMenuUnit* U(const char* n) { return shop->GetSpecialEquipmentUnit(n); }
  // The default of -1 keeps "nothing stored" apart from a stored 0, which is the locked state.
  int Stored(const char* n) { return Settings::GetInt(std::string(SpecialEquipmentMenu::PurchaseKey) + n, -1); }
  void Open() {
    shop->Show(true);
    // The frames after Show let the opening finish before a test presses anything.
    game.Step(30);
  }

  testing_support::GameFixture game{"level_4"};
  SpecialEquipmentMenu* shop = nullptr;
};

TEST_F(DeviceShopTest, LoadDataNormalisesTheStoredStates) {
  struct Case {
    const char* current;  // stored choice, null = none stored
    int noneState, hookState;
    const char* chosen;
    int none, hook, parachute;
  };
  const Case cases[] = {
      {nullptr, -1, -1, "parachute", 1, 0, 2},   // first run: the parachute, and "none" owned
      {"hook", -1, 2, "hook", 1, 2, 0},          // the chosen one is always owned
      {"parachute", -1, 2, "parachute", 1, 1, 2},  // a second 2 reads back as owned
      {"laser", -1, -1, "none", 2, 0, 0},        // naming no device: unit 0
      {"none", 0, 9, "none", 2, 0, 0},           // not a state: unchanged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current ? c.current : "(nothing stored)");
    // Each case starts from empty settings, so a key left by the previous row can't decide this
    // one.
    Settings::DeleteAll();
    if (c.current) Settings::SetString(SpecialEquipmentMenu::CurrentKey, c.current);
    // A negative state in the table means the key stays absent, which is not the same input as a
    // stored 0.
    if (c.noneState >= 0) Settings::SetInt("special-equipment-purchasenone", c.noneState);
    if (c.hookState >= 0) Settings::SetInt("special-equipment-purchasehook", c.hookState);
    // The units live on between cases. A stored value that is no state leaves a unit as it was, so
    // without this reset the parachute's 2 from one row could show up in the next.
    for (auto& u : shop->equipmentUnits) u.state = EquipmentMenuButtonState::locked;
    shop->LoadData();
    ASSERT_NE(shop->currentEquipedUnit, nullptr);
    EXPECT_EQ(shop->currentEquipedUnit->equipmentName, c.chosen);
    EXPECT_EQ(static_cast<int>(U("none")->state), c.none);
    if (c.hookState != 9) EXPECT_EQ(static_cast<int>(U("hook")->state), c.hook);
    EXPECT_EQ(static_cast<int>(U("parachute")->state), c.parachute);
    // The per-device checks don't cover the jetpack, so counting over the whole list also catches
    // a second equipped unit there.
    int equipped = 0;
    for (auto& u : shop->equipmentUnits) equipped += u.state == EquipmentMenuButtonState::equiped;
    EXPECT_EQ(equipped, 1) << "only the chosen device is equipped";
  }
}

TEST_F(DeviceShopTest, ThreeAdDeviceUnlocksOnTheLastAdAndEquips) {
  // The fake registers itself as the ad service when constructed and unregisters at the end of the
  // test, so it must exist before the first purchase press.
  FakeAds ads;
  Open();
  SpecialEquipmentMenuUnit* hook = U("hook");
  ASSERT_EQ(hook->purchaseType, ItemPurchaseType::rewarded);
  ASSERT_EQ(hook->adsCount, 3);
  hook->button->HandleClick();
  EXPECT_EQ(shop->currentSelectedUnit, hook);
  EXPECT_EQ(shop->equipmentLeftAdsText->text, "3");
  // Two of the three ads are watched here. The second press in each round comes while a request is
  // unanswered and must add none. Answer removes the request, so the list holds one again in the
  // next round, and the count goes 3, 2, 1.
  for (int i = 0; i < 2; ++i) {
    shop->PurchaseButtonClick();
    shop->PurchaseButtonClick();  // one ad at a time
    ASSERT_EQ(ads.requests.size(), 1u);
    EXPECT_EQ(ads.requests[0].placement, "equipment");
    ads.Answer(1);
  }
  EXPECT_EQ(hook->state, EquipmentMenuButtonState::locked);
  EXPECT_EQ(hook->button->leftAdsCountText->text, "1");
  EXPECT_EQ(Settings::GetInt("special-equipment-left-adshook"), 1);
  // The third ad takes the count from 1 to 0, which unlocks the hook and equips it in one go. The
  // parachute worn until now drops from 2 to 1: still owned, no longer equipped.
  shop->PurchaseButtonClick();
  ads.Answer(1);
  EXPECT_EQ(hook->state, EquipmentMenuButtonState::equiped);
  EXPECT_EQ(Settings::GetString(SpecialEquipmentMenu::CurrentKey), "hook");
  EXPECT_EQ(Stored("parachute"), 1);
  // Reopening reads everything back.
  shop->Show(false);
  game.Step(30);
  Open();
  EXPECT_EQ(U("hook")->state, EquipmentMenuButtonState::equiped);
  EXPECT_EQ(U("parachute")->state, EquipmentMenuButtonState::unlocked);
}

TEST_F(DeviceShopTest, ARefusedAdLeavesTheNextPressFreeToAskAgain) {
  FakeAds ads;
  Open();
  U("hook")->button->HandleClick();
  ads.take = false;
  // A refused request never calls back. If the shop marked itself as waiting before it knew the
  // request was taken, the second press would be swallowed and refused would stop at 1.
  shop->PurchaseButtonClick();
  shop->PurchaseButtonClick();
  EXPECT_EQ(ads.refused, 2) << "no answer is awaited after a refusal";
  ads.take = true;
  shop->PurchaseButtonClick();
  EXPECT_EQ(ads.requests.size(), 1u);
}

TEST_F(DeviceShopTest, PressingAnOwnedDeviceEquipsItAtOnce) {
  // Stored before Open, since opening reads the states. With 1 the jetpack is owned, so pressing
  // its card is enough and no purchase dialog appears.
  Settings::SetInt("special-equipment-purchasejetpack", 1);
  Open();
  U("jetpack")->button->HandleClick();
  EXPECT_FALSE(DialogShown());
  EXPECT_EQ(U("jetpack")->state, EquipmentMenuButtonState::equiped);
  EXPECT_EQ(U("parachute")->state, EquipmentMenuButtonState::unlocked);
  EXPECT_EQ(Settings::GetString(SpecialEquipmentMenu::CurrentKey), "jetpack");
}

TEST_F(DeviceShopTest, MoneyPurchaseAsksAndPaysOnceAndNeverWithMissingMoney) {
  Open();
  SpecialEquipmentMenuUnit* jet = U("jetpack");
  jet->button->HandleClick();
  EXPECT_EQ(shop->equipmentPriceText->text, "1,500 $");
  // 1000 is less than the price of 1500, so the press must not even raise the question.
  Economy::instance()->set_money(1000);
  shop->PurchaseButtonClick();
  game.Step(30);
  EXPECT_FALSE(DialogShown()) << "too poor: nothing";
  Economy::instance()->set_money(2000);
  shop->PurchaseButtonClick();
  game.Step(30);
  ASSERT_EQ(DialogText(), "BUY?");
  // The money drops while the question is open. Yes has to check the balance again: 100 doesn't
  // cover 1500, so nothing is paid and the device stays locked.
  Economy::instance()->set_money(100);
  PressYes();
  EXPECT_EQ(jet->state, EquipmentMenuButtonState::locked);
  EXPECT_EQ(Economy::instance()->money(), 100);
  game.Step(30);
  Economy::instance()->set_money(2000);
  shop->PurchaseButtonClick();
  game.Step(30);
  PressYes();
  // A second Yes on the same showing must not pay again: 2000 - 1500 leaves 500, and a repeated
  // charge would take it below zero.
  PressYes();
  EXPECT_EQ(Economy::instance()->money(), 500);
  EXPECT_EQ(jet->state, EquipmentMenuButtonState::equiped);
  EXPECT_EQ(Stored("jetpack"), 2);
  EXPECT_EQ(Settings::GetString(SpecialEquipmentMenu::CurrentKey), "jetpack");
}

}  // namespace
