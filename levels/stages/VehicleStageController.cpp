/*
 * Runs a vehicle ride from spawn to pass. Entering resets the controls and the arrow and has the
 * vehicle manager seat the player; from then on gas, aim and dismount input are taken only while
 * AcceptsControl() holds. The ride ends in one of two ways, the end line seen in Update or a
 * dismount, and both block control before they raise the pass event. OnPassStage and a reset then
 * release the rider's joints, and the vehicle canvas is put away.
 */
#include "levels/stages/VehicleStageController.h"

#include <cmath>

#include <fmt/format.h>

#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "core/camera/CameraFollow.h"
#include "core/events/EventManager.h"
#include "core/routines/CoroutineManager.h"
#include "core/util/Log.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/render/DebugDraw.h"
#include "engine/physics/Rigidbody.h"
#include "levels/LevelController.h"
#include "levels/events/OnVehicleStagePassEvent.h"
#include "levels/game/GameController.h"
#include "character/seams/ILevelPlayer.h"
#include "levels/seams/ILevelScreens.h"
#include "levels/vehicles/PVehicle.h"
#include "levels/vehicles/VehicleManager.h"
#include "levels/vehicles/VehicleRider.h"

TUMBLER_COMPONENT(VehicleStageController);

namespace {
// The constant exists only so that the lambda runs during static initialisation and registers the
// hook; the hook keeps a world reset from leaving a dangling instance.
const bool g_resetHook = [] {
  engine::World::OnReset([] { VehicleStageController::instance = nullptr; });
  return true;
}();

// Null when there is no player, no player object, or no rider on or below it.
VehicleRider* PlayerRider() {
  ILevelPlayer* p = ILevelPlayer::instance();
  engine::Object* o = p ? p->PlayerObject() : nullptr;
  return o ? o->GetComponentInChildren<VehicleRider>() : nullptr;
}
}  // namespace

void VehicleStageController::Describe(engine::Fields<VehicleStageController> f) {
  StageController::Describe(f);
  f("minDismountAngle", &VehicleStageController::minDismountAngle)("maxDismountAngle",
                                                                   &VehicleStageController::maxDismountAngle)(
      "vehicleManager", &VehicleStageController::vehicleManager)("arrow", &VehicleStageController::arrow)(
      "vehicleEndLine", &VehicleStageController::vehicleEndLine)("vehicleSpawnPoint",
                                                                 &VehicleStageController::vehicleSpawnPoint)(
      "compositionName", &VehicleStageController::compositionName)("vehicleName", &VehicleStageController::vehicleName);
}

void VehicleStageController::OnEnterStage(const GameEvent& e) {
  // The base call makes the stage active. InitializeStage does not touch stageState, so without
  // this call AcceptsControl() would refuse all input.
  StageController::OnEnterStage(e);
  InitializeStage();
}

void VehicleStageController::InitializeStage() {
  if (GameController* gc = GameController::instance) gc->isAbleToRestart = true;
  // Every entry starts with control and without an aim (a restart may come mid-dismount).
  vehicleControllBlocked = false;
  // A hide left from the last dismount would hit the new ride: dismount at 10 s, restart at 11 s,
  // aim at 11.5 s, and the arrow would vanish at 12 s.
  if (arrowHide_.running())
    if (auto* cm = CoroutineManager::InstanceIfExist()) cm->Stop(arrowHide_);
  arrowHide_ = {};
  ShowArrow(false);
  VehicleSpawnArgs args;
  args.vehicleName = vehicleName;
  args.compositionName = compositionName;
  args.spawnPosition = vehicleSpawnPoint ? vehicleSpawnPoint->position() : transform()->position();
  // Cleared first, so that without a manager the stage holds no vehicle instead of the one from
  // the last ride.
  currentVehicle = nullptr;
  if (VehicleManager* m = vehicleManager.get()) {
    VehicleRider* rider = PlayerRider();
    if (!rider) Log::Error("VehicleStageController: the player has no VehicleRider");
    m->EquipStickmanWithVehicle(args, rider);
    currentVehicle = m->currentVehicle;
  } else {
    Log::Error("VehicleStageController: no vehicle manager on stage '" + stageName + "'");
  }
  ILevelScreens* screens = ILevelScreens::current();
  screens->ActivateVehicleStageCanvas(true);
  screens->ResetVehicleControlsForEntry();
}

void VehicleStageController::GasVehicle(float input) {
  if (!AcceptsControl()) return;
  if (PVehicle* v = currentVehicle.get()) v->SetMotionInput(input);
  ILevelScreens::current()->ActivateVehicleDismountGroup();
}

void VehicleStageController::Update() {
  // The blocked flag makes the pass a single event: once the line is crossed or the player has
  // dismounted, later frames stop here even if the vehicle rolls on past the line.
  if (stageState != StageState::active || vehicleControllBlocked) return;
  PVehicle* v = currentVehicle.get();
  if (!v || !v->lineCrossCheck || !vehicleEndLine) return;
  // Only x is compared, so the ride has to run towards +x; height and depth do not matter.
  if (v->lineCrossCheck->position().x > vehicleEndLine->position().x) {
    Log::Info("Vehicle end line crossed on stage '" + stageName + "'");
    BlockVehicleControll();
    RaisePass();
  }
}

void VehicleStageController::BlockVehicleControll() {
  vehicleControllBlocked = true;
  // Without this the last gas input would stay set on the vehicle after the player has lost
  // control.
  if (PVehicle* v = currentVehicle.get()) v->SetMotionInput(0);
  SController* c = ILevelPlayer::controller();
  if (c && c->physicsController && CameraFollow::hasInstanceSafe())
    CameraFollow::inst()->TrackSLimbsHolder(c->physicsController.get(), false, "spine0");
}

engine::Quat VehicleStageController::DismountRotation(float progress) const {
  // With the default limits 0 and 90, a progress of 0.5 aims at 45 degrees about z. Slerp takes
  // the shorter way round, so limits more than 180 degrees apart would sweep through the other
  // side.
  return engine::Quat::Slerp(engine::Quat::AngleAxis(minDismountAngle, engine::Vec3::forward()),
                             engine::Quat::AngleAxis(maxDismountAngle, engine::Vec3::forward()), progress);
}

void VehicleStageController::UpdateArrowLocation(float progress) {
  if (!AcceptsControl()) return;
  engine::Object* a = arrow.get();
  PVehicle* v = currentVehicle.get();
  if (!a) return;
  ShowArrow(true);
  // Without a vehicle or an arrow anchor the arrow stays where it is and only turns.
  const engine::Vec3 at = v && v->arrowAnchor ? v->arrowAnchor->position() : a->transform()->position();
  a->transform()->SetPositionAndRotation(at, DismountRotation(progress));
}

void VehicleStageController::VehicleDismount(float progress) {
  if (!AcceptsControl()) return;
  // Blocking comes after the AcceptsControl() check and before the throw, so a second dismount
  // call or the end line can't start another pass.
  BlockVehicleControll();
  float z = DismountRotation(progress).eulerAngles().z;
  // fmod keeps the sign, so a negative angle still needs the added turn: -30 stays -30 and then
  // becomes 330.
  z = std::fmod(z, 360.0f);
  if (z < 0) z += 360;
  dismountedAngle = z;
  PVehicle* v = currentVehicle.get();
  // Read while the rider's joints are still in place; a missing vehicle or body counts as standing
  // still, and the throw goes ahead with speed 0.
  const float speed = v && v->mainBodyRB ? v->mainBodyRB->velocity().magnitude() : 0.0f;
  const float force = v ? v->dismountForce : 0.0f;
  Log::Info(fmt::format("VehicleDismount angle {:.0f} speed {:.1f}", dismountedAngle, speed));
  if (SController* c = ILevelPlayer::controller()) c->VehicleDismount(speed, dismountedAngle, force);
  if (VehicleManager* m = vehicleManager.get()) m->ClearPlayerRiderJoints();
  // The routine fires two seconds later, when the stage may be gone, so it holds a Ref and tests
  // it instead of capturing this.
  engine::Ref<VehicleStageController> self(this);
  arrowHide_ = CoroutineManager::instance()->RunAction(
      [self] {
        if (self) self->ShowArrow(false);
      },
      ArrowHideDelay);
  RaisePass();
}

// Only announces the pass; stageState changes in OnPassStage. Until that runs,
// vehicleControllBlocked is what keeps Update from raising it again.
void VehicleStageController::RaisePass() { EventManager::instance()->TriggerEvent(OnVehicleStagePassEvent{}); }

void VehicleStageController::OnPassStage(const GameEvent& e) {
  // The base call leaves a multiple stage at none, so the state has to be overwritten after it,
  // not before.
  StageController::OnPassStage(e);
  // Passed whatever the replay mode: a vehicle stage is entered again only by a reset.
  stageState = StageState::passed;
  // The rider comes off at the end line too: its joints never outlive the ride.
  if (VehicleManager* m = vehicleManager.get()) m->ClearPlayerRiderJoints();
  ILevelScreens::current()->ActivateVehicleStageCanvas(false);
}

void VehicleStageController::OnResetToInitialStage() {
  StageController::OnResetToInitialStage();
  if (VehicleManager* m = vehicleManager.get()) m->ClearPlayerRiderJoints();
  LevelController* lc = LevelController::instance;
  StageController* initial = lc ? lc->initializationStage.stageController.get() : nullptr;
  // The canvas is left alone when the level starts on a vehicle stage, which needs it; with no
  // level controller or no first stage it is hidden.
  if (!initial || initial->GetStageType() != typeid(VehicleStageController))
    ILevelScreens::current()->ActivateVehicleStageCanvas(false);
}

void VehicleStageController::LateUpdate() {
  // With the debug overlay on: the end line as two cyan uprights.
  if (!engine::DebugDraw::enabled() || !vehicleEndLine) return;
  const engine::Vec3 p = vehicleEndLine->position();
  const engine::Color cyan{0, 1, 1, 1};
  for (float dx : {0.0f, 0.1f})
    engine::DebugDraw::Line({p.x + dx, p.y - 5, 0}, {p.x + dx, p.y + 5, 0}, cyan);
}

void VehicleStageController::ShowArrow(bool show) {
  if (engine::Object* a = arrow.get()) a->SetActive(show);
}

void VehicleStageController::OnDestroy() {
  // A stage loaded later may already have taken the slot, and destroying this one must not clear
  // it.
  if (instance == this) instance = nullptr;
}
