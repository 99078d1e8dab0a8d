#pragma once
// The level's vehicle catalogue and spawner: seats the player on a vehicle,
// or spawns a vehicle with a whole composition of new riders. It keeps only
// what it spawned, so re-seating the player never destroys the player.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "levels/vehicles/VehiclePreset.h"
#include "levels/vehicles/VehicleSpawnArgs.h"

class PVehicle;
class VehicleRider;

class VehicleManager : public engine::Component {
 public:
  std::vector<VehiclePreset> presets;
  engine::Ref<PVehicle> currentVehicle;
  engine::Ref<engine::Object> stickmanTemplate;
  engine::Ref<VehicleRider> playerRider;
  int currentVehicleCompositionID = 0;
  std::vector<engine::Ref<engine::Object>> currentCompositionObjects;

  // The vehicle of `args`, with `rider` seated in the first unit's pose.
  // False (logged) when the preset, composition or pose is missing; the
  // vehicle is still spawned when only the seating is.
  bool EquipStickmanWithVehicle(const VehicleSpawnArgs& args, VehicleRider* rider);
  // The vehicle with a new stickman for every unit of the composition.
  bool SpawnVehicleComposition(const VehicleSpawnArgs& args);
  // The next preset (wrapping) with its first composition, at the origin.
  bool SpawnNewVehicleComposition();
  // A new stickman riding the current vehicle in that pose; null when it can't.
  VehicleRider* SpawnVehicleRiderUnit(const std::string& vehicleName, const std::string& poseName, bool isDriver);
  void DeleteCurrentVehicleComposition();
  void ClearPlayerRiderJoints();
  // First preset of that name, first composition of that name in it; null when none.
  const VehiclePreset* GetPreset(const std::string& vehicleName) const;
  const VehicleComposition* GetComposition(const std::string& vehicleName, const std::string& compositionName) const;

  static void Describe(engine::Fields<VehicleManager> f);

 private:
  // Steps shared by both spawns: clears the old composition and spawns the vehicle.
  PVehicle* SpawnVehicle(const VehicleSpawnArgs& args, const VehiclePreset*& preset);
};
