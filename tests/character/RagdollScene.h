/*
 * Fixture for ragdoll tests. Constructing Scene resets the clock and opens settings in a temporary
 * directory; Spawn then creates the stickman and stores its controllers, and Step advances the
 * world. Limb and Pos read through phys, so they need a Spawn that found an SPController.
 * WorstJointGap measures how far the joints have drifted apart at that moment.
 */
#pragma once
// A stickman from the full template in a small headless scene, stepped on
// the manual clock.
#include <string>

#include "character/ragdoll/PInitSettings.h"
#include "character/skeleton/SAController.h"
#include "character/skeleton/SActiveAnimation.h"
#include "character/skeleton/SALerp.h"
#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "support/TempDir.h"

namespace ragdoll_test {

// The box gets a collider but no Rigidbody here, and degrees turns it about the z axis, which
// makes slopes.
inline engine::Object* StaticBox(const std::string& name, engine::Vec3 centre, engine::Vec3 size,
                                 const char* layer = "ground", float degrees = 0) {
  engine::Object* o = engine::Object::Create(name);
  o->layer = engine::Layers::NameToLayer(layer);
  o->transform()->set_position(centre);
  o->transform()->set_rotation(engine::Quat::Euler(0, 0, degrees));
  o->AddComponent<engine::BoxCollider>()->size = size;
  return o;
}

struct Scene {
  // Members are destroyed in reverse order, so dir outlives both log and world.
  testing_support::TempDir dir{"tumbler-ragdoll"};
  engine::World world;
  engine::LogCapture log;
  engine::Object* root = nullptr;
  SController* sc = nullptr;
  SPController* phys = nullptr;
  SAController* anim = nullptr;

  Scene() {
    engine::Time::Reset();
    engine::Settings::Open(dir / "settings.db");
  }
  // The body runs before any member is destroyed, so the settings are closed while dir still
  // exists.
  ~Scene() { engine::Settings::Close(); }

  // Returns null when instantiation fails or the root has no SController. A second call overwrites
  // the stored pointers without destroying the earlier stickman.
  SController* Spawn(engine::Vec3 at = {0, 0, 0}, float turnY = 0) {
    root = engine::Object::Instantiate(engine::Resources::LoadTemplate("StickmanRagdoll"), at,
                                       engine::Quat::Euler(0, turnY, 0));
    if (!root) return nullptr;
    sc = root->GetComponent<SController>();
    phys = root->GetComponentInChildren<SPController>();
    anim = root->GetComponentInChildren<SAController>();
    return sc;
  }
  // The box is 1 high, so its centre sits half a unit below the surface: topY 2 puts the centre at
  // 1.5.
  engine::Object* Ground(float topY = 0) { return StaticBox("Ground", {0, topY - 0.5f, 0}, {60, 1, 2}); }

  // Frames of 1/50 s: one physics step each.
  void Step(int frames, float dt = 0.02f) {
    for (int i = 0; i < frames; ++i) world.Frame(dt);
  }
  // The limb stays owned by phys, and i must be a valid index into its list.
  SPhysicsLimb* Limb(int i) const { return phys->physicsLimbs[static_cast<size_t>(i)].get(); }
  engine::Vec3 Pos(int i) const { return Limb(i)->GetTransform()->position(); }
};

// The largest gap between a child limb's joint anchor and its parent's.
inline float WorstJointGap(const SPController* p) {
  float worst = 0;
  for (auto& l : p->physicsLimbs) {
    // Limbs without a joint or a connected body are skipped, so a result of 0 can also mean that
    // nothing was measured.
    if (!l || !l->hj || !l->hj->connectedBody) continue;
    // Each anchor is local to its own body, so both are brought into world space before they are
    // subtracted.
    engine::Vec3 a = l->GetTransform()->TransformPoint(l->hj->anchor);
    engine::Vec3 b = l->hj->connectedBody->transform()->TransformPoint(l->hj->connectedAnchor);
    worst = std::max(worst, (a - b).magnitude());
  }
  return worst;
}

// Fields not set here keep the defaults of PInitSettings.
inline PInitSettings Settings(StickmanOwnerType owner, SOrientation o = SOrientation::right, bool pose = true) {
  PInitSettings s;
  s.ownerType = owner;
  s.orientation = o;
  s.applyAnimationControllerPose = pose;
  return s;
}

}  // namespace ragdoll_test
