#pragma once
// Key-value settings store: integers, floats and strings by key, kept in one
// SQLite database ("settings.db" in the data folder, WAL journal).
//
// A key holds one kind of value; reading it as another kind gives the default,
// and setting it as another kind replaces the old value. Every Set is
// committed before it returns, so a killed process never loses it; Save()
// additionally checkpoints and syncs, which makes the values survive a power
// loss too. All calls are serialised internally, but the game uses the store
// from the main thread only.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Settings {
 public:
  static constexpr std::string_view FileName = "settings.db";

  // Opens (or creates) the store at path, closing the current one first. A
  // file that is not a readable database is kept aside and a fresh store is
  // made. If no file can be used at all, the store lives in memory for this
  // run (logged) and false is returned.
  static bool Open(const std::filesystem::path& path);
  // Checkpoints and closes. The next call opens the store of the data
  // folder; a store opened that way follows the data folder when it changes.
  static void Close();
  static bool IsOpen();
  // The open file; empty while closed or when running in memory.
  static std::filesystem::path Path();

  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  // Each returns false (and logs) when the value could not be written to disk;
  // the value is still kept for this run.
  static bool SetInt(std::string_view key, int value);
  static bool SetFloat(std::string_view key, float value);
  static bool SetString(std::string_view key, std::string_view value);

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Moves everything committed into the main database file and syncs it.
  // Inside a transaction it waits for the commit.
  static bool Save();

  // Several sets that land together or not at all: a purchase's money and
  // goods. Begun on construction; a transaction that is destroyed without
  // Commit (an early return, an exception, a kill) leaves the store, on disk
  // and in memory, as it was. Transactions nest: only the outermost one
  // touches the database, and an inner one that is not committed rolls back
  // the whole.
  class Transaction {
   public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // False (logged) when the sets could not reach the disk; they are then
    // undone.
    bool Commit();

   private:
    bool done_ = false;
  };
  // Whether a transaction is open.
  static bool InTransaction();
};

}  // namespace engine
