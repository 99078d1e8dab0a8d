// The tutorial levels played by the game binary with the input scripts that
// ship beside this test, as a player would with the mouse.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Reflect.h"
#include "engine/Settings.h"
#include "e2e/GameProcess.h"
#include "support/TempDir.h"

namespace {

using testing_support::RunGame;

engine::Json ReadJson(const std::filesystem::path& p) {
  std::ifstream in(p);
  return engine::Json::parse(in, nullptr, false);
}

// The catalogue record that plays `scene`.
engine::Json LevelRecord(const std::string& scene) {
  for (auto& e : std::filesystem::directory_iterator("data/Levels")) {
    engine::Json j = ReadJson(e.path());
    if (j.is_object() && j.value("sceneName", "") == scene) return j;
  }
  return {};
}

// One win of level `id` and a best time in "data.txt", and a tutorial
// level's first win paid in full.
void ExpectFirstWinKept(const std::filesystem::path& dir, const std::string& id) {
  const engine::Json save = ReadJson(dir / "data.txt");
  ASSERT_TRUE(save.is_object());
  bool found = false;
  for (const auto& l : save["levels"])
    if (l.value("id", "") == id) {
      found = true;
      EXPECT_EQ(l.value("wins", -9), 1);
      EXPECT_GT(l.value("bestTime", -1.0f), 1.0f);
    }
  EXPECT_TRUE(found) << save.dump();
  ASSERT_TRUE(engine::Settings::Open(dir / "settings.db"));
  EXPECT_EQ(engine::Settings::GetInt("money"), 200);
  engine::Settings::Close();
}

class LevelAutoplay : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelAutoplay, TheShippedScriptWinsAndTheWinIsKept) {
  const std::string scene = GetParam();
  const engine::Json record = LevelRecord(scene);
  ASSERT_TRUE(record.is_object()) << scene;
  const std::string id = record.value("internalId", "");
  testing_support::TempDir dir;
  int rc = -1;
  const std::string out = RunGame("--headless --scene " + scene + " --autoplay tests/e2e/scripts/" + scene +
                                      "_win.json --frames 2400 --data-dir " + dir.path().string(),
                                  &rc);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("Level end: " + scene + " success 1 type tutorial"), std::string::npos) << out;

  ExpectFirstWinKept(dir.path(), id);
}

INSTANTIATE_TEST_SUITE_P(Tutorial, LevelAutoplay, ::testing::Values("level_0", "level_1", "level_2"));

// Jump and Grab, straight through and after a missed jump and a drop off a
// ladder: both pass jump stages and ladders and keep the win.
class JumpAndGrabAutoplay : public ::testing::TestWithParam<const char*> {};

TEST_P(JumpAndGrabAutoplay, TheScriptClimbsAndJumpsToAWin) {
  const std::string script = GetParam();
  const std::string id = LevelRecord("level_20").value("internalId", "");
  ASSERT_FALSE(id.empty());
  testing_support::TempDir dir;
  int rc = -1;
  const std::string out = RunGame("--headless --scene level_20 --autoplay tests/e2e/scripts/" + script +
                                      " --frames 4200 --data-dir " + dir.path().string(),
                                  &rc);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("Level end: level_20 success 1 type tutorial"), std::string::npos) << out;
  EXPECT_NE(out.find("(JumpStageController)"), std::string::npos);
  EXPECT_NE(out.find("LoadStage: LadderFirst (LadderStageController)"), std::string::npos);
  EXPECT_NE(out.find("LoadStage: LadderSecond (LadderStageController)"), std::string::npos);
  EXPECT_EQ(out.find("Can't load stage"), std::string::npos);
  ExpectFirstWinKept(dir.path(), id);
}

INSTANTIATE_TEST_SUITE_P(Scripts, JumpAndGrabAutoplay,
                         ::testing::Values("level_20_win.json", "level_20_detour.json"));

}  // namespace
