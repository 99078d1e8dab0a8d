/*
 * Turns a request for burst type T into a placed, pooled copy. Summon checks the blood setting,
 * the registry entry, the delay and the template in that order, and returns null at the first that
 * fails. The last summon time lives in the registry entry, so requests for one type throttle each
 * other wherever they come from.
 */
#pragma once
// The particle registry entry kept by EffectsManager (one per burst type) and
// the summon that uses it: per-type delay, pooled copy, placement, callback.
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <typeindex>

#include "core/save/GameData_v2.h"
#include "core/save/GameDataContainer.h"
#include "core/effects/ParticleBase.h"
#include "core/pools/ScenePoolManager.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/Time.h"

class ParticleEffect {
 public:
  std::string resourcesTemplateName;
  engine::Ref<engine::Object> particleTemplate;
  // The lowest float makes the first request pass whatever the delay is.
  float lastSummonTime = -std::numeric_limits<float>::max();
  float summonDelay = 0;
  std::type_index particleType = std::type_index(typeid(void));

  ParticleEffect() = default;
  ParticleEffect(std::string resource, float delay, std::type_index type)
      : resourcesTemplateName(std::move(resource)), summonDelay(delay), particleType(type) {
    particleTemplate = engine::Resources::LoadTemplate(resourcesTemplateName);
  }
  // The template, loaded again by path when it has gone missing.
  engine::Object* Template() {
    if (!particleTemplate) particleTemplate = engine::Resources::LoadTemplate(resourcesTemplateName);
    return particleTemplate.get();
  }

  using Registry = std::map<std::type_index, ParticleEffect>;
  // Blood, dust, bullet impacts and explosions, in that order.
  static Registry CreateRegistry();

  template <typename T>
  static T* Summon(Registry& registry, const engine::Vec3& position, const engine::Quat& rotation,
                   const std::function<void(T*)>& action, bool useDelay) {
    // Resolved at compile time, so other burst types never consult the save data. Without loaded
    // data, blood is allowed.
    if constexpr (std::is_same_v<T, BloodParticle>) {
      if (GameData_v2::data && !GameData_v2::data->enableBlood) return nullptr;
    }
    auto it = registry.find(std::type_index(typeid(T)));
    if (it == registry.end()) return nullptr;
    ParticleEffect& e = it->second;
    float now = engine::Time::time();
    // With a delay of 0.5 and a summon at 10.0, a request at 10.4 is refused and one at 10.5
    // passes.
    if (useDelay && now < e.lastSummonTime + e.summonDelay) return nullptr;
    // Stamped before the template and pool steps, so an attempt that fails there still starts the
    // delay, as does a summon made with useDelay off.
    e.lastSummonTime = now;
    engine::Object* tmpl = e.Template();
    T* component = tmpl ? tmpl->GetComponent<T>() : nullptr;
    if (!component) return nullptr;
    T* copy = ScenePoolManager::instance()->PopOrCreate<T>(component);
    if (!copy) return nullptr;
    copy->transform()->set_position(position);
    copy->transform()->set_rotation(rotation);
    // Runs after placement, so the callback sees the final position and may override it.
    if (action) action(copy);
    return copy;
  }
};
