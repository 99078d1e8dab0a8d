#pragma once
// Puts the player's stickman into the pose a stage needs when the stage is
// entered: standing on the run or jump stage's start point, or on a ladder.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

class SController;
class SPController;
class SAController;
class StageController;
class RunStageController;
class JumpStageController;
class LadderStageController;
namespace engine {
class Transform;
}

class SStageHandler : public engine::Component {
 public:
  engine::Ref<SController> controller;
  engine::Ref<SPController> physicsController;
  engine::Ref<SAController> animationController;

  // Finds the stickman's parts on this object or below it.
  void Awake() override;
  // By the stage's exact class; any other stage (the vehicle) changes nothing.
  void InitializeWithStage(StageController* stage);
  void InitializeRunStage(RunStageController* stage);
  void InitializeJumpStage(JumpStageController* stage);
  void InitializeLadderStage(LadderStageController* stage);

  // The animated skeleton's root, which stages place and turn.
  engine::Transform* animatedBody() const;

  static void Describe(engine::Fields<SStageHandler> f);

 private:
  void Link();
  // Standing pose for a run or jump stage; `jumpIdle` picks the jump idle.
  void StandOnStage(engine::Transform* point, const engine::Quat& stageRotation, bool jumpIdle);
  // The camera follows the animated spine, cutting to it on the level's first stage.
  void FollowAnimated(bool cut);
};
