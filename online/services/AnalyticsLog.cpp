/*
 * Writes each report as one line of JSON, opening the file anew each time under a lock so that
 * lines from several threads do not mix.
 */
#include "online/services/AnalyticsLog.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "engine/Files.h"

std::filesystem::path AnalyticsLog::Path() const {
  return path_.empty() ? engine::Files::DataDir() / FileName : path_;
}

void AnalyticsLog::Append(const nlohmann::ordered_json& line) {
  const std::string text = line.dump() + "\n";
  std::lock_guard lock(mutex_);
  const std::filesystem::path path = Path();
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) throw std::runtime_error("can't open " + path.string() + ": " + std::strerror(errno));
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Flushed before the check, so that a buffered write error shows up here.
  out.flush();
  if (!out) throw std::runtime_error("can't write " + path.string() + ": " + std::strerror(errno));
}
