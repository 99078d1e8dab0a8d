// What the player sees of an ad: the placeholder over the menu, then the
// thank-you toast over it, drawn headless and through a real window under a
// private X server, checked by their pixels. TUMBLER_PICTURES_DIR keeps the
// pictures for a look.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Window.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/ui/RectTransform.h"
#include "online/AdManager.h"
#include "online/services/AdPlaceholderScreen.h"
#include "support/GameFixture.h"
#include "support/SystemLibraryLeaks.h"
#include "support/TempDir.h"
#include "support/XServer.h"
#include "ui/popups/OverlayUI.h"

using namespace engine;

namespace {

// Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x1C294D gives 28, 41, 77, the
// middle of the backdrop's range.
std::array<int, 3> Rgb(uint32_t p) {
  return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
}

struct Counts {
  int backdrop = 0, card = 0, yellow = 0, white = 0, toast = 0;
};

// The placeholder's blue backdrop and orange card, the toast's dark box with
// white and yellow text, in rows y0..y1 (top down).
Counts Classify(const Surface& s, int y0, int y1) {
  Counts c;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < s.width(); ++x) {
      // The first matching test takes the pixel, so none is counted twice. Green parts the card
      // from the yellow text: (240, 150, 30) is card, (240, 210, 30) is yellow, and a blend such
      // as (240, 190, 30) goes uncounted.
      auto [r, g, b] = Rgb(s.At(x, y));
      if (std::abs(r - 28) < 14 && std::abs(g - 41) < 14 && std::abs(b - 77) < 14) ++c.backdrop;
      else if (r > 220 && g > 130 && g < 180 && b < 60) ++c.card;
      else if (r > 220 && g > 200 && b < 90) ++c.yellow;
      else if (r > 220 && g > 220 && b > 220) ++c.white;
      else if (r < 40 && g < 40 && b < 50) ++c.toast;
    }
  return c;
}

// Without the variable the pictures go into the caller's temporary folder and vanish with it, so
// tmp must live until the last one is saved.
std::filesystem::path PicturesDir(const testing_support::TempDir& tmp) {
  std::filesystem::path out = tmp.path();
  if (const char* keep = std::getenv("TUMBLER_PICTURES_DIR")) out = keep;
  std::filesystem::create_directories(out);
  return out;
}

TEST(AdScreensPicture, ThePlaceholderCoversTheMenuAndTheToastShowsAboveIt) {
  testing_support::IgnoreSystemLibraryLeaks windowLibraries;
  testing_support::TempDir tmp;
  const std::filesystem::path out = PicturesDir(tmp);
  testing_support::XServer x("640x1024x24");
  const bool window = x.Start();
  if (window) x.UseHere();
  // Set before the game boots; the block below ends the game and the window before the variable is
  // removed.
  setenv("TUMBLER_AD_REVENUE", "0.125", 1);
  {
    testing_support::GameFixture game;
    ASSERT_TRUE(game.booted()) << game.bootError();
    Window win;
    std::string err;
    if (window) {
      AudioSystem::Install();
      ASSERT_TRUE(win.Open("ad picture", 360, 640, &err)) << err;
    }
    const int w = window ? win.drawableWidth() : 360, h = window ? win.drawableHeight() : 640;
    // Frames of one second each bring the game to 81 s of its own time without real waiting.
    game.Step(81, 1.0f);
    AdManager::inst()->ShowInterstitial("interstitial_default");
    ASSERT_NE(AdPlaceholderScreen::current, nullptr);
    game.Step(2);

    auto pictures = [&](const std::string& name) {
      // The second surface stays undrawn without a window, which is why the loops below visit it
      // only when there is one.
      std::array<Surface, 2> shots;
      RenderSystem::current()->RenderToSurface(shots[0], w, h);
      EXPECT_FALSE(shots[0].SavePNG((out / (name + "_headless.png")).string()));
      if (window) {
        Camera* cam = Camera::main();
        DrawList list;
        RenderSystem::BuildFrame(cam, cam->ViewFor(w, h), list);
        win.DrawFrame(list, cam->backgroundColor, &shots[1]);
        EXPECT_FALSE(shots[1].SavePNG((out / (name + "_window.png")).string()));
      }
      return shots;
    };

    auto placeholder = pictures("ad_placeholder");
    for (int i = 0; i < (window ? 2 : 1); ++i) {
      SCOPED_TRACE(i ? "window" : "headless");
      // At 360 by 640 the picture has 230400 pixels, so the backdrop needs more than 57600 of them
      // and the card more than 28800.
      const Counts all = Classify(placeholder[i], 0, h);
      EXPECT_GT(all.backdrop, w * h / 4) << "the backdrop covers the screen";
      EXPECT_GT(all.card, w * h / 8) << "the card in the middle";
      // Looks only at rows 480 to 559 of 640, so that white higher up is not taken for the
      // countdown.
      EXPECT_GT(Classify(placeholder[i], h * 3 / 4, h * 7 / 8).white, 40) << "the countdown under it";
      // This zero gives the later toast count its meaning: the dark box at the top was not already
      // there.
      EXPECT_EQ(Classify(placeholder[i], 0, h / 4).toast, 0) << "no toast yet";
    }

    game.Step(3, 1.0f);  // thanks 2 s after the impression, faded in over 1 s
    ASSERT_GT(OverlayUI::inst->thanksForAdsGroup->alpha, 0.99f);
    auto toast = pictures("ad_thanks_toast");
    for (int i = 0; i < (window ? 2 : 1); ++i) {
      SCOPED_TRACE(i ? "window" : "headless");
      const Counts top = Classify(toast[i], 0, h / 4);
      EXPECT_GT(top.toast, w * h / 40) << "the toast's box at the top";
      EXPECT_GT(top.white, 60) << "its text";
      EXPECT_GT(top.yellow, 20) << "the count and the earnings in yellow";
      // The lower three quarters must still hold the backdrop, so a toast that replaced the ad
      // would fail here.
      EXPECT_GT(Classify(toast[i], h / 4, h).backdrop, w * h / 4) << "the ad stays under it";
    }
    if (window) win.Close();
  }
  unsetenv("TUMBLER_AD_REVENUE");
}

}  // namespace
