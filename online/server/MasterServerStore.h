#pragma once
// The master server's lasting state in one SQLite file: accounts (by login
// identity, with user name and role) and the recent global chat. Every
// change is committed at once, so a restart or crash keeps it. All values
// from clients go in as bound parameters.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "online/messages/MasterMessages.h"

struct sqlite3;

class MasterServerStore {
 public:
  struct Account {
    int32_t id = -1;
    Net::NetString username;
    Net::Master::UserRole role = Net::Master::UserRole::None;
  };
  enum class NameResult { Success, Taken, AlreadyHasName, Failed };

  MasterServerStore() = default;
  ~MasterServerStore();
  MasterServerStore(const MasterServerStore&) = delete;
  MasterServerStore& operator=(const MasterServerStore&) = delete;

  // Opens or creates the file; the error text on failure. A file that is not
  // ours is refused and left untouched.
  std::optional<std::string> Open(const std::filesystem::path& file);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }

  // The account of a login identity, made on first use. Empty on a
  // database error.
  std::optional<Account> AccountFor(std::string_view identity);
  std::optional<Account> AccountById(int32_t id);
  // Names are unique regardless of case; an account names itself once.
  NameResult SetUsername(int32_t accountId, std::string_view name);

  // Appends the lines in one transaction and keeps only the last `keep`.
  bool AddChatLines(const std::deque<Net::Master::ChatMessage>& lines, size_t keep);
  // Oldest first.
  std::vector<Net::Master::ChatMessage> RecentChat(size_t limit);

 private:
  bool Exec(const char* sql);
  sqlite3* db_ = nullptr;
};
