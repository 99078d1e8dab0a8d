/*
 * Turns an authored pose into a live seating and reads a live seating back into a pose. Loading
 * places the skeleton relative to the vehicle, switches the ragdoll on, clears earlier connection
 * hinges and then hinges limbs to the bodies of named parts. Saving walks the hinges on the same
 * limbs and maps each back to a part, helped by the names madeJoints_ gathered during loading.
 * Both directions need stickman and target to be set; Awake can fill in only the stickman.
 */
#include "levels/vehicles/VehicleRider.h"

#include <algorithm>

#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "character/skeleton/SAController.h"
#include "core/util/HingeJointUtils.h"
#include "core/util/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "levels/vehicles/PVehicle.h"

TUMBLER_COMPONENT(VehicleRider);

namespace {
// Compares by pointer with the hinge each grab limb currently holds, so the answer changes as
// hands grab and let go.
bool IsGrabJoint(const SPController* p, const engine::HingeJoint* j) {
  if (!p) return false;
  for (const GrabLimb& g : p->grabLimbs)
    if (g.connectionHJ.get() == j) return true;
  return false;
}

const char* Word(bool b) { return b ? "True" : "False"; }
}  // namespace

void VehicleRider::Describe(engine::Fields<VehicleRider> f) {
  f("target", &VehicleRider::target)("stickman", &VehicleRider::stickman)("vehiclePosesSet",
                                                                          &VehicleRider::vehiclePosesSet)(
      "currentEditorVehicleID", &VehicleRider::currentEditorVehicleID)("currentEditorPoseID",
                                                                       &VehicleRider::currentEditorPoseID);
}

void VehicleRider::Awake() {
  if (!stickman) stickman = GetComponent<SController>();
}

// A matching set that lacks the pose doesn't end the search; later sets of the same vehicle are
// tried too. The result points into vehiclePosesSet, so don't keep it across a change to those
// vectors, such as SaveVehiclePose adding a pose.
const VehiclePose* VehicleRider::GetPose(const std::string& vehicleName, const std::string& poseName) const {
  for (const VehiclePoseSet& set : vehiclePosesSet) {
    if (set.vehicleName != vehicleName) continue;
    for (const VehiclePose& p : set.poses)
      if (p.poseName == poseName) return &p;
  }
  return nullptr;
}

bool VehicleRider::LoadVehiclePose(const std::string& vehicleName, const std::string& poseName) {
  const VehiclePose* pose = GetPose(vehicleName, poseName);
  if (!pose) {
    Log::Error("VehicleRider: no pose '" + poseName + "' for vehicle '" + vehicleName + "'");
    return false;
  }
  return LoadVehiclePose(pose);
}

SPhysicsLimb* VehicleRider::FindLimb(const std::string& limbName) const {
  SController* c = stickman.get();
  SPController* p = c ? c->physicsController.get() : nullptr;
  if (!p) return nullptr;
  for (auto& l : p->physicsLimbs)
    if (l && l->limbName == limbName) return l.get();
  return nullptr;
}

bool VehicleRider::LoadVehiclePose(const VehiclePose* pose) {
  SController* c = stickman.get();
  PVehicle* v = target.get();
  // Checked before anything is touched, so a refused call leaves the figure as it was. The message
  // names only the first thing missing, in the order pose, stickman, vehicle.
  if (!pose || !c || !v) {
    Log::Error(std::string("VehicleRider: can't seat the rider: no ") + (!pose ? "pose" : !c ? "stickman" : "vehicle"));
    return false;
  }
  SAController* a = c->animationController.get();
  // The skeleton is optional here: without it the placement is skipped, but the limbs are still
  // prepared and hinged.
  if (a) {
    if (a->anim) a->anim->set_enabled(false);
    a->rootTransform()->set_position(v->GetRootPosition() + pose->stickmanLocalPosition);
    a->currentAppliedPoseName = pose->stickmanPoseName;
    // SaveVehiclePose reads this index to recover the skeleton pose's name, so it has to follow
    // the pose applied.
    c->currentSAState = a->GetAStateID(pose->stickmanPoseName);
  }
  // A figure coming off a stage with its ragdoll switched off needs it live to sit.
  c->EnableSPhysicsObject(true);
  c->InitializeForVehicle(pose->stickmanPoseName);
  // Must come before the new hinges are made: it spares only a limb's own hinge and grabs, so
  // later it would remove the new ones as well.
  CleanConnectionJoints();
  // Seated at rest on the vehicle, drawn with the vehicle's interpolation.
  const engine::Rigidbody* body = v->mainBodyRB.get();
  if (SPController* p = c->physicsController.get())
    for (auto& l : p->physicsLimbs) {
      if (!l || !l->rb) continue;
      // Limbs take the main body's linear velocity so they start with no speed relative to it: a
      // body moving at (3, 0, 0) gives every limb (3, 0, 0). Without a main body they start at
      // zero.
      l->rb->set_velocity(body ? body->velocity() : engine::Vec3{});
      l->rb->set_angularVelocity({});
      if (body) l->rb->interpolation = body->interpolation;
    }
  // A bad entry costs only its own joint. With four connections and one unknown limb, the other
  // three are still tried and the call returns true.
  for (const JointConnection& jc : pose->jointConnections) {
    SPhysicsLimb* limb = FindLimb(jc.stickmanLimbName);
    const VehiclePart* part = v->GetPart(jc.vehiclePartName);
    engine::Rigidbody* partBody = part ? PVehicle::BodyOf(*part) : nullptr;
    if (!limb || !limb->rb) {
      Log::Error("VehicleRider: pose '" + pose->poseName + "' names unknown limb '" + jc.stickmanLimbName + "'");
      continue;
    }
    if (!partBody) {
      Log::Error("VehicleRider: pose '" + pose->poseName + "' names unknown vehicle part '" + jc.vehiclePartName + "'");
      continue;
    }
    HingeJointSettings s;
    // Copies just the authored base fields; the connected body belongs to this particular vehicle
    // and is filled in separately.
    static_cast<HingeJointFields&>(s) = jc.jointSettings;
    s.connectedBody = partBody;
    if (engine::HingeJoint* j = HingeJointUtils::GetJoint(limb->rb.get(), s))
      madeJoints_.push_back({engine::Ref<engine::HingeJoint>(j), jc.vehiclePartName});
  }
  return true;
}

void VehicleRider::CleanConnectionJoints() {
  SController* c = stickman.get();
  SPController* p = c ? c->physicsController.get() : nullptr;
  if (!p) return;
  for (auto& l : p->physicsLimbs) {
    if (!l) continue;
    for (engine::HingeJoint* j : l->GetComponents<engine::HingeJoint>()) {
      // Destruction is deferred, so a second call in the same frame can meet hinges already
      // condemned; they are passed over.
      if (j == l->hj.get() || IsGrabJoint(p, j) || j->pendingDestroy()) continue;
      // Out of the simulation now; the component goes at the end of the frame.
      j->set_enabled(false);
      engine::Object::Destroy(j);
    }
  }
  madeJoints_.clear();
}

const VehiclePart* VehicleRider::PartHeldBy(const SPhysicsLimb* limb, const engine::HingeJoint* j) const {
  PVehicle* v = target.get();
  if (!v || !j->connectedBody) return nullptr;
  // A remembered name the vehicle no longer has falls through to the searches below.
  for (const MadeJoint& m : madeJoints_)
    if (m.joint.get() == j)
      if (const VehiclePart* p = v->GetPart(m.partName)) return p;
  if (const VehiclePart* p = v->GetPart(j->connectedBody->gameObject())) return p;
  // The anchor is local to the limb, while parts are compared by world position.
  const engine::Vec3 at = limb->transform()->TransformPoint(j->anchor);
  const VehiclePart* best = nullptr;
  float bestDistance = 0;
  for (const VehiclePart& candidate : v->parts) {
    if (PVehicle::BodyOf(candidate) != j->connectedBody.get()) continue;
    const float d = engine::Vec3::Distance(candidate.part->transform()->position(), at);
    // The first candidate is taken whatever its distance, then only a strictly nearer one replaces
    // it: distances 0.8, 0.3, 0.3 select the second part.
    if (!best || d < bestDistance) best = &candidate, bestDistance = d;
  }
  return best;
}

std::vector<JointConnection> VehicleRider::GetJointConnections() const {
  std::vector<JointConnection> out;
  SController* c = stickman.get();
  SPController* p = c ? c->physicsController.get() : nullptr;
  PVehicle* v = target.get();
  if (!p || !v) return out;
  for (auto& l : p->physicsLimbs) {
    if (!l) continue;
    for (engine::HingeJoint* j : l->GetComponents<engine::HingeJoint>()) {
      if (j->pendingDestroy() || !j->connectedBody) continue;
      const VehiclePart* part = PartHeldBy(l.get(), j);
      // This also drops hinges from limb to limb, whose connected body matches no vehicle part.
      if (!part) continue;
      JointConnection jc;
      jc.stickmanLimbName = l->limbName;
      jc.vehiclePartName = part->name;
      jc.jointSettings = HingeJointUtils::GetSettings(j);
      out.push_back(std::move(jc));
    }
  }
  return out;
}

bool VehicleRider::SaveVehiclePose(int vehicleID, int poseID) {
  if (vehicleID < 0 || vehicleID >= static_cast<int>(vehiclePosesSet.size())) {
    Log::Error("VehicleRider.SaveVehiclePose: no pose set " + std::to_string(vehicleID));
    return false;
  }
  std::vector<VehiclePose>& poses = vehiclePosesSet[static_cast<size_t>(vehicleID)].poses;
  // An index equal to the size is allowed and appends: with three poses, 0 to 2 replace, 3 adds
  // and 4 is refused.
  if (poseID < 0 || poseID > static_cast<int>(poses.size())) {
    Log::Error("VehicleRider.SaveVehiclePose: no pose " + std::to_string(poseID));
    return false;
  }
  SController* c = stickman.get();
  SAController* a = c ? c->animationController.get() : nullptr;
  PVehicle* v = target.get();
  if (!a || !v) {
    Log::Error("VehicleRider.SaveVehiclePose: no stickman or no vehicle");
    return false;
  }
  VehiclePose pose;
  const int state = c->currentSAState;
  // With no valid state the skeleton pose name stays empty, and a pose without an authored name of
  // its own then stays unnamed too.
  if (state >= 0 && state < static_cast<int>(a->animationStates.size()))
    pose.stickmanPoseName = a->animationStates[static_cast<size_t>(state)].stateName;
  const size_t at = static_cast<size_t>(poseID);
  const std::string authored = at < poses.size() ? poses[at].poseName : std::string();
  // The placeholder name is never kept: the pose takes its skeleton pose's name.
  pose.poseName = authored.empty() || authored == defaultPoseName ? pose.stickmanPoseName : authored;
  // The inverse of the placement in LoadVehiclePose: a figure at (5, 2, 0) on a vehicle root at
  // (4, 1, 0) stores (1, 1, 0).
  pose.stickmanLocalPosition = a->rootTransform()->position() - v->GetRootPosition();
  pose.jointConnections = GetJointConnections();
  // The whole entry is replaced, joint list included, so the joints to be kept must exist on the
  // figure when saving.
  if (at < poses.size()) poses[at] = std::move(pose);
  else poses.push_back(std::move(pose));
  return true;
}

// Poses the skeleton only; no hinge is made or removed and the ragdoll isn't switched on here. The
// three words stand for stickman, vehicle and pose, True meaning missing: "False False True" says
// only the pose is absent.
std::string VehicleRider::LoadVehiclePosePreview(const VehiclePose* pose) {
  SController* c = stickman.get();
  PVehicle* v = target.get();
  const std::string line = std::string(Word(!c)) + " " + Word(!v) + " " + Word(!pose);
  Log::Info(line);
  if (!c || !v || !pose) return line;
  if (SAController* a = c->animationController.get()) {
    a->rootTransform()->set_position(v->GetRootPosition() + pose->stickmanLocalPosition);
    a->LoadAnimationState(a->GetState(pose->stickmanPoseName));
    a->currentAppliedPoseName = pose->stickmanPoseName;
    c->currentSAState = a->GetAStateID(pose->stickmanPoseName);
  }
  return line;
}
