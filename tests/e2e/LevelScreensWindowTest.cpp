// The level's own screens in a real window on a private X server, played
// with the mouse on the fixed clock: the before-game panel at the start, a
// flight turned by a held rotate button, the pause menu and the win screen.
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

struct Rgb {
  int r, g, b;
};
Rgb At(const engine::Surface& s, int x, int y) {
  uint32_t p = s.At(x, y);
  return {int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
}

template <typename Pred>
int Count(const engine::Surface& s, int x0, int x1, int y0, int y1, Pred pred) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (pred(At(s, x, y))) ++n;
  return n;
}

bool Blue(Rgb c) { return c.b > 180 && c.r < 110 && c.g > 100 && c.g < 170; }
bool Green(Rgb c) { return c.g > 150 && c.r < 110 && c.b < 110; }
bool White(Rgb c) { return c.r > 235 && c.g > 235 && c.b > 235; }

class LevelScreensWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x.Start()) GTEST_SKIP() << x.why();
  }
  // Plays `script` on `scene` for `frames` frames in the window; the last frame's picture.
  engine::Surface Play(const std::string& scene, const std::string& script, int frames, const std::string& tag) {
    const std::string shot = (dir / (tag + ".png")).string();
    const std::string log = (dir / (tag + ".txt")).string();
    const std::string cmd = "DISPLAY=" + x.display +
                            " SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 SDL_RENDER_DRIVER=software " + TUMBLER_BIN +
                            " --fixed-step --scene " + scene +
                            (script.empty() ? std::string() : " --autoplay tests/e2e/scripts/" + script) +
                            " --frames " + std::to_string(frames) + " --screenshot " + shot + " --data-dir " +
                            (dir / ("data_" + tag)).string() + " > " + log + " 2>&1";
    const int status = std::system(cmd.c_str());
    out = ReadText(log);
    engine::Surface pic;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_TRUE(pic.LoadPNG(shot)) << tag;
    EXPECT_EQ(pic.width(), 540);
    return pic;
  }
  testing_support::XServer x{"720x1080x24"};
  testing_support::TempDir dir;
  std::string out;
};

TEST_F(LevelScreensWindow, BackAlleyStartsOnThePanelWithItsShopsChooserAndAutoGrab) {
  engine::Surface pic = Play("level_4", "", 60, "panel");
  const int w = pic.width(), h = pic.height();
  // The four blue shop buttons down the right, below the pause button.
  EXPECT_GT(Count(pic, w * 3 / 4, w, h / 8, h / 2, Blue), 25000);
  // The green chooser toggle and the white auto-grab toggle on the left.
  EXPECT_GT(Count(pic, 60, 160, h / 2 - 30, h / 2 + 50, Green), 5000);
  EXPECT_GT(Count(pic, 60, 160, h / 2 - 150, h / 2 - 60, White), 5000);
  // The green run button stays clear at the bottom.
  EXPECT_GT(Count(pic, w / 3, w * 2 / 3, h * 3 / 4, h, Green), 20000);
}

TEST_F(LevelScreensWindow, AHeldRotateButtonTurnsTheFlightAwayFromAnUnsteeredOne) {
  engine::Surface plain = Play("level_0", "level_0_window_plain.json", 480, "plain");
  engine::Surface steered = Play("level_0", "level_0_window_steer.json", 480, "steered");
  const int w = plain.width(), h = plain.height();
  // Both in flight: the two rotate buttons at the bottom corners.
  for (const engine::Surface* p : {&plain, &steered}) {
    EXPECT_GT(Count(*p, 0, w / 3, h * 3 / 4, h, Blue), 15000);
    EXPECT_GT(Count(*p, w * 2 / 3, w, h * 3 / 4, h, Blue), 15000);
  }
  // The figure is elsewhere and turned: many pixels above the buttons differ.
  int differ = 0;
  for (int y = h / 3; y < h * 3 / 4; ++y)
    for (int x = 0; x < w; ++x) {
      Rgb a = At(plain, x, y), b = At(steered, x, y);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 90) ++differ;
    }
  EXPECT_GT(differ, 600);
  EXPECT_GT(Count(steered, 0, w, h / 2, h * 3 / 4, White), 150);  // the figure is in the picture
}

TEST_F(LevelScreensWindow, ThePauseButtonOpensThePauseFrame) {
  engine::Surface pic = Play("level_4", "level_4_window_pause.json", 180, "pause");
  const int w = pic.width(), h = pic.height();
  // The white frame with its green continue button in the middle; the rest dimmed.
  EXPECT_GT(Count(pic, w / 5, w * 4 / 5, h * 2 / 5, h * 3 / 4, White), 15000);
  EXPECT_GT(Count(pic, w / 4, w * 3 / 4, h / 2 - 50, h / 2 + 20, Green), 10000);
  EXPECT_EQ(Count(pic, 0, w, 0, h / 12, [](Rgb c) { return c.r > 200 && c.g > 220 && c.b > 230; }), 0)
      << "the sky is not dimmed";
}

TEST_F(LevelScreensWindow, FirstStepsPlayedWithTheMouseEndsOnTheWinScreen) {
  engine::Surface pic = Play("level_0", "level_0_window_plain.json", 1500, "win");
  EXPECT_NE(out.find("Level end: level_0 success 1 type tutorial"), std::string::npos) << out;
  int white = 0, yellow = 0;
  for (int y = pic.height() / 5; y < pic.height() * 4 / 5; ++y)
    for (int x = pic.width() / 5; x < pic.width() * 4 / 5; ++x) {
      Rgb c = At(pic, x, y);
      if (White(c)) ++white;
      else if (c.r > 235 && c.g > 190 && c.g < 230 && c.b < 110) ++yellow;
    }
  EXPECT_GT(white, pic.width() * pic.height() / 5) << "no win window";
  EXPECT_GT(yellow, 2000) << "no title";
}

}  // namespace
