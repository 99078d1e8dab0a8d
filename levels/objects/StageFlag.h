#pragma once
// The flag planted at a stage: its cloth takes the colour of the stage's
// state (none, active, failed) as the run and jump stages switch.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/SceneOperations.h"
#include "levels/objects/StageFlagState.h"

namespace engine {
class SpriteRenderer;
class Transform;
}  // namespace engine

class StageFlag : public engine::Component {
 public:
  // Length of the cloth's colour change, scaled seconds.
  static constexpr float ColorTime = 0.5f;

  StageFlagState state = StageFlagState::none;
  engine::Ref<engine::Transform> flagT;
  engine::Ref<engine::SpriteRenderer> flagCloth;
  engine::Color noneClothColor{1, 1, 1, 1};
  engine::Color activeClothColor{0.3f, 0.8f, 0.3f, 1};
  engine::Color failedClothColor{0.9f, 0.25f, 0.2f, 1};

  void SetFlagState(StageFlagState _state);

  static void Describe(engine::Fields<StageFlag> f);
  static void Operations(engine::SceneOperations<StageFlag> o) { o("SetFlagState", &StageFlag::SetFlagState); }
};
