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

// Jump and Grab in a window: on a ladder mid-climb with the climb, drop and
// hang buttons, and on a jump stage with the jump button held, aiming.
struct JumpAndGrabCounts {
  int wood = 0, white = 0, blue = 0, redOrGreen = 0, arrow = 0;
};

JumpAndGrabCounts ClassifyJumpAndGrab(const engine::Surface& s, int y0, int y1, int x0, int x1) {
  JumpAndGrabCounts c;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      uint32_t p = s.At(x, y);
      int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      if (r > 225 && g > 225 && b > 225) ++c.white;
      else if (r > 85 && r < 165 && g > 50 && g < 105 && b < 55 && r - g > 30) ++c.wood;  // ladder rails and rungs
      else if (b > 180 && r < 110 && g > 100 && g < 170) ++c.blue;                         // climb buttons
      else if ((r > 200 && g < 110 && b < 90) || (g > 150 && r < 100 && b < 110)) ++c.redOrGreen;
      else if (r > 200 && g > 215 && b < 140) ++c.arrow;  // the yellow aim arrow (not the button's orange)
    }
  return c;
}

engine::Surface WindowShot(const std::string& display, const std::string& script, int frames,
                           testing_support::TempDir& dir) {
  engine::Surface pic;
  const std::string shot = (dir / "shot.png").string();
  const std::string cmd = "DISPLAY=" + display +
                          " ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software " + TUMBLER_BIN +
                          " --fixed-step --scene level_20 --autoplay tests/e2e/scripts/" + script + " --frames " +
                          std::to_string(frames) + " --screenshot " + shot + " --data-dir " + (dir / "data").string() +
                          " > " + (dir / "out.txt").string() + " 2>&1";
  const int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd << "\n" << ReadText(dir / "out.txt");
  EXPECT_TRUE(pic.LoadPNG(shot));
  return pic;
}

TEST(LevelWindow, JumpAndGrabShowsTheClimbOnTheLadderAndTheAimOfAJumpCharge) {
  testing_support::XServer x("720x1080x24");
  if (!x.Start()) GTEST_SKIP() << x.why();
  {
    // The scripted climb stops half-way: the figure then hangs on the ladder
    // for as long as the run lasts, however slowly the frames come.
    testing_support::TempDir dir;
    engine::Surface pic = WindowShot(x.display, "level_20_window_climb.json", 1500, dir);
    ASSERT_EQ(pic.width(), 540);
    ASSERT_EQ(pic.height(), 960);
    JumpAndGrabCounts all = ClassifyJumpAndGrab(pic, 0, pic.height(), 0, pic.width());
    EXPECT_LT(all.arrow, 50);  // no aim while climbing
    JumpAndGrabCounts figure = ClassifyJumpAndGrab(pic, pic.height() / 3, pic.height() * 3 / 4, 0, pic.width() / 3);
    EXPECT_GT(all.wood, 1500);        // the ladders
    EXPECT_GT(figure.white, 120);     // the stickman on one of them
    EXPECT_GT(all.blue, 20000);       // back and forward
    EXPECT_GT(all.redOrGreen, 15000);  // let go and hang
  }
  {
    // The jump button is pressed and never let go: the charge swings and the arrow stays.
    testing_support::TempDir dir;
    engine::Surface pic = WindowShot(x.display, "level_20_window_aim.json", 840, dir);
    ASSERT_EQ(pic.width(), 540);
    // Wherever the swinging charge has the arrow pointing.
    JumpAndGrabCounts all = ClassifyJumpAndGrab(pic, 0, pic.height(), 0, pic.width());
    JumpAndGrabCounts upper = ClassifyJumpAndGrab(pic, 0, pic.height() * 2 / 3, 0, pic.width());
    EXPECT_GT(all.arrow, 300);
    EXPECT_GT(upper.white, 120);
  }
}

}  // namespace

namespace {

// Back Alley in a window: one picture just after the player lands on the
// first thug (blood and the red flash on it), one a few seconds later with the
// player on the next stage and the thug lying limp in its blood behind him.
struct BloodAndBody {
  int red = 0, white = 0;
};

BloodAndBody CountBlood(const engine::Surface& s, int x0, int x1, int y0, int y1) {
  BloodAndBody c;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      uint32_t p = s.At(x, y);
      int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      // White limbs stay light under the player's own red damage overlay.
      if (r > 100 && g < 60 && b < 60) ++c.red;
      else if (r > 225 && g > 140 && b > 140) ++c.white;
    }
  return c;
}

// Plays Back Alley's win script for `frames` frames and keeps the last one;
// `display` empty runs headless on the fixed clock.
bool Shoot(const std::string& display, const testing_support::TempDir& dir, int frames, std::string* shot,
           std::string* out) {
  *shot = (dir / ("back_alley_" + std::to_string(frames) + ".png")).string();
  const std::string data = (dir / ("data" + std::to_string(frames))).string();
  const std::string log = (dir / ("out" + std::to_string(frames) + ".txt")).string();
  const std::string cmd = (display.empty() ? std::string() : "DISPLAY=" + display + " SDL_VIDEODRIVER=x11") +
                          " ASAN_OPTIONS=detect_leaks=0 SDL_RENDER_DRIVER=software " + TUMBLER_BIN +
                          (display.empty() ? " --headless" : " --fixed-step") +
                          " --scene level_4 --autoplay tests/e2e/scripts/level_4_win.json --frames " +
                          std::to_string(frames) + " --screenshot " + *shot + " --data-dir " + data + " > " + log +
                          " 2>&1";
  const int status = std::system(cmd.c_str());
  *out = ReadText(log);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The thug lying limp in its blood at the left end of the roof, left of the
// player standing on the next stage.
BloodAndBody LimpBodyArea(const engine::Surface& b) {
  return CountBlood(b, 0, b.width() * 3 / 20, b.height() * 3 / 5, b.height() * 71 / 100);
}
void ExpectLimpBodyInBlood(const engine::Surface& b) {
  BloodAndBody limp = LimpBodyArea(b);
  EXPECT_GT(limp.red, 100);
  EXPECT_GT(limp.white, 100);
}

TEST(LevelPictures, BackAlleyShowsBloodOnTheStruckThugAndThenItsLimpBody) {
  testing_support::TempDir dir;
  std::string strike, later, out;
  // On the fixed clock: 10.2 s in (the landing on the thug), then 12.7 s.
  ASSERT_TRUE(Shoot("", dir, 612, &strike, &out)) << out;
  ASSERT_TRUE(Shoot("", dir, 760, &later, &out)) << out;
  engine::Surface a, b;
  ASSERT_TRUE(a.LoadPNG(strike));
  ASSERT_TRUE(b.LoadPNG(later));
  // Close up on the thug: blood and its red-flashed limbs at the roof's edge.
  BloodAndBody hit = CountBlood(a, 0, a.width(), a.height() / 3, a.height() * 2 / 3);
  EXPECT_GT(hit.red, 3000);
  EXPECT_GT(hit.white, 500);
  ExpectLimpBodyInBlood(b);
}

TEST(LevelWindow, BackAlleyShowsTheLimpThugInItsBlood) {
  testing_support::XServer x("720x1080x24");
  if (!x.Start()) GTEST_SKIP() << x.why();
  testing_support::TempDir dir;
  // On the fixed clock the window shows the frame the headless run shows.
  std::string shot, out;
  ASSERT_TRUE(Shoot(x.display, dir, 760, &shot, &out)) << out;
  engine::Surface pic;
  ASSERT_TRUE(pic.LoadPNG(shot));
  ASSERT_EQ(pic.width(), 540);
  ExpectLimpBodyInBlood(pic);
}

}  // namespace

namespace {

// The white end window and its yellow title and reward, in the middle of the picture.
void ExpectWinWindow(const engine::Surface& pic) {
  int white = 0, yellow = 0;
  for (int y = pic.height() / 5; y < pic.height() * 4 / 5; ++y)
    for (int x = pic.width() / 5; x < pic.width() * 4 / 5; ++x) {
      uint32_t p = pic.At(x, y);
      int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      if (r > 235 && g > 235 && b > 235) ++white;
      else if (r > 235 && g > 190 && g < 230 && b < 110) ++yellow;
    }
  EXPECT_GT(white, pic.width() * pic.height() / 5) << "no win window";
  EXPECT_GT(yellow, 2000) << "no title or reward";
}

}  // namespace

// 30 s on the fixed clock: the win screen has come and stays, in a window and headless.
TEST(LevelWindow, BackAlleysWinEndsOnTheWinScreen) {
  testing_support::XServer x("720x1080x24");
  const bool window = x.Start();
  testing_support::TempDir dir;
  for (const std::string& display : {std::string(), window ? x.display : std::string("skip")}) {
    if (display == "skip") continue;
    const std::string tag = display.empty() ? "headless" : "window";
    const std::string shot = (dir / (tag + ".png")).string();
    const std::string cmd = (display.empty() ? std::string() : "DISPLAY=" + display + " SDL_VIDEODRIVER=x11") +
                            " ASAN_OPTIONS=detect_leaks=0 SDL_RENDER_DRIVER=software " + TUMBLER_BIN +
                            (display.empty() ? " --headless" : " --fixed-step") +
                            " --scene level_4 --autoplay tests/e2e/scripts/level_4_win.json --frames 1800 --screenshot " +
                            shot + " --data-dir " + (dir / ("data_" + tag)).string() + " > " +
                            (dir / (tag + ".txt")).string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir / (tag + ".txt"));
    engine::Surface pic;
    ASSERT_TRUE(pic.LoadPNG(shot)) << tag;
    SCOPED_TRACE(tag);
    ExpectWinWindow(pic);
  }
}
