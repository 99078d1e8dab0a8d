/*
 * Checks which paths ResourceFolder::List returns and when it logs, with a temporary content
 * directory swapped in before each test and the old one restored after it.
 */
#include "core/assets/ResourceFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "support/TempDir.h"

namespace {

class ResourceFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = engine::Files::ContentDir();
    engine::Files::SetContentDir(dir.path());
  }
  void TearDown() override { engine::Files::SetContentDir(previous_); }
  void Write(const std::string& rel) {
    std::filesystem::create_directories((dir / rel).parent_path());
    std::ofstream(dir / rel) << "{}";
  }
  testing_support::TempDir dir;
  std::filesystem::path previous_;
};

TEST_F(ResourceFolderTest, ListsJsonByNameAnEmptyFolderQuietlyAMissingOneLoudly) {
  Write("Icons/b.json");
  Write("Icons/a.json");
  // Neither this text file nor the JSON in the subfolder may be listed. b is written before a so
  // that name order differs from creation order.
  Write("Icons/notes.txt");
  Write("Icons/Sub/c.json");
  std::filesystem::create_directories(dir / "Empty");
  struct Case {
    const char* folder;
    std::vector<std::string> paths;
    bool logsError;
  } cases[] = {{"Icons", {"Icons/a", "Icons/b"}, false}, {"Empty", {}, false}, {"Missing", {}, true}, {"../x", {}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    engine::LogCapture log;
    EXPECT_EQ(ResourceFolder::List(c.folder), c.paths);
    // A line of any level counts, so the quiet cases must log nothing at all.
    EXPECT_EQ(log.Lines().empty(), !c.logsError);
  }
}

}  // namespace
