// Each open shop in Back Alley, drawn headless at 540x960: cards, prices, ad
// counts, marks, money and the preview drawn over its shop. The pictures are
// kept in the test's temp folder (and under /tmp when TUMBLER_KEEP_PICTURES
// is set) to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "engine/Window.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "support/SystemLibraryLeaks.h"
#include "support/XServer.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"
#include "ui/hub/CanvasController.h"
#include "ui/shops/OutfitCanvasManager.h"
#include "ui/shops/OutfitItemButton.h"
#include "ui/shops/ShopTestSupport.h"
#include "ui/shops/SpecialEquipmentMenu.h"
#include "ui/stunts/StuntUI_v2.h"

using namespace shop_test;

namespace {

// Pixel tallies by colour. The ranges don't overlap, so a pixel is counted once or not at all.
struct Counts {
  int background = 0, gold = 0, white = 0, green = 0, skin = 0;
};

// Counts within a rectangle whose right and bottom edges are excluded: 0, 0, 540, 960 covers a
// whole 540x960 picture.
Counts Count(const engine::Surface& pic, int x0, int y0, int x1, int y1) {
  Counts c;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      uint32_t p = pic.At(x, y);
      // Red, green and blue sit in the low 24 bits: 0x25324A splits into 37, 50 and 74, the
      // background colour looked for below.
      int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      // Each channel may be off by up to 5, so small differences from blending or drawing don't
      // drop a background pixel.
      if (std::abs(r - 0x25) < 6 && std::abs(g - 0x32) < 6 && std::abs(b - 0x4A) < 6) ++c.background;
      if (r > 230 && g > 170 && g < 215 && b < 90) ++c.gold;
      if (r > 190 && g > 190 && b > 190) ++c.white;  // white and the light card grey
      if (g > 150 && r < 120 && b < 120) ++c.green;
      if (r < 60 && g < 60 && b < 60) ++c.skin;  // the figure's dark outline
    }
  return c;
}

class ShopPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.booted()) << game.bootError();
    engine::Localization::SetLanguage("en");
    game.Step(120);  // the level is ready, as when the panel opens a shop
    // Money set here is the amount the shops' money texts are compared with, and it equals the
    // jetpack's price.
    Economy::instance()->set_money(1500);
  }
  // Draws the current frame without a window and keeps it as a PNG before any expectation runs, so
  // a failing test still leaves its picture.
  engine::Surface Shot(const std::string& name) {
    engine::Surface pic;
    engine::RenderSystem::current()->RenderToSurface(pic, 540, 960);
    pic.SavePNG((dir / (name + ".png")).string());
    if (std::getenv("TUMBLER_KEEP_PICTURES")) pic.SavePNG("/tmp/shop_" + name + ".png");
    return pic;
  }
  testing_support::GameFixture game{"level_4"};
  testing_support::TempDir dir;
};

TEST_F(ShopPictureTest, OutfitShopShowsCardsPricesAndTheDressedPreview) {
  OutfitCanvasManager* shop = OutfitCanvasManager::instance();
  // Opened through the hub, the way the game does it, and not by the shop's own Show.
  CanvasController::instance->ActivateOutfitMenu(true);
  game.Step(40);
  shop->HandleItemClick(3, shop->GetButton(3));  // try on the knight helm
  game.Step(5);
  engine::Surface pic = Shot("outfit");
  EXPECT_EQ(shop->moneyText->text, "1,500 $");
  EXPECT_EQ(shop->GetButton(1)->itemPriceText->text, "500$");
  Counts all = Count(pic, 0, 0, 540, 960);
  // A tenth of 540 x 960 is 51840 pixels.
  EXPECT_GT(all.background, 540 * 960 / 10) << "the shop covers the level";
  // The upper middle, where the preview stands. The dark outline is counted because the cards and
  // the background don't fall in that range.
  Counts preview = Count(pic, 120, 100, 420, 480);
  EXPECT_GT(preview.skin, 300) << "the preview stickman shows over the shop";
  // The lower 360 rows, which hold the cards.
  Counts cards = Count(pic, 0, 600, 540, 960);
  EXPECT_GT(cards.white, 5000) << "cards";
  EXPECT_GT(all.gold, 200) << "money and frame";
}

TEST_F(ShopPictureTest, DeviceShopShowsFourCardsWithPriceAdsAndMarks) {
  SpecialEquipmentMenu* shop = SpecialEquipmentMenu::instance;
  CanvasController::instance->ActivateSpecialEquipmentMenu(true);
  game.Step(40);
  // Selecting a device that isn't owned brings up the buy button, which adds to the green counted
  // below.
  shop->GetSpecialEquipmentUnit("jetpack")->button->HandleClick();
  game.Step(5);
  engine::Surface pic = Shot("devices");
  EXPECT_EQ(shop->GetSpecialEquipmentUnit("jetpack")->button->priceText->text, "1,500 $");
  EXPECT_EQ(shop->GetSpecialEquipmentUnit("hook")->button->leftAdsCountText->text, "3");
  // Nothing is stored on a first run, so the parachute is the equipped device.
  EXPECT_TRUE(shop->GetSpecialEquipmentUnit("parachute")->button->equipedGroup->activeSelf());
  Counts c = Count(pic, 0, 0, 540, 960);
  EXPECT_GT(c.white, 40000) << "four cards";
  EXPECT_GT(c.green, 500) << "the chosen mark and the buy button";
}

TEST_F(ShopPictureTest, StuntShopShowsTheListSlotsAndPrices) {
  StuntUI_v2* ui = StuntUI_v2::instance();
  CanvasController::instance->ActivateStuntsMenu(true);
  game.Step(40);
  engine::Surface pic = Shot("stunts");
  EXPECT_EQ(ui->moneyText->text, "1,500 $");
  // The left half between rows 100 and 900 holds the list. The slots are counted apart on the
  // right, so one can't make up for the other.
  Counts list = Count(pic, 0, 100, 270, 900);
  EXPECT_GT(list.white, 20000) << "the stunt list";
  Counts right = Count(pic, 270, 100, 540, 500);
  EXPECT_GT(right.white, 10000) << "the slots";
}

}  // namespace

namespace {

// The same shops in a real window under Xvfb: what the window shows matches
// the software picture where it counts.
TEST(ShopWindowPicture, EachShopShowsInAWindow) {
  // Declared first, so it is destroyed last, after the game, the window and the server.
  testing_support::IgnoreSystemLibraryLeaks windowLibraries;
  testing_support::XServer x("640x1024x24");
  // Without a usable X server the test is skipped with the reason, not failed.
  if (!x.Start()) GTEST_SKIP() << x.why();
  x.UseHere();
  {
    // This inner block ends the window and the game while the server they draw on is still
    // running.
    testing_support::GameFixture game("level_4");
    ASSERT_TRUE(game.booted()) << game.bootError();
    engine::Localization::SetLanguage("en");
    engine::AudioSystem::Install();
    engine::Window win;
    std::string err;
    ASSERT_TRUE(win.Open("shop picture", 540, 960, &err)) << err;
    // The window's real drawable size is used from here on, because it need not be the requested
    // 540 x 960.
    const int w = win.drawableWidth(), h = win.drawableHeight();
    game.Step(120);
    Economy::instance()->set_money(1500);
    CanvasController* hub = CanvasController::instance;
    struct Shop {
      const char* name;
      std::function<void(bool)> open;
    };
    // One table entry per shop, each opening and closing through the hub, so the same checks run
    // on all three.
    const Shop shops[] = {{"outfit", [hub](bool v) { hub->ActivateOutfitMenu(v); }},
                          {"devices", [hub](bool v) { hub->ActivateSpecialEquipmentMenu(v); }},
                          {"stunts", [hub](bool v) { hub->ActivateStuntsMenu(v); }}};
    for (const Shop& s : shops) {
      SCOPED_TRACE(s.name);
      s.open(true);
      game.Step(40);
      engine::Camera* cam = engine::Camera::main();
      engine::DrawList list;
      // The draw list is built for the window's size and then drawn by the window itself.
      // DrawFrame also hands back what it showed, and that picture is counted.
      engine::RenderSystem::BuildFrame(cam, cam->ViewFor(w, h), list);
      engine::Surface shown;
      win.DrawFrame(list, engine::RenderSystem::BackgroundOf(cam), &shown);
      ASSERT_EQ(shown.width(), w);
      if (std::getenv("TUMBLER_KEEP_PICTURES")) shown.SavePNG(std::string("/tmp/shop_window_") + s.name + ".png");
      Counts c = Count(shown, 0, 0, w, h);
      // These limits scale with the window: at 540 x 960 they are 51840 background and 25920 white
      // pixels.
      EXPECT_GT(c.background, w * h / 10) << "the shop covers the level";
      EXPECT_GT(c.gold, 200) << "the money";
      EXPECT_GT(c.white, w * h / 20) << "cards";
      // Closed again, with frames for the closing, so that this shop isn't still on screen in the
      // next one's picture.
      s.open(false);
      game.Step(40);
    }
  }
}

}  // namespace
