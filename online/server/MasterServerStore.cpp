/*
 * Keeps accounts and recent chat in one SQLite file over a single connection. Open must succeed
 * first; without a connection the account and chat calls return an empty or failed result. Each of
 * them prepares its own Statement, binds values, steps it and lets the destructor finalise it.
 * Database errors are logged and turned into return values, so callers need no exception handling
 * for them.
 */
#include "online/server/MasterServerStore.h"

#include <sqlite3.h>

#include <climits>

#include "core/util/Log.h"

namespace {

constexpr int kSchemaVersion = 1;

// One prepared statement, finalised when it goes out of scope.
class Statement {
 public:
  // If preparing fails, stmt_ stays null: binds then do nothing and Step returns SQLITE_ERROR, so
  // callers can chain calls and check only Step.
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      Log::Error(fmt::format("Master server database: {0}", sqlite3_errmsg(db)));
      stmt_ = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  Statement& Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's text need not outlive the
    // call.
    if (stmt_) sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int index, int64_t value) {
    if (stmt_) sqlite3_bind_int64(stmt_, index, value);
    return *this;
  }
  // Stores a missing string as NULL, which Text reads back as missing, distinct from an empty one.
  Statement& BindOptional(int index, const Net::NetString& text) {
    if (!stmt_) return *this;
    if (text) return Bind(index, *text);
    sqlite3_bind_null(stmt_, index);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() {
    if (!stmt_) return SQLITE_ERROR;
    const int rc = sqlite3_step(stmt_);
    // A constraint failure is not logged, because SetUsername expects it when a name is taken.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE && rc != SQLITE_CONSTRAINT)
      Log::Error(fmt::format("Master server database: {0}", sqlite3_errmsg(db_)));
    return rc;
  }
  // Makes the statement ready to run again. Bound values survive a reset, so a loop has to rebind
  // each parameter.
  void Reset() {
    if (stmt_) sqlite3_reset(stmt_);
  }
  // Int and Text need a current row, so call them only after Step returned SQLITE_ROW. Columns
  // count from 0, while Bind indexes count from 1.
  int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  Net::NetString Text(int column) const {
    if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // The byte count is asked for after the text, so it matches the UTF-8 form. The copy is needed
    // because SQLite's pointer does not outlast the next step.
    return std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

MasterServerStore::~MasterServerStore() { Close(); }

void MasterServerStore::Close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool MasterServerStore::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
  Log::Error(fmt::format("Master server database: {0}", error ? error : "unknown error"));
  // SQLite allocates the message and the caller must free it; freeing null does nothing.
  sqlite3_free(error);
  return false;
}

// Returns the error text, or nothing on success. Any database already open is closed first.
std::optional<std::string> MasterServerStore::Open(const std::filesystem::path& file) {
  Close();
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // A failed open usually still leaves a handle, which holds the message and must be closed.
    // Read the text before Close.
    std::string error = db_ ? sqlite3_errmsg(db_) : "out of memory";
    Close();
    return fmt::format("Cannot open {0}: {1}", file.string(), error);
  }
  // Waits up to 2000 ms for another connection's lock before giving up.
  sqlite3_busy_timeout(db_, 2000);
  int version = -1;
  {
    // The inner scope finalises the query before any Close below; sqlite3_close refuses while a
    // statement is open.
    Statement query(db_, "PRAGMA user_version");
    if (query.ok() && query.Step() == SQLITE_ROW) version = static_cast<int>(query.Int(0));
  }
  // A new file reads as version 0, so -1 remains only if the query failed, for example because the
  // file is not a database.
  if (version < 0) {
    std::string error = sqlite3_errmsg(db_);
    Close();
    return fmt::format("Cannot read {0}: {1}", file.string(), error);
  }
  // Checked before anything is written, so a file with a higher schema version is left as it was.
  if (version > kSchemaVersion) {
    Close();
    return fmt::format("{0} was written by a newer master server (schema {1})", file.string(), version);
  }
  // The journal mode cannot be switched to WAL inside a transaction, so it is set before BEGIN.
  // Tables and version number are committed together. User names are unique without regard to
  // ASCII case, so "Alex" and "ALEX" clash, while any number of accounts may have none, since
  // NULLs do not clash.
  const bool ready =
      Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") &&
      Exec("BEGIN;"
           "CREATE TABLE IF NOT EXISTS accounts ("
           "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
           "  identity TEXT NOT NULL UNIQUE,"
           "  username TEXT UNIQUE COLLATE NOCASE,"
           "  role INTEGER NOT NULL DEFAULT 0,"
           "  created INTEGER NOT NULL DEFAULT (strftime('%s','now')));"
           "CREATE TABLE IF NOT EXISTS chat ("
           "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
           "  sendTime INTEGER NOT NULL,"
           "  message TEXT,"
           "  username TEXT,"
           "  role INTEGER NOT NULL);"
           "PRAGMA user_version=1;"
           "COMMIT;");
  if (!ready) {
    std::string error = sqlite3_errmsg(db_);
    Close();
    return fmt::format("Cannot prepare {0}: {1}", file.string(), error);
  }
  return std::nullopt;
}

std::optional<MasterServerStore::Account> MasterServerStore::AccountById(int32_t id) {
  if (!db_) return std::nullopt;
  Statement query(db_, "SELECT id, username, role FROM accounts WHERE id = ?1");
  query.Bind(1, id);
  if (query.Step() != SQLITE_ROW) return std::nullopt;
  return Account{static_cast<int32_t>(query.Int(0)), query.Text(1),
                 static_cast<Net::Master::UserRole>(static_cast<uint8_t>(query.Int(2)))};
}

// Finds the account of an identity, creating it on first use. The insert does nothing if the
// identity exists, so the query that follows serves new and returning players alike.
std::optional<MasterServerStore::Account> MasterServerStore::AccountFor(std::string_view identity) {
  if (!db_) return std::nullopt;
  {
    Statement insert(db_, "INSERT OR IGNORE INTO accounts (identity) VALUES (?1)");
    insert.Bind(1, identity);
    if (insert.Step() != SQLITE_DONE) return std::nullopt;
  }
  Statement query(db_, "SELECT id, username, role FROM accounts WHERE identity = ?1");
  query.Bind(1, identity);
  if (query.Step() != SQLITE_ROW) return std::nullopt;
  // Kept at 64 bits until the range check, as narrowing first could turn a large id into a
  // valid-looking one.
  const int64_t id = query.Int(0);
  // Account ids travel as 32-bit integers.
  if (id <= 0 || id > INT32_MAX) {
    Log::Error("Master server database: account ids exhausted");
    return std::nullopt;
  }
  return Account{static_cast<int32_t>(id), query.Text(1),
                 static_cast<Net::Master::UserRole>(static_cast<uint8_t>(query.Int(2)))};
}

MasterServerStore::NameResult MasterServerStore::SetUsername(int32_t accountId, std::string_view name) {
  if (!db_) return NameResult::Failed;
  // The IS NULL condition lets a name be set once: an account that has one matches no row, even
  // when asked for the same name.
  Statement update(db_, "UPDATE accounts SET username = ?1 WHERE id = ?2 AND username IS NULL");
  update.Bind(1, name).Bind(2, accountId);
  const int rc = update.Step();
  if (rc == SQLITE_CONSTRAINT) return NameResult::Taken;
  if (rc != SQLITE_DONE) return NameResult::Failed;
  // No changed row means the account already has a name or does not exist; the lookup tells which.
  if (sqlite3_changes(db_) == 1) return NameResult::Success;
  return AccountById(accountId) ? NameResult::AlreadyHasName : NameResult::Failed;
}

// Saves all lines or none. The caller keeps its lines after a failure and sends them again, so a
// partly saved batch would leave duplicates.
bool MasterServerStore::AddChatLines(const std::deque<Net::Master::ChatMessage>& lines, size_t keep) {
  if (!db_) return false;
  if (!Exec("BEGIN")) return false;
  bool ok = true;
  {
    Statement insert(db_, "INSERT INTO chat (sendTime, message, username, role) VALUES (?1, ?2, ?3, ?4)");
    for (const auto& line : lines) {
      insert.Bind(1, static_cast<int64_t>(line.sendTime.binary))
          .BindOptional(2, line.message)
          .BindOptional(3, line.username)
          .Bind(4, static_cast<int64_t>(line.role));
      // After the first failure the remaining inserts are skipped and the batch is rolled back.
      ok = ok && insert.Step() == SQLITE_DONE;
      insert.Reset();
    }
    // Trims by id, not by row count: with keep 50 and a highest id of 120, ids up to 70 go and 71
    // to 120 stay.
    Statement trim(db_, "DELETE FROM chat WHERE id <= (SELECT MAX(id) FROM chat) - ?1");
    trim.Bind(1, static_cast<int64_t>(keep));
    ok = ok && trim.Step() == SQLITE_DONE;
  }
  if (!ok) {
    Exec("ROLLBACK");
    return false;
  }
  return Exec("COMMIT");
}

std::vector<Net::Master::ChatMessage> MasterServerStore::RecentChat(size_t limit) {
  std::vector<Net::Master::ChatMessage> lines;
  if (!db_) return lines;
  // The inner query takes the newest lines, the outer one puts them oldest first: with ids 1 to 60
  // and a limit of 50, the result runs from 11 to 60.
  Statement query(db_,
                  "SELECT sendTime, message, username, role FROM "
                  "(SELECT * FROM chat ORDER BY id DESC LIMIT ?1) ORDER BY id ASC");
  query.Bind(1, static_cast<int64_t>(limit));
  // An error ends the loop like the end of the rows does, so the lines read so far are still
  // returned.
  while (query.Step() == SQLITE_ROW) {
    lines.push_back(Net::Master::ChatMessage{Net::NetDateTime{static_cast<uint64_t>(query.Int(0))}, query.Text(1),
                                             query.Text(2),
                                             static_cast<Net::Master::UserRole>(static_cast<uint8_t>(query.Int(3)))});
  }
  return lines;
}
