#pragma once
// A multicast event: handlers are called in the order they were added.
// Handlers added or removed while it is raised take effect from the next
// raise.
#include <functional>
#include <vector>

template <typename... Args>
class SEvent {
 public:
  using Handler = std::function<void(Args...)>;
  int Add(Handler h) {
    handlers_.push_back({nextId_, std::move(h)});
    return nextId_++;
  }
  void Remove(int id) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
      if (it->first == id) {
        handlers_.erase(it);
        return;
      }
  }
  void Clear() { handlers_.clear(); }
  bool empty() const { return handlers_.empty(); }
  size_t size() const { return handlers_.size(); }
  void Invoke(Args... args) const {
    auto copy = handlers_;
    for (auto& [id, h] : copy)
      if (h) h(args...);
  }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int nextId_ = 1;
};
