// The main menu and the level menu drawn through a real window under a
// private X server, checked by their pixels.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/Window.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/ui/RectTransform.h"
#include "support/GameFixture.h"
#include "support/SystemLibraryLeaks.h"
#include "support/XServer.h"
#include "ui/menu/MainMenuCanvas.h"
#include "ui/menu/MenuLevelsCanvas.h"

using namespace engine;

namespace {

std::array<int, 3> Rgb(uint32_t p) {
  return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
}

TEST(MenuWindowPicture, MenuAndLevelMenuInAWindow) {
  testing_support::IgnoreSystemLibraryLeaks windowLibraries;
  testing_support::XServer x("640x1024x24");
  if (!x.Start()) GTEST_SKIP() << x.why();
  x.UseHere();
  {
    testing_support::GameFixture game;
    ASSERT_TRUE(game.booted()) << game.bootError();
    AudioSystem::Install();
    Window win;
    std::string err;
    ASSERT_TRUE(win.Open("menu picture", 360, 640, &err)) << err;
    const int w = win.drawableWidth(), h = win.drawableHeight();
    game.Step(30);
    auto shot = [&](Surface& shown) {
      Camera* cam = Camera::main();
      ASSERT_NE(cam, nullptr);
      DrawList list;
      RenderSystem::BuildFrame(cam, cam->ViewFor(w, h), list);
      win.DrawFrame(list, cam->backgroundColor, &shown);
      ASSERT_EQ(shown.width(), w);
    };
    // A pixel inside a UI element, left of its caption, half way up (screen y flipped).
    auto at = [&](Surface& s, Component* c) {
      Vec3 q[4];
      c->GetComponent<RectTransform>()->GetWorldCorners(q);
      return Rgb(s.At(static_cast<int>(q[0].x + 8), h - static_cast<int>((q[0].y + q[2].y) / 2) - 1));
    };
    MainMenuCanvas* menu = MainMenuCanvas::inst;
    ASSERT_NE(menu, nullptr);
    Surface first;
    shot(first);
    // The campaign button is green.
    auto* campaign = menu->campaignModeButton->GetComponent<RectTransform>();
    auto green = at(first, campaign);
    EXPECT_GT(green[1], green[0] + 60);
    EXPECT_GT(green[1], green[2] + 60);

    MenuLevelsCanvas* levels = MenuLevelsCanvas::instance;
    menu->CampaignButtonClick();
    game.Step(60);
    Surface second;
    shot(second);
    // The level menu dims what is behind it.
    auto before = Rgb(first.At(3, h / 2)), behind = Rgb(second.At(3, h / 2));
    EXPECT_LT(behind[0] + behind[1] + behind[2], (before[0] + before[1] + before[2]) / 2);
    // The current tab is yellow, the others grey-blue; the first level's button is light.
    auto tab0 = at(second, levels->levels[0].groupRoot->gameObject()->GetComponent<RectTransform>());
    auto tab1 = at(second, levels->levels[1].groupRoot->gameObject()->GetComponent<RectTransform>());
    EXPECT_GT(tab0[0], 200);
    EXPECT_LT(tab0[2], 100);
    EXPECT_LT(std::abs(tab1[0] - tab1[2]), 60);
    auto* firstLevel = levels->levels[0].buttonsContentRootT->transform()->GetChild(0)->gameObject();
    Vec3 q[4];
    firstLevel->GetComponent<RectTransform>()->GetWorldCorners(q);
    auto light = Rgb(second.At(static_cast<int>(q[0].x + 6), h - static_cast<int>(q[2].y) + 6));
    EXPECT_GT(light[0] + light[1] + light[2], 3 * 200) << "an open level's card is light";
    win.Close();
  }
}

}  // namespace
