#pragma once
// Base of every damage record; receivers test the concrete type.
class DamageArgs {
 public:
  virtual ~DamageArgs() = default;
};
