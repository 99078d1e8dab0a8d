/*
 * Builds a vehicle and its seating from presets. EquipStickmanWithVehicle seats a rider the caller
 * owns, while SpawnVehicleComposition creates one rider per unit. Both begin with SpawnVehicle,
 * which destroys the previous composition first. currentCompositionObjects holds what this manager
 * created and must destroy, and currentVehicle is the vehicle that spawned riders are tied to.
 */
#include "levels/vehicles/VehicleManager.h"

#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "core/camera/CameraFollow.h"
#include "core/util/Log.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "levels/vehicles/PVehicle.h"
#include "levels/vehicles/VehicleRider.h"

TUMBLER_COMPONENT(VehicleManager);

void VehicleManager::Describe(engine::Fields<VehicleManager> f) {
  f("presets", &VehicleManager::presets)("stickmanTemplate", &VehicleManager::stickmanTemplate)(
      "currentVehicleCompositionID", &VehicleManager::currentVehicleCompositionID);
}

// With duplicate names the first preset wins. The pointer refers into `presets`, so it must not be
// kept across changes to that vector.
const VehiclePreset* VehicleManager::GetPreset(const std::string& vehicleName) const {
  for (const VehiclePreset& p : presets)
    if (p.vehicleName == vehicleName) return &p;
  return nullptr;
}

const VehicleComposition* VehicleManager::GetComposition(const std::string& vehicleName,
                                                         const std::string& compositionName) const {
  const VehiclePreset* p = GetPreset(vehicleName);
  // An unknown vehicle and an unknown composition both give null; callers that need to tell them
  // apart check the preset first.
  if (!p) return nullptr;
  for (const VehicleComposition& c : p->vehicleCompositions)
    if (c.compositionName == compositionName) return &c;
  return nullptr;
}

void VehicleManager::DeleteCurrentVehicleComposition() {
  // An object already destroyed elsewhere leaves an empty reference and is skipped.
  for (auto& o : currentCompositionObjects)
    if (engine::Object* obj = o.get()) engine::Object::Destroy(obj);
  currentCompositionObjects.clear();
  currentVehicle = nullptr;
}

void VehicleManager::ClearPlayerRiderJoints() {
  if (VehicleRider* r = playerRider.get()) r->CleanConnectionJoints();
}

// `preset` is written even on failure and may then be null, so callers test the returned vehicle
// before using it.
PVehicle* VehicleManager::SpawnVehicle(const VehicleSpawnArgs& args, const VehiclePreset*& preset) {
  // The old composition goes before the name is looked up, so an unknown name leaves no vehicle at
  // all.
  DeleteCurrentVehicleComposition();
  preset = GetPreset(args.vehicleName);
  if (!preset || !preset->vehicle) {
    Log::Error("VehicleManager: no vehicle preset '" + args.vehicleName + "'");
    return nullptr;
  }
  engine::Object* o = engine::Object::Instantiate(preset->vehicle.get(), args.spawnPosition, engine::Quat::identity());
  // The PVehicle may sit below the prefab's root. The root is what gets recorded for destruction,
  // so the whole hierarchy goes with it.
  PVehicle* v = o ? o->GetComponentInChildren<PVehicle>() : nullptr;
  if (!v) {
    Log::Error("VehicleManager: vehicle '" + args.vehicleName + "' has no PVehicle");
    // The new object is not in the list yet, so it has to be destroyed here or nothing would
    // remove it.
    if (o) engine::Object::Destroy(o);
    return nullptr;
  }
  currentVehicle = v;
  currentCompositionObjects.emplace_back(o);
  return v;
}

bool VehicleManager::EquipStickmanWithVehicle(const VehicleSpawnArgs& args, VehicleRider* rider) {
  const VehiclePreset* preset = nullptr;
  PVehicle* v = SpawnVehicle(args, preset);
  if (!v) return false;
  const VehicleComposition* comp = GetComposition(args.vehicleName, args.compositionName);
  // The vehicle is already recorded by now, so a failure from here on leaves it in place until the
  // next spawn or delete.
  if (!comp || comp->units.empty()) {
    Log::Error("VehicleManager: vehicle '" + args.vehicleName + "' has no composition '" + args.compositionName +
               "' with riders");
    return false;
  }
  if (!rider) {
    Log::Error("VehicleManager: no rider to seat");
    return false;
  }
  // The rider is the caller's: it is not one of the objects this manager destroys.
  rider->target = v;
  // Only the first unit's pose is used, that being the player's seat; the composition's other
  // units get no riders on this path.
  const bool seated = rider->LoadVehiclePose(preset->vehicleName, comp->units.front().poseName);
  if (CameraFollow::hasInstanceSafe() && v->cameraTrackTarget) CameraFollow::inst()->set_target(v->cameraTrackTarget.get());
  if (SController* c = rider->stickman.get()) {
    // Seated riders are shown as ragdolls, the reverse of a stage entry, which switches to the
    // animated figure.
    c->ShowSPhysicsObjectGraphics(true);
    c->ShowSAnimationObjectGraphics(false);
  }
  // Stored even when the pose failed to load, so ClearPlayerRiderJoints can still reach this
  // rider.
  playerRider = rider;
  return seated;
}

VehicleRider* VehicleManager::SpawnVehicleRiderUnit(const std::string& vehicleName, const std::string& poseName,
                                                    bool /*isDriver*/) {
  PVehicle* v = currentVehicle.get();
  if (!v || !stickmanTemplate) {
    Log::Error("VehicleManager: no vehicle or no stickman template for a rider");
    return nullptr;
  }
  engine::Object* o = engine::Object::Instantiate(stickmanTemplate.get(), v->GetRootPosition(), engine::Quat::identity());
  if (!o) return nullptr;
  // Recorded before the components are checked, so a figure from an unsuitable template is still
  // destroyed with the composition.
  currentCompositionObjects.emplace_back(o);
  VehicleRider* r = o->GetComponentInChildren<VehicleRider>();
  SController* c = o->GetComponentInChildren<SController>();
  if (!r || !c) {
    Log::Error("VehicleManager: the stickman template has no VehicleRider");
    return nullptr;
  }
  // A controller already set in the template is kept; the one found in the hierarchy only fills a
  // gap.
  if (!r->stickman) r->stickman = c;
  // A spawned rider starts as a figure of its own before it is seated.
  PInitSettings s = c->currentInitSettings;
  s.ownerType = StickmanOwnerType::Dummy;
  c->currentInitSettings = s;
  r->target = v;
  r->LoadVehiclePose(vehicleName, poseName);
  c->ShowSPhysicsObjectGraphics(true);
  c->ShowSAnimationObjectGraphics(false);
  return r;
}

bool VehicleManager::SpawnVehicleComposition(const VehicleSpawnArgs& args) {
  const VehiclePreset* preset = nullptr;
  if (!SpawnVehicle(args, preset)) return false;
  const VehicleComposition* comp = GetComposition(args.vehicleName, args.compositionName);
  if (!comp) {
    Log::Error("VehicleManager: vehicle '" + args.vehicleName + "' has no composition '" + args.compositionName + "'");
    return false;
  }
  bool all = true;
  for (const VehicleRiderUnit& u : comp->units) {
    VehicleRider* r = SpawnVehicleRiderUnit(preset->vehicleName, u.poseName, u.isDriver);
    // One failed rider does not stop the rest. With three units and the second failing, the first
    // and third are still seated and the result is false. A composition without units gives true,
    // whereas EquipStickmanWithVehicle refuses it.
    all = r != nullptr && all;
    // Each seat holds its rider with its own joint strength.
    if (SController* c = r ? r->stickman.get() : nullptr)
      if (c->physicsController) c->physicsController->SetJointParams(u.jointFrequency);
  }
  return all;
}

bool VehicleManager::SpawnNewVehicleComposition() {
  if (presets.empty()) {
    Log::Error("VehicleManager: no vehicle presets");
    return false;
  }
  // Advances before use and wraps: with three presets, 1 goes to 2 and 2 goes to 3, which becomes
  // 0. Starting from -1 gives the first preset, and a result still below zero also becomes 0.
  ++currentVehicleCompositionID;
  if (currentVehicleCompositionID >= static_cast<int>(presets.size()) || currentVehicleCompositionID < 0)
    currentVehicleCompositionID = 0;
  const VehiclePreset& p = presets[static_cast<size_t>(currentVehicleCompositionID)];
  VehicleSpawnArgs args;
  args.vehicleName = p.vehicleName;
  // Cycling goes through vehicles, not seatings: each preset is shown with its first composition.
  args.compositionName = p.vehicleCompositions.empty() ? std::string() : p.vehicleCompositions.front().compositionName;
  return SpawnVehicleComposition(args);
}
