#pragma once
// A stage made from its shipped template and added to the booted level's
// stage list, so that the level can move on to it like to one of its own.
#include <string>

#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "levels/LevelController.h"

namespace testing_support {

template <typename T>
T* AddStageToLevel(const std::string& templ, const engine::Vec3& at, const std::string& name,
                   const engine::Quat& rotation = engine::Quat::identity()) {
  LevelController* lc = LevelController::instance;
  engine::Object* t = engine::Resources::LoadTemplate(templ);
  if (!lc || !t) return nullptr;
  engine::Object* o = engine::Object::Instantiate(t, at, rotation, lc->transform());
  if (!o) return nullptr;
  o->name = name;
  T* stage = o->GetComponent<T>();
  if (stage) lc->stages.push_back(LevelStage{stage});
  return stage;
}

}  // namespace testing_support
