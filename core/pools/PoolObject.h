#pragma once
// Base of objects kept by the Pool asset: looked up by exact type and subtype.
#include <string>

#include "engine/Component.h"
#include "engine/Reflect.h"

class PoolObject : public engine::Component {
 public:
  std::string pool_object_subtype;
  bool push_before_scene_change = false;

  // Shows the object.
  virtual void OnPop();
  // Detaches the object from its parent and hides it.
  virtual void OnPush();
  // Returns this object to the pool.
  void Push();

  // Whether the object sits in a free list; a second push is refused.
  bool inPool() const { return inPool_; }

  static void Describe(engine::Fields<PoolObject> f);

 private:
  friend class Pool;
  bool inPool_ = false;
};
