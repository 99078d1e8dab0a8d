/*
 * Hangs a hand on a rope by a joint and keeps the drawn line and the drive in step with it.
 * Refresh sizes the poles and places the trigger box and line; AttachStick builds the joint;
 * Update notices a lost joint, moves the drive target and redraws the line. The redraw also drops
 * the hand near the end. attached, j and connected_limb_rb describe one hanging hand and are set
 * and cleared together. Lengths along the rope ignore depth.
 */
#include "levels/ziplines/NewZipline.h"

#include <algorithm>
#include <cmath>

#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "character/seams/IInGameCanvas.h"
#include "core/effects/EffectsManager.h"
#include "core/util/MMath.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/Sprite.h"

TUMBLER_COMPONENT(NewZipline);

using engine::Vec2;
using engine::Vec3;

namespace {
// Sprite borders are in pixels: 50 at 100 pixels per unit is 0.5. Without a sprite, or with a
// pixelsPerUnit that is not positive, the result is 0.
float Units(const engine::SpriteRenderer* r, float pixels) {
  const engine::Sprite* s = r ? r->sprite : nullptr;
  return s && s->pixelsPerUnit > 0 ? pixels / s->pixelsPerUnit : 0;
}
}  // namespace

Vec3 NewZipline::PoleInfo::LinePoint() const {
  if (!transform) return {};
  float bottom = Units(spriteRend.get(), spriteRend && spriteRend->sprite ? spriteRend->sprite->borderB : 0);
  // The border goes through the transform and so scales with the pole, while height is added in
  // world units.
  return transform->TransformPoint({0, bottom, 0}) + transform->up() * height;
}

Vec3 NewZipline::start() const { return poles.size() > 0 ? poles[0].LinePoint() : Vec3{}; }
Vec3 NewZipline::end() const { return poles.size() > 1 ? poles[1].LinePoint() : Vec3{}; }

Vec2 NewZipline::GetZiplinePoint(float percent) const {
  Vec2 a(start()), b(end());
  return a + (b - a) * std::clamp(percent, 0.0f, 1.0f);
}

float NewZipline::GetZiplineLength() const { return Vec2::Distance(Vec2(start()), Vec2(end())); }

float NewZipline::GetZiplinePercent(Vec2 projectedPoint) const {
  float length = GetZiplineLength();
  return length > 1e-6f ? Vec2::Distance(projectedPoint, Vec2(start())) / length : 0;
}

// A quarter turn left of the direction from start to end: a rope running along (1, 0) gives (0,
// 1). A rope of no length gives zero.
Vec2 NewZipline::ZiplineNormal() const {
  Vec2 d = Vec2(end()) - Vec2(start());
  float m = d.magnitude();
  return m > 1e-6f ? Vec2(-d.y / m, d.x / m) : Vec2{};
}

Vec3 NewZipline::Project(Vec3 p) const {
  Vec3 q = MMath::ProjectOnSegment(Vec3(Vec2(start())), Vec3(Vec2(end())), Vec3(Vec2(p)));
  q.z = 0;
  return q;
}

void NewZipline::Refresh() {
  RefreshPoles();
  RefreshLine();
}

void NewZipline::RefreshPoles() {
  for (auto& pole : poles) {
    engine::SpriteRenderer* r = pole.spriteRend.get();
    if (!r || !r->sprite || !pole.transform) continue;
    float sy = pole.transform->localScale().y;
    float top = Units(r, r->sprite->borderT), bottom = Units(r, r->sprite->borderB);
    // size is scaled by the transform, so height is divided by that scale: height 3 at scale 1.5
    // needs 2 units between the borders.
    r->size.y = top + (sy != 0 ? pole.height / sy : pole.height) + bottom;
  }
  Vec3 a = start(), b = end();
  Vec2 n = ZiplineNormal();
  float length = GetZiplineLength();
  Vec3 mid = (a + b) * 0.5f - Vec3(n) * pulledRopeHeight;
  mid.z = 0;
  if (auto* box = trigger_collider.get()) {
    engine::Transform* t = box->transform();
    t->set_position(mid);
    if (length > 1e-6f) t->set_right(Vec3(Vec2(a) - Vec2(b)));
    box->size.x = length;
  }
}

void NewZipline::RefreshLine() {
  // At least two points, so count - 1 is never 0 and index 1 exists for the sag below.
  const int count = std::max(points_count, 2);
  line_positions.resize(static_cast<size_t>(count));
  Vec3 a = start(), b = end();
  for (int i = 0; i < count; ++i) line_positions[static_cast<size_t>(i)] = a + (b - a) * (float(i) / float(count - 1));
  if (attached && connected_limb_rb && j) {
    Vec3 hang = connected_limb_rb->transform()->TransformPoint(j->anchor);
    Vec3 q = Project(hang);
    Vec3 sag = q - Vec3(ZiplineNormal()) * pulledRopeHeight;
    sag.z = 0;
    line_positions[1] = sag;
    if (Vec2::Distance(Vec2(q), Vec2(b)) < autoDropAtEndDistance) {
      engine::ConfigurableJoint* joint = j.get();
      joint->set_enabled(false);
      engine::Object::Destroy(joint);
      // Let go by the rope, not the button: the button goes unless the hands hold on elsewhere.
      auto* limb = connected_limb_rb->gameObject()->GetComponent<SPhysicsLimb>();
      SPController* ragdoll = limb ? limb->physicsController : nullptr;
      if (!ragdoll || !ragdoll->isGrabbing()) IInGameCanvas::current()->ShowUngrabButton(false);
      // Comes last because it clears connected_limb_rb, which the lookup above still needs.
      Release();
    }
  }
  if (line_rend) line_rend->SetPositions(line_positions);
}

void NewZipline::Release() {
  attached = false;
  j.reset();
  connected_limb_rb.reset();
  // AttachStick refuses hands for one second, so a hand just dropped is not caught again at once.
  no_attach_timer = engine::Time::time() + 1;
}

void NewZipline::Update() {
  // The stickman let go (its ungrab destroys the joint) or the joint broke.
  if (attached && (!j || !j->enabled())) Release();
  if (attached && useDrive && j) {
    float length = GetZiplineLength();
    targetDriveDst = std::clamp(targetDriveDst + engine::Time::deltaTime() * driveSpeed, 0.0f, length);
    // The joint is anchored at mid-rope, so on a rope of 10 the target runs from 5 at the start to
    // -5 at the end.
    j->targetPosition = {0, -(targetDriveDst - length / 2), 0};
  }
  RefreshLine();
}

void NewZipline::AttachStick(SController* stick, SPhysicsLimb* limb) {
  if (attached || engine::Time::time() < no_attach_timer) return;
  if (!stick || !limb || !limb->rb || !zipline_rb) return;
  attached = true;
  engine::Rigidbody* limbRb = limb->rb.get();
  // The joint sits on the hand and hangs from the rope body: its limits and
  // drive then run along a frame fixed to the rope, while the hand turns
  // freely about the depth axis. The slide axis points from the end back to
  // the start, so the drive target below brings the hand to the end.
  auto* joint = limbRb->gameObject()->AddComponent<engine::ConfigurableJoint>();
  joint->connectedBody = zipline_rb;
  engine::Transform* lt = limbRb->transform();
  Vec3 back = Vec3(Vec2(start()) - Vec2(end()));
  // Ends at the same spot give no direction to normalize, so a fixed one stands in.
  if (back.sqrMagnitude() < 1e-12f) back = Vec3::left();
  // Joint axes are given in the hand's space: x is depth, y lies along the rope and z is across
  // it. Locking x and z motion below therefore keeps the hand on the rope's line.
  joint->axis = lt->InverseTransformDirection(Vec3::forward());
  joint->secondaryAxis = lt->InverseTransformDirection(back.normalized());
  joint->autoConfigureConnectedAnchor = false;
  Vec3 boneEnd = limb->boneEndT ? limb->boneEndT->position() : lt->position();
  joint->anchor = limb->boneEndT ? lt->InverseTransformPoint(boneEnd) : Vec3{};
  Vec3 mid = (start() + end()) * 0.5f;
  mid.z = 0;
  joint->connectedAnchor = zipline_rb->transform()->InverseTransformPoint(mid);
  // The drive starts from where the hand caught the rope, not from the start pole.
  targetDriveDst = Vec2::Distance(Vec2(start()), Vec2(Project(boneEnd)));
  const float length = GetZiplineLength();
  // Measured from mid-rope, half the length each way reaches both ends.
  joint->linearLimit.limit = length / 2;
  joint->linearLimit.bounciness = 0;
  joint->linearLimit.contactDistance = 0;
  joint->xMotion = engine::ConfigurableJointMotion::Locked;
  joint->yMotion = engine::ConfigurableJointMotion::Limited;
  joint->zMotion = engine::ConfigurableJointMotion::Locked;
  joint->angularXMotion = engine::ConfigurableJointMotion::Free;
  joint->angularYMotion = engine::ConfigurableJointMotion::Locked;
  joint->angularZMotion = engine::ConfigurableJointMotion::Locked;
  joint->yDrive.maximumForce = std::numeric_limits<float>::max();
  joint->yDrive.positionDamper = ropeDamper;
  // With no drive the spring is 0, which leaves just the damper acting along the rope.
  joint->yDrive.positionSpring = useDrive ? driveForce : 0;
  joint->targetPosition = {0, -(targetDriveDst - length / 2), 0};
  joint->enablePreprocessing = false;
  joint->projectionMode = engine::JointProjectionMode::PositionAndRotation;
  joint->projectionDistance = 0.2f;
  joint->projectionAngle = 360;
  j = joint;
  connected_limb_rb = limbRb;
  EffectsManager::PlaySound_SlightRandom("zipline_0", Vec2(lt->position()), 0.8f);
  IInGameCanvas::current()->ShowUngrabButton(true);
  stick->ziplineJoint = joint;
}
