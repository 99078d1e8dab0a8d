/*
 * Poses and animates the stickman's skeleton. Stored poses are found by name and written onto the
 * limbs as local z rotations, and the current rotations can be read back as a new pose. The Play
 * methods pair each animator clip with the IK setting it needs, and the static helpers turn a run
 * speed or jump angle into the animator's blend values. Initialize must run before
 * ShowAllGraphics, which works on the sprite list gathered there.
 */
#include "character/skeleton/SAController.h"

#include <cmath>

#include "character/outfit/OutfitItem.h"
#include "character/skeleton/SAIKController.h"
#include "character/skeleton/SAnimationCallbacks.h"
#include "character/skeleton/SAnimationLimb.h"
#include "character/skeleton/SUtils.h"
#include "core/util/Log.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/render/SpriteRenderer.h"

TUMBLER_COMPONENT(SAController);

void SAController::Describe(engine::Fields<SAController> f) {
  f("animationLimbs", &SAController::animationLimbs)("anim", &SAController::anim)(
      "animationStates", &SAController::animationStates)("ikController", &SAController::ikController)(
      "animationCallbacks", &SAController::animationCallbacks)(
      "animationObjectTransform", &SAController::animationObjectTransform)(
      "currentAppliedPoseName", &SAController::currentAppliedPoseName);
}

std::vector<ISLimb*> SAController::GetLimbs() const {
  std::vector<ISLimb*> out;
  out.reserve(animationLimbs.size());
  // Empty slots stay in as null, so indices match animationLimbs and callers must check each
  // entry.
  for (auto& l : animationLimbs) out.push_back(l.get());
  return out;
}

void SAController::Initialize() {
  allGraphics.clear();
  // Worn pieces show and hide through their own items, not as limb sprites.
  for (auto* sr : GetComponentsInChildren<engine::SpriteRenderer>(true))
    if (!sr->gameObject()->GetComponentInParent<OutfitItem>(true)) allGraphics.emplace_back(sr);
}

void SAController::LoadAnimationState(const SAState* s) {
  if (!s) {
    Log::Error("LoadAnimationState: no such pose");
    return;
  }
  // Caps how many pose entries are read, not which limbs they reach: limbs are matched by name
  // below, and entries past the skeleton's limb count are ignored.
  size_t count = std::min(s->limbs.size(), animationLimbs.size());
  for (size_t i = 0; i < count; ++i) {
    const SALimbState& ls = s->limbs[i];
    SAnimationLimb* limb = nullptr;
    for (auto& l : animationLimbs)
      if (l && l->limbName == ls.limbName) {
        limb = l.get();
        break;
      }
    if (!limb) {
      Log::Error("LoadAnimationState: pose '" + s->stateName + "' names unknown limb '" + ls.limbName + "'");
      // One unknown name costs only its own entry; the rest of the pose is still applied.
      continue;
    }
    limb->GetTransform()->set_localRotation(engine::Quat::AngleAxis(ls.rotation, engine::Vec3::forward()));
  }
}

// The pointer leads into animationStates, so it must not be kept across a change to that vector.
// An unknown name gives null, which LoadAnimationState reports and ignores.
const SAState* SAController::GetState(const std::string& stateName) const {
  int id = GetAStateID(stateName);
  return id >= 0 ? &animationStates[static_cast<size_t>(id)] : nullptr;
}

// With duplicate names the first pose wins.
int SAController::GetAStateID(const std::string& stateName) const {
  for (size_t i = 0; i < animationStates.size(); ++i)
    if (animationStates[i].stateName == stateName) return static_cast<int>(i);
  return -1;
}

SAState SAController::GetCurrentAnimationState() const {
  SAState s;
  s.stateName = "NewState";
  s.orientation = SOrientation::right;
  for (auto& l : animationLimbs) {
    if (!l) continue;
    // Reads the same z angle, in degrees, that LoadAnimationState writes, so the result can be
    // loaded back.
    s.limbs.push_back({l->limbName, l->GetTransform()->localEulerAngles().z});
  }
  return s;
}

void SAController::ShowAllGraphics(bool show) {
  OutfitItem::ShowSkeletonGraphics(allGraphics, currentModelEquipedItems, show);
}

void SAController::EnableAnimator() {
  if (anim && !anim->enabled()) anim->set_enabled(true);
}

// Stunts run with the IK off, so the clip alone moves the limbs. This overload switches at once;
// the one with a duration blends over from the current clip.
void SAController::PlayStunt(const std::string& stuntName) {
  EnableAnimator();
  if (ikController) ikController->ActivateIK(false, SOrientation::none);
  if (anim) anim->Play(stuntName);
}

void SAController::PlayStunt(const std::string& stuntName, float transitionDuration) {
  EnableAnimator();
  if (ikController) ikController->ActivateIK(false, SOrientation::none);
  if (anim) anim->CrossFade(stuntName, transitionDuration);
}

void SAController::PlayRunIdleAnimation() {
  if (ikController) ikController->ActivateIK(true, SOrientation::right);
  if (anim) anim->Play(kStandingIdle);
  EnableAnimator();
}

void SAController::PlayJumpIdleAnimation() { PlayRunIdleAnimation(); }

float SAController::RunSpeedFor(float speedPercent) {
  float p = std::isfinite(speedPercent) ? std::clamp(speedPercent, 0.0f, 1.0f) : 0.0f;
  return SUtils::minRunSpeed + p * (SUtils::maxRunSpeed - SUtils::minRunSpeed);
}

// Leaves the IK and the animator's enabled flag as they are, unlike the other Play methods.
void SAController::PlayRunAnimation(float speedPercent) {
  if (!anim) return;
  anim->SetFloat(kRunSpeed, RunSpeedFor(speedPercent));
  anim->CrossFade(kRun, 0.5f);
}

void SAController::PlayLadderClimbAnimation() {
  if (ikController) ikController->ActivateIK(true, SOrientation::right);
  EnableAnimator();
  if (!anim) return;
  // The climb blends in at speed 0, so the clip holds still until the parameter is raised.
  anim->SetFloat(kLadderClimbSpeed, 0);
  anim->CrossFade(kClimbLadder, 0.5f);
}

float SAController::JumpDirectionFor(float localJumpAngle) {
  // Wrapped to [0, 360) first, so -10 and 350 are the same take-off.
  float a = std::isfinite(localJumpAngle) ? std::fmod(localJumpAngle, 360.0f) : 0.0f;
  if (a < 0) a += 360.0f;
  // Adding 360 to a tiny negative angle can round to exactly 360, which has to count as 0.
  if (a >= 360.0f) a = 0;
  float v;
  if (a > 180) {
    float d = 360 - a;
    v = d < 0 ? 0 : std::min(d, 30.0f);
  } else {
    // From 0 to 180 degrees the angle is capped at 90 and shifted by 30: 0 gives 1 - 30/120 =
    // 0.75, 45 gives 0.375, and 90 or more gives 0.
    v = std::min(a, 90.0f) + 30;
  }
  return 1 - v / 120;
}

void SAController::PlayJumpAnimation(float localJumpAngle) {
  if (ikController) ikController->ActivateIK(true, SOrientation::right);
  EnableAnimator();
  if (!anim) return;
  anim->SetFloat(kJumpDirection, JumpDirectionFor(localJumpAngle));
  anim->CrossFade(kJumpBlend, 0.5f);
}
