#pragma once
// The hook, jetpack and parachute holder as the stickman sees it.
class ISpecialEquipmentHolder {
 public:
  virtual ~ISpecialEquipmentHolder() = default;
  // Game time at which an item was last equipped.
  virtual float lastEquipedItemTime() const = 0;
};
