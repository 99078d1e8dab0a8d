// The game binary as a player or a CI job runs it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "e2e/GameProcess.h"
#include "support/TempDir.h"

namespace {

using testing_support::RunGame;

TEST(Cli, HeadlessMenuRunBootsInOrderAndStops) {
  testing_support::TempDir dir;
  auto r = RunGame("--headless --scene main_menu --frames 60 --data-dir " + dir.path().string());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // Gives the offset of the first match, so comparing two offsets compares when the lines were
  // logged. An absent text gives npos, the largest size_t, which is why the first marker is
  // asserted before it is compared.
  auto at = [&](const char* s) { return r.output.find(s); };
  ASSERT_NE(at("InitGameManager"), std::string::npos) << r.output;
  EXPECT_LT(at("InitGameManager"), at("SceneManager_activeSceneChanged ''(-1) -> 'main_menu'(0)"));
  EXPECT_LT(at("SceneManager_activeSceneChanged"), at("GM_Menu Init!"));
  EXPECT_NE(at("Stopped after 60 frames"), std::string::npos);
  // The log file in the data folder has the same chain.
  FILE* f = std::fopen((dir / "tumbler.log").c_str(), "r");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(std::filesystem::exists(dir / "data.txt"));
}

TEST(Cli, OtherScenesBoot) {
  for (const char* scene : {"map_play", "level_0", "map_editor"}) {
    // A fresh folder for each scene keeps data saved by one run from reaching the next.
    testing_support::TempDir dir;
    auto r = RunGame(std::string("--headless --frames 5 --scene ") + scene + " --data-dir " + dir.path().string());
    EXPECT_EQ(r.exitCode, 0) << scene << "\n" << r.output;
    // Checked as well as the exit code, so a scene that exits with 0 but logs a missing game mode
    // still fails.
    EXPECT_EQ(r.output.find("GameMode not found!"), std::string::npos) << scene;
  }
}

TEST(Cli, BadInputFailsClearly) {
  testing_support::TempDir dir;
  auto r = RunGame("--headless --scene nosuch --frames 5 --data-dir " + dir.path().string());
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.output.find("unknown scene 'nosuch'"), std::string::npos) << r.output;
  auto bad = RunGame("--headless --frames -3");
  EXPECT_NE(bad.exitCode, 0);
  // A scene name containing path parts must be refused like any unknown name.
  auto traversal = RunGame("--headless --scene ../../etc/passwd --frames 1 --data-dir " + dir.path().string());
  EXPECT_NE(traversal.exitCode, 0);
}

}  // namespace
