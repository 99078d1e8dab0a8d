#pragma once
// The worker threads a local service answers from, as a platform service
// answers from its own threads. Drain waits for all of them, also for those
// a callback started meanwhile.
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ServiceWorkers {
 public:
  ServiceWorkers() = default;
  ~ServiceWorkers() { Drain(); }
  ServiceWorkers(const ServiceWorkers&) = delete;
  ServiceWorkers& operator=(const ServiceWorkers&) = delete;

  void Later(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    workers_.emplace_back(std::move(work));
  }

  void Drain() {
    for (;;) {
      std::vector<std::thread> workers;
      {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
      }
      if (workers.empty()) return;
      for (auto& t : workers)
        if (t.joinable()) t.join();
    }
  }

 private:
  std::mutex mutex_;
  std::vector<std::thread> workers_;
};
