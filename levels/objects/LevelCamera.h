#pragma once
// The temporary camera follows that level objects and level scripts start:
// a follow of a target with its timings, size and offset, and its end.
#include "engine/Math.h"

class CameraFollow;
class TempFollowSettings;
namespace engine {
class Transform;
}

struct LevelCamera {
  // The camera follow when one exists.
  static CameraFollow* Camera();
  // Ignored while another temporary follow runs, as the camera does.
  static void Follow(engine::Transform* target, float in, float hold, float out, float size, engine::Vec3 offset);
  static void Stop();
  // The player's ragdoll limb "spine0", or null.
  static engine::Transform* PlayerSpine();
};
