#pragma once
// The player and enemy made from the one stickman template, with the real
// effect services, and contacts built by hand where a figure must be exact.
#include <limits>
#include <typeindex>

#include "character/RagdollScene.h"
#include "character/roles/RoleHooks.h"
#include "character/roles/SEnemy.h"
#include "character/roles/SPlayer.h"
#include "character/seams/IInGameCanvas.h"
#include "core/effects/EffectsManager.h"
#include "core/effects/FX.h"
#include "core/effects/ParticleBase.h"

namespace role_test {

using namespace ragdoll_test;

struct RoleScene : Scene {
  EffectsManager* fx = nullptr;
  FX* fxDecals = nullptr;

  RoleScene() {
    RoleHooks::Reset();
    fx = EffectsManager::instance();
    // Every burst counts in these tests: no per-type throttle.
    for (auto& [type, e] : fx->particleEffects) e.summonDelay = 0;
    fxDecals = engine::Object::Create("FX")->AddComponent<FX>();
    fxDecals->Init();
  }
  ~RoleScene() { RoleHooks::Reset(); }

  InGameCanvasStandIn& canvas() { return InGameCanvasStandIn::Shared(); }

  engine::Object* Character(engine::Vec3 at) {
    return engine::Object::Instantiate(engine::Resources::LoadTemplate("StickmanCharacter"), at,
                                       engine::Quat::identity());
  }
  SEnemy* Enemy(engine::Vec3 at = {0, 0, 0}) {
    engine::Object* o = Character(at);
    SEnemy* e = o ? o->GetComponent<SEnemy>() : nullptr;
    if (e) e->ConfigureEnemy();
    return e;
  }
  SPlayer* Player(engine::Vec3 at = {0, 0, 0}, PlayerCustomConfiguration config = {}) {
    engine::Object* o = Character(at);
    SPlayer* p = o ? o->GetComponent<SPlayer>() : nullptr;
    if (!p) return nullptr;
    p->ConfigurePlayer(config);
    p->InitializePlayer();
    return p;
  }

  // Game time of the last burst of T; reset so the next check sees only new ones.
  template <typename T>
  bool Summoned() {
    auto& e = fx->particleEffects.at(std::type_index(typeid(T)));
    const bool any = e.lastSummonTime > -std::numeric_limits<float>::max();
    e.lastSummonTime = -std::numeric_limits<float>::max();
    return any;
  }
};

// A contact whose damage (relative speed times impulse) is exactly `raw`,
// from a body on `layer`.
inline engine::Collision Contact(float raw, engine::Object* other, engine::Vec3 point = {0, 0, 0},
                                 engine::Vec3 normal = {0, 1, 0}) {
  engine::Collision c;
  c.gameObject = other;
  c.rigidbody = other ? other->GetComponent<engine::Rigidbody>() : nullptr;
  c.collider = other ? other->GetComponent<engine::Collider>() : nullptr;
  c.relativeVelocity = {raw, 0, 0};
  c.impulse = {1, 0, 0};
  engine::ContactPoint p;
  p.point = point;
  p.normal = normal;
  c.contacts.push_back(p);
  return c;
}

// A free body on a layer, to be the other side of a contact.
inline engine::Object* Body(const char* layer, engine::Vec3 at = {50, 50, 0}) {
  engine::Object* o = engine::Object::Create(std::string("Body-") + layer);
  o->layer = engine::Layers::NameToLayer(layer);
  o->transform()->set_position(at);
  o->AddComponent<engine::SphereCollider>()->radius = 0.2f;
  auto* rb = o->AddComponent<engine::Rigidbody>();
  rb->isKinematic = true;
  return o;
}

inline SPhysicsLimb* LimbNamed(SController* c, const std::string& name) {
  for (auto& l : c->physicsController->physicsLimbs)
    if (l && l->limbName == name) return l.get();
  return nullptr;
}

}  // namespace role_test
