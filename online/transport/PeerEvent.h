#pragma once
// A peer callback list: subscribe, unsubscribe, raise. Raising works on a
// copy, so a handler may subscribe or unsubscribe while it runs.
#include <functional>
#include <utility>
#include <vector>

#include "online/transport/NetPeer.h"

class PeerEvent {
 public:
  using Handler = std::function<void(const NetPeer&)>;

  // Returns the token Unsubscribe takes.
  int Subscribe(Handler handler) {
    handlers_.emplace_back(++lastToken_, std::move(handler));
    return lastToken_;
  }
  void Unsubscribe(int token) {
    std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
  }
  void Raise(const NetPeer& peer) const {
    const auto copy = handlers_;
    for (const auto& entry : copy) entry.second(peer);
  }
  size_t Count() const { return handlers_.size(); }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int lastToken_ = 0;
};
