/*
 * Hides an object on its way into the pool and shows it on the way out. Push hands it to the
 * shared Pool, and does nothing when no Pool exists.
 */
#include "core/pools/PoolObject.h"

#include "core/pools/Pool.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"

TUMBLER_COMPONENT(PoolObject);

void PoolObject::Describe(engine::Fields<PoolObject> f) {
  f("pool_object_subtype", &PoolObject::pool_object_subtype)("push_before_scene_change",
                                                             &PoolObject::push_before_scene_change);
}

void PoolObject::OnPop() { gameObject()->SetActive(true); }

void PoolObject::OnPush() {
  transform()->SetParent(nullptr);
  gameObject()->SetActive(false);
}

void PoolObject::Push() {
  if (Pool::inst) Pool::inst->Push(this);
}
