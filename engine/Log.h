#pragma once
// Engine log: stderr plus "tumbler.log" in the data folder once that is known.
// Tests can capture every line with LogCapture.
#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

void LogInfo(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
void LogWrite(LogLevel level, std::string_view text);

// Starts writing to <dataDir>/tumbler.log as well as stderr.
void LogOpenFile(const std::string& path);
void LogCloseFile();
// Silences stderr (benchmarks); the file and captures still receive lines.
void LogSetQuiet(bool quiet);

struct LogLine {
  LogLevel level;
  std::string text;
};

// Records every line written while it lives (nestable).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  bool Contains(std::string_view fragment) const;
  int Count(std::string_view fragment) const;
  // Index of the first line containing fragment, or -1.
  int IndexOf(std::string_view fragment, int from = 0) const;
  void Clear();

 private:
  friend void LogWrite(LogLevel, std::string_view);
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

}  // namespace engine
