#pragma once
// An item picked by weighted chance.
class IWeightedRandomItem {
 public:
  virtual ~IWeightedRandomItem() = default;
  virtual float chance() const = 0;
};
