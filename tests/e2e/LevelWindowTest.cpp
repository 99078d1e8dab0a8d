// The first level in a real window on a private X server, driven by a script
// that starts a slow run: a picture taken mid-run shows the stickman, the ground and the
// controls (the run button, or the steering buttons once in the jump zone).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/SoftwareRasterizer.h"
#include "support/TempDir.h"
#include "support/XServer.h"

namespace {

struct Counts {
  int white = 0, ground = 0, button = 0, sky = 0;
};

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Counts Classify(const engine::Surface& s, int y0, int y1) {
  Counts c;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < s.width(); ++x) {
      uint32_t p = s.At(x, y);
      int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      if (r > 225 && g > 225 && b > 225) ++c.white;                     // the stickman's limbs
      else if (r > g && g > b && r < 140 && r - b > 25) ++c.ground;     // dirt
      else if (b > 180 && r < 110 && g > 100 && g < 170) ++c.button;   // the blue steering buttons
      else if (g > 170 && r < 90 && b < 110) ++c.button;                // the green run button
      else if (b > 230 && g > 215 && r > 185 && r < 225) ++c.sky;
    }
  return c;
}

TEST(LevelWindow, AMidRunPictureShowsTheStickmanTheGroundAndTheControls) {
  testing_support::XServer x("720x1080x24");
  if (!x.Start()) GTEST_SKIP() << x.why();
  testing_support::TempDir dir;
  const std::string shot = (dir / "mid_run.png").string();
  // 180 frames of 1/60 s on the fixed clock: three seconds of play, running.
  // On the wall clock a loaded machine's long frames would carry the run past
  // its jump before the last frame.
  // The X11 client libraries SDL unloads at exit keep a few allocations the
  // leak checker can no longer name; leaks are checked by the headless runs.
  const std::string cmd = "DISPLAY=" + x.display +
                          " ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software " + TUMBLER_BIN +
                          " --fixed-step --scene level_0 --autoplay tests/e2e/scripts/level_0_slow_run.json --frames 180 --screenshot " +
                          shot + " --data-dir " + (dir / "data").string() + " > " + (dir / "out.txt").string() +
                          " 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << cmd << "\n" << ReadText(dir / "out.txt");
  engine::Surface pic;
  ASSERT_TRUE(pic.LoadPNG(shot));
  ASSERT_EQ(pic.width(), 540);
  ASSERT_EQ(pic.height(), 960);
  const int h = pic.height();
  Counts top = Classify(pic, 0, h / 3);
  Counts middle = Classify(pic, h / 3, h * 3 / 4);
  Counts bottom = Classify(pic, h * 3 / 4, h);
  EXPECT_GT(top.sky, pic.width() * h / 3 * 9 / 10);  // open sky above
  EXPECT_GT(middle.white, 150);                      // a figure stands on the ground
  EXPECT_GT(middle.ground + bottom.ground, 20000);
  EXPECT_GT(bottom.button, 30000);
}

}  // namespace
