#pragma once
// A value kept by PoolManager, grouped by its key.
template <typename K>
class IPoolObject {
 public:
  virtual ~IPoolObject() = default;
  virtual K Group() = 0;
  virtual void Create() = 0;
  virtual void OnPush() = 0;
  virtual void FailedPush() = 0;
};
