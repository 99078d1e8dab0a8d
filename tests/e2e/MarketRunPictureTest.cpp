// Market Run pictured mid-run, headless and in a window on the fixed clock:
// the stickman hanging on the rope over the burning pit.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/SoftwareRasterizer.h"
#include "support/TempDir.h"
#include "support/XServer.h"

namespace {

std::string ReadText(const std::string& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lose script's drop into the fire pit, caught by the rope: `frames`
// frames of 1/60 s; `display` empty runs headless.
bool Shoot(const std::string& display, const testing_support::TempDir& dir, int frames, engine::Surface* pic,
           std::string* out) {
  const std::string tag = display.empty() ? "headless" : "window";
  const std::string shot = (dir / ("market_" + tag + ".png")).string();
  const std::string log = (dir / ("out_" + tag + ".txt")).string();
  const std::string cmd = (display.empty() ? std::string() : "DISPLAY=" + display + " SDL_VIDEODRIVER=x11") +
                          " ASAN_OPTIONS=detect_leaks=0 SDL_RENDER_DRIVER=software " + TUMBLER_BIN +
                          (display.empty() ? " --headless" : " --fixed-step") +
                          " --scene level_5 --autoplay tests/e2e/scripts/level_5_lose.json --frames " +
                          std::to_string(frames) + " --screenshot " + shot + " --data-dir " +
                          (dir / ("data_" + tag)).string() + " > " + log + " 2>&1";
  const int status = std::system(cmd.c_str());
  *out = ReadText(log);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && pic->LoadPNG(shot);
}

struct Seen {
  int ropeColumns = 0;  // columns with a dark rope pixel in the band
  int fire = 0;         // flame and ember pixels below the rope
  int figure = 0;       // the stickman's light limbs (the sky is bluer)
};

Seen Look(const engine::Surface& s) {
  Seen seen;
  const int w = s.width(), h = s.height();
  for (int x = 0; x < w; ++x) {
    bool rope = false;
    for (int y = h * 55 / 100; y < h * 68 / 100 && !rope; ++y) {
      uint32_t p = s.At(x, y);
      int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      // Dark red: the burning player's damage overlay tints the picture.
      rope = r < 140 && g < 60 && b < 70;
    }
    seen.ropeColumns += rope;
  }
  for (int y = h / 2; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t p = s.At(x, y);
      int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      if (r > 180 && g > 40 && g < 170 && b < 90) ++seen.fire;
      else if (r > 215 && r >= b && g > 170) ++seen.figure;  // light limbs, warm from the heat
    }
  return seen;
}

void ExpectRopeFireAndRider(const engine::Surface& pic) {
  ASSERT_EQ(pic.width(), 540);
  Seen seen = Look(pic);
  EXPECT_GT(seen.ropeColumns, pic.width() * 3 / 4) << "the rope spans the picture";
  EXPECT_GT(seen.fire, 400) << "fire in the pit";
  EXPECT_GT(seen.figure, 300) << "the stickman hangs below the rope";
}

TEST(MarketRunPicture, HeadlessTheStickmanRidesTheRopeOverTheFire) {
  testing_support::TempDir dir;
  engine::Surface pic;
  std::string out;
  ASSERT_TRUE(Shoot("", dir, 620, &pic, &out)) << out;
  ExpectRopeFireAndRider(pic);
}

TEST(MarketRunPicture, InAWindowTheStickmanRidesTheRopeOverTheFire) {
  testing_support::XServer x("720x1080x24");
  if (!x.Start()) GTEST_SKIP() << x.why();
  testing_support::TempDir dir;
  engine::Surface pic;
  std::string out;
  ASSERT_TRUE(Shoot(x.display, dir, 620, &pic, &out)) << out;
  ExpectRopeFireAndRider(pic);
}

}  // namespace
