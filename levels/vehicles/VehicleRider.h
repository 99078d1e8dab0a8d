#pragma once
// Seats a stickman on a vehicle: the figure takes an authored pose at the
// vehicle's rider anchor and its ragdoll limbs are hinged to named parts.
// Also the authoring side: read the joints back into a pose and preview one.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "levels/vehicles/JointConnection.h"
#include "levels/vehicles/VehiclePose.h"
#include "levels/vehicles/VehiclePoseSet.h"

namespace engine {
class HingeJoint;
}
class PVehicle;
struct VehiclePart;
class SController;
class SPhysicsLimb;

class VehicleRider : public engine::Component {
 public:
  static constexpr const char* defaultPoseName = "[NewVehiclePose]";

  engine::Ref<PVehicle> target;
  engine::Ref<SController> stickman;
  std::vector<VehiclePoseSet> vehiclePosesSet;
  int currentEditorVehicleID = 0;
  int currentEditorPoseID = 0;

  // First pose of that name over the sets of that vehicle, in order; null when none.
  const VehiclePose* GetPose(const std::string& vehicleName, const std::string& poseName) const;
  // False (logged) without a pose, a stickman or a vehicle; a limb or part
  // the pose names and the figure or vehicle lacks is logged and skipped.
  bool LoadVehiclePose(const VehiclePose* pose);
  bool LoadVehiclePose(const std::string& vehicleName, const std::string& poseName);
  // Every hinge on every ragdoll limb but the limb's own and a hand's grab.
  void CleanConnectionJoints();

  // ---- authoring ----
  std::vector<JointConnection> GetJointConnections() const;
  // False (logged) when the set or the index is out of range; an index one
  // past the end adds the pose.
  bool SaveVehiclePose(int vehicleID, int poseID);
  // Logs and returns whether the stickman, the vehicle and the pose are missing.
  std::string LoadVehiclePosePreview(const VehiclePose* pose);

  SPhysicsLimb* FindLimb(const std::string& limbName) const;

  void Awake() override;
  static void Describe(engine::Fields<VehicleRider> f);

 private:
  // Parts often share one body: each joint this rider made remembers its part's name.
  struct MadeJoint {
    engine::Ref<engine::HingeJoint> joint;
    std::string partName;
  };
  std::vector<MadeJoint> madeJoints_;
  // The part a hinge on `limb` holds: the one it was made for, else the part
  // that is the connected object, else the nearest part on the connected body.
  const VehiclePart* PartHeldBy(const SPhysicsLimb* limb, const engine::HingeJoint* j) const;
};
