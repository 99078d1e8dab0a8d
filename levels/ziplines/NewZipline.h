#pragma once
// A straight rope between two poles: a player's hand that touches it hangs on
// a joint sliding along the rope, optionally driven from the start pole to the
// end pole, and is let go near the end.
#include <limits>
#include <vector>

#include "character/seams/IZipline.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"
#include "engine/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"

class NewZipline : public engine::Component, public IZipline {
 public:
  struct PoleInfo {
    engine::Ref<engine::Transform> transform;
    engine::Ref<engine::SpriteRenderer> spriteRend;  // sliced
    float height = 3;  // rope height above the pole's base
    // Where the rope leaves this pole, in world space.
    engine::Vec3 LinePoint() const;
    static void Describe(engine::Fields<PoleInfo> f) {
      f("transform", &PoleInfo::transform)("spriteRend", &PoleInfo::spriteRend)("height", &PoleInfo::height);
    }
  };

  bool useDrive = false;
  float driveSpeed = 3;
  float driveForce = 500;
  float ropeDamper = 5;
  float autoDropAtEndDistance = 0.5f;
  std::vector<PoleInfo> poles;
  engine::Ref<engine::BoxCollider> trigger_collider;
  engine::Ref<engine::Rigidbody> zipline_rb;
  engine::Ref<engine::LineRenderer> line_rend;
  int points_count = 3;
  std::vector<engine::Vec3> line_positions;
  bool attached = false;
  engine::Ref<engine::ConfigurableJoint> j;
  engine::Ref<engine::Rigidbody> connected_limb_rb;
  float no_attach_timer = std::numeric_limits<float>::lowest();
  float pulledRopeHeight = 0.25f;
  float targetDriveDst = 0;

  // Rope ends: the poles' line points (zero without the pole).
  engine::Vec3 start() const;
  engine::Vec3 end() const;
  engine::Vec2 GetZiplinePoint(float percent) const;
  float GetZiplineLength() const;
  // Distance of the point from the start over the rope length, both in the
  // plane; 0 for a rope of no length.
  float GetZiplinePercent(engine::Vec2 projectedPoint) const;
  engine::Vec2 ZiplineNormal() const;
  void Refresh();
  void SyncAll() { Refresh(); }

  void AttachStick(SController* stick, SPhysicsLimb* limb) override;

  void Awake() override { Refresh(); }
  void Update() override;

  static void Describe(engine::Fields<NewZipline> f) {
    f("useDrive", &NewZipline::useDrive)("driveSpeed", &NewZipline::driveSpeed)("driveForce", &NewZipline::driveForce)(
        "ropeDamper", &NewZipline::ropeDamper)("autoDropAtEndDistance", &NewZipline::autoDropAtEndDistance)(
        "poles", &NewZipline::poles)("trigger_collider", &NewZipline::trigger_collider)(
        "zipline_rb", &NewZipline::zipline_rb)("line_rend", &NewZipline::line_rend)(
        "points_count", &NewZipline::points_count)("pulledRopeHeight", &NewZipline::pulledRopeHeight);
  }

 private:
  void RefreshPoles();
  void RefreshLine();
  void Release();
  // Projection of a world point onto the rope (z = 0).
  engine::Vec3 Project(engine::Vec3 p) const;
};
