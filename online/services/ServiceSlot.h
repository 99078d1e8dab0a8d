#pragma once
// The service of one kind in use: made on first use by its local factory,
// replaced by tests or other platforms; null restores the local one. The
// old service is destroyed outside the lock, as it may wait for its threads.
#include <functional>
#include <memory>
#include <mutex>

template <typename Service>
class ServiceSlot {
 public:
  explicit ServiceSlot(std::function<std::unique_ptr<Service>()> makeLocal) : makeLocal_(std::move(makeLocal)) {}

  Service& Current() {
    std::lock_guard lock(mutex_);
    if (!service_) service_ = makeLocal_();
    return *service_;
  }

  void Set(std::unique_ptr<Service> service) {
    std::unique_ptr<Service> old;
    {
      std::lock_guard lock(mutex_);
      old = std::move(service_);
      service_ = std::move(service);
    }
  }

 private:
  std::function<std::unique_ptr<Service>()> makeLocal_;
  std::mutex mutex_;
  std::unique_ptr<Service> service_;
};
