#pragma once
// Base of every record sent over the EventManager bus. Records are plain
// objects made by the publisher for one delivery.
#include <typeindex>
#include <typeinfo>

class GameEvent {
 public:
  virtual ~GameEvent() = default;
  // The record's own class (its most derived type).
  virtual std::type_index GetEventType() const { return typeid(*this); }
};
