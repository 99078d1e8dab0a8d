/*
 * Queues the newest text for each path and lets one worker thread write the queue in batches.
 * Callers and worker share the queue and its counters under one mutex, which is released during
 * disk work so that Write doesn't wait for the disk. Wait compares the two counters to learn when
 * requests are settled.
 */
#include "core/save/BackgroundFileWriter.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"

BackgroundFileWriter::~BackgroundFileWriter() {
  {
    std::lock_guard l(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  // The worker starts with the first Write, so there may be no thread to join.
  if (worker_.joinable()) worker_.join();
}

void BackgroundFileWriter::Write(const std::filesystem::path& path, std::string text) {
  {
    std::lock_guard l(mutex_);
    auto [it, inserted] = pending_.try_emplace(path, std::move(text));
    if (!inserted) {
      // try_emplace leaves its argument unmoved when the path is already queued, so `text` is
      // still intact here. Two quick writes to one path give queued_ 2 and finished_ 1, and the
      // single file write then brings finished_ to 2.
      it->second = std::move(text);
      ++finished_;  // the older text will never be written
    }
    ++queued_;
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
  }
  wake_.notify_one();
}

bool BackgroundFileWriter::Wait() {
  std::unique_lock l(mutex_);
  std::uint64_t target = queued_;
  done_.wait(l, [&] { return finished_ >= target; });
  bool ok = !failedSinceWait_;
  // Clearing the flag means a failure is reported by one Wait, while failedWrites_ keeps the
  // running total.
  failedSinceWait_ = false;
  return ok;
}

int BackgroundFileWriter::failedWrites() const {
  std::lock_guard l(mutex_);
  return failedWrites_;
}

void BackgroundFileWriter::Run() {
  std::unique_lock l(mutex_);
  for (;;) {
    // A stop request doesn't cut the queue short: pending texts are still taken and written before
    // the loop can return.
    wake_.wait(l, [&] { return stop_ || !pending_.empty(); });
    if (pending_.empty()) return;  // stopping with nothing left
    std::vector<std::pair<std::filesystem::path, std::string>> batch(std::make_move_iterator(pending_.begin()),
                                                                     std::make_move_iterator(pending_.end()));
    pending_.clear();
    l.unlock();
    int failures = 0;
    for (auto& [path, text] : batch) {
      if (auto error = engine::Files::WriteAtomic(path, text)) {
        ++failures;
        engine::LogError(fmt::format("Can't save {}: {}; the previous file is kept", path.string(), *error));
      }
    }
    l.lock();
    finished_ += batch.size();
    failedWrites_ += failures;
    if (failures) failedSinceWait_ = true;
    done_.notify_all();
  }
}
