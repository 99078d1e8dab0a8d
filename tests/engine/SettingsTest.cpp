/*
 * Exercises a process-wide store of named values kept in a database file, and checks what survives
 * closing, transactions, killed processes and damaged files. The fixture opens a store in a
 * temporary folder before each test and closes it afterwards; Reopen closes and opens it again so
 * that later reads show what reached the disk. The store is static, so tests that need another
 * path or another process close it first.
 */
#include "engine/Settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using engine::Settings;

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Settings::Open(dbPath())); }
  // This also runs after tests that have already closed the store, so Close has to accept being
  // called with nothing open.
  void TearDown() override { Settings::Close(); }
  fs::path dbPath() const { return dir / "settings.db"; }
  void Reopen() {
    Settings::Close();
    ASSERT_TRUE(Settings::Open(dbPath()));
  }
  // Searching backwards from position 0 can match only at the start of the name, so this is a
  // prefix test: settings.db.bad-1 counts, settings.db-wal doesn't.
  std::vector<fs::path> Aside(const std::string& prefix) const {
    std::vector<fs::path> found;
    for (auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename().string().rfind(prefix + ".bad-", 0) == 0) found.push_back(e.path());
    return found;
  }
  testing_support::TempDir dir;
};

TEST_F(SettingsTest, ValuesRoundTripAcrossReopen) {
  // The explicit length keeps the zero byte and the b behind it; without it the string would end
  // after the a.
  const std::string withNul("a\0b", 3);
  EXPECT_TRUE(Settings::SetInt("min", INT_MIN));
  EXPECT_TRUE(Settings::SetInt("max", INT_MAX));
  EXPECT_TRUE(Settings::SetFloat("f", 0.1f));
  EXPECT_TRUE(Settings::SetFloat("whole", 2.0f));
  EXPECT_TRUE(Settings::SetString("s", "stunt_flip_0 \xc3\xa9"));
  EXPECT_TRUE(Settings::SetString("nul", withNul));
  EXPECT_TRUE(Settings::SetString("empty", ""));
  // The first pass reads in the session that wrote the values, the second after a reopen, so a
  // value that is right only until the store closes fails in pass 1.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(Settings::GetInt("min"), INT_MIN);
    EXPECT_EQ(Settings::GetInt("max"), INT_MAX);
    EXPECT_EQ(Settings::GetFloat("f"), 0.1f);  // exact, not just close
    EXPECT_EQ(Settings::GetFloat("whole"), 2.0f);
    EXPECT_EQ(Settings::GetString("s"), "stunt_flip_0 \xc3\xa9");
    EXPECT_EQ(Settings::GetString("nul"), withNul);
    EXPECT_TRUE(Settings::HasKey("empty"));
    // An empty string is a stored value, so the default must not take its place.
    EXPECT_EQ(Settings::GetString("empty", "x"), "");
    Reopen();
  }
}

TEST_F(SettingsTest, KeyHoldsOneKind) {
  Settings::SetInt("money", 7);
  // Read as another kind: the default.
  EXPECT_EQ(Settings::GetFloat("money", 1.5f), 1.5f);
  EXPECT_EQ(Settings::GetString("money", "d"), "d");
  EXPECT_EQ(Settings::GetInt("missing", 42), 42);
  EXPECT_FALSE(Settings::HasKey("missing"));
  // Setting another kind replaces the value, also on disk.
  Settings::SetString("money", "lots");
  EXPECT_EQ(Settings::GetInt("money", -1), -1);
  Settings::SetFloat("money", 3.0f);
  // If values of different kinds were stored side by side under one key, the earlier 7 or the text
  // would turn up again after this.
  Reopen();
  EXPECT_EQ(Settings::GetInt("money", -1), -1);
  EXPECT_EQ(Settings::GetString("money", "d"), "d");
  EXPECT_EQ(Settings::GetFloat("money"), 3.0f);
}

TEST_F(SettingsTest, DeleteKeyAndDeleteAllReachTheFile) {
  Settings::SetInt("a", 1);
  Settings::SetInt("b", 2);
  Settings::SetString("c", "3");
  Settings::DeleteKey("a");
  Settings::DeleteKey("never-set");
  EXPECT_FALSE(Settings::HasKey("a"));
  // Without a reopen, a deletion that never reached the file would go unnoticed.
  Reopen();
  EXPECT_FALSE(Settings::HasKey("a"));
  EXPECT_EQ(Settings::GetInt("b"), 2);
  Settings::DeleteAll();
  EXPECT_FALSE(Settings::HasKey("b"));
  Reopen();
  EXPECT_FALSE(Settings::HasKey("b"));
  EXPECT_FALSE(Settings::HasKey("c"));
}

// A child process sets keys and is killed outright; every value whose Set
// returned must be there, whether or not Save ran after it.
TEST_F(SettingsTest, KilledProcessLosesNoValue) {
  Settings::SetInt("before", 1);
  // Closed before the fork because a SQLite connection must not be carried into a child process;
  // parent and child each open their own.
  Settings::Close();
  int pipeFd[2];
  ASSERT_EQ(::pipe(pipeFd), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(pipeFd[0]);
    bool ok = Settings::Open(dbPath());
    // The &= operator doesn't short-circuit, so each Set still runs after a failure, and ok
    // remembers that one failed.
    for (int i = 0; i < 50; ++i) ok &= Settings::SetInt("k" + std::to_string(i), i * 3);
    ok &= Settings::Save();
    ok &= Settings::SetString("after-save", "kept");
    ok &= Settings::SetFloat("money-ish", 12.5f);
    ok &= Settings::SetInt("before", 2);
    char c = ok ? 'y' : 'n';
    // The byte tells the parent that the calls above have returned, so the kill can't come too
    // early. _exit leaves without running the exit handlers copied from the parent.
    if (::write(pipeFd[1], &c, 1) != 1) ::_exit(3);
    for (;;) ::pause();  // waits for the kill
  }
  ::close(pipeFd[1]);
  char c = 0;
  // Waits for the child's byte. The parent has closed its own write end, so if the child dies
  // early this read returns 0 and the test fails instead of hanging.
  ASSERT_EQ(::read(pipeFd[0], &c, 1), 1);
  ::close(pipeFd[0]);
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // Confirms that a signal ended the child, so no orderly shutdown could have written the values.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(c, 'y');

  ASSERT_TRUE(Settings::Open(dbPath()));
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Settings::GetInt("k" + std::to_string(i), -1), i * 3) << i;
  EXPECT_EQ(Settings::GetString("after-save"), "kept");
  EXPECT_EQ(Settings::GetFloat("money-ish"), 12.5f);
  EXPECT_EQ(Settings::GetInt("before"), 2);
}

TEST_F(SettingsTest, TransactionCommitsTogether) {
  Settings::SetInt("money", 1000);
  {
    Settings::Transaction tx;
    EXPECT_TRUE(Settings::InTransaction());
    Settings::SetInt("money", 500);
    Settings::SetInt("outfit_items_101", 2);
    EXPECT_TRUE(Settings::Save());  // waits for the commit
    EXPECT_TRUE(tx.Commit());
  }
  EXPECT_FALSE(Settings::InTransaction());
  Reopen();
  EXPECT_EQ(Settings::GetInt("money"), 500);
  EXPECT_EQ(Settings::GetInt("outfit_items_101"), 2);
}

TEST_F(SettingsTest, TransactionWithoutCommitLeavesEverythingAsItWas) {
  Settings::SetInt("money", 1000);
  Settings::SetString("name", "a");
  {
    // The block ends without Commit, so the destructor has to put back three things: the
    // overwritten number, the text that was changed and then deleted, and the absence of new-key.
    Settings::Transaction tx;
    Settings::SetInt("money", 500);
    Settings::SetString("name", "b");
    Settings::SetInt("new-key", 7);
    Settings::DeleteKey("name");
    EXPECT_EQ(Settings::GetInt("money"), 500);  // visible inside
  }
  // Checked here and again after the reopen, since the rollback has to hold both for the running
  // store and for the file.
  EXPECT_EQ(Settings::GetInt("money"), 1000);
  EXPECT_EQ(Settings::GetString("name"), "a");
  EXPECT_FALSE(Settings::HasKey("new-key"));
  Reopen();
  EXPECT_EQ(Settings::GetInt("money"), 1000);
  EXPECT_EQ(Settings::GetString("name"), "a");
  EXPECT_FALSE(Settings::HasKey("new-key"));
}

TEST_F(SettingsTest, InnerTransactionGivingUpUndoesTheWhole) {
  Settings::SetInt("a", 1);
  {
    Settings::Transaction outer;
    Settings::SetInt("a", 2);
    {
      // This one ends without Commit and so dooms the outer one too: outer.Commit returns false, a
      // goes back to 1 and b is gone.
      Settings::Transaction inner;
      Settings::SetInt("b", 3);
    }
    EXPECT_FALSE(outer.Commit());
  }
  EXPECT_EQ(Settings::GetInt("a"), 1);
  EXPECT_FALSE(Settings::HasKey("b"));
  {
    Settings::Transaction outer;
    Settings::SetInt("a", 4);
    {
      Settings::Transaction inner;
      Settings::SetInt("b", 5);
      EXPECT_TRUE(inner.Commit());
    }
    EXPECT_TRUE(outer.Commit());
  }
  Reopen();
  EXPECT_EQ(Settings::GetInt("a"), 4);
  EXPECT_EQ(Settings::GetInt("b"), 5);
}

TEST_F(SettingsTest, KillInsideTransactionKeepsTheOldValues) {
  Settings::SetInt("money", 1000);
  Settings::Close();
  int pipeFd[2];
  ASSERT_EQ(::pipe(pipeFd), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(pipeFd[0]);
    Settings::Open(dbPath());
    auto* tx = new Settings::Transaction();  // never ends: the kill comes first
    Settings::SetInt("money", 0);
    Settings::SetInt("outfit_items_101", 2);
    (void)tx;
    // Sent while the transaction is still open, so the kill falls between the writes and a commit.
    char c = 'y';
    if (::write(pipeFd[1], &c, 1) != 1) ::_exit(3);
    for (;;) ::pause();
  }
  ::close(pipeFd[1]);
  char c = 0;
  ASSERT_EQ(::read(pipeFd[0], &c, 1), 1);
  ::close(pipeFd[0]);
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(Settings::Open(dbPath()));
  EXPECT_EQ(Settings::GetInt("money"), 1000);
  EXPECT_FALSE(Settings::HasKey("outfit_items_101"));
}

TEST_F(SettingsTest, DamagedFileIsKeptAsideAndReplaced) {
  Settings::SetInt("money", 5);
  Settings::Close();
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The last case starts with SQLite's 16-byte signature, its zero byte included, and fills up to
  // the 100 bytes of a database header with junk. A check of the signature alone would take it for
  // a good file.
  const Case cases[] = {
      {"garbage", std::string(4096, 'x')},
      {"text", "{\"money\": 5}"},
      {"torn header", std::string("SQLite format 3\0", 16) + std::string(84, '\xff')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // SQLite keeps a write-ahead log and a shared-memory file beside the database. Leftovers from
    // an earlier round must not be paired with the bytes planted below; removing a file that
    // doesn't exist is no error.
    fs::remove(fs::path(dbPath()) += "-wal");
    fs::remove(fs::path(dbPath()) += "-shm");
    { std::ofstream(dbPath(), std::ios::binary | std::ios::trunc) << c.bytes; }
    engine::LogCapture log;
    EXPECT_TRUE(Settings::Open(dbPath()));
    EXPECT_TRUE(log.Contains("damaged"));
    auto aside = Aside("settings.db");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(engine::Files::ReadText(aside[0]), c.bytes);
    // Each round expects exactly one file set aside, so this one has to go before the next.
    fs::remove(aside[0]);
    EXPECT_FALSE(Settings::HasKey("money"));
    EXPECT_TRUE(Settings::SetInt("fresh", 1));
    Reopen();
    EXPECT_EQ(Settings::GetInt("fresh"), 1);
    Settings::Close();
  }
}

TEST_F(SettingsTest, UnusablePathFallsBackToMemory) {
  Settings::Close();
  fs::create_directories(dir / "blocked" / "settings.db");  // a folder where the file should be
  engine::LogCapture log;
  // False means that nothing will be stored on disk, yet Set and Get go on working for this
  // session; Save returns false as well.
  EXPECT_FALSE(Settings::Open(dir / "blocked" / "settings.db"));
  EXPECT_TRUE(log.Contains("kept in memory"));
  Settings::SetInt("a", 3);
  EXPECT_EQ(Settings::GetInt("a"), 3);
  EXPECT_FALSE(Settings::Save());
  // The folder in the way has to stay where it is, unlike a damaged file, which is moved aside.
  EXPECT_TRUE(fs::is_directory(dir / "blocked" / "settings.db"));
}

TEST_F(SettingsTest, OpensLazilyInTheDataFolder) {
  Settings::Close();
  engine::Files::SetDataDir(dir / "data");
  // No store is open at this point, so this call has to open one in the data folder by itself.
  Settings::SetInt("lazy", 9);
  EXPECT_EQ(Settings::Path(), dir / "data" / "settings.db");
  // A new data folder (a second run in one process) gets its own store.
  engine::Files::SetDataDir(dir / "other");
  // The store under the first folder is still open here, so this read has to notice the new folder
  // and switch before it looks up the key.
  EXPECT_FALSE(Settings::HasKey("lazy"));
  EXPECT_EQ(Settings::Path(), dir / "other" / "settings.db");
  Settings::Close();
  ASSERT_TRUE(Settings::Open(dir / "data" / "settings.db"));
  EXPECT_EQ(Settings::GetInt("lazy"), 9);
}

}  // namespace
