#pragma once
// A collectable flag of a campaign level: a body of the player's layers
// touching its trigger collects it, and shortly after it counts toward the
// win.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "engine/SceneOperations.h"

namespace engine {
class Collider;
class SpriteRenderer;
}  // namespace engine

class GameFlag : public engine::Component {
 public:
  // Layers whose bodies collect the flag.
  int activateMask = 0;
  // The cloth, tinted to activatedColor when collected.
  engine::Ref<engine::SpriteRenderer> flagCanvas;
  engine::Color activatedColor{0.35f, 0.85f, 0.35f, 1};
  // Scaled seconds between collecting and counting.
  float activateDelay = 0.2f;
  bool activated = false;

  void OnTriggerEnter(engine::Collider* other) override;
  // Collects the flag: tint, sound, and the delayed report. Once only.
  void ActivateFlag();
  // Hands the flag to the running level's controller now.
  void Activate();

  static void Describe(engine::Fields<GameFlag> f);
  static void Operations(engine::SceneOperations<GameFlag> o) { o("ActivateFlag", &GameFlag::ActivateFlag); }

 private:
  engine::RoutineHandle report_;
};
