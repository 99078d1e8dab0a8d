/*
 * Supplies the pool callbacks for a scene object: it is deactivated when stored, activated when
 * taken, and destroyed when the pool refuses it. Its object's name serves as the group key, so
 * renaming an object while it is pooled breaks the match with the group it was filed under.
 */
#include "core/pools/ScenePoolObject.h"

#include "core/util/Log.h"
#include "core/pools/ScenePoolManager.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"

TUMBLER_COMPONENT(ScenePoolObject);

std::string ScenePoolObject::Group() { return gameObject()->name; }

void ScenePoolObject::OnCreated() {
  myTransform = transform();
  engine::Object::DontDestroyOnLoad(gameObject());
}

void ScenePoolObject::SetTransform(const engine::Vec3& position, const engine::Quat& rotation) {
  transform()->SetPositionAndRotation(position, rotation);
}

void ScenePoolObject::Create() { gameObject()->SetActive(true); }

void ScenePoolObject::OnPush() { gameObject()->SetActive(false); }

void ScenePoolObject::Push() {
  if (auto* pool = ScenePoolManager::instance()) pool->Push(Group(), this);
}

void ScenePoolObject::FailedPush() {
  Log::Info("Failed push!");
  engine::Object::Destroy(gameObject());
}
