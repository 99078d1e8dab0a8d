#pragma once
// A list of listeners for a UI event (a click, a value change). Listeners run
// in the order they were added; one added or removed while the event runs
// takes effect from the next time.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... A>
class UIEvent {
 public:
  using Fn = std::function<void(A...)>;
  int AddListener(Fn fn) {
    listeners_.push_back({next_, std::move(fn)});
    return next_++;
  }
  void RemoveListener(int id) {
    for (size_t i = 0; i < listeners_.size(); ++i)
      if (listeners_[i].first == id) {
        listeners_.erase(listeners_.begin() + static_cast<long>(i));
        return;
      }
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  void Invoke(A... args) {
    auto copy = listeners_;
    for (auto& l : copy)
      if (l.second) l.second(args...);
  }

 private:
  std::vector<std::pair<int, Fn>> listeners_;
  int next_ = 1;
};

}  // namespace engine
