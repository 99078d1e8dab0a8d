// The vehicle level drawn headless and in a real window on a private X
// server: seated before the gas (the buggy, its rider and the GAS button) and
// while a dismount is charged (the aim arrow over the buggy).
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

struct Counts {
  int white = 0, body = 0, gas = 0, arrow = 0;
};

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Counts Classify(const engine::Surface& s) {
  Counts c;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) {
      uint32_t p = s.At(x, y);
      int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      if (r > 225 && g > 225 && b > 225) ++c.white;                          // the rider's limbs
      else if (r > 170 && g < 100 && b < 90) ++c.body;                       // the red buggy
      else if (g > 170 && r < 90 && b < 110) ++c.gas;                        // the green GAS button
      else if (r > 235 && g > 200 && b < 150 && b > 60) ++c.arrow;           // the yellow aim arrow
    }
  return c;
}

struct Shot {
  const char* name;
  const char* script;
  int frames;
  bool gasShown, arrowShown;
};

class VehicleWindow : public ::testing::TestWithParam<Shot> {};

void Check(const std::string& png, const Shot& s) {
  engine::Surface pic;
  ASSERT_TRUE(pic.LoadPNG(png)) << png;
  const Counts c = Classify(pic);
  EXPECT_GT(c.white, 150) << s.name;  // the seated stickman
  EXPECT_GT(c.body, 2000) << s.name;  // the vehicle, partly under the buttons
  if (s.gasShown) EXPECT_GT(c.gas, 20000) << s.name;
  if (s.arrowShown) EXPECT_GT(c.arrow, 300) << s.name;
  else EXPECT_LT(c.arrow, 50) << s.name;
}

std::string Command(const Shot& s, const testing_support::TempDir& dir, const std::string& png, bool headless) {
  return std::string(headless ? "" : " ASAN_OPTIONS=detect_leaks=0") + " SDL_RENDER_DRIVER=software " + TUMBLER_BIN +
         (headless ? " --headless" : " --fixed-step") + " --scene level_11 --autoplay tests/e2e/scripts/" + s.script +
         ".json --frames " + std::to_string(s.frames) + " --screenshot " + png + " --data-dir " +
         (dir / "data").string() + " > " + (dir / "out.txt").string() + " 2>&1";
}

TEST_P(VehicleWindow, HeadlessAndWindowPicturesShowTheRide) {
  const Shot s = GetParam();
  testing_support::TempDir dir;
  const std::string headless = (dir / "headless.png").string();
  int status = std::system(Command(s, dir, headless, true).c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir / "out.txt");
  Check(headless, s);

  testing_support::XServer x("720x1080x24");
  if (!x.Start()) GTEST_SKIP() << x.why();
  const std::string window = (dir / "window.png").string();
  // The X11 client libraries SDL unloads at exit keep a few allocations the
  // leak checker can no longer name; leaks are checked by the headless runs.
  status = std::system(("DISPLAY=" + x.display + " SDL_VIDEODRIVER=x11" + Command(s, dir, window, false)).c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir / "out.txt");
  Check(window, s);
}

INSTANTIATE_TEST_SUITE_P(Overpass, VehicleWindow,
                         ::testing::Values(Shot{"seated", "level_11_aim", 50, true, false},
                                           Shot{"aiming", "level_11_aim", 200, false, true}),
                         [](const ::testing::TestParamInfo<Shot>& i) { return std::string(i.param.name); });

}  // namespace
