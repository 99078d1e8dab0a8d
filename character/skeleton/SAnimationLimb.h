#pragma once
// One limb of the animated skeleton.
#include <string>

#include "core/seams/ISLimb.h"
#include "character/ragdoll/SPLProperties.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

class SPhysicsLimb;

class SAnimationLimb : public engine::Component, public ISLimb {
 public:
  std::string limbName;
  engine::Ref<engine::Transform> t;
  SPLProperties properties;
  engine::Ref<engine::SpriteRenderer> limbSpriteRenderer;
  // The limb of the same name in the stickman's ragdoll.
  engine::Ref<SPhysicsLimb> physicsLimb;

  std::string GetName() const override { return limbName; }
  engine::Transform* GetTransform() const override;
  engine::SpriteRenderer* GetGraphics() const override;
  const SPLProperties& GetProperties() const { return properties; }

  static void Describe(engine::Fields<SAnimationLimb> f);
};
