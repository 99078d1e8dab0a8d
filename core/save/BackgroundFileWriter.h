#pragma once
// Writes whole files on one worker thread, atomically (temporary file, flush,
// rename). Requests for the same path that have not started yet collapse into
// the latest one, and writes never overlap, so the file always ends up holding
// one complete text: the last one handed in.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class BackgroundFileWriter {
 public:
  BackgroundFileWriter() = default;
  // Finishes everything queued, then stops the worker.
  ~BackgroundFileWriter();
  BackgroundFileWriter(const BackgroundFileWriter&) = delete;
  BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

  void Write(const std::filesystem::path& path, std::string text);

  // Blocks until everything handed in before the call is on disk (or failed).
  // True when none of those writes failed since the previous Wait.
  bool Wait();

  int failedWrites() const;

 private:
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::map<std::filesystem::path, std::string> pending_;
  std::uint64_t queued_ = 0;    // requests handed in
  std::uint64_t finished_ = 0;  // requests written, failed or superseded
  bool failedSinceWait_ = false;
  int failedWrites_ = 0;
  bool stop_ = false;
  std::thread worker_;
};
