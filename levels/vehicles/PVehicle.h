#pragma once
// A drivable vehicle: a body pushed by a constant force while the gas is on,
// wheels spun by the gas, the named parts riders hold and the points the
// vehicle stage reads (camera target, arrow anchor, end-line probe, rider anchor).
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "levels/vehicles/VehiclePart.h"

namespace engine {
class ConstantForce;
class Rigidbody;
class Transform;
}  // namespace engine
class VehicleWheel;

class PVehicle : public engine::Component {
 public:
  float motionInput = 0;
  std::vector<engine::Ref<VehicleWheel>> wheels;
  engine::Ref<engine::ConstantForce> bodyConstantForce;
  engine::Ref<engine::Transform> cameraTrackTarget;
  engine::Ref<engine::Transform> arrowAnchor;
  engine::Ref<engine::Transform> lineCrossCheck;
  engine::Ref<engine::Transform> rootPositionHolder;
  engine::Ref<engine::Rigidbody> mainBodyRB;
  float dismountForce = 1000;
  std::vector<VehiclePart> parts;

  // The constant force is on exactly while the input is not 0.
  void SetMotionInput(float input);
  // The rider anchor's position; the vehicle's own without one.
  engine::Vec3 GetRootPosition() const;
  // First part with that object or name; null when there is none.
  const VehiclePart* GetPart(const engine::Object* partObject) const;
  const VehiclePart* GetPart(const std::string& name) const;
  // The body riders are jointed to for a part: its own or its parent's.
  static engine::Rigidbody* BodyOf(const VehiclePart& part);
  // Every body of the vehicle: main body, wheels and parts.
  std::vector<engine::Rigidbody*> Bodies() const;

  void Awake() override;
  void FixedUpdate() override;
  static void Describe(engine::Fields<PVehicle> f);
};
