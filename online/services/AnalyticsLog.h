#pragma once
// The local analytics output: one JSON object a line, appended to
// "analytics.jsonl" in the data folder (or the file a test names). Members
// keep the order they were given in.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <mutex>

class AnalyticsLog {
 public:
  static constexpr const char* FileName = "analytics.jsonl";

  // Empty: the data folder's file, looked up at every write.
  explicit AnalyticsLog(std::filesystem::path path = {}) : path_(std::move(path)) {}

  // Throws std::runtime_error when the line cannot be written whole.
  void Append(const nlohmann::ordered_json& line);
  std::filesystem::path Path() const;

 private:
  std::filesystem::path path_;
  std::mutex mutex_;
};
