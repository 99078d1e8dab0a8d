/*
 * Moves a platform along world-space waypoints that Start builds from the local offsets, so Start
 * has to run before the first Update. Each frame Update asks CalculatePlatformMovement for the
 * step to the eased point and applies it through the body, or the transform if there is none.
 * Progress lives between frames in fromWaypointIndex and percentBetweenWaypoints.
 */
#include "levels/props/MovingPlatform.h"

#include <algorithm>
#include <cmath>

#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Rigidbody.h"

TUMBLER_COMPONENT(MovingPlatform);
TUMBLER_OPERATIONS(MovingPlatform);

void MovingPlatform::Describe(engine::Fields<MovingPlatform> f) {
  f("localWaypoints", &MovingPlatform::localWaypoints)("speed", &MovingPlatform::speed)(
      "cyclic", &MovingPlatform::cyclic)("loop", &MovingPlatform::loop)("waitTime", &MovingPlatform::waitTime)(
      "beforeStartDelay", &MovingPlatform::beforeStartDelay)("easeAmount", &MovingPlatform::easeAmount)(
      "rb", &MovingPlatform::rb)("moveEnabled", &MovingPlatform::moveEnabled);
}

engine::Vec3 MovingPlatform::Position() const { return rb ? rb->position() : transform()->position(); }

void MovingPlatform::Start() {
  beforeStartTime = engine::Time::time();
  const engine::Vec3 start = transform()->position();
  globalWaypoints.clear();
  for (const auto& w : localWaypoints) globalWaypoints.push_back(w + start);
}

void MovingPlatform::Update() {
  if (!moveEnabled || engine::Time::time() <= beforeStartTime + beforeStartDelay) return;
  const engine::Vec3 step = CalculatePlatformMovement();
  if (step == engine::Vec3{}) return;
  const engine::Vec3 to = Position() + step;
  if (rb) rb->MovePosition(to);
  else transform()->set_position(to);
}

// An easeAmount of 0 gives back x, a steady speed; larger values slow both ends. With easeAmount
// 1, x = 0.25 gives 0.0625 / (0.0625 + 0.5625) = 0.1.
float MovingPlatform::Ease(float x) const {
  const float a = easeAmount + 1;
  const float p = std::pow(x, a), q = std::pow(1 - x, a);
  return p + q > 0 ? p / (p + q) : x;
}

engine::Vec3 MovingPlatform::CalculatePlatformMovement() {
  const float now = engine::Time::time();
  const int n = static_cast<int>(globalWaypoints.size());
  // One waypoint is no path.
  if (now < nextMoveTime || n < 2) return {};
  // The double modulo also brings a negative index into range: -1 with 4 waypoints gives 3.
  const int from = ((fromWaypointIndex % n) + n) % n;
  const int to = (from + 1) % n;
  const engine::Vec3 a = globalWaypoints[from], b = globalWaypoints[to];
  const float distance = (b - a).magnitude();
  // Two waypoints on the same spot: nowhere to go.
  if (distance <= 1e-6f) return {};
  // Dividing by the distance keeps speed in units per second on legs of different length: speed 2
  // over 8 units for 0.5 s adds 0.125.
  percentBetweenWaypoints = std::clamp(percentBetweenWaypoints + engine::Time::deltaTime() * speed / distance, 0.0f, 1.0f);
  const float eased = Ease(percentBetweenWaypoints);
  const engine::Vec3 target = a + (b - a) * eased;
  // The target is already computed, so this frame still lands on the waypoint while the state
  // moves on to the next leg.
  if (percentBetweenWaypoints >= 1) {
    percentBetweenWaypoints = 0;
    ++fromWaypointIndex;
    if (!loop && fromWaypointIndex >= n - 1) moveEnabled = false;
    // Back and forth is done by reversing the list: with 3 waypoints, reaching index 2 restarts at
    // 0 on the flipped path.
    if (!cyclic && fromWaypointIndex >= n - 1) {
      fromWaypointIndex = 0;
      std::reverse(globalWaypoints.begin(), globalWaypoints.end());
    }
    if (cyclic) fromWaypointIndex %= n;
    nextMoveTime = now + waitTime;
  }
  return target - Position();
}
