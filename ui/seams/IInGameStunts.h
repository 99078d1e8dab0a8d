#pragma once
// What the in-game canvas needs of the stunt work: putting a slot's stunt on
// one of its stunt buttons. Until the stunt buttons exist nothing is
// registered, and the empty look-up below hides every button.
#include <string>

#include "engine/Object.h"

class IInGameStunts {
 public:
  virtual ~IInGameStunts() = default;
  // Shows the stunt named `stuntName` on `button`; an empty or unknown name
  // hides the button. True when the button now holds a stunt.
  virtual bool SetStunt(engine::Object* button, const std::string& stuntName) = 0;

  // Never null.
  static IInGameStunts* current();
  static void Register(IInGameStunts* stunts);
  static void Unregister(IInGameStunts* stunts);
};

class NoInGameStunts : public IInGameStunts {
 public:
  bool SetStunt(engine::Object* button, const std::string&) override {
    if (button) button->SetActive(false);
    return false;
  }
  static NoInGameStunts& Shared();
};
