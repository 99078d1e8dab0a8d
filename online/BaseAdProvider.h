#pragma once
// The ad provider contract. Work that arrives from another thread goes into
// mainThreadQueue and runs on the next Tick, on the main thread.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "online/AdMessage.h"

class AdManager;

class BaseAdProvider {
 public:
  using Action = std::function<void()>;

  AdManager* adManager = nullptr;
  bool isReady = false;

  virtual ~BaseAdProvider() = default;

  virtual void Init(AdManager* manager) { adManager = manager; }
  // Runs the queued actions in order; one that throws is logged and the
  // rest still run. Actions queued meanwhile (also by an action) wait for
  // the next tick.
  virtual void Tick();
  virtual AdMessage ShowInterstitial(const std::string&) { return AdMessage::None; }
  virtual AdMessage ShowInterstitialWithReward(const std::string&, std::function<void(int)>) { return AdMessage::None; }
  virtual AdMessage ShowRewarded(const std::string&, std::function<void(int)>) { return AdMessage::None; }
  virtual void OnApplicationPause(bool) {}

  // From any thread.
  void Enqueue(Action action);
  size_t QueuedCount() const;

 protected:
  mutable std::mutex queueLock_;
  std::vector<Action> mainThreadQueue;
};
