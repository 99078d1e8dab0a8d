#pragma once
// The stunt catalogue as the running-level manager starts it: once, before
// the level screens are prepared. The catalogue component sits on the same
// persistent object as MGame and is found there.
class IStuntCatalogue {
 public:
  virtual ~IStuntCatalogue() = default;
  virtual void Init() = 0;
};
