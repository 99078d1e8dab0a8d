// The device levels mid-flight, headless and in a real window on a private X
// server, on the fixed clock: Billboard Drop's canopy spread over the hanging
// figure, Crane Swing's rope from the hands to the jib.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/Settings.h"
#include "engine/render/SoftwareRasterizer.h"
#include "support/TempDir.h"
#include "support/XServer.h"

namespace {

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Glide {
  int canopy = 0, white = 0;
  double canopyY = 0, whiteY = 0;
};

Glide Classify(const engine::Surface& s) {
  Glide g;
  // Between the HUD and the buttons.
  for (int y = s.height() / 5; y < s.height() * 3 / 4; ++y)
    for (int x = 0; x < s.width(); ++x) {
      uint32_t p = s.At(x, y);
      int r = (p >> 16) & 255, gr = (p >> 8) & 255, b = p & 255;
      if (r > 200 && gr > 60 && gr < 120 && b > 40 && b < 100) {  // the red canopy pieces
        ++g.canopy;
        g.canopyY += y;
      } else if (r > 225 && gr > 225 && b > 225 && !(x < s.width() / 3 && y < s.height() / 2)) {
        // the figure (the auto-grab toggle at the upper left is white too)
        ++g.white;
        g.whiteY += y;
      }
    }
  if (g.canopy) g.canopyY /= g.canopy;
  if (g.white) g.whiteY /= g.white;
  return g;
}

void ExpectGlide(const std::string& png) {
  engine::Surface pic;
  ASSERT_TRUE(pic.LoadPNG(png)) << png;
  ASSERT_EQ(pic.width(), 540);
  Glide g = Classify(pic);
  EXPECT_GT(g.canopy, 400) << png;
  EXPECT_GT(g.white, 150) << png;
  EXPECT_LT(g.canopyY + 40, g.whiteY) << png;  // the canopy is over the figure
}

// The rope's dark brown pixels, and how far across the picture they reach.
struct Swing {
  int rope = 0, white = 0, minX = 1 << 20, maxX = -1;
};

Swing ClassifySwing(const engine::Surface& s) {
  Swing w;
  for (int y = s.height() / 5; y < s.height() * 3 / 5; ++y)
    for (int x = 0; x < s.width(); ++x) {
      uint32_t p = s.At(x, y);
      int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      if (r > 50 && r < 110 && g > 40 && g < 95 && b > 30 && b < 80 && r > b) {
        ++w.rope;
        w.minX = std::min(w.minX, x);
        w.maxX = std::max(w.maxX, x);
      } else if (r > 225 && g > 225 && b > 225) {
        ++w.white;
      }
    }
  return w;
}

void ExpectSwing(const std::string& png) {
  engine::Surface pic;
  ASSERT_TRUE(pic.LoadPNG(png)) << png;
  Swing w = ClassifySwing(pic);
  EXPECT_GT(w.rope, 150) << png;                     // a rope is drawn
  EXPECT_GT(w.maxX - w.minX, pic.width() / 3) << png;  // from the hands far across toward the jib
}

class DeviceWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "data");
    ASSERT_TRUE(engine::Settings::Open(dir / "data" / "settings.db"));
    engine::Settings::SetString("current-special-equipment", "parachute");
    engine::Settings::Save();
    engine::Settings::Close();
  }
  std::string Args(const std::string& shot, bool window) {
    // 950 frames of 1/60 s: three seconds into the glide.
    return std::string(TUMBLER_BIN) + (window ? " --fixed-step" : " --headless") +
           " --scene level_9 --autoplay tests/e2e/scripts/level_9_win.json --frames 950 --screenshot " +
           shot + " --data-dir " + (dir / "data").string() + " > " + (dir / "out.txt").string() + " 2>&1";
  }
  testing_support::TempDir dir;
};

TEST_F(DeviceWindow, BillboardDropMidGlideShowsTheCanopyOverTheFigure) {
  const std::string headless = (dir / "glide_headless.png").string();
  const std::string run = "ASAN_OPTIONS=detect_leaks=0 SDL_RENDER_DRIVER=software " + Args(headless, false);
  int status = std::system(run.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << ReadText(dir / "out.txt");
  ExpectGlide(headless);

  testing_support::XServer x("720x1080x24");
  if (!x.Start()) GTEST_SKIP() << x.why();
  // Leaks are checked by the headless runs (see the level window tests).
  const std::string shot = (dir / "glide_window.png").string();
  std::filesystem::remove(dir / "data" / "data.txt");
  const std::string cmd = "DISPLAY=" + x.display +
                          " ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software " + Args(shot, true);
  status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << cmd << "\n" << ReadText(dir / "out.txt");
  ExpectGlide(shot);
}

}  // namespace

namespace {

// Crane Swing two seconds after the shot: the rope runs from the hands to the jib.
TEST(DeviceSwingWindow, CraneSwingMidSwingShowsTheRopeFromTheHands) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir / "data");
  ASSERT_TRUE(engine::Settings::Open(dir / "data" / "settings.db"));
  engine::Settings::SetString("current-special-equipment", "hook");
  engine::Settings::Save();
  engine::Settings::Close();
  auto args = [&](const std::string& shot, bool window) {
    return std::string(TUMBLER_BIN) + (window ? " --fixed-step" : " --headless") +
           " --scene level_7 --autoplay tests/e2e/scripts/level_7_win.json --frames 620 --screenshot " + shot +
           " --data-dir " + (dir / "data").string() + " > " + (dir / "out.txt").string() + " 2>&1";
  };
  const std::string headless = (dir / "swing_headless.png").string();
  int status = std::system(("ASAN_OPTIONS=detect_leaks=0 SDL_RENDER_DRIVER=software " + args(headless, false)).c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << ReadText(dir / "out.txt");
  ExpectSwing(headless);

  testing_support::XServer x("720x1080x24");
  if (!x.Start()) GTEST_SKIP() << x.why();
  std::filesystem::remove(dir / "data" / "data.txt");
  const std::string shot = (dir / "swing_window.png").string();
  status = std::system(("DISPLAY=" + x.display + " ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software " +
                        args(shot, true)).c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << ReadText(dir / "out.txt");
  ExpectSwing(shot);
}

}  // namespace
