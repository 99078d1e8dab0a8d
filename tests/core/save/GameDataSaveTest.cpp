/*
 * Tests how the player's data file is read, merged with defaults and written back in the
 * background. Load fills the static `GameData_v2::data`, Save hands its complete text to a writer,
 * and `WaitForPendingSave` tells whether the write succeeded, so the tests wait before they look
 * at the file. A readable file is merged field by field, while an unreadable one is moved aside
 * and replaced by defaults. The last tests break the write itself, with a blocked temporary file,
 * a size limit and a killed process, and expect a complete document to remain each time.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/save/BackgroundFileWriter.h"
#include "core/save/GameData_v2.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The exact bytes of a fresh document, including the order of the keys and the lack of spaces,
// since the tests compare whole strings.
const std::string kDefaultText =
    R"({"stunts":[],"stuntSlots":[{"id":0,"stuntName":"stunt_stretch_0","isUnlocked":true,"unlockPrice":15000},)"
    R"({"id":1,"stuntName":"stunt_flip_0","isUnlocked":true,"unlockPrice":15000}],"levels":[],"enableBlood":true,)"
    R"("enableVibration":true,"enableStiffnessController":false})";

const std::string kSlot0 = R"({"id":0,"stuntName":"stunt_stretch_0","isUnlocked":true,"unlockPrice":15000})";
const std::string kSlot1 = R"({"id":1,"stuntName":"stunt_flip_0","isUnlocked":true,"unlockPrice":15000})";

// A document text from its parts.
std::string Doc(const std::string& stunts = "[]", const std::string& slots = "[" + kSlot0 + "," + kSlot1 + "]",
                const std::string& levels = "[]", bool blood = true, bool vibration = true) {
  // Keys stand in the order in which ToJson writes them. With no arguments the result equals
  // `kDefaultText`.
  return R"({"stunts":)" + stunts + R"(,"stuntSlots":)" + slots + R"(,"levels":)" + levels +
         R"(,"enableBlood":)" + (blood ? "true" : "false") + R"(,"enableVibration":)" +
         (vibration ? "true" : "false") + R"(,"enableStiffnessController":false})";
}

class GameDataSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Files::SetDataDir(dir.path());
    // The document is static, so without this a test would start with whatever the previous one
    // had loaded.
    GameData_v2::data.reset();
  }
  void TearDown() override {
    // The write runs in the background, so it has to finish before `dir` is destroyed after this
    // method.
    GameData_v2::WaitForPendingSave();
    GameData_v2::data.reset();
  }
  fs::path file() const { return dir / "data.txt"; }
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file when the method returns.
  void WriteFile(const std::string& bytes) { std::ofstream(file(), std::ios::binary | std::ios::trunc) << bytes; }
  // The marker keeps a missing file apart from an empty one.
  std::string ReadFile() const { return engine::Files::ReadText(file()).value_or("<missing>"); }
  // Lists the copies that Load has set aside. Searching backwards from position 0 with a result of
  // 0 is a test for the prefix.
  std::vector<fs::path> Aside() const {
    std::vector<fs::path> found;
    for (auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename().string().rfind("data.txt.bad-", 0) == 0) found.push_back(e.path());
    return found;
  }
  testing_support::TempDir dir;
};

TEST_F(GameDataSaveTest, FirstRunWritesTheDefaultText) {
  engine::LogCapture log;
  GameData_v2::Load();
  ASSERT_TRUE(GameData_v2::data);
  EXPECT_TRUE(log.Lines().empty());  // no file is not worth a line
  EXPECT_EQ(GameData_v2::dataPath(), (dir / "data.txt").string());
  GameData_v2::Save();
  EXPECT_TRUE(GameData_v2::WaitForPendingSave());
  EXPECT_EQ(ReadFile(), kDefaultText);
}

TEST_F(GameDataSaveTest, LoadMergesTheTextOverTheDefaults) {
  struct Case {
    const char* name;
    std::string file;
    std::string loaded;  // the document written back
    // Content that is dropped, replaced or filled up to the right number of slots gives a log
    // line. Missing top-level keys and unknown keys don't.
    bool warned;
  };
  // A slot that is present but incomplete takes its missing fields from the defaults of a single
  // entry, not from the default slot at that place: "stunt_ninja_0" ends up locked, although
  // default slot 0 is unlocked. An entry that is no record, such as 7 or null, does become the
  // default slot at its place, because there must be exactly two.
  const Case cases[] = {
      {"only blood off", R"({"enableBlood":false})", Doc("[]", "[" + kSlot0 + "," + kSlot1 + "]", "[]", false), false},
      {"own text unchanged", kDefaultText, kDefaultText, false},
      {"one slot: the entry starts from its defaults, the second slot is added",
       R"({"stuntSlots":[{"id":0,"stuntName":"stunt_ninja_0"}]})",
       Doc("[]", R"([{"id":0,"stuntName":"stunt_ninja_0","isUnlocked":false,"unlockPrice":15000},)" + kSlot1 + "]"),
       true},
      {"three slots: the extra one is dropped",
       R"({"stuntSlots":[{"id":0,"stuntName":"a","isUnlocked":true,"unlockPrice":1},)"
       R"({"id":1,"stuntName":"","isUnlocked":false,"unlockPrice":2},{"id":2,"stuntName":"c"}]})",
       Doc("[]", R"([{"id":0,"stuntName":"a","isUnlocked":true,"unlockPrice":1},)"
                 R"({"id":1,"stuntName":"","isUnlocked":false,"unlockPrice":2}])"),
       true},
      {"no slots at all", R"({"stuntSlots":[]})", kDefaultText, true},
      {"a slot that is no record becomes the default slot", R"({"stuntSlots":[7,null]})", kDefaultText, true},
      {"unknown keys ignored",
       R"({"future":{"x":1},"levels":[{"id":"a","wins":2,"bestTime":1.5,"extra":[1]}],)"
       R"("stunts":[{"stuntName":"s","purchased":true,"n":0}]})",
       Doc(R"([{"stuntName":"s","purchased":true}])", "[" + kSlot0 + "," + kSlot1 + "]",
           R"([{"id":"a","wins":2,"bestTime":1.5}])"),
       false},
      {"wrong kinds keep their defaults",
       R"({"enableBlood":"no","enableVibration":0,"stunts":{"a":1},"levels":[{"id":7,"wins":"3","bestTime":"x"},)"
       R"({"id":"b","wins":1.5},{"id":"c","wins":4.0,"bestTime":1e300},"junk",{"id":null,"wins":99999999999}]})",
       Doc("[]", "[" + kSlot0 + "," + kSlot1 + "]",
           R"([{"id":"","wins":-1,"bestTime":-1.0},{"id":"b","wins":-1,"bestTime":-1.0},)"
           R"({"id":"c","wins":4,"bestTime":-1.0},{"id":"","wins":-1,"bestTime":-1.0}])"),
       true},
      {"empty file", "", kDefaultText, true},
      {"only whitespace", " \n\t", kDefaultText, true},
  };
  // In the wrong kinds case, five level entries give four records: "junk" is dropped, as levels
  // have no fixed places. Numbers must fit their field: 4.0 is accepted as 4 wins, but 1.5 is not
  // whole, 99999999999 is too big for an int and 1e300 too big for a float, so these fall back to
  // -1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.file);
    engine::LogCapture log;
    GameData_v2::Load();
    ASSERT_TRUE(GameData_v2::data);
    EXPECT_EQ(GameData_v2::data->ToJson(), c.loaded);
    EXPECT_EQ(!log.Lines().empty(), c.warned);
    EXPECT_EQ(GameData_v2::data->stuntSlots.size(), 2u);
    EXPECT_TRUE(Aside().empty());  // merged files are the player's; nothing is moved
  }
}

TEST_F(GameDataSaveTest, UnreadableFileIsKeptAsideBeforeDefaults) {
  // The first text needs its length of 11, because it begins with a zero byte that would otherwise
  // end it. Valid JSON that is not an object counts as unreadable too, and so does one broken
  // UTF-8 byte inside an otherwise good document.
  const std::string cases[] = {
      std::string("\x00\xff{{garbage", 11),
      kDefaultText.substr(0, kDefaultText.size() / 2),  // torn
      "[1,2,3]",
      "\"a string\"",
      "{\"stunts\":[{\"stuntName\":\"bad utf8 \xff\"}]}",
  };
  for (const auto& bytes : cases) {
    SCOPED_TRACE(bytes);
    WriteFile(bytes);
    engine::LogCapture log;
    GameData_v2::Load();
    ASSERT_TRUE(GameData_v2::data);
    EXPECT_EQ(GameData_v2::data->ToJson(), kDefaultText);
    EXPECT_TRUE(log.Contains("using defaults"));
    auto aside = Aside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(engine::Files::ReadText(aside[0]), bytes);
    // The file is moved, not copied, so a later save can't overwrite the player's only copy.
    EXPECT_FALSE(fs::exists(file()));
    // The next save makes a fresh file and leaves the kept copy alone.
    GameData_v2::Save();
    ASSERT_TRUE(GameData_v2::WaitForPendingSave());
    EXPECT_EQ(ReadFile(), kDefaultText);
    EXPECT_EQ(engine::Files::ReadText(aside[0]), bytes);
    // Each round expects exactly one kept copy.
    fs::remove(aside[0]);
  }
}

TEST_F(GameDataSaveTest, OversizedFileIsNotRead) {
  WriteFile("{");
  // One byte over the limit is enough to be refused.
  fs::resize_file(file(), GameData_v2::MaxFileBytes + 1);  // sparse, cheap
  engine::LogCapture log;
  GameData_v2::Load();
  EXPECT_TRUE(log.Contains("too large"));
  EXPECT_EQ(Aside().size(), 1u);
  EXPECT_EQ(GameData_v2::data->ToJson(), kDefaultText);
}

TEST_F(GameDataSaveTest, DocumentRoundTrips) {
  GameData_v2::Load();
  auto& d = *GameData_v2::data;
  d.stunts.push_back({"stunt_ninja_0", true});
  d.stuntSlots[1].stuntName = "";
  // An empty name means a slot without a stunt, which `hasStunt()` reports below. It must survive
  // the round trip and not be filled with the default name.
  d.stuntSlots[1].isUnlocked = false;
  d.enableVibration = false;
  d.enableStiffnessController = true;
  // Values that are hard to write exactly: fractions without a finite binary form, a very small
  // number, the largest float and the -1 that stands in new levels.
  const float times[] = {12.3f, 0.1f, 1e-7f, 3.4028235e38f, 65.43f, -1.0f};
  for (int i = 0; i < 6; ++i) d.levels.push_back(LevelData("id-" + std::to_string(i)));
  for (int i = 0; i < 6; ++i) {
    d.levels[i].wins = i - 1;
    d.levels[i].bestTime = times[i];
  }
  const std::string text = d.ToJson();
  // Widened to a double, 12.3f would print as 12.300000190734863. The writer has to use the short
  // form that still reads back as the same float.
  EXPECT_NE(text.find(R"({"id":"id-0","wins":-1,"bestTime":12.3})"), std::string::npos) << text;
  GameData_v2::Save();
  ASSERT_TRUE(GameData_v2::WaitForPendingSave());
  GameData_v2::Load();
  auto& back = *GameData_v2::data;
  EXPECT_EQ(back.ToJson(), text);
  ASSERT_EQ(back.levels.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(back.levels[i].bestTime, times[i]) << i;  // bit-exact
    EXPECT_EQ(back.levels[i].wins, i - 1);
  }
  EXPECT_EQ(back.stunts.size(), 1u);
  EXPECT_FALSE(back.stuntSlots[1].hasStunt());
  EXPECT_TRUE(back.stuntSlots[0].hasStunt());
}

TEST_F(GameDataSaveTest, NamesNeedingEscapesSurviveTheFile) {
  GameData_v2::Load();
  const std::string names[] = {"quote \" back \\ slash", "line\nbreak\ttab\x01", "caf\xc3\xa9 \xe2\x82\xac", ""};
  for (const auto& n : names) GameData_v2::data->stunts.push_back({n, true});
  // The byte 0xff never occurs in UTF-8, and Load sets aside a file that contains it. Save
  // therefore writes the replacement character U+FFFD, bytes ef bf bd, or one bad name would cost
  // the player the whole document at the next start.
  GameData_v2::data->levels.push_back(LevelData("broken \xff utf8"));
  GameData_v2::Save();
  ASSERT_TRUE(GameData_v2::WaitForPendingSave());
  engine::LogCapture log;
  GameData_v2::Load();
  EXPECT_FALSE(log.Contains("using defaults"));
  ASSERT_EQ(GameData_v2::data->stunts.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GameData_v2::data->stunts[i].stuntName, names[i]);
  // A broken byte is mended rather than stopping the save.
  EXPECT_EQ(GameData_v2::data->levels.at(0).id, "broken \xef\xbf\xbd utf8");
}

TEST_F(GameDataSaveTest, LatestOfManySavesWins) {
  GameData_v2::Load();
  std::string last;
  // The saves come faster than they need to reach the disk. Which of the texts in between are
  // written doesn't matter, as long as the last one is in the file after the wait.
  for (int i = 0; i < 200; ++i) {
    GameData_v2::data->levels.push_back(LevelData("l" + std::to_string(i)));
    GameData_v2::Save();
    last = GameData_v2::data->ToJson();
  }
  GameData_v2::InGameSave();  // twice in a row: the same complete text
  ASSERT_TRUE(GameData_v2::WaitForPendingSave());
  EXPECT_EQ(ReadFile(), last);
  for (auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename(), "data.txt");  // no temporary file left behind
}

TEST_F(GameDataSaveTest, SaveBeforeLoadLeavesTheFileAlone) {
  WriteFile(R"({"enableBlood":false})");
  engine::LogCapture log;
  // Nothing is loaded, so there is no document to write. Writing defaults here would wipe out the
  // player's settings.
  GameData_v2::Save();
  GameData_v2::WaitForPendingSave();
  EXPECT_TRUE(log.Contains("not loaded"));
  EXPECT_EQ(ReadFile(), R"({"enableBlood":false})");
}

TEST_F(GameDataSaveTest, FailedWriteIsLoggedAndKeepsTheOldFile) {
  GameData_v2::Load();
  GameData_v2::Save();
  ASSERT_TRUE(GameData_v2::WaitForPendingSave());
  // A folder where the temporary file must go makes the write fail.
  fs::path blocker = file();
  // This has to match the name the writer gives its temporary file, the target plus ".tmp-" and
  // the process id. If that changes, the write succeeds and the checks below fail.
  blocker += ".tmp-" + std::to_string(::getpid());
  fs::create_directory(blocker);
  GameData_v2::data->enableBlood = false;
  engine::LogCapture log;
  GameData_v2::Save();
  EXPECT_FALSE(GameData_v2::WaitForPendingSave());
  EXPECT_TRUE(log.Contains("Can't save"));
  EXPECT_EQ(ReadFile(), kDefaultText);
  fs::remove(blocker);
  // A failure doesn't stick: once the way is clear, the next save succeeds and brings the change
  // to the file.
  GameData_v2::Save();
  EXPECT_TRUE(GameData_v2::WaitForPendingSave());
  EXPECT_EQ(ReadFile(), Doc("[]", "[" + kSlot0 + "," + kSlot1 + "]", "[]", false));
}

// Runs body in a child process and returns its exit code.
int InChild(const std::function<int()>& body) {
  pid_t pid = ::fork();
  // `_exit` skips the destructors and exit handlers copied from the parent, so the child doesn't
  // clean up things the parent still uses, such as the temporary folder.
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, which no exit code can be.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(GameDataSaveTest, DiskFullMidWriteKeepsTheOldFile) {
  WriteFile(kDefaultText);
  GameDataContainer big;
  // Each level takes over 40 bytes, so 500 of them need more than 20,000 and go well past the 4096
  // allowed below.
  for (int i = 0; i < 500; ++i) big.levels.push_back(LevelData("level-" + std::to_string(i)));
  const std::string text = big.ToJson();
  int code = InChild([&] {
    // Files may grow to 4 KiB only: the write stops part-way, as on a full disk.
    rlimit limit{4096, 4096};
    ::signal(SIGXFSZ, SIG_IGN);
    // Growing past the limit sends SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error that the writer can handle. The limit is set in a child
    // so that the test process keeps its own.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    // Created inside the child, because after a fork only the thread that called it goes on.
    BackgroundFileWriter writer;
    writer.Write(file(), text);
    return writer.Wait() ? 0 : 1;
  });
  // 0 would mean the cut-off write was reported as a success, and 2 that the limit could not be
  // set.
  EXPECT_EQ(code, 1);
  EXPECT_EQ(ReadFile(), kDefaultText);
  // The half-written temporary file must be gone as well.
  for (auto& e : fs::directory_iterator(dir.path())) EXPECT_EQ(e.path().filename(), "data.txt");
}

TEST_F(GameDataSaveTest, KilledWhileSavingLeavesOneCompleteDocument) {
  GameDataContainer a, b;
  for (int i = 0; i < 300; ++i) b.levels.push_back(LevelData("level-" + std::to_string(i)));
  // Two texts of very different length, so a mixture of both or a cut-off one matches neither.
  const std::string textA = a.ToJson(), textB = b.ToJson();
  for (int round = 0; round < 3; ++round) {
    int pipeFd[2];
    ASSERT_EQ(::pipe(pipeFd), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipeFd[0]);
      BackgroundFileWriter writer;
      writer.Write(file(), textA);
      writer.Wait();
      // Tells the parent that a first complete save is in the file. Killed before that, the child
      // might leave no file at all.
      if (::write(pipeFd[1], "x", 1) != 1) ::_exit(3);
      for (int i = 0;; ++i) writer.Write(file(), i % 2 ? textA : textB);  // saves until killed
    }
    ::close(pipeFd[1]);
    char c;
    // Waits for the child's byte. The parent has closed its own writing end, so if the child dies
    // early the read returns 0 and the test fails instead of hanging.
    ASSERT_EQ(::read(pipeFd[0], &c, 1), 1);
    ::close(pipeFd[0]);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // The child has been killed and waited for, so nothing writes to the file any more. SIGKILL
    // can't be caught, so the child had no chance to tidy up.
    std::string now = ReadFile();
    EXPECT_TRUE(now == textA || now == textB) << now.size();
    // A temporary file left by the crash doesn't disturb the next start.
    GameData_v2::Load();
    EXPECT_TRUE(Aside().empty());
    // Both texts came from ToJson, so loading either and writing it out again must give the same
    // bytes.
    EXPECT_EQ(GameData_v2::data->ToJson(), now);
  }
}

}  // namespace
