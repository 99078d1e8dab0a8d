/*
 * Moves a walker along a chain of anchors by tying its joints to one anchor at a time. Rebuild
 * reads the anchors from the holder's children, places the walker and the grab body near the first
 * one and lays out the connection pieces; Awake and a level restart both use it. Update watches
 * for the walker nearing the next anchor and switches over: ConnectWalker reties the joints, then
 * PutWalkerOn redirects the motion. currentWalkerConnection is the index of the current anchor and
 * is changed before the joints are retied.
 */
#include "levels/ziplines/Zipline.h"

#include <algorithm>
#include <cmath>

#include "core/events/EventManager.h"
#include "core/routines/MCFuncExt.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Physics.h"
#include "levels/events/OnInGameRestartEvent.h"

using Karnwood::Map::Zipline;
using engine::Quat;
using engine::Vec3;

TUMBLER_COMPONENT(Zipline);

namespace Karnwood::Map {

namespace {
// The rotation that turns the x axis from `from` towards `to` in the plane.
Quat TowardsInPlane(Vec3 from, Vec3 to) {
  Vec3 d = to - from;
  // atan2 covers every quadrant: from (0, 0) to (-1, 1) is 135 degrees.
  float degrees = std::atan2(d.y, d.x) * 180.0f / 3.14159265f;
  return Quat::Euler(0, 0, degrees);
}
}  // namespace

void Zipline::Awake() {
  Rebuild();
  // Comes after Rebuild, which fills the anchors list and its colliders.
  if (engine::Collider* handle = ziplineGrab ? ziplineGrab->gameObject()->GetComponent<engine::Collider>() : nullptr)
    for (auto& a : anchors)
      if (a.col) engine::Physics::IgnoreCollision(handle, a.col.get());
  EventManager::instance()->AddListener(EventManager::EventDelegate<OnInGameRestartEvent>(this, &Zipline::OnLevelRestart));
}

void Zipline::Update() {
  const float now = engine::Time::time();
  if (now - lastUpdateTime < updateRate) return;
  lastUpdateTime = now;
  const int k = currentWalkerConnection;
  // On the last anchor there is no next one, so the checks end there.
  if (!ziplineWalkerT || k < 0 || k + 1 >= static_cast<int>(anchors.size())) return;
  const ZiplineAnchor& current = anchors[static_cast<size_t>(k)];
  const ZiplineAnchor& next = anchors[static_cast<size_t>(k + 1)];
  if (!current.t || !next.t) return;
  Vec3 w = ziplineWalkerT->position();
  float d = (next.t->position() - w).sqrMagnitude();
  bool inZone = (current.t->position() - w).magnitude() < ziplineSwitchDstThreshold;
  if (!inZone && std::sqrt(d) < ziplineSwitchDstThreshold) {
    if (!leftSwitchZone) SwitchToNextAnchor();
    inZone = true;
  }
  // True when this check found the walker near either anchor. A switch needs the previous check to
  // have left it false, so lingering in a zone does not switch again.
  leftSwitchZone = inZone;
  lastWalkerSqrDistance = d;
}

void Zipline::ConnectWalker(int k) {
  ZiplineAnchor& a = anchors[static_cast<size_t>(k)];
  // The last anchor, or one with a missing transform, gets length 0; anchors at (0, 0) and (3, 4)
  // give 5.
  float segment = a.isLast || a.next < 0 || !anchors[static_cast<size_t>(a.next)].t || !a.t
                      ? 0
                      : (anchors[static_cast<size_t>(a.next)].t->position() - a.t->position()).magnitude();
  if (!ziplineWalker) return;
  for (auto* j : ziplineWalker->gameObject()->GetComponents<engine::ConfigurableJoint>()) {
    j->connectedBody = a.rb;
    // Hung from the anchor itself and held within its segment, so the walker
    // stops at the next anchor instead of running past it between updates.
    j->autoConfigureConnectedAnchor = false;
    j->connectedAnchor = {};
    j->linearLimit.limit = segment;
  }
}

void Zipline::PutWalkerOn(int k, Vec3 heading) {
  const ZiplineAnchor& a = anchors[static_cast<size_t>(k)];
  if (ziplineWalker && a.t) {
    engine::Rigidbody* rb = ziplineWalker.get();
    // Read before the move: the walker keeps its speed but takes the new heading, so 6 units a
    // second stay 6 around a corner.
    float speed = rb->velocity().magnitude();
    rb->transform()->SetPositionAndRotation(a.t->position(), a.nextAnchorRotation);
    rb->set_velocity(heading * speed);
  }
  colliderRoutines_.push_back(MCFuncExt::Wait(this, [this] {
    // The index is read when the routine runs, so after two quick switches it is the newer
    // anchor's collider that is enabled.
    auto i = static_cast<size_t>(currentWalkerConnection);
    if (i < anchors.size() && anchors[i].col) anchors[i].col->set_enabled(true);
  }, 0.5f));
}

void Zipline::SwitchToNextAnchor() {
  const int k = currentWalkerConnection + 1;
  if (k <= 0 || k >= static_cast<int>(anchors.size())) return;
  currentWalkerConnection = k;
  ZiplineAnchor& a = anchors[static_cast<size_t>(k)];
  // The anchor takes the arriving segment's rotation while the joints are tied, then its own.
  // PutWalkerOn gives the walker that same rotation, so the two end aligned.
  if (a.t) a.t->set_rotation(anchors[static_cast<size_t>(k - 1)].nextAnchorRotation);
  ConnectWalker(k);
  if (a.t) a.t->set_rotation(a.nextAnchorRotation);
  PutWalkerOn(k, a.nextAnchorRotation * Vec3::right());
}

void Zipline::SwitchToPreviousAnchor() {
  const int k = currentWalkerConnection - 1;
  if (k < 0 || k + 1 >= static_cast<int>(anchors.size())) return;
  const ZiplineAnchor& leaving = anchors[static_cast<size_t>(k + 1)];
  currentWalkerConnection = k;
  ConnectWalker(k);
  PutWalkerOn(k, leaving.nextAnchorRotation * Vec3::left());
}

// Frees the bodies that Rebuild leaves kinematic under activateOnGrab.
void Zipline::OnGrab(GrabLimb&, engine::Rigidbody*) {
  if (ziplineWalker) ziplineWalker->isKinematic = false;
  if (ziplineGrab) ziplineGrab->isKinematic = false;
}

void Zipline::OnLevelRestart(const OnInGameRestartEvent&) {
  if (!restartZipline) return;
  currentWalkerConnection = 0;
  Rebuild();
  for (engine::Rigidbody* rb : {ziplineGrab.get(), ziplineWalker.get()}) {
    if (!rb) continue;
    // Rebuild moves the bodies but does not reset their velocities, so the old motion is cleared
    // here.
    rb->set_velocity({});
    rb->set_angularVelocity({});
  }
}

void Zipline::Rebuild() {
  if (!anchorsHolder) {
    engine::LogInfo("AnchorsHolder null");
    return;
  }
  // A collider switch still pending would otherwise act on the rebuilt list.
  for (auto& r : colliderRoutines_) StopCoroutine(r);
  colliderRoutines_.clear();
  anchors.clear();
  engine::Transform* holder = anchorsHolder.get();
  const int n = holder->childCount();
  for (int i = 0; i < n; ++i) {
    engine::Transform* t = holder->GetChild(i);
    ZiplineAnchor a;
    a.t = t;
    a.rb = t->gameObject()->GetComponent<engine::Rigidbody>();
    a.col = t->gameObject()->GetComponent<engine::Collider>();
    a.localPosition = holder->InverseTransformPoint(t->position());
    a.previous = i - 1;
    // Child order is the path: three children get next 1, 2 and -1.
    a.next = i + 1 < n ? i + 1 : -1;
    a.isLast = i + 1 == n;
    a.nextAnchorRotation = t->rotation();
    if (!a.isLast) {
      a.nextAnchorRotation = TowardsInPlane(t->position(), holder->GetChild(i + 1)->position());
      t->set_rotation(a.nextAnchorRotation);
    }
    anchors.push_back(a);
  }
  if (anchors.size() < 2) {
    engine::LogInfo("Zipline needs two anchors, has " + std::to_string(anchors.size()));
    return;
  }
  currentWalkerConnection = 0;
  leftSwitchZone = false;
  const ZiplineAnchor& first = anchors[0];
  Vec3 p0 = first.t->position(), p1 = anchors[1].t->position();
  Vec3 along = (p1 - p0).normalized();
  Vec3 start = p0 + along * 1.5f;
  if (ziplineWalker) {
    ziplineWalker->transform()->SetPositionAndRotation(start, first.nextAnchorRotation);
  }
  if (ziplineGrab) {
    Quat q = Quat::Euler(0, 0, ziplineGrabRebuildRotationOffset) * first.nextAnchorRotation;
    ziplineGrab->transform()->SetPositionAndRotation(start, q);
  }
  if (connectionsHolder) {
    // Copied so the loop does not walk the holder's own list while its objects are destroyed.
    std::vector<engine::Transform*> old(connectionsHolder->children().begin(), connectionsHolder->children().end());
    for (auto* c : old) engine::Object::Destroy(c->gameObject());
    if (connectionTemplate)
      for (size_t i = 0; i + 1 < anchors.size(); ++i) {
        const ZiplineAnchor& a = anchors[i];
        engine::Object* seg = engine::Object::Instantiate(connectionTemplate.get(), a.t->position(), a.t->rotation(),
                                                          connectionsHolder.get());
        Vec3 s = seg->transform()->localScale();
        // Stretches the piece along x by the gap to the next anchor, so a template one unit long
        // fits it: a gap of 4 gives scale 4.
        s.x = (anchors[i + 1].t->position() - a.t->position()).magnitude();
        seg->transform()->set_localScale(s);
      }
  }
  // Only the end anchors start with colliders on; one in between is enabled by PutWalkerOn half a
  // second after the walker switches to it.
  for (size_t i = 0; i < anchors.size(); ++i)
    if (anchors[i].col) anchors[i].col->set_enabled(i == 0 || i + 1 == anchors.size());
  ConnectWalker(0);
  if (ziplineWalker) ziplineWalker->isKinematic = activateOnGrab;
  if (ziplineGrab) ziplineGrab->isKinematic = activateOnGrab;
}

}  // namespace Karnwood::Map
