/*
 * Shoots a rope from the player's hands at the level, keeps it wrapped around obstacles and lets
 * it go. CreateRope casts a ray, spawns a handle and a base anchor, hinges them together and welds
 * the handle to the forearm. From then on FixedUpdate adds or drops bend anchors and
 * ChangeHookLength reels, both working on the last entry of anchors, which hookConnection ties to
 * the handle. The base is entry 0 and stays there while the rope exists. Each release ends in
 * UngrabHook, which leaves the handle body and the anchors for the next CreateRope to clear.
 */
#include "levels/equipment/HookController.h"

#include <cmath>

#include "character/ragdoll/PUtils.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "character/seams/IInGameCanvas.h"
#include "core/camera/CameraFollow.h"
#include "core/camera/SlowmotionManager.h"
#include "core/events/EventManager.h"
#include "core/util/GizmosHelper.h"
#include "core/util/HingeJointUtils.h"
#include "core/util/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "levels/events/OnInGameRestartEvent.h"
#include "levels/transitions/GrabListener.h"

TUMBLER_COMPONENT(HookController);

namespace {
// Degrees from a to b about z, counter-clockwise positive; 0 for a (near) zero vector.
float SignedAngleZ(const engine::Vec3& a, const engine::Vec3& b) {
  if (a.xy().magnitude() <= 1e-5f || b.xy().magnitude() <= 1e-5f) return 0;
  return engine::Vec2::SignedAngle(a.xy(), b.xy());
}
// A zero angle counts as counter-clockwise, so an unmoved rope or a zero vector gives 1 and the
// result is never 0.
int Side(const engine::Vec3& a, const engine::Vec3& b) { return SignedAngleZ(a, b) >= 0 ? 1 : -1; }
engine::Vec3 SafeNormalized(const engine::Vec3& v) { return v.magnitude() <= 1e-5f ? engine::Vec3{} : v / v.magnitude(); }

void DestroyJointNow(engine::Joint* j) {
  if (!j) return;
  // Disabled first, so the joint stops acting even if Destroy removes it only later.
  j->set_enabled(false);
  engine::Object::Destroy(j);
}

void DestroyAnchorObject(const HookRopeAnchor& a) {
  if (engine::Transform* t = a.t.get()) {
    t->gameObject()->SetActive(false);
    engine::Object::Destroy(t->gameObject());
  }
}

engine::Rigidbody* LimbBody(SPController* p, const char* name) {
  if (!p) return nullptr;
  for (auto& l : p->physicsLimbs)
    if (l && l->limbName == name) return l->rb.get();
  return nullptr;
}

void Gizmo(engine::Vec3 a, engine::Vec3 b, engine::Color c, const char* name) {
  if (GizmosHelper* g = GizmosHelper::InstanceIfExist()) g->DrawLine(a, b, c, name);
}
}  // namespace

void HookController::Awake() {
  anchors.clear();
  // The bus holds a delegate to this object, so OnDestroy has to remove one built from the same
  // object and method.
  if (EventManager* bus = EventManager::InstanceIfExist())
    bus->AddListener(EventManager::EventDelegate<OnInGameRestartEvent>(this, &HookController::OnInGameRestart));
}

void HookController::OnDestroy() {
  if (GrabListener* g = subscribed_.get()) g->OnUngrabEvent.Remove(ungrabHandler_);
  subscribed_.reset();
  if (EventManager* bus = EventManager::InstanceIfExist())
    bus->RemoveListener(EventManager::EventDelegate<OnInGameRestartEvent>(this, &HookController::OnInGameRestart));
}

// Adds the up vectors of three spine bodies and normalises the result. Two at (0, 1, 0) and one at
// (1, 0, 0) give about (0.45, 0.89, 0). A missing body adds nothing; with none left the zero
// vector comes back, which CreateRope refuses.
engine::Vec3 HookController::GetRopeLaunchDirection() const {
  engine::Vec3 sum;
  SPController* r = p.get();
  if (!r) return sum;
  for (const char* name : {"spine0", "spine1", "spine2"})
    if (engine::Rigidbody* b = LimbBody(r, name)) sum = sum + b->transform()->up();
  engine::Vec3 d = SafeNormalized(sum / 3.0f);
  return d;
}

engine::Vec3 HookController::GetHandsMiddlePosition() const {
  engine::Vec3 sum;
  SPController* r = p.get();
  if (!r) return sum;
  for (auto& h : r->grabLimbs)
    if ((h.limbName == "rarm2" || h.limbName == "larm2") && h.grabPoint) sum = sum + h.grabPoint->position();
  return sum / 2.0f;
}

// Everything that can refuse the shot is tested before the old rope is touched, so a false result
// leaves the previous handle and anchors as they were. The ray uses ropeBendMask, so the rope
// attaches to the same layers it bends around.
bool HookController::CreateRope() {
  if (isActive) return false;
  const engine::Vec3 origin = GetHandsMiddlePosition();
  const engine::Vec3 direction = GetRopeLaunchDirection();
  Gizmo(origin, origin + direction * 2.0f, engine::Color::yellow(), "average");
  // No direction to shoot along: nothing fires.
  if (direction.magnitude() <= 1e-5f) return false;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(origin, direction, hit, maxRopeDistance, ropeBendMask,
                                engine::QueryTriggerInteraction::Ignore))
    return false;
  Gizmo(origin, hit.point, engine::Color::red(), "raycast");
  if (!hookHandleTemplate || !baseRopeAnchorTemplate) return false;

  // A released rope still has its handle, anchors and ungrab handler. They must go before the
  // fields below are overwritten, as those fields are the only hold on them.
  if (engine::LineRenderer* l = line.get()) l->set_positionCount(0);
  if (engine::Rigidbody* old = hookHandle.get()) engine::Object::Destroy(old->gameObject());
  for (auto& a : anchors) DestroyAnchorObject(a);
  anchors.clear();
  if (GrabListener* g = subscribed_.get()) g->OnUngrabEvent.Remove(ungrabHandler_);
  subscribed_.reset();
  isActive = true;
  grabActived = false;

  engine::Object* handle = engine::Object::Instantiate(hookHandleTemplate.get(), origin,
                                                       engine::Quat::FromToRotation(engine::Vec3::right(), direction));
  hookHandle = handle ? handle->GetComponentInChildren<engine::Rigidbody>() : nullptr;
  hookGrabListener = handle ? handle->GetComponentInChildren<GrabListener>() : nullptr;
  hookHandleRopeAnchor = handle && handle->transform()->childCount() > 0 ? handle->transform()->GetChild(0) : nullptr;
  if (!hookHandleRopeAnchor && handle) hookHandleRopeAnchor = handle->transform();
  if (GrabListener* g = hookGrabListener.get()) {
    // The handler captures a Ref instead of the bare pointer, so an event raised after this
    // controller is gone does nothing.
    engine::Ref<HookController> self = this;
    ungrabHandler_ = g->OnUngrabEvent.Add([self](GrabLimb*) {
      if (HookController* me = self.get()) me->OnUngrab();
    });
    subscribed_ = g;
  }

  // Lifts the anchor off the surface by the rope's radius: a ceiling hit at (0, 5, 0) with normal
  // (0, -1, 0) and radius 0.1 puts it at (0, 4.9, 0).
  const engine::Vec3 at = hit.point + hit.normal * ropeRadius;
  engine::Object* base = engine::Object::Instantiate(baseRopeAnchorTemplate.get(), at,
                                                     engine::Quat::FromToRotation(engine::Vec3::right(), -hit.normal));
  HookRopeAnchor first;
  first.t = base ? base->transform() : nullptr;
  first.rb = base ? base->GetComponentInChildren<engine::Rigidbody>() : nullptr;
  first.bendDirection = 0;
  anchors.push_back(first);

  // This first joint sits on the base body with the handle connected to it. Relink builds later
  // ones the other way round, on the handle.
  if (engine::Rigidbody* baseBody = first.rb.get(); baseBody && hookHandle) {
    HingeJointSettings s = hjs;
    s.connectedBody = hookHandle;
    hookConnection = HingeJointUtils::GetJoint(baseBody, s);
  }
  // Records whether a weld was ever made, so that Update can tell a broken weld from a rope that
  // never had one.
  welded_ = false;
  if (engine::Rigidbody* forearm = LimbBody(p.get(), "rarm2"); forearm && handle) {
    auto* weld = handle->AddComponent<engine::FixedJoint>();
    weld->connectedBody = forearm;
    weld->enablePreprocessing = false;
    weld->breakForce = hookGrabJointBreakForce;
    cachedFixedJoint = weld;
    welded_ = true;
  }

  if (CameraFollow::hasInstanceSafe() && first.t) {
    TempFollowSettings f;
    f.delayBeforeFollow = 0;
    f.target = first.t;
    f.inTransitionTime = 0.3f;
    f.followTime = 0.75f;
    f.outTransitionTime = 1;
    f.targetCamSize = 6;
    f.offset = {0, 0, -10};
    f.useTimeDelta = false;
    CameraFollow::inst()->TempFollow(f);
  }
  if (SlowmotionManager* slow = SlowmotionManager::instance())
    slow->CreateSlowmotion(SlowmotionManager::SlowmotionParams(0.1f, 0.5f, 1.5f, 0.5f, nullptr));
  return true;
}

bool HookController::HandHoldsHandle() const {
  const GrabListener* g = hookGrabListener.get();
  return g && g->isGrabed;
}

void HookController::Update() {
  if (!hookHandle) return;
  // Stays set once a hand has held the handle, until a release or a new rope clears it.
  if (isActive && HandHoldsHandle()) grabActived = true;
  // The weld went while no hand holds the handle: nothing keeps the rope, so it lets go.
  if (isActive && welded_ && !cachedFixedJoint && !HandHoldsHandle()) UngrabHook();
  DrawRope();
}

void HookController::DrawRope() {
  engine::LineRenderer* l = line.get();
  if (!l || anchors.empty()) return;
  // One point per anchor from the base outwards, plus the handle's end: three anchors give four
  // points, with the end at index 3.
  l->set_positionCount(static_cast<int>(anchors.size()) + 1);
  int i = 0;
  for (auto& a : anchors) l->SetPosition(i++, a.t ? a.t->position() : engine::Vec3{});
  if (engine::Transform* end = hookHandleRopeAnchor.get()) l->SetPosition(i, end->position());
}

void HookController::FixedUpdate() {
  if (hookHandle) CheckBending();
}

// Replaces the joint with one between the handle and the last anchor. The joint's anchor is that
// anchor's position in the handle's own space, so the handle keeps its present distance and is not
// pulled. Call it after each change at the end of the list.
void HookController::Relink() {
  engine::Rigidbody* handle = hookHandle.get();
  if (!handle || anchors.empty()) return;
  DestroyJointNow(hookConnection.get());
  hookConnection.reset();
  const HookRopeAnchor& last = anchors.back();
  HingeJointSettings s = hjs;
  s.anchor = handle->transform()->InverseTransformPoint(last.t ? last.t->position() : engine::Vec3{});
  s.autoConfigureConnectedAnchor = true;
  s.connectedBody = last.rb;
  hookConnection = HingeJointUtils::GetJoint(handle, s);
}

// Needs at least two anchors: the base must not be dropped, and an empty list has no last entry.
void HookController::DropLastAnchor() {
  DestroyAnchorObject(anchors.back());
  anchors.pop_back();
  Relink();
}

// Works on the straight piece from the last anchor P to the handle H: it first sees whether the
// last bend has come undone, then looks for an obstacle on the line. A call drops or adds at most
// one anchor. The motion direction is 1 when the piece has turned counter-clockwise since the
// stored direction, otherwise -1.
void HookController::CheckBending() {
  if (anchors.empty() || !anchors.back().t || !hookHandle) return;
  const engine::Vec3 P = anchors.back().t->position();
  const engine::Vec3 H = hookHandle->position();
  const engine::Vec3 d = H - P;
  ropeMotionDirection = Side(lastRopeDirection, d);
  const float L = d.magnitude();
  float h = L - grabNonBendingZone;

  // A bend is undone once the handle swings back past the line through the previous anchor and P.
  // With the previous anchor at (0, 5), P at (0, 0) and bend direction 1, a handle at (1, -5)
  // gives k = 1 and the bend stays; at (-1, -5) k is -1 and it is dropped.
  if (anchors.size() >= 2 && ropeMotionDirection != anchors.back().bendDirection) {
    const HookRopeAnchor& prev = anchors[anchors.size() - 2];
    const engine::Vec3 prevPos = prev.t ? prev.t->position() : P;
    const int k = Side(d, prevPos - P);
    if (anchors.back().bendDirection == -k) {
      DropLastAnchor();
      return;
    }
  }

  const engine::Vec3 u = L <= 1e-5f ? engine::Vec3{} : d / L;
  // Probes from near the handle back towards P, so the obstacle closest to the handle is met
  // first. With P at the origin, H at (3, -4) and a non-bending zone of 1, the first probe is 4
  // units out, at (2.4, -3.2). sphereCheckFrequency must be positive for the loop to advance.
  for (; h > ropeRadius; h -= sphereCheckFrequency) {
    const engine::Vec3 S = P + u * h;
    if (!engine::Physics::CheckSphere(S, ropeRadius, ropeBendMask, engine::QueryTriggerInteraction::Ignore)) continue;
    auto hits = engine::Physics::OverlapSphere(S, ropeRadius, ropeBendMask, engine::QueryTriggerInteraction::Ignore);
    if (hits.empty()) continue;
    const engine::Vec2 c2 = PUtils::GetClosestColliderPoint(hits, S.xy());
    const engine::Vec3 C{c2.x, c2.y, 0};
    // The touched point must lie on the side the rope is turning towards, or the rope is moving
    // away from it. The minimum distance keeps a new anchor from piling up on the last one.
    if (Side(d, C - P) != ropeMotionDirection || (S - P).magnitude() < minAnchorsDst) continue;
    if (!ropeAnchorTemplate) break;
    engine::Object* o = engine::Object::Instantiate(ropeAnchorTemplate.get(), S,
                                                    engine::Quat::FromToRotation(engine::Vec3::up(), u));
    if (!o) break;
    HookRopeAnchor a;
    a.t = o->transform();
    a.rb = o->GetComponentInChildren<engine::Rigidbody>();
    // The turning direction is stored with the anchor, because the test for undoing the bend
    // compares against it.
    a.bendDirection = ropeMotionDirection;
    anchors.push_back(a);
    Relink();
    Gizmo(P, S, engine::Color::green(), "lastBendedLine");
    break;
  }
  lastRopeDirection = d;
}

// Direction -1 shortens the rope and 1 lengthens it. Both lengths are measured anew on each call:
// anchor gaps of 2 and 3 with a last piece of 1.5 make a total of 6.5.
void HookController::ChangeHookLength(int direction) {
  engine::HingeJoint* j = hookConnection.get();
  if (!j || anchors.empty() || !hookHandleRopeAnchor) return;
  const engine::Vec3 end = hookHandleRopeAnchor->position();
  auto pos = [](const HookRopeAnchor& a) { return a.t ? a.t->position() : engine::Vec3{}; };
  toAnchorLength = (end - pos(anchors.back())).magnitude();
  totalRopeLength = toAnchorLength;
  for (size_t i = 1; i < anchors.size(); ++i) totalRopeLength += (pos(anchors[i]) - pos(anchors[i - 1])).magnitude();

  // Shortening stops at the minimum piece length. With a minimum of 0.5 and a last piece of 0.4,
  // direction -1 does not reel but drops the last bend, so that later calls can shorten the joined
  // piece. The base is kept.
  const bool reel = (direction == -1 && toAnchorLength > minRopePieceLength) ||
                    (direction == 1 && toAnchorLength <= minRopePieceLength) ||
                    (direction == 1 && totalRopeLength < maxRopeDistance);
  if (reel) {
    j->autoConfigureConnectedAnchor = false;
    // At speed 2 and a frame of 0.02 seconds, direction -1 gives a step of -0.04, which turns an
    // anchor offset of length 3 into 2.96.
    const float step = lengthChangeSpeed * engine::Time::deltaTime() * static_cast<float>(direction);
    // The length lies in whichever anchor point is away from its body's origin. When the joint's
    // own anchor is at the origin, the connected one is moved; a zero vector has no direction to
    // move along and is left alone.
    if (anchors.size() == 1 && j->anchor.magnitude() < 0.001f) {
      if (j->connectedAnchor.magnitude() > 0) j->connectedAnchor = j->connectedAnchor + j->connectedAnchor.normalized() * step;
    } else if (j->anchor.magnitude() > 0) {
      j->anchor = j->anchor + j->anchor.normalized() * step;
    }
    return;
  }
  if (anchors.size() >= 2) DropLastAnchor();
}

// Removes the weld, sprites and colliders but not the handle's body, its hinge or the anchors, so
// the loose rope goes on hanging, bending and being drawn.
void HookController::UngrabHook() {
  Log::Info("UngrabHook");
  // Cleared before anything is destroyed, so an ungrab event raised along the way finds the rope
  // inactive and does not come back in here.
  isActive = false;
  grabActived = false;
  welded_ = false;
  if (engine::FixedJoint* w = cachedFixedJoint.get()) DestroyJointNow(w);
  cachedFixedJoint.reset();
  if (engine::Rigidbody* h = hookHandle.get()) {
    engine::Object* root = h->gameObject();
    for (auto* s : root->GetComponentsInChildren<engine::SpriteRenderer>(true)) engine::Object::Destroy(s);
    for (auto* c : root->GetComponentsInChildren<engine::Collider>(true)) {
      c->set_enabled(false);
      engine::Object::Destroy(c);
    }
  }
  IInGameCanvas::current()->ActivateHook(false);
}

void HookController::OnUngrab() {
  if (isActive) UngrabHook();
}

// Keeps the rope while a hand still holds the handle, a test that OnUngrab does not make.
void HookController::OnPlayerUngrab() {
  if (isActive && !HandHoldsHandle()) UngrabHook();
}

void HookController::OnInGameRestart(const OnInGameRestartEvent&) {
  if (isActive) UngrabHook();
}
