/*
 * Lifts and steers a parachute and stretches its ropes to fit. A timer that renews itself varies
 * upForce, which ApplyLift then applies at each point where a ray from below meets a canopy piece.
 * OnGrab and OnUngrab keep the list of holding hands, from which playerIsGrabed follows, and Steer
 * acts only while that flag is set. Forces are applied in FixedUpdate, while the ropes are redrawn
 * in Update.
 */
#include "levels/equipment/ParachuteController.h"

#include <algorithm>

#include "character/control/SController.h"
#include "character/ragdoll/GrabLimb.h"
#include "character/roles/SPlayer.h"
#include "character/seams/ILevelPlayer.h"
#include "core/routines/MCFuncExt.h"
#include "core/util/KarnwoodExtensions.h"
#include "core/util/Log.h"
#include "core/util/MRandom.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

TUMBLER_COMPONENT(ParachuteController);

void ParachuteController::Initialize() {
  grabedLimbs.clear();
  ScheduleLiftChange();
  DrawRopes();
}

// Each firing sets a new lift and books the next. With startUpForce 5 and a percent of 0.5 the
// lift varies between 2.5 and 7.5; until the first firing the authored upForce applies.
void ParachuteController::ScheduleLiftChange() {
  MCFuncExt::Wait(
      this,
      [this] {
        const float r = MRandom::Range(-maxUpForceMagnitudePercent, maxUpForceMagnitudePercent);
        // Computed from startUpForce rather than the current value, so the variations do not
        // drift.
        upForce = startUpForce + r * startUpForce;
        ScheduleLiftChange();
      },
      maxUpForceMagnitudeChangeTimer);
}

bool ParachuteController::IsPlayersHand(const engine::Ref<engine::Rigidbody>& hand) {
  engine::Rigidbody* b = hand.get();
  return b && KarnwoodExtensions::GetComponentInParentRecursively<SPlayer>(b->transform(), true);
}

void ParachuteController::OnGrab(GrabLimb& grabLimb, engine::Rigidbody*) {
  engine::Rigidbody* b = grabLimb.limb.get();
  if (!b) return;
  std::erase_if(grabedLimbs, [](const engine::Ref<engine::Rigidbody>& h) { return !h; });
  // A hand reported twice is stored once, so a single release removes it fully.
  if (std::none_of(grabedLimbs.begin(), grabedLimbs.end(), [b](const auto& h) { return h.get() == b; }))
    grabedLimbs.push_back(b);
  if (IsPlayersHand(grabLimb.limb)) playerIsGrabed = true;
}

void ParachuteController::OnUngrab(GrabLimb& grabLimb) {
  engine::Rigidbody* b = grabLimb.limb.get();
  std::erase_if(grabedLimbs, [b](const engine::Ref<engine::Rigidbody>& h) { return !h || h.get() == b; });
  // Recomputed from the remaining hands, so the player keeps steering after letting go with one
  // hand while the other still holds.
  playerIsGrabed = std::any_of(grabedLimbs.begin(), grabedLimbs.end(), IsPlayersHand);
}

void ParachuteController::DrawRopes() {
  engine::Transform* target = ropeTargetAnchor.get();
  if (!target) return;
  const size_t n = std::min(ropes.size(), ropeAnchors.size());
  for (size_t j = 0; j < n; ++j) {
    engine::Transform* rope = ropes[j].get();
    engine::Transform* from = ropeAnchors[j].get();
    if (!rope || !from) continue;
    const engine::Vec3 a = from->position();
    const engine::Vec3 d = target->position() - a;
    rope->set_position(a);
    // Coinciding ends give no direction to turn to, so the old rotation stays and the length
    // becomes zero.
    if (d.magnitude() > 1e-5f) rope->set_rotation(engine::Quat::FromToRotation(engine::Vec3::right(), d));
    engine::Vec3 s = rope->localScale();
    // The rope's local x axis carries its length, so a distance of 3 becomes an x scale of 3.
    s.x = d.magnitude();
    rope->set_localScale(s);
  }
}

void ParachuteController::ApplyLift() {
  engine::Transform* m = middle.get();
  if (!m) return;
  const engine::Vec3 base = m->position() + engine::Vec3{0, -10, 0};
  for (int i = 0; i < raysCount; ++i) {
    // Centres the row of rays on the middle: 20 rays give k from -10 to 9, which at a spacing of
    // 0.1 covers offsets from -1 to 0.9.
    const int k = i - raysCount / 2;
    const engine::Vec3 origin = base + engine::Vec3{static_cast<float>(k) * upForceCheckDst, 0, 0};
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, engine::Vec3::up(), hit, engine::Physics::Infinity, parachuteMask)) continue;
    engine::Rigidbody* body = hit.rigidbody;
    if (!body && hit.collider) body = hit.collider->gameObject()->GetComponentInParent<engine::Rigidbody>();
    if (!body) {
      // The mask should select canopy pieces only; anything else gets no lift.
      if (!warnedBodiless_) {
        warnedBodiless_ = true;
        Log::Warning("ParachuteController: the canopy mask meets a collider without a body; skipped");
      }
      continue;
    }
    // Each hit adds the full upForce, so total lift grows with the number of rays that meet the
    // canopy, and a piece met by several is pushed several times.
    body->AddForceAtPosition({0, upForce, 0}, hit.point);
  }
}

void ParachuteController::Steer() {
  if (!playerIsGrabed) return;
  SController* player = ILevelPlayer::controller();
  const int n = player ? player->torqueInput : 0;
  if (n == 0) return;
  const engine::Vec3 at = handle ? handle->position() : engine::Vec3{};
  const float f = static_cast<float>(n) * controllForce;
  for (auto& c : canvases)
    if (engine::Rigidbody* b = c.get()) {
      // The push at the handle's position can also turn the piece, while the second, twice as
      // strong, goes through its centre of mass. With a force of 20 each piece gets 60 sideways in
      // total.
      b->AddForceAtPosition({f, 0, 0}, at);
      b->AddForce({2 * f, 0, 0});
    }
}

void ParachuteController::FixedUpdate() {
  if (engine::Time::time() > upForceInfoUpdateRate) ApplyLift();
  Steer();
}
