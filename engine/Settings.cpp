/*
 * Serves typed settings from a map in memory and mirrors each change into an SQLite table. Public
 * calls take g_mutex; most then reach the store through Ensure, which opens it on first use, and a
 * write goes to a prepared statement first and to the map after. If the file can't be opened, an
 * in-memory database or the bare map takes its place, so callers still read and write.
 * Transactions nest by a counter in the store: only the outermost one begins and ends the database
 * transaction, and txUndo restores the map if it is undone.
 */
#include "engine/Settings.h"

#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using Value = std::variant<int, float, std::string>;

// Every value is also held in memory, so reads never touch the database.
struct Store {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* eraseAll = nullptr;
  fs::path path;       // the open file; empty when in memory
  fs::path requested;  // the file asked for
  bool followsDataDir = false;  // opened lazily: moves along when the data folder changes
  std::map<std::string, Value, std::less<>> values;
  // The open transaction: its depth, the values it replaced (none = the key
  // was absent), whether an inner one gave up, whether Save waits for it.
  int txDepth = 0;
  std::map<std::string, std::optional<Value>, std::less<>> txUndo;
  bool txFailed = false;
  bool txSavePending = false;
};

std::recursive_mutex g_mutex;
std::optional<Store> g_store;

// SQLite gives no connection handle when it can't allocate one, hence the null case.
std::string DbError(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// Extended result codes keep the primary code in the low byte: 267 & 0xff is 11, which is
// SQLITE_CORRUPT.
bool IsCorruption(int rc) {
  rc &= 0xff;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// Store has no destructor, so this must run before a Store with an open connection is dropped.
// Finalizing a null statement does nothing, which makes it fit for a store that Prepare left half
// done.
void Finalize(Store& s) {
  sqlite3_finalize(s.upsert);
  sqlite3_finalize(s.erase);
  sqlite3_finalize(s.eraseAll);
  s.upsert = s.erase = s.eraseAll = nullptr;
  if (s.db) sqlite3_close_v2(s.db);
  s.db = nullptr;
}

// Result code of the first failing step, SQLITE_OK when the store is usable.
int Prepare(Store& s, const std::string& uri, std::string& error) {
  // NOMUTEX turns off SQLite's own locking of the connection, so s.db may be used only under
  // g_mutex. A failed open can still leave a handle behind; cleaning up after any failure here is
  // left to the caller.
  int rc = sqlite3_open_v2(uri.c_str(), &s.db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    error = DbError(s.db);
    return rc;
  }
  sqlite3_extended_result_codes(s.db, 1);
  sqlite3_busy_timeout(s.db, 2000);
  auto exec = [&](const char* sql) {
    char* msg = nullptr;
    int r = sqlite3_exec(s.db, sql, nullptr, nullptr, &msg);
    if (r != SQLITE_OK) error = msg ? msg : DbError(s.db);
    sqlite3_free(msg);
    return r;
  };
  if ((rc = exec("PRAGMA journal_mode=WAL")) != SQLITE_OK) return rc;
  // With a write-ahead log, NORMAL does not sync on each commit, so a power cut can lose the
  // latest changes. Save forces them to disk with a checkpoint.
  if ((rc = exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return rc;

  // A damaged page would otherwise surface later, in the middle of a write.
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(s.db, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
      // A healthy database gives one row reading "ok"; otherwise the first row describes damage.
      // The text belongs to the statement, so it is copied into error before the statement is
      // finalized.
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
      if (!text || std::string_view(text) != "ok") {
        error = std::string("integrity check: ") + (text ? text : "?");
        sqlite3_finalize(check);
        return SQLITE_CORRUPT;
      }
      rc = SQLITE_OK;
    } else {
      error = DbError(s.db);
    }
  } else {
    error = DbError(s.db);
  }
  sqlite3_finalize(check);
  if (rc != SQLITE_OK) return rc;

  // The value column has no declared type, so SQLite keeps each value as it was bound: 2.0f comes
  // back as a float, not as the integer 2. The typed getters depend on that.
  if ((rc = exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID")) !=
      SQLITE_OK)
    return rc;

  sqlite3_stmt* all = nullptr;
  rc = sqlite3_prepare_v2(s.db, "SELECT key, value FROM prefs", -1, &all, nullptr);
  if (rc != SQLITE_OK) {
    error = DbError(s.db);
    return rc;
  }
  while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
    // SQLite returns a null pointer for a zero-length blob, hence the fallback to "". Taking the
    // byte count keeps keys with embedded zero bytes whole.
    auto keyText = reinterpret_cast<const char*>(sqlite3_column_blob(all, 0));
    std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(all, 0)));
    switch (sqlite3_column_type(all, 1)) {
      case SQLITE_INTEGER: {
        sqlite3_int64 v = sqlite3_column_int64(all, 1);
        // A number that does not fit an int is left out of the map, so its key reads as absent.
        // With a 32-bit int, 3000000000 is such a case.
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
          s.values[key] = static_cast<int>(v);
        break;
      }
      case SQLITE_FLOAT:
        s.values[key] = static_cast<float>(sqlite3_column_double(all, 1));
        break;
      case SQLITE_TEXT: {
        auto p = reinterpret_cast<const char*>(sqlite3_column_blob(all, 1));
        s.values[key] = std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(all, 1)));
        break;
      }
      default:
        break;  // not written by us; ignored
    }
  }
  sqlite3_finalize(all);
  // The loop also stops on errors. Only SQLITE_DONE proves that all rows were read; a partly
  // filled map counts as a failure.
  if (rc != SQLITE_DONE) {
    error = DbError(s.db);
    return rc;
  }

  const char* sqls[] = {
      "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
      "DELETE FROM prefs WHERE key = ?1", "DELETE FROM prefs"};
  // Must stay in the order of sqls. These are prepared last because compiling them needs the prefs
  // table to exist.
  sqlite3_stmt** stmts[] = {&s.upsert, &s.erase, &s.eraseAll};
  for (int i = 0; i < 3; ++i) {
    rc = sqlite3_prepare_v3(s.db, sqls[i], -1, SQLITE_PREPARE_PERSISTENT, stmts[i], nullptr);
    if (rc != SQLITE_OK) {
      error = DbError(s.db);
      return rc;
    }
  }
  return SQLITE_OK;
}

void KeepAsideWithJournal(const fs::path& path) {
  std::error_code ec;
  Files::KeepAside(path);
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path side = path;
    // Appends to the file name without a separator: "a.db" becomes "a.db-wal", the name SQLite
    // gives its log.
    side += suffix;
    if (!fs::exists(side, ec)) continue;
    // The write-ahead log belongs to the damaged file; a fresh database must not replay it.
    if (std::string_view(suffix) == "-wal")
      Files::KeepAside(side);
    else
      fs::remove(side, ec);
  }
}

// The caller must hold g_mutex. True means the file itself is in use; after false g_store is still
// filled, with a store that lives in memory. Replacing the old store also drops a transaction open
// on it.
bool OpenLocked(const fs::path& path) {
  if (g_store) {
    if (g_store->db) sqlite3_wal_checkpoint_v2(g_store->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    Finalize(*g_store);
    g_store.reset();
  }
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);

  Store s;
  std::string error;
  int rc = Prepare(s, path.string(), error);
  // Only damage leads to a fresh file, and only once. Other failures, such as a locked file or
  // missing rights, leave the file where it is.
  if (rc != SQLITE_OK && IsCorruption(rc)) {
    Finalize(s);
    s = Store{};
    LogError(fmt::format("Settings store {} is damaged ({}); starting a new one", path.string(), error));
    KeepAsideWithJournal(path);
    error.clear();
    rc = Prepare(s, path.string(), error);
  }
  s.requested = path;
  if (rc == SQLITE_OK) {
    s.path = path;
    g_store.emplace(std::move(s));
    return true;
  }
  Finalize(s);
  s = Store{};
  s.requested = path;
  LogError(fmt::format("Can't open settings store {}: {}; settings are kept in memory for this run",
                       path.string(), error));
  std::string memError;
  if (Prepare(s, ":memory:", memError) != SQLITE_OK) {
    Finalize(s);
    s = Store{};  // values still live in the map
  }
  // Ensure compares this path with the wanted one. Without it, a file that can't be opened would
  // be tried again on every access. path itself stays empty, which tells Save that there is no
  // file.
  s.requested = path;
  g_store.emplace(std::move(s));
  return false;
}

// Reopens a lazily opened store when the data folder moves: if requested is A/name and the folder
// is now B, the values come from B/name. A store opened by Settings::Open stays put, since its
// followsDataDir is false. The flag is set after OpenLocked because that builds a new Store.
Store& Ensure() {
  if (!g_store || g_store->followsDataDir) {
    fs::path wanted = Files::DataDir() / std::string(Settings::FileName);
    if (!g_store || g_store->requested != wanted) {
      OpenLocked(wanted);
      g_store->followsDataDir = true;
    }
  }
  return *g_store;
}

// The pointer leads into the map, so it holds only until the next change; the getters copy the
// value before they release the lock.
const Value* Find(std::string_view key) {
  Store& s = Ensure();
  auto it = s.values.find(key);
  return it == s.values.end() ? nullptr : &it->second;
}

// Keeps a key's value from before the open transaction, once.
void RememberForUndo(Store& s, std::string_view key) {
  // Must be called before the map changes. If a key holds 3 and a transaction writes 5 and then 7,
  // the second call finds the key already noted and 3 stays.
  if (s.txDepth == 0 || s.txUndo.find(key) != s.txUndo.end()) return;
  auto it = s.values.find(key);
  s.txUndo.emplace(std::string(key), it == s.values.end() ? std::optional<Value>() : std::optional<Value>(it->second));
}

bool Exec(Store& s, const char* sql) {
  if (!s.db) return false;
  char* msg = nullptr;
  int rc = sqlite3_exec(s.db, sql, nullptr, nullptr, &msg);
  if (rc != SQLITE_OK) LogError(fmt::format("Settings store: {} failed: {}", sql, msg ? msg : DbError(s.db)));
  sqlite3_free(msg);
  return rc == SQLITE_OK;
}

// The map takes the new value even if the database refuses it, so the program goes on with it for
// this run. Inside a transaction a refusal marks the whole transaction as failed. True means a
// database took the value, which may be the in-memory one.
bool Write(std::string_view key, Value value) {
  Store& s = Ensure();
  RememberForUndo(s, key);
  bool ok = true;
  if (s.upsert) {
    sqlite3_stmt* st = s.upsert;
    // SQLITE_STATIC makes SQLite use the caller's bytes without copying, so key and value must
    // stay unchanged until the step is done. This is why value is moved into the map only further
    // down.
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (auto* i = std::get_if<int>(&value))
      sqlite3_bind_int(st, 2, *i);
    else if (auto* f = std::get_if<float>(&value))
      sqlite3_bind_double(st, 2, *f);
    else {
      auto& str = std::get<std::string>(value);
      sqlite3_bind_text(st, 2, str.data(), static_cast<int>(str.size()), SQLITE_STATIC);
    }
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) {
      LogError(fmt::format("Can't store setting \"{}\": {}", key, DbError(s.db)));
      ok = false;
      if (s.txDepth > 0) s.txFailed = true;
    }
    // The statement is reused: it must be reset before it can be bound again, and clearing drops
    // its pointers to the caller's text.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
  }
  auto it = s.values.find(key);
  if (it == s.values.end())
    s.values.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
  return ok && s.db;
}

}  // namespace

bool Settings::Open(const fs::path& path) {
  std::lock_guard l(g_mutex);
  return OpenLocked(path);
}

// The truncating checkpoint moves the log into the database file and empties it. Any later read or
// write opens a store again, in the data folder, even if this one came from Open with another
// path.
void Settings::Close() {
  std::lock_guard l(g_mutex);
  if (!g_store) return;
  if (g_store->db) sqlite3_wal_checkpoint_v2(g_store->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  Finalize(*g_store);
  g_store.reset();
}

bool Settings::IsOpen() {
  std::lock_guard l(g_mutex);
  return g_store.has_value();
}

fs::path Settings::Path() {
  std::lock_guard l(g_mutex);
  return g_store ? g_store->path : fs::path();
}

// Types must match exactly and nothing is converted: after SetFloat("x", 1), GetInt("x", 5) gives
// 5 although HasKey("x") is true. The other getters work the same way.
int Settings::GetInt(std::string_view key, int defaultValue) {
  std::lock_guard l(g_mutex);
  auto* v = Find(key);
  auto* i = v ? std::get_if<int>(v) : nullptr;
  return i ? *i : defaultValue;
}

float Settings::GetFloat(std::string_view key, float defaultValue) {
  std::lock_guard l(g_mutex);
  auto* v = Find(key);
  auto* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : defaultValue;
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) {
  std::lock_guard l(g_mutex);
  auto* v = Find(key);
  auto* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(defaultValue);
}

bool Settings::SetInt(std::string_view key, int value) {
  std::lock_guard l(g_mutex);
  return Write(key, value);
}

bool Settings::SetFloat(std::string_view key, float value) {
  std::lock_guard l(g_mutex);
  return Write(key, value);
}

bool Settings::SetString(std::string_view key, std::string_view value) {
  std::lock_guard l(g_mutex);
  return Write(key, std::string(value));
}

bool Settings::HasKey(std::string_view key) {
  std::lock_guard l(g_mutex);
  return Find(key) != nullptr;
}

void Settings::DeleteKey(std::string_view key) {
  std::lock_guard l(g_mutex);
  Store& s = Ensure();
  RememberForUndo(s, key);
  if (s.erase) {
    sqlite3_bind_text(s.erase, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(s.erase) != SQLITE_DONE)
      LogError(fmt::format("Can't delete setting \"{}\": {}", key, DbError(s.db)));
    sqlite3_reset(s.erase);
    sqlite3_clear_bindings(s.erase);
  }
  if (auto it = s.values.find(key); it != s.values.end()) s.values.erase(it);
}

void Settings::DeleteAll() {
  std::lock_guard l(g_mutex);
  Store& s = Ensure();
  // Every key is about to vanish, so each one is noted for undo. Keys already changed in this
  // transaction keep their older noted value.
  if (s.txDepth > 0)
    for (auto& [k, v] : s.values) RememberForUndo(s, k);
  if (s.eraseAll) {
    if (sqlite3_step(s.eraseAll) != SQLITE_DONE) LogError(fmt::format("Can't clear settings: {}", DbError(s.db)));
    sqlite3_reset(s.eraseAll);
  }
  s.values.clear();
}

bool Settings::Save() {
  std::lock_guard l(g_mutex);
  Store& s = Ensure();
  // A checkpoint can't run inside the open transaction, so the request is noted and EndOutermost
  // carries it out after the commit. True here means postponed, not yet saved.
  if (s.txDepth > 0) {
    s.txSavePending = true;
    return true;
  }
  if (!s.db || s.path.empty()) return false;
  // Syncs the log, copies it into the database file and syncs that as well.
  int rc = sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    LogError(fmt::format("Can't save settings: {}", DbError(s.db)));
    return false;
  }
  return true;
}

namespace {

// Puts the remembered values back into memory; the database side is rolled
// back by the caller.
void UndoInMemory(Store& s) {
  for (auto& [k, v] : s.txUndo) {
    // An empty entry means the key did not exist before. If A was 2 and became 9 while B was new,
    // A goes back to 2 and B is erased.
    if (v)
      s.values.insert_or_assign(k, *v);
    else if (auto it = s.values.find(k); it != s.values.end())
      s.values.erase(it);
  }
  s.txUndo.clear();
}

void EndOutermost(Store& s, bool commit) {
  bool pendingSave = s.txSavePending;
  s.txSavePending = false;
  s.txDepth = 0;
  // A failed COMMIT turns into the undo path, so the map does not keep values the database gave
  // up.
  if (commit && s.db && !Exec(s, "COMMIT")) commit = false;
  if (!commit) {
    // Some errors make SQLite roll back by itself; autocommit is then on again, and another
    // ROLLBACK would only fail.
    if (s.db && !sqlite3_get_autocommit(s.db)) Exec(s, "ROLLBACK");
    UndoInMemory(s);
  } else {
    s.txUndo.clear();
  }
  s.txFailed = false;
  // Comes last because the checkpoint needs the transaction closed. A Save requested during a
  // transaction that was undone is dropped.
  if (commit && pendingSave && s.db && !s.path.empty())
    sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
}

}  // namespace

Settings::Transaction::Transaction() {
  std::lock_guard l(g_mutex);
  Store& s = Ensure();
  // The depth belongs to the store, and the lock is released between calls, so writes from other
  // threads join the open transaction. IMMEDIATE takes the write lock now, so a clash with another
  // connection shows here and not at the first write.
  if (s.txDepth++ == 0) {
    s.txUndo.clear();
    s.txFailed = false;
    if (s.db && !Exec(s, "BEGIN IMMEDIATE")) s.txFailed = true;
  }
}

// Leaving scope without Commit gives up the whole nest. If an inner transaction ends this way,
// depth goes from 2 to 1 with txFailed set, and the outer Commit then undoes the outer values too.
// The depth test covers a store that was closed or replaced meanwhile.
Settings::Transaction::~Transaction() {
  if (done_) return;
  std::lock_guard l(g_mutex);
  if (!g_store || g_store->txDepth == 0) return;
  Store& s = *g_store;
  s.txFailed = true;
  if (--s.txDepth == 0) EndOutermost(s, false);
}

bool Settings::Transaction::Commit() {
  std::lock_guard l(g_mutex);
  if (done_ || !g_store || g_store->txDepth == 0) return false;
  done_ = true;
  Store& s = *g_store;
  // An inner Commit only reports whether anything has failed so far; its values still depend on
  // the outermost one.
  if (--s.txDepth > 0) return !s.txFailed;
  // Read first, because EndOutermost clears the flag.
  bool ok = !s.txFailed;
  EndOutermost(s, ok);
  if (!ok) LogError("Settings transaction undone: its values could not be stored together");
  return ok;
}

bool Settings::InTransaction() {
  std::lock_guard l(g_mutex);
  return g_store && g_store->txDepth > 0;
}

}  // namespace engine
