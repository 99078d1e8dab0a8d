/*
 * Sends each line to stderr, to an optional file and to the registered captures, using one shared
 * LogState guarded by a mutex. LogWrite locks that state first and a capture's own mutex second;
 * code that took them in the opposite order could deadlock with it.
 */
#include "engine/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> console;
  std::shared_ptr<spdlog::logger> file;
  std::vector<LogCapture*> captures;
  bool quiet = false;
};

// Built on first use and never deleted, so the mutex and capture list stay usable while other
// statics are destroyed at exit.
LogState& State() {
  static LogState* s = [] {
    auto* st = new LogState();
    st->console = spdlog::stderr_color_mt("tumbler");
    st->console->set_pattern("%^[%L]%$ %v");
    st->console->set_level(spdlog::level::info);
    return st;
  }();
  return *s;
}

spdlog::level::level_enum ToSpd(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void LogWrite(LogLevel level, std::string_view text) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // The text is an argument, not the format string, so braces in it are printed as they are.
  if (!s.quiet) s.console->log(ToSpd(level), "{}", text);
  if (s.file) s.file->log(ToSpd(level), "{}", text);
  for (auto* c : s.captures) {
    std::lock_guard cl(c->mutex_);
    c->lines_.push_back({level, std::string(text)});
  }
}

void LogInfo(std::string_view text) { LogWrite(LogLevel::Info, text); }
void LogWarning(std::string_view text) { LogWrite(LogLevel::Warning, text); }
void LogError(std::string_view text) { LogWrite(LogLevel::Error, text); }

void LogOpenFile(const std::string& path) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  try {
    if (s.file) {
      s.file->flush();
      // spdlog refuses a second logger with the same name, so the old one must be unregistered
      // first.
      spdlog::drop("tumbler-file");
    }
    s.file = spdlog::basic_logger_mt("tumbler-file", path, true);
    s.file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%L] %v");
    // Info is the lowest level written here, so each line is flushed at once.
    s.file->flush_on(spdlog::level::info);
  } catch (const std::exception& e) {
    s.file.reset();
    // Uses the console logger directly, because LogError would lock s.mutex a second time.
    s.console->error("Can't open log file {}: {}", path, e.what());
  }
}

void LogCloseFile() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) {
    s.file->flush();
    spdlog::drop("tumbler-file");
    s.file.reset();
  }
}

void LogSetQuiet(bool quiet) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.quiet = quiet;
}

LogCapture::LogCapture() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.captures.push_back(this);
}

// Unregisters under the state mutex, so LogWrite can't be adding a line to this capture while it
// goes away.
LogCapture::~LogCapture() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard l(mutex_);
  return lines_;
}

// Takes no lock itself, since IndexOf locks the same non-recursive mutex.
bool LogCapture::Contains(std::string_view fragment) const { return IndexOf(fragment) >= 0; }

// Counts lines, not matches: a line holding the fragment twice adds 1.
int LogCapture::Count(std::string_view fragment) const {
  std::lock_guard l(mutex_);
  int n = 0;
  for (auto& line : lines_)
    if (line.text.find(fragment) != std::string::npos) ++n;
  return n;
}

int LogCapture::IndexOf(std::string_view fragment, int from) const {
  std::lock_guard l(mutex_);
  for (int i = std::max(0, from); i < static_cast<int>(lines_.size()); ++i)
    if (lines_[i].text.find(fragment) != std::string::npos) return i;
  return -1;
}

void LogCapture::Clear() {
  std::lock_guard l(mutex_);
  lines_.clear();
}

}  // namespace engine
