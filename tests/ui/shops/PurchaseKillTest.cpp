// A purchase survives the game being killed right after it: the child
// process buys and is killed with SIGKILL; a new game on the same data
// folder has the goods and the money as paid.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "core/save/GameData_v2.h"
#include "support/TempDir.h"
#include "ui/shops/OutfitCanvasManager.h"
#include "ui/shops/OutfitItemButton.h"
#include "ui/shops/ShopTestSupport.h"
#include "ui/stunts/StuntManager_v2.h"
#include "ui/stunts/StuntSlot.h"
#include "ui/stunts/StuntUI_v2.h"

using namespace shop_test;
using engine::Settings;

namespace {

// Runs `buy` in a child game on `dir`, kills the child once it reports, and
// returns whether it reported.
bool BuyThenKill(const std::string& dir, const std::function<bool(testing_support::GameFixture&)>& buy) {
  // The pipe carries one byte from the child to the parent, which is how the parent learns that
  // the purchase is done and the kill may come.
  int fds[2];
  if (::pipe(fds) != 0) return false;
  // Forked before this helper starts a game, so the child builds its own and the parent has none
  // running on the folder.
  pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ::close(fds[0]);
    // Stays 'n' when the game doesn't boot, so the parent gets a report in that case too.
    char c = 'n';
    {
      testing_support::GameFixture game("level_4", dir);
      if (game.booted()) {
        game.Step(5);
        Economy::instance()->set_money(20000);
        c = buy(game) ? 'y' : 'n';
      }
      if (::write(fds[1], &c, 1) != 1) ::_exit(3);
      // The child must not leave this block: the fixture's destructor would then run and could
      // save what the purchase itself had not.
      for (;;) ::pause();  // killed here, nothing shut down
    }
  }
  ::close(fds[1]);
  char c = 0;
  // Blocks until the child reports. The parent's copy of the write end is closed by now, so a
  // child that dies early gives end of file, and read returns 0 instead of hanging.
  const bool read = ::read(fds[0], &c, 1) == 1;
  ::close(fds[0]);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // WIFSIGNALED tells a killed child from one that ended by itself, for example through the
  // _exit(3) above.
  return read && c == 'y' && WIFSIGNALED(status);
}

TEST(PurchaseKill, OutfitPurchaseKeepsMoneyAndGoodsTogether) {
  testing_support::TempDir dir;
  ASSERT_TRUE(BuyThenKill(dir.path().string(), [](testing_support::GameFixture& game) {
    OutfitCanvasManager* shop = OutfitCanvasManager::instance();
    if (!shop) return false;
    shop->Show(true);
    game.Step(30);
    shop->SwitchToItemType(1);
    // Item 103 belongs to type 1, so its tab is opened before the click.
    shop->HandleItemClick(103, shop->GetButton(103));
    shop->PurchaseSelectedItem();
    game.Step(30);
    PressYes();
    return Settings::GetInt("outfit_items_103") == 2;
  }));
  // The second game runs in the parent, so no memory is shared with the buyer and everything
  // checked below was read from the folder.
  testing_support::GameFixture game("level_4", dir.path().string());
  ASSERT_TRUE(game.booted());
  EXPECT_EQ(Economy::instance()->money(), 20000 - 1500);
  EXPECT_EQ(Settings::GetInt("outfit_items_103"), 2);
  EXPECT_EQ(Settings::GetInt("type_item_1"), 103);
  game.Step(5);
  EXPECT_EQ(OutfitCanvasManager::instance()->PlayerCurrentEquipedItems().size(), 1u);
}

TEST(PurchaseKill, StuntAndSlotPurchasesAreInTheSaveFile) {
  testing_support::TempDir dir;
  ASSERT_TRUE(BuyThenKill(dir.path().string(), [](testing_support::GameFixture& game) {
    StuntUI_v2* ui = StuntUI_v2::instance();
    if (!ui) return false;
    // Locks the slot first, so that there is something to buy whatever the new save starts with.
    GameData_v2::data->stuntSlots[1].isUnlocked = false;
    ui->Show(true);
    game.Step(5);
    SO_StuntInfo* half = StuntManager_v2::instance()->GetInfo("stunt_half_0");
    ui->TryPurchaseStunt(half);
    game.Step(30);
    PressYes();
    game.Step(30);
    ui->Slot_OnClickEvent(ui->stuntSlots[1].get());
    game.Step(30);
    PressYes();
    return StuntManager_v2::IsOwned("stunt_half_0") && GameData_v2::data->stuntSlots[1].isUnlocked;
  }));
  testing_support::GameFixture game("level_4", dir.path().string());
  ASSERT_TRUE(game.booted());
  game.Step(5);
  // The stunt costs 1000 and the slot 15000, which leaves 4000. A lost payment or lost goods would
  // break one of these three checks.
  EXPECT_EQ(Economy::instance()->money(), 20000 - 1000 - 15000);
  EXPECT_TRUE(StuntManager_v2::IsOwned("stunt_half_0"));
  EXPECT_TRUE(GameData_v2::data->stuntSlots[1].isUnlocked);
}

}  // namespace
