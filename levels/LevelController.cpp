/*
 * Runs a level as a series of stages, one current at a time, passing control through the event
 * bus. Initialize stores the level data, spawns the player and schedules the first stage;
 * InitializeStage later switches to a listed one. Each load goes through LoadStage, which records
 * the stage, sets the static instance for its kind and subscribes to its enter and pass events,
 * and then TriggerStartStageEnter sends the enter event. That order matters, since the listeners
 * and the instance must be in place before the event fires. ReturnToStartStage restarts the run
 * through the same path.
 */
#include "levels/LevelController.h"

#include "core/events/EventManager.h"
#include "core/util/Log.h"
#include "core/routines/MCFuncExt.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "character/seams/ILevelPlayer.h"
#include "levels/seams/ILevelScreens.h"
#include "levels/SStageHandler.h"
#include "levels/events/OnJumpStageEnterEvent.h"
#include "levels/events/OnJumpStagePassEvent.h"
#include "levels/events/OnLadderStageEnterEvent.h"
#include "levels/events/OnLadderStagePassEvent.h"
#include "levels/events/OnRunStageEnterEvent.h"
#include "levels/events/OnRunStagePassEvent.h"
#include "levels/events/OnVehicleStageEnterEvent.h"
#include "levels/events/OnVehicleStagePassEvent.h"
#include "levels/stages/JumpStageController.h"
#include "levels/stages/LadderStageController.h"
#include "levels/stages/RunStageController.h"
#include "levels/stages/VehicleStageController.h"

TUMBLER_COMPONENT(LevelController);

namespace {
const bool g_resetHook = [] {
  engine::World::OnReset([] { LevelController::instance = nullptr; });
  return true;
}();

// Every device listed for a level gets this many uses, whatever the record says.
constexpr int kUsesPerDevice = 2;
}  // namespace

// Rebuilds the stage list and device limits from scratch, so calling it again does not add to
// earlier data. Without levelInfo the limits stay empty and GetUsesCount returns -1 for every
// name.
void LevelController::Initialize(const MapConfigurationData& data, const SO_LevelInfo* levelInfo) {
  initMapData = data;
  stages.clear();
  for (const auto& s : data.stageControllers) stages.push_back(LevelStage{s});
  specialEquipmentUseLimits.clear();
  if (levelInfo) {
    for (const auto& l : levelInfo->specialEquipmentUseLimits)
      specialEquipmentUseLimits.push_back({l.equipmentName, kUsesPerDevice, kUsesPerDevice});
  }
  // The flag outlives this call, so only the first initialisation of this controller marks its
  // stage as first; InitializeStage shares the flag and after this takes its other branch.
  if (firstInitializationPassed) {
    currentStageIsFirst = false;
  } else {
    firstInitializationPassed = true;
    currentStageIsFirst = true;
  }
  InitializePlayer(data.playerConfiguration);
  // initializationStage is read when the callback runs, not when it is scheduled, so it must be
  // set by then.
  MCFuncExt::Wait(
      this,
      [this] {
        LoadStage(initializationStage);
        TriggerStartStageEnter();
      },
      2);
}

// Spawns the player from the template and sets it up. player_ is stored before the role check, so
// it points to the object even when setup stops there, while ILevelPlayer::instance() changes only
// for an object that has the role.
void LevelController::InitializePlayer(const PlayerCustomConfiguration& config) {
  if (!playerTemplate) {
    Log::Error("LevelController: no player template");
    return;
  }
  engine::Object* o = engine::Object::Instantiate(playerTemplate.get());
  if (!o) return;
  player_ = o;
  ILevelPlayer* p = o->GetComponent<ILevelPlayer>();
  if (!p) {
    Log::Error("LevelController: the player template has no player role");
    return;
  }
  if (!o->GetComponent<SStageHandler>()) o->AddComponent<SStageHandler>();
  p->ConfigurePlayer(config);
  // Published after configuring and before initialising, so code reached from InitializePlayer can
  // already find this player.
  ILevelPlayer::set_instance(p);
  p->InitializePlayer();
}

// Makes a stage current and wires its events without entering it. Only a stage in state none is
// accepted; a null or already used one is logged and currentStage stays as it was.
void LevelController::LoadStage(const LevelStage& stage) {
  StageController* sc = stage.stageController.get();
  Log::Info("LoadStage: " + (sc ? sc->ToString() : std::string("null")));
  if (!sc) {
    Log::Error("Can't load stage: no stage controller");
    return;
  }
  if (sc->stageState != StageState::none) {
    Log::Error("Can't load stage: NOT none state (maybe can be used just once in config?)");
    return;
  }
  currentStage = stage;
  EventManager* bus = EventManager::instance();
  // inputType picks both the events and the class to cast to. If the controller is of another
  // class, dynamic_cast gives null and OnStageEnter and OnStagePass do nothing for it.
  switch (sc->inputType) {
    case StageInputType::run:
      RunStageController::instance = dynamic_cast<RunStageController*>(sc);
      bus->AddListenerOnce(EventManager::EventDelegate<OnRunStageEnterEvent>(
          this, &LevelController::EnterListener<OnRunStageEnterEvent>));
      bus->AddListenerOnce(EventManager::EventDelegate<OnRunStagePassEvent>(
          this, &LevelController::PassListener<OnRunStagePassEvent>));
      break;
    case StageInputType::jump:
      JumpStageController::instance = dynamic_cast<JumpStageController*>(sc);
      bus->AddListenerOnce(EventManager::EventDelegate<OnJumpStageEnterEvent>(
          this, &LevelController::EnterListener<OnJumpStageEnterEvent>));
      bus->AddListenerOnce(EventManager::EventDelegate<OnJumpStagePassEvent>(
          this, &LevelController::PassListener<OnJumpStagePassEvent>));
      break;
    case StageInputType::ladder:
      LadderStageController::instance = dynamic_cast<LadderStageController*>(sc);
      bus->AddListenerOnce(EventManager::EventDelegate<OnLadderStageEnterEvent>(
          this, &LevelController::EnterListener<OnLadderStageEnterEvent>));
      bus->AddListenerOnce(EventManager::EventDelegate<OnLadderStagePassEvent>(
          this, &LevelController::PassListener<OnLadderStagePassEvent>));
      break;
    case StageInputType::vehicle:
      VehicleStageController::instance = dynamic_cast<VehicleStageController*>(sc);
      bus->AddListenerOnce(EventManager::EventDelegate<OnVehicleStageEnterEvent>(
          this, &LevelController::EnterListener<OnVehicleStageEnterEvent>));
      bus->AddListenerOnce(EventManager::EventDelegate<OnVehicleStagePassEvent>(
          this, &LevelController::PassListener<OnVehicleStagePassEvent>));
      break;
  }
}

void LevelController::TriggerStartStageEnter() {
  StageController* sc = currentStage.stageController.get();
  if (!sc) return;
  EventManager* bus = EventManager::instance();
  switch (sc->inputType) {
    case StageInputType::run: bus->TriggerEvent(OnRunStageEnterEvent{}); break;
    case StageInputType::jump: bus->TriggerEvent(OnJumpStageEnterEvent{}); break;
    case StageInputType::ladder: bus->TriggerEvent(OnLadderStageEnterEvent{}); break;
    case StageInputType::vehicle: bus->TriggerEvent(OnVehicleStageEnterEvent{}); break;
  }
}

// Routes by the event's own type, not by currentStage: an OnJumpStageEnterEvent goes to
// JumpStageController::instance. An unknown type or a null instance is dropped.
void LevelController::OnStageEnter(const GameEvent& e) {
  const std::type_index t = e.GetEventType();
  StageController* target = nullptr;
  if (t == typeid(OnRunStageEnterEvent)) target = RunStageController::instance;
  else if (t == typeid(OnJumpStageEnterEvent)) target = JumpStageController::instance;
  else if (t == typeid(OnLadderStageEnterEvent)) target = LadderStageController::instance;
  else if (t == typeid(OnVehicleStageEnterEvent)) target = VehicleStageController::instance;
  if (target) target->OnEnterStage(e);
}

void LevelController::OnStagePass(const GameEvent& e) {
  const std::type_index t = e.GetEventType();
  StageController* target = nullptr;
  if (t == typeid(OnRunStagePassEvent)) target = RunStageController::instance;
  else if (t == typeid(OnJumpStagePassEvent)) target = JumpStageController::instance;
  else if (t == typeid(OnLadderStagePassEvent)) target = LadderStageController::instance;
  else if (t == typeid(OnVehicleStagePassEvent)) target = VehicleStageController::instance;
  if (target) target->OnPassStage(e);
}

// Switches to a stage already in the list, matched by pointer. Null or an unlisted controller
// returns before anything changes, so the current stage stays current.
void LevelController::InitializeStage(StageController* stageController) {
  const LevelStage* entry = nullptr;
  for (const auto& s : stages)
    if (s.stageController.get() == stageController && stageController) {
      entry = &s;
      break;
    }
  if (!entry) return;
  StageController* current = currentStage.stageController.get();
  // A pass still pending for the stage being left must not reach the next one.
  if (current) RemovePassListenerOf(current);
  if (current && current != stageController) current->OnSwitchToNewStage();
  if (firstInitializationPassed) {
    currentStageIsFirst = false;
    ILevelScreens::current()->OnEnterInGameStage();
  } else {
    firstInitializationPassed = true;
    currentStageIsFirst = true;
  }
  const LevelStage next = *entry;
  LoadStage(next);
  TriggerStartStageEnter();
}

// Restarts the run from initializationStage. The pass listener goes first, so a pass event raised
// during the reset does not reach this controller through it. The resets come before
// InitializeStage because LoadStage refuses a stage whose state is not none.
void LevelController::ReturnToStartStage() {
  inGameRestartTime = engine::Time::time();
  ILevelScreens::current()->SetBeforeGameGroupHided(false);
  if (ILevelPlayer* p = ILevelPlayer::instance()) p->OnInGameRestart();
  RemoveCurrentStageOnPassListener();
  StageController* current = currentStage.stageController.get();
  if (current) current->OnResetToInitialStage();
  StageController* initial = initializationStage.stageController.get();
  // A once-only first stage that was passed could never load again and the
  // player would stand frozen: put it back to none first.
  if (initial && initial != current && initial->stageState != StageState::none) initial->OnResetToInitialStage();
  InitializeStage(initial);
}

void LevelController::RemoveCurrentStageOnPassListener() { RemovePassListenerOf(currentStage.stageController.get()); }

// Finds the event from GetStageType, while LoadStage subscribes by inputType: the two must agree
// for a stage, or its listener is not removed. The delegate is rebuilt from the same object and
// method as in LoadStage.
void LevelController::RemovePassListenerOf(const StageController* stage) {
  if (!stage) return;
  EventManager* bus = EventManager::InstanceIfExist();
  if (!bus) return;
  const std::type_index t = stage->GetStageType();
  if (t == typeid(RunStageController))
    bus->RemoveListener(EventManager::EventDelegate<OnRunStagePassEvent>(
        this, &LevelController::PassListener<OnRunStagePassEvent>));
  else if (t == typeid(JumpStageController))
    bus->RemoveListener(EventManager::EventDelegate<OnJumpStagePassEvent>(
        this, &LevelController::PassListener<OnJumpStagePassEvent>));
  else if (t == typeid(LadderStageController))
    bus->RemoveListener(EventManager::EventDelegate<OnLadderStagePassEvent>(
        this, &LevelController::PassListener<OnLadderStagePassEvent>));
  else if (t == typeid(VehicleStageController))
    bus->RemoveListener(EventManager::EventDelegate<OnVehicleStagePassEvent>(
        this, &LevelController::PassListener<OnVehicleStagePassEvent>));
}

// A result of -1 means the name is not listed, which differs from 0, a listed device with no uses
// left.
int LevelController::GetUsesCount(std::string_view equipmentName) const {
  for (const auto& l : specialEquipmentUseLimits)
    if (l.equipmentName == equipmentName) return l.useCount;
  return -1;
}

// Starting at 2, a use of 1 leaves 1; unlisted names change nothing.
void LevelController::CountSpecialEquipmentUse(std::string_view equipmentName, int useAmount) {
  for (auto& l : specialEquipmentUseLimits)
    if (l.equipmentName == equipmentName) l.useCount -= useAmount;
}

void LevelController::Awake() { IStageControls::Register(&controls_); }

void LevelController::OnDestroy() {
  IStageControls::Unregister(&controls_);
  // Cleared only by the object it points to, so destroying an older controller leaves a newer
  // one's pointer intact.
  if (instance == this) instance = nullptr;
}
