// The map editor in a real window under a private X server, on the fixed
// clock: a picture mid-edit and one of the map in play, checked by pixels.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/SoftwareRasterizer.h"
#include "support/TempDir.h"
#include "support/XServer.h"

namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::array<int, 3> Rgb(const engine::Surface& s, int x, int y) {
  uint32_t p = s.At(x, y);
  return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
}

bool White(std::array<int, 3> c) { return c[0] > 225 && c[1] > 225 && c[2] > 225; }

// The brightest pixel in a small square.
std::array<int, 3> Brightest(const engine::Surface& s, int cx, int cy, int r) {
  std::array<int, 3> best{0, 0, 0};
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x) {
      auto c = Rgb(s, x, y);
      if (c[0] + c[1] + c[2] > best[0] + best[1] + best[2]) best = c;
    }
  return best;
}

bool RunEditor(const testing_support::XServer& x, const testing_support::TempDir& dir, int frames, const std::string& shot,
         std::string* out) {
  const std::string cmd = "DISPLAY=" + x.display +
                          " ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software " + TUMBLER_BIN +
                          " --dev --fixed-step --scene main_menu --autoplay tests/e2e/scripts/editor_build.json --frames " +
                          std::to_string(frames) + " --screenshot " + shot + " --data-dir " + (dir / "data").string() +
                          " > " + (dir / "out.txt").string() + " 2>&1";
  const int status = std::system(cmd.c_str());
  *out = ReadAll(dir / "out.txt");
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(EditorWindow, MidEditShowsGridBlocksOutlinesAndTheActiveToolThenThePlayedMap) {
  testing_support::XServer x("720x1080x24");
  if (!x.Start()) GTEST_SKIP() << x.why();
  testing_support::TempDir dir;
  std::string out;
  const std::string mid = (dir / "mid_edit.png").string();
  // Frame 880: the copy moved and turned, still selected, the rotate tool on.
  ASSERT_TRUE(RunEditor(x, dir, 880, mid, &out)) << out;
  engine::Surface pic;
  ASSERT_TRUE(pic.LoadPNG(mid));
  ASSERT_EQ(pic.width(), 540);
  ASSERT_EQ(pic.height(), 960);
  // The copy covers x 440..480, y 400..440 of the picture: its outline is white.
  int outline = 0;
  for (int y = 404; y <= 436; y += 4)
    if (White(Brightest(pic, 440, y, 1))) ++outline;
  EXPECT_GE(outline, 7);
  // The floor's earth and the dark background around it.
  auto earth = Rgb(pic, 300, 550), bg = Rgb(pic, 300, 250);
  EXPECT_GT(earth[0], earth[2] + 20);
  EXPECT_LT(bg[0] + bg[1] + bg[2], 3 * 90);
  // Grid lines cross an empty row: lighter than the background, now and then.
  int lighter = 0;
  for (int px = 110; px < 540; ++px) {
    auto c = Rgb(pic, px, 250);
    if (c[0] + c[1] + c[2] > bg[0] + bg[1] + bg[2] + 15) ++lighter;
  }
  EXPECT_GT(lighter, 5);
  EXPECT_LT(lighter, 100);
  // The active rotate tool's icon is tinted blue, the hand's is white.
  auto rotate = Brightest(pic, 50, 395, 14), hand = Brightest(pic, 50, 140, 14);
  EXPECT_TRUE(White(hand));
  EXPECT_GT(rotate[2], 230);
  EXPECT_LT(rotate[0], 120);

  // Frame 1800: in play, the stickman on the user's floor.
  const std::string play = (dir / "play.png").string();
  std::filesystem::remove_all(dir / "data");
  ASSERT_TRUE(RunEditor(x, dir, 1800, play, &out)) << out;
  ASSERT_TRUE(pic.LoadPNG(play));
  int white = 0, dirt = 0;
  for (int y = 0; y < pic.height(); ++y)
    for (int px = 0; px < pic.width(); ++px) {
      auto c = Rgb(pic, px, y);
      if (White(c)) ++white;
      else if (c[0] > c[1] && c[1] > c[2] && c[0] < 140 && c[0] - c[2] > 25) ++dirt;
    }
  EXPECT_GT(white, 150);
  EXPECT_GT(dirt, 10000);
  if (const char* keep = std::getenv("TUMBLER_PICTURES_DIR")) {
    std::filesystem::copy_file(mid, std::filesystem::path(keep) / "editor_mid_window.png",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(play, std::filesystem::path(keep) / "editor_play_window.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace
