/*
 * Holds the piece list and sound settings loaded with the scene, and the per-piece records that
 * Awake builds from them and FixedUpdate then watches.
 */
#pragma once
// The older pane: pre-cut pieces held by fixed joints; it only plays a sound
// as each joint breaks.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"

// An empty joint with isBroken still false means a break not yet handled.
struct GlassPiece {
  engine::Ref<engine::Transform> piece;
  engine::Ref<engine::FixedJoint> joint;
  engine::Ref<engine::Collider> collider;
  bool isBroken = false;
};

class Glass : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Transform>> piecesT;
  // Rebuilt from piecesT in Awake and absent from Describe, so edits belong in piecesT.
  std::vector<GlassPiece> glassPieces;
  float breakForce = 10;
  bool setJointsBreakForce = true;
  std::vector<std::string> randomSounds{"glass_break_0", "glass_break_1"};
  // The text "null" is a marker passed on unchanged, never extended with the object id.
  std::string soundPlayTag = "null";
  bool tagAcrossAllInstances = false;
  float soundPlayDelay = 0.25f;
  // For volume and pitch, x is the lowest and y the highest random value.
  engine::Vec2 volume{0.05f, 0.15f};
  engine::Vec2 pitch{0.7f, 1.1f};
  engine::Vec2 minMaxDistance{15, 40};

  void Awake() override;
  void FixedUpdate() override;

  static void Describe(engine::Fields<Glass> f) {
    f("piecesT", &Glass::piecesT)("breakForce", &Glass::breakForce)("setJointsBreakForce", &Glass::setJointsBreakForce)(
        "randomSounds", &Glass::randomSounds)("soundPlayTag", &Glass::soundPlayTag)(
        "tagAcrossAllInstances", &Glass::tagAcrossAllInstances)("soundPlayDelay", &Glass::soundPlayDelay)(
        "volume", &Glass::volume)("pitch", &Glass::pitch)("minMaxDistance", &Glass::minMaxDistance);
  }
};
