/*
 * Drives a run that ends in an aimed jump: slow motion holds while the player is between two
 * flags, and the angle steered in that time becomes the jump angle. Update carries runStageState
 * from isRunning to isInZone and on to leftZone; the slow motion's end test then calls
 * SlowmotionEndTrigger, which sets end and performs the jump. InitializeStage must come first, as
 * it gathers the body points that are tested against the flags.
 */
#include "levels/stages/RunStageController.h"

#include <algorithm>

#include "character/skeleton/SAController.h"
#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "core/camera/CameraFollow.h"
#include "core/routines/CoroutineManager.h"
#include "core/events/EventManager.h"
#include "core/camera/SlowmotionManager.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "levels/game/GameController.h"
#include "character/seams/ILevelPlayer.h"
#include "levels/seams/ILevelScreens.h"
#include "levels/LevelController.h"
#include "levels/SStageHandler.h"
#include "levels/events/OnRunStagePassEvent.h"
#include "levels/objects/StageFlag.h"

TUMBLER_COMPONENT(RunStageController);

namespace {
// Registered once at program start, so that a world reset leaves no pointer to a stage of the old
// world.
const bool g_resetHook = [] {
  engine::World::OnReset([] { RunStageController::instance = nullptr; });
  return true;
}();

engine::Object* PlayerObject() {
  ILevelPlayer* p = ILevelPlayer::instance();
  return p ? p->PlayerObject() : nullptr;
}

engine::Transform* AnimatedSpine(SController* c) {
  ISLimb* l = c && c->animationController ? c->animationController->FindLimb("spine0") : nullptr;
  return l ? l->GetTransform() : nullptr;
}
}  // namespace

void RunStageController::Describe(engine::Fields<RunStageController> f) {
  StageController::Describe(f);
  f("playerInitializationPoint", &RunStageController::playerInitializationPoint)(
      "startFlag", &RunStageController::startFlag)("endFlag", &RunStageController::endFlag)(
      "arrow", &RunStageController::arrow)("jumpAngleChangeSensitivity", &RunStageController::jumpAngleChangeSensitivity)(
      "minJumpAngle", &RunStageController::minJumpAngle)("maxJumpAngle", &RunStageController::maxJumpAngle)(
      "angleIsGlobal", &RunStageController::angleIsGlobal)("flagTemplate", &RunStageController::flagTemplate)(
      "flagAnchor", &RunStageController::flagAnchor);
}

engine::Vec3 RunStageController::GetStageDirection() const {
  return playerInitializationPoint ? playerInitializationPoint->right() : engine::Vec3::right();
}

void RunStageController::Awake() {
  // With global angles the flag stands unturned; otherwise it takes the stage's rotation.
  const engine::Quat rot = angleIsGlobal ? engine::Quat::identity() : GetStageRotation();
  // Under the stage, so the flag goes with the level scene.
  flag = MakeFlag(flagTemplate.get(), flagAnchor.get(), rot, transform());
}

void RunStageController::OnEnterStage(const GameEvent& e) {
  StageController::OnEnterStage(e);
  InitializeStage();
}

void RunStageController::InitializeStage() {
  if (GameController* gc = GameController::instance) gc->isAbleToRestart = true;
  ILevelScreens* screens = ILevelScreens::current();
  screens->ActivateRunStageCanvas(true);
  screens->SetRunControlsBeforeRun();
  SController* c = ILevelPlayer::controller();
  if (engine::Object* p = PlayerObject())
    if (SStageHandler* h = p->GetComponentInChildren<SStageHandler>()) h->InitializeWithStage(this);
  // Emptied first, or entering the stage again would count the same body points twice.
  trackTargets.clear();
  if (c) {
    auto [spine, head] = c->GetZoneTrackers();
    if (spine) trackTargets.emplace_back(spine);
    if (head) trackTargets.emplace_back(head);
  }
  if (flag) flag->SetFlagState(StageFlagState::active);
  stageState = StageState::active;
  runStageState = RunStageState::none;
  forcedJump = false;
  // Each entry starts the aim at the lower limit, so an angle from an earlier try is not carried
  // over.
  jumpAngle = minJumpAngle;
}

void RunStageController::StartRunMotion(float p) {
  // Kept for later: the jump and the pass event both report the speed chosen here.
  speedPercent = p;
  runStageState = RunStageState::isRunning;
  if (SController* c = ILevelPlayer::controller())
    if (c->animationController) c->animationController->PlayRunAnimation(p);
}

int RunStageController::GetTrackTargetsCount() const {
  // A missing flag counts as an empty zone, so the slow motion does not start.
  if (!startFlag || !endFlag) return 0;
  // Only world x counts, and the flags may stand in either order: with flags at 12 and 8, a spine
  // at 9 is inside, while a head at exactly 12 is not, which gives 1.
  const float a = startFlag->position().x, b = endFlag->position().x;
  const float lo = std::min(a, b), hi = std::max(a, b);
  int n = 0;
  for (const auto& t : trackTargets) {
    if (!t) continue;
    const float x = t->position().x;
    if (x > lo && x < hi) ++n;
  }
  return n;
}

float RunStageController::SteeringInput(bool leftButton, bool rightButton, bool keyD, bool keyA) {
  // The order of the tests settles conflicts: the left button beats everything, and D beats A. A
  // result of 1 raises the angle and -1 lowers it.
  if (leftButton) return 1;
  if (rightButton || keyD) return -1;
  if (keyA) return 1;
  return 0;
}

void RunStageController::Update() {
  if (runStageState == RunStageState::isRunning) {
    if (GetTrackTargetsCount() > 0) {
      // The state changes before the slow motion is made, so the next frame steers instead of
      // making another one.
      runStageState = RunStageState::isInZone;
      GameController::AllowAndStopSlowmotion(false);
      SlowmotionManager* slow = SlowmotionManager::instance();
      engine::Ref<RunStageController> self(this);
      // A stage that is gone ends the hold rather than freezing the game.
      std::function<bool()> endTest = [self] { return self ? self->SlowmotionEndTrigger() : true; };
      slow->CreateSlowmotion(
          SlowmotionManager::SlowmotionParams(ZoneTimeScale, ZoneTransitionIn, 0, ZoneTransitionOut, endTest));
      // Set after the creation to keep other code from ending the hold early; OnSlowmotionEnd and
      // a reset lift it.
      slow->canStopSlowmotion = false;
      ILevelScreens::current()->SetRunControlsDirection();
    }
    return;
  }
  if (runStageState != RunStageState::isInZone) return;
  // The zone is left when the last body point is out or a jump is forced. Steering below still
  // runs for this frame, so the final input counts.
  if (GetTrackTargetsCount() == 0 || forcedJump) runStageState = RunStageState::leftZone;
  ILevelScreens* screens = ILevelScreens::current();
  const float input = SteeringInput(screens->RunLeftAngleHeld(), screens->RunRightAngleHeld(),
                                    engine::Input::GetKey(engine::KeyCode::D), engine::Input::GetKey(engine::KeyCode::A));
  // Unscaled time keeps steering at full speed during slow motion. At a sensitivity of 60, a frame
  // of 0.02 seconds turns the aim by 1.2 degrees.
  if (input != 0)
    jumpAngle = std::clamp(jumpAngle + engine::Time::unscaledDeltaTime() * input * jumpAngleChangeSensitivity,
                           minJumpAngle, maxJumpAngle);
  if (engine::Transform* spine = AnimatedSpine(ILevelPlayer::controller())) {
    const engine::Quat turn = engine::Quat::AngleAxis(jumpAngle, engine::Vec3::forward());
    // A local angle is laid over the stage's rotation, so 0 points along the stage even when it
    // slopes.
    SetArrowLocation(spine->position(), angleIsGlobal ? turn : GetStageRotation() * turn);
  }
}

bool RunStageController::SlowmotionEndTrigger() {
  // The slow motion polls this, and it has side effects. Setting end before the jump makes a
  // second poll return false, so the jump happens once.
  if (runStageState != RunStageState::leftZone) return false;
  runStageState = RunStageState::end;
  OnSlowmotionEnd();
  return true;
}

void RunStageController::OnSlowmotionEnd() {
  SController* c = ILevelPlayer::controller();
  // The jump comes before the pass event, so listeners find the player already told to jump.
  if (c) c->PerformRunJump(RunJumpArgs{jumpAngle, speedPercent});
  ILevelScreens::current()->ActivateRunStageCanvas(false);
  OnRunStagePassEvent e;
  e.runSpeedPercent = speedPercent;
  e.jumpDirectionAngle = jumpAngle;
  e.jumpPerformed = !forcedJump;
  EventManager::instance()->TriggerEvent(e);
  if (c && c->physicsController && CameraFollow::hasInstanceSafe())
    CameraFollow::inst()->TrackSLimbsHolder(c->physicsController.get(), false, "spine0");
  engine::Ref<RunStageController> self(this);
  arrowHide_ = CoroutineManager::instance()->RunAction(
      [self] {
        if (self) self->ActivateArrow(false);
      },
      ArrowHideDelay);
  if (SlowmotionManager* slow = SlowmotionManager::InstanceIfExist()) slow->canStopSlowmotion = true;
}

void RunStageController::OnPassStage(const GameEvent& e) {
  StageController::OnPassStage(e);
  // The animated body is turned back to no rotation, so a turn from this stage is not carried into
  // the next.
  if (engine::Object* p = PlayerObject())
    if (SStageHandler* h = p->GetComponentInChildren<SStageHandler>())
      if (engine::Transform* body = h->animatedBody()) body->set_rotation(engine::Quat::identity());
}

void RunStageController::OnSwitchToNewStage() {
  if (flag) flag->SetFlagState(StageFlagState::none);
}

void RunStageController::OnResetToInitialStage() {
  StageController::OnResetToInitialStage();
  GameController::AllowAndStopSlowmotion(false);
  // In this state both Update and the end trigger do nothing, so a run cut short by the reset
  // cannot still end in a jump.
  runStageState = RunStageState::none;
  ActivateArrow(false);
  LevelController* lc = LevelController::instance;
  StageController* initial = lc ? lc->initializationStage.stageController.get() : nullptr;
  // The canvas stays when the level's first stage is also a run, since that stage uses it too.
  if (!initial || initial->GetStageType() != typeid(RunStageController))
    ILevelScreens::current()->ActivateRunStageCanvas(false);
}

void RunStageController::ActivateArrow(bool active) {
  arrowIsActive = active;
  FadeArrow(arrow.get(), active);
}

void RunStageController::SetArrowLocation(const engine::Vec3& position, const engine::Quat& rotation) {
  // The first placement fades the arrow in; later ones just move it.
  if (!arrowIsActive) ActivateArrow(true);
  if (engine::Object* a = arrow.get()) a->transform()->SetPositionAndRotation(position, rotation);
}

void RunStageController::OnDestroy() {
  // Clears the pointer only if it still names this stage, as another run stage may hold it by now.
  if (instance == this) instance = nullptr;
}
