/*
 * Switches a rod between kinematic and dynamic. Start saves its pose and holds it if waitForGrab
 * is set; a grab or a player touch frees it, and the restart event holds it again and puts it back
 * at the saved pose.
 */
#include "levels/props/Grab.h"

#include "core/events/EventManager.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "levels/events/OnInGameRestartEvent.h"
#include "levels/props/PropBodies.h"
#include "levels/stages/StageController.h"

TUMBLER_COMPONENT(Grab);
TUMBLER_OPERATIONS(Grab);

void Grab::Describe(engine::Fields<Grab> f) {
  f("rodRb", &Grab::rodRb)("rodCollider", &Grab::rodCollider)("waitForGrab", &Grab::waitForGrab)(
      "waitForPlayerTouch", &Grab::waitForPlayerTouch)("resetToStart", &Grab::resetToStart);
}

void Grab::Awake() {
  // Held weakly by the bus: gone with the scene.
  if (EventManager* bus = EventManager::instance())
    bus->AddListener(EventManager::EventDelegate<OnInGameRestartEvent>(this, &Grab::OnLevelRestart));
}

void Grab::Start() {
  if (!rodRb) return;
  // Saved before the rod can be freed, so a restart has the starting pose to return to.
  grabRodState = TransformState(rodRb->transform());
  rodRb->isKinematic = waitForGrab;
}

void Grab::SetRodDynamic() {
  if (rodRb) rodRb->isKinematic = false;
}

// A grab frees the rod whatever waitForPlayerTouch says.
void Grab::OnGrab(GrabLimb&, engine::Rigidbody*) { SetRodDynamic(); }

// Letting go changes nothing: the rod stays dynamic until a restart.
void Grab::OnUngrab(GrabLimb&) {}

void Grab::OnPlayerTouch() {
  if (waitForPlayerTouch) SetRodDynamic();
}

void Grab::OnLevelRestart(const OnInGameRestartEvent& e) {
  engine::LogInfo("e " + (e.initialStageController ? e.initialStageController->name() : std::string()));
  if (!resetToStart || !rodRb) return;
  // With waitForGrab off, the rod is put back but stays dynamic.
  rodRb->isKinematic = waitForGrab;
  PropBodies::PutBack(rodRb.get(), grabRodState);
}
