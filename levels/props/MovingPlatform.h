#pragma once
// A kinematic platform going through its waypoints at `speed`, eased, with
// a pause at each: back and forth, or round in a circle when `cyclic`, and
// stopping at the last one unless it loops.
#include <limits>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/SceneOperations.h"

namespace engine {
class Rigidbody;
}

class MovingPlatform : public engine::Component {
 public:
  // Offsets from the platform's start position.
  std::vector<engine::Vec3> localWaypoints;
  std::vector<engine::Vec3> globalWaypoints;
  float speed = 1;
  bool cyclic = false;
  bool loop = true;
  float waitTime = 0;
  float beforeStartDelay = 0;
  float easeAmount = 0;
  int fromWaypointIndex = 0;
  float percentBetweenWaypoints = 0;
  float nextMoveTime = 0;
  float beforeStartTime = 0;
  engine::Ref<engine::Rigidbody> rb;
  bool moveEnabled = true;

  void Start() override;
  void Update() override;
  float Ease(float x) const;
  // The move for this frame: from the current position toward the eased point.
  engine::Vec3 CalculatePlatformMovement();
  void SetMoveEnabled(bool enabled) { moveEnabled = enabled; }

  static void Describe(engine::Fields<MovingPlatform> f);
  static void Operations(engine::SceneOperations<MovingPlatform> o) {
    o("SetMoveEnabled", &MovingPlatform::SetMoveEnabled);
  }

 private:
  engine::Vec3 Position() const;
};
