// Skyline in pictures: mid-way over the first gap the camera zone shows the
// whole gap: the girder with its swing, grab rod and rope, the pane the
// stickman is about to crash through, the piston and the blades in the walls,
// the platform below, the pool at the bottom and the stickman in the air;
// headless and in a window on the fixed clock alike.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/SoftwareRasterizer.h"
#include "support/TempDir.h"
#include "support/XServer.h"

namespace {

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct GapPixels {
  int girder = 0, wood = 0, plate = 0, piston = 0, white = 0, wallLeft = 0, wallRight = 0, pane = 0, water = 0;
};

GapPixels Count(const engine::Surface& s) {
  GapPixels c;
  const int w = s.width(), h = s.height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t p = s.At(x, y);
      int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      const bool top = y < h * 3 / 10, bottom = y > h / 2, pool = y > h * 88 / 100;
      if (top && r > 110 && r < 165 && g > 40 && g < 80 && b > 30 && b < 70) ++c.girder;
      else if (top && r > 125 && r < 180 && g > 90 && g < 140 && b > 40 && b < 80) ++c.wood;  // seat and rope
      else if (bottom && !pool && r > 80 && r < 100 && g > 130 && g < 150 && b > 170 && b < 190) ++c.plate;
      else if (pool && r > 65 && r < 100 && g > 120 && g < 160 && b > 165 && b < 215) ++c.water;
      else if (y > h / 4 && y < h / 2 && x > w / 2 && x < w * 3 / 4 && b >= 245 && r < 200 && g < 226) ++c.pane;
      else if (r > 190 && g > 75 && g < 105 && b < 60) ++c.piston;
      else if (y > h / 6 && y < h / 2 && r > 225 && g > 225 && b > 225) ++c.white;  // below the HUD
      else if (bottom && r > g && g > b && r < 140 && r - b > 25) (x < w / 8 ? c.wallLeft : c.wallRight) += x < w / 8 || x > w * 7 / 8;
    }
  return c;
}

// 8.2 s on the fixed clock: over the first gap, just before the pane.
bool Shoot(const std::string& display, const testing_support::TempDir& dir, std::string* shot, std::string* out) {
  const std::string tag = display.empty() ? "headless" : "window";
  *shot = (dir / (tag + ".png")).string();
  const std::string log = (dir / (tag + ".txt")).string();
  const std::string cmd = (display.empty() ? std::string() : "DISPLAY=" + display + " SDL_VIDEODRIVER=x11") +
                          " ASAN_OPTIONS=detect_leaks=0 SDL_RENDER_DRIVER=software " + TUMBLER_BIN +
                          (display.empty() ? " --headless" : " --fixed-step") +
                          " --scene level_12 --autoplay tests/e2e/scripts/level_12_win.json --frames 490 --screenshot " +
                          *shot + " --data-dir " + (dir / ("data_" + tag)).string() + " > " + log + " 2>&1";
  const int status = std::system(cmd.c_str());
  *out = ReadText(log);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ExpectTheGap(const engine::Surface& pic) {
  const GapPixels c = Count(pic);
  EXPECT_GT(c.girder, 1000) << "the girder overhead";
  EXPECT_GT(c.wood, 250) << "the swing's seat and the rope";
  EXPECT_GT(c.plate, 350) << "the platform below";
  EXPECT_GT(c.pane, 300) << "the pane ahead of the stickman";
  EXPECT_GT(c.water, 15000) << "the pool's surface at the bottom, between the flight buttons";
  EXPECT_GT(c.piston, 90) << "the piston's head in the near wall";
  EXPECT_GT(c.white, 100) << "the stickman in the air";
  EXPECT_GT(c.wallLeft, 5000) << "the near roof's wall";
  EXPECT_GT(c.wallRight, 5000) << "the far roof's wall";
}

TEST(SkylinePictures, OverTheFirstGapTheWholeGapIsInView) {
  testing_support::TempDir dir;
  std::string shot, out;
  ASSERT_TRUE(Shoot("", dir, &shot, &out)) << out;
  engine::Surface pic;
  ASSERT_TRUE(pic.LoadPNG(shot));
  ExpectTheGap(pic);
}

TEST(SkylinePictures, TheWindowShowsTheSameGap) {
  testing_support::XServer x("720x1080x24");
  if (!x.Start()) GTEST_SKIP() << x.why();
  testing_support::TempDir dir;
  std::string shot, out;
  ASSERT_TRUE(Shoot(x.display, dir, &shot, &out)) << out;
  engine::Surface pic;
  ASSERT_TRUE(pic.LoadPNG(shot));
  ASSERT_EQ(pic.width(), 540);
  ExpectTheGap(pic);
}

}  // namespace
