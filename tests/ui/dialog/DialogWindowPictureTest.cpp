// The dialog over the menu, drawn through a real window under a private X
// server, checked by its pixels and against the software picture.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <string>

#include "support/SystemLibraryLeaks.h"
#include "support/XServer.h"
#include "engine/Window.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/ui/RectTransform.h"
#include "support/GameFixture.h"
#include "ui/dialog/DialogWindow.h"

using namespace engine;

namespace {


// Splits a packed pixel into red, green and blue, with red in bits 16 to 23, and drops the top
// byte: 0x00FF8040 gives 255, 128, 64. Signed ints let the checks below subtract channels without
// wrapping.
std::array<int, 3> Rgb(uint32_t p) {
  return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
}

TEST(DialogWindowPicture, WindowShowsDialogOverPanel) {
  // Declared before the server and the game, so it is destroyed after both.
  testing_support::IgnoreSystemLibraryLeaks windowLibraries;
  testing_support::XServer x("640x1024x24");
  if (!x.Start()) GTEST_SKIP() << x.why();
  x.UseHere();
  {
    // The inner block destroys the window and the game while the server object x is still alive.
    testing_support::GameFixture game;
    ASSERT_TRUE(game.booted()) << game.bootError();
    AudioSystem::Install();
    Window win;
    std::string err;
    // The server answered, so a window that will not open is a fault.
    ASSERT_TRUE(win.Open("dialog picture", 360, 640, &err)) << err;
    // Both pictures and the corner arithmetic use the size the window reports, not the 360 by 640
    // it was asked for.
    const int w = win.drawableWidth(), h = win.drawableHeight();
    DialogWindow* box = DialogWindow::instance;
    ASSERT_NE(box, nullptr);
    DialogWindow::Simple("Buy the helmet?", nullptr);
    game.Step(30);

    Surface soft;
    RenderSystem::current()->RenderToSurface(soft, w, h);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    // No frame is stepped between the software picture and this list, so both show the same game
    // state.
    DrawList list;
    RenderSystem::BuildFrame(cam, cam->ViewFor(w, h), list);
    Surface shown;
    win.DrawFrame(list, cam->backgroundColor, &shown);
    ASSERT_EQ(shown.width(), w);
    ASSERT_EQ(shown.height(), h);

    // Box and buttons where the layout put them (screen y flipped).
    auto centreOf = [&](Component* c, float dx) {
      // World corners count y upwards and picture rows count downwards: with h 640 and corner
      // heights 200 and 240, the row is 420.
      Vec3 q[4];
      c->GetComponent<RectTransform>()->GetWorldCorners(q);
      return std::array<int, 2>{static_cast<int>(q[0].x + dx), h - static_cast<int>((q[0].y + q[2].y) / 2)};
    };
    Vec3 bq[4];
    box->rectRoot->GetComponent<RectTransform>()->GetWorldCorners(bq);
    // Samples the middle column 12 rows below the top edge of the box.
    auto panel = Rgb(shown.At(static_cast<int>((bq[0].x + bq[2].x) / 2), h - static_cast<int>(bq[2].y) + 12));
    EXPECT_GT(panel[0], 200);
    EXPECT_GT(panel[1], 200);
    EXPECT_GT(panel[2], 200);
    auto no = centreOf(box->doubleButtonGroup.buttons[0].buttonImage.get(), 12);
    auto yes = centreOf(box->doubleButtonGroup.buttons[1].buttonImage.get(), 12);
    auto noPx = Rgb(shown.At(no[0], no[1]));
    auto yesPx = Rgb(shown.At(yes[0], yes[1]));
    EXPECT_GT(noPx[0], noPx[1] + 60) << "no button is red";
    EXPECT_GT(yesPx[1], yesPx[0] + 60) << "yes button is green";
    auto corner = Rgb(shown.At(3, 3));
    // The limit is on the channel sum, so the average channel must stay below 120.
    EXPECT_LT(corner[0] + corner[1] + corner[2], 3 * 120) << "the scene behind is dimmed";
    int differing = 0;
    for (int y = 0; y < h; ++y)
      for (int xx = 0; xx < w; ++xx) {
        auto a = Rgb(soft.At(xx, y)), b = Rgb(shown.At(xx, y));
        if (std::abs(a[0] - b[0]) > 24 || std::abs(a[1] - b[1]) > 24 || std::abs(a[2] - b[2]) > 24) ++differing;
      }
    // The tolerance of 24 per channel absorbs small shading differences; at 360 by 640, fewer than
    // 4608 pixels may exceed it.
    EXPECT_LT(differing, w * h / 50) << "window and software pictures differ in more than 2% of the pixels";
    win.Close();
  }
}

}  // namespace
