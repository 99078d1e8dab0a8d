#pragma once
// A rope of bodies hanging from its first child, the fixing point: still
// until a hand grabs it, then free; a level reset hangs it back up.
#include <vector>

#include "character/seams/IGrabListener.h"
#include "engine/Component.h"
#include "engine/physics/Rigidbody.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/SceneOperations.h"
#include "engine/render/AnimationCurve.h"
#include "levels/props/TransformInfo.h"


class Rope : public engine::Component, public IGrabListener {
 public:
  std::vector<engine::Ref<engine::Rigidbody>> ropePieces;
  bool activated = false;
  bool useLevelReset = true;
  // Mass of the first piece and the mass the curve leads toward.
  engine::Vec2 minMaxPiecesMass{1, 2};
  engine::AnimationCurve massCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  std::vector<TransformInfo> ropePiecesInfo;

  void Start() override;
  void OnGrab(GrabLimb& grabLimb, engine::Rigidbody* connectionRb) override;
  void OnUngrab(GrabLimb& grabLimb) override;
  void ActivateRope();
  void LevelReset();

  static void Describe(engine::Fields<Rope> f) {
    f("activated", &Rope::activated)("useLevelReset", &Rope::useLevelReset)(
        "minMaxPiecesMass", &Rope::minMaxPiecesMass)("massCurve", &Rope::massCurve);
  }
  static void Operations(engine::SceneOperations<Rope> o) {
    o("ActivateRope", &Rope::ActivateRope)("LevelReset", &Rope::LevelReset);
  }
};
