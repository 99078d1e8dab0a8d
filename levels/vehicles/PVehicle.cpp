/*
 * Turns one input number into motion: SetMotionInput stores it and switches the body's constant
 * force, and FixedUpdate spins the wheels by it on each physics step. BodyOf and Bodies resolve
 * parts to rigidbodies, for jointing riders and for giving the whole vehicle one interpolation
 * mode.
 */
#include "levels/vehicles/PVehicle.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Rigidbody.h"
#include "levels/vehicles/VehicleWheel.h"

TUMBLER_COMPONENT(PVehicle);

void PVehicle::Describe(engine::Fields<PVehicle> f) {
  f("motionInput", &PVehicle::motionInput)("wheels", &PVehicle::wheels)("bodyConstantForce",
                                                                         &PVehicle::bodyConstantForce)(
      "cameraTrackTarget", &PVehicle::cameraTrackTarget)("arrowAnchor", &PVehicle::arrowAnchor)(
      "lineCrossCheck", &PVehicle::lineCrossCheck)("rootPositionHolder", &PVehicle::rootPositionHolder)(
      "mainBodyRB", &PVehicle::mainBodyRB)("dismountForce", &PVehicle::dismountForce)("parts", &PVehicle::parts);
}

void PVehicle::Awake() {
  if (!mainBodyRB) mainBodyRB = GetComponent<engine::Rigidbody>();
  // A template may leave the force switched on; the gas decides.
  if (bodyConstantForce) bodyConstantForce->set_enabled(motionInput != 0);
  // Riders copy the body's interpolation; every part of the vehicle draws with it too.
  if (engine::Rigidbody* body = mainBodyRB.get())
    for (engine::Rigidbody* rb : Bodies()) rb->interpolation = body->interpolation;
}

void PVehicle::SetMotionInput(float input) {
  motionInput = input;
  // A negative input switches the force on too; neither its size nor its direction is changed
  // here.
  if (bodyConstantForce) bodyConstantForce->set_enabled(input != 0);
}

void PVehicle::FixedUpdate() {
  // With no gas the wheels' spin is left alone, so they coast instead of being stopped.
  if (motionInput == 0) return;
  for (auto& w : wheels) {
    VehicleWheel* wheel = w.get();
    if (!wheel || !wheel->rb) continue;
    // Overwrites the spin instead of adding torque: an angularSpeed of -20 at input 0.5 gives -10
    // about z, and any x or y spin is zeroed.
    wheel->rb->set_angularVelocity({0, 0, wheel->angularSpeed * motionInput});
  }
}

engine::Vec3 PVehicle::GetRootPosition() const {
  return rootPositionHolder ? rootPositionHolder->position() : transform()->position();
}

const VehiclePart* PVehicle::GetPart(const engine::Object* partObject) const {
  // The null test matters because a part whose reference is empty would otherwise match a null
  // argument. The returned pointer points into `parts` and is valid only while that vector is
  // unchanged.
  for (const VehiclePart& p : parts)
    if (p.part.get() == partObject && partObject) return &p;
  return nullptr;
}

const VehiclePart* PVehicle::GetPart(const std::string& name) const {
  for (const VehiclePart& p : parts)
    if (p.name == name) return &p;
  return nullptr;
}

engine::Rigidbody* PVehicle::BodyOf(const VehiclePart& part) {
  engine::Object* o = part.part.get();
  if (!o) return nullptr;
  // The part's own body wins; a part without one, such as a handle fixed to the frame, uses the
  // nearest body above it.
  if (auto* rb = o->GetComponent<engine::Rigidbody>()) return rb;
  return o->GetComponentInParent<engine::Rigidbody>();
}

std::vector<engine::Rigidbody*> PVehicle::Bodies() const {
  std::vector<engine::Rigidbody*> out;
  auto add = [&out](engine::Rigidbody* rb) {
    // Parts may share a body through BodyOf, so each is listed once, in order of first appearance
    // with the main body leading.
    if (rb && std::find(out.begin(), out.end(), rb) == out.end()) out.push_back(rb);
  };
  add(mainBodyRB.get());
  for (auto& w : wheels)
    if (w) add(w->rb.get());
  for (const VehiclePart& p : parts) add(BodyOf(p));
  return out;
}
