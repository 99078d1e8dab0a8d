#pragma once
// Base of objects kept by ScenePoolManager, grouped by their object's name
// (the name of the template they were copied from). They survive scene loads.
#include <string>

#include "core/pools/IPoolObject.h"
#include "engine/Component.h"
#include "engine/Math.h"

class ScenePoolObject : public engine::Component, public IPoolObject<std::string> {
 public:
  engine::Transform* myTransform = nullptr;

  std::string Group() override;
  // Subclasses with their own Awake call this first.
  virtual void OnCreated();
  virtual void SetTransform(const engine::Vec3& position, const engine::Quat& rotation);
  void Create() override;
  void OnPush() override;
  virtual void Push();
  void FailedPush() override;

  void Awake() override { OnCreated(); }
};
