/*
 * Turns the first touch of each frame into a swipe or a long press. Update calls DetectSwipe,
 * which takes the touches from GetTouches, tracks the gesture in currentSwipeAction and calls
 * onSwipe or onLongPress. Handlers receive a reference to that shared action, so they must copy
 * what they want to keep.
 */
#include "core/input/SwipeInput.h"

#include <algorithm>
#include <cmath>

#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"

TUMBLER_COMPONENT(SwipeInput);

namespace {
bool g_resetHook = [] {
  engine::World::OnReset([] { SwipeInput::lastFakeTouch.reset(); });
  return true;
}();
}  // namespace

void SwipeInput::Describe(engine::Fields<SwipeInput> f) {
  f("minSwipeLength", &SwipeInput::minSwipeLength)("longPressDuration", &SwipeInput::longPressDuration);
}

// The mouse touch is appended after the real ones, and DetectSwipe reads the front, so a real
// finger takes precedence.
std::vector<engine::Touch> SwipeInput::GetTouches() {
  using engine::Input;
  std::vector<engine::Touch> touches = Input::touches();
  bool down = Input::GetMouseButtonDown(0), held = Input::GetMouseButton(0), up = Input::GetMouseButtonUp(0);
  if (!down && !held && !up) {
    lastFakeTouch.reset();
    return touches;
  }
  engine::Vec2 mouse = Input::mousePosition();
  // Starting from the previous fake touch lets deltaPosition be measured from the last mouse
  // position.
  engine::Touch t = lastFakeTouch.value_or(engine::Touch{});
  t.fingerId = 0;
  if (down) {
    t.phase = engine::TouchPhase::Began;
    t.position = mouse;
    t.deltaPosition = {};
  } else {
    t.phase = up ? engine::TouchPhase::Ended : engine::TouchPhase::Moved;
    t.deltaPosition = mouse - t.position;
    t.position = mouse;
  }
  lastFakeTouch = t;
  touches.push_back(t);
  return touches;
}

// Measures the angle from straight up, 0 to 180 degrees, and takes the side from the sign of x.
// For (100, 100) the angle is 45 and x is positive, giving UpRight.
SwipeDirection SwipeInput::DirectionOf(engine::Vec2 v) {
  float len = v.magnitude();
  engine::Vec2 n = len <= 0.00001f ? engine::Vec2{} : engine::Vec2{v.x / len, v.y / len};
  double angle = 0;
  // Rounding can push n.y slightly past 1, where acos would return NaN; the clamp prevents that. A
  // near-zero vector skips this and keeps angle 0.
  if (!(n == engine::Vec2{})) angle = std::acos(std::clamp(static_cast<double>(n.y), -1.0, 1.0)) * 180.0 / M_PI;
  if (angle < 22.5) return SwipeDirection::Up;
  if (angle < 67.5) return n.x > 0 ? SwipeDirection::UpRight : SwipeDirection::UpLeft;
  if (angle < 112.5) return n.x > 0 ? SwipeDirection::Right : SwipeDirection::Left;
  if (angle < 157.5) return n.x > 0 ? SwipeDirection::DownRight : SwipeDirection::DownLeft;
  if (angle < 180) return SwipeDirection::Down;
  return SwipeDirection::None;
}

void SwipeInput::UpdateSwipe(const engine::Touch& t) {
  auto& a = currentSwipeAction;
  a.endPosition = t.position;
  a.rawDirection = currentSwipe = a.endPosition - a.startPosition;
  a.endTime = engine::Time::time();
  a.duration = a.endTime - a.startTime;
  a.direction = DirectionOf(a.rawDirection);
  a.distance = engine::Vec2::Distance(a.startPosition, a.endPosition);
  // Keeps the farthest reach, so a finger that moves 120 away and returns cannot become a long
  // press under the default minimum of 100.
  a.longestDistance = std::max(a.longestDistance, a.distance);
}

void SwipeInput::DetectSwipe() {
  auto touches = GetTouches();
  if (touches.empty()) return;
  const engine::Touch& t = touches.front();
  auto& a = currentSwipeAction;
  switch (t.phase) {
    case engine::TouchPhase::Began:
      a.duration = a.distance = a.longestDistance = 0;
      a.longPress = false;
      a.startPosition = a.endPosition = t.position;
      a.startTime = a.endTime = engine::Time::time();
      break;
    case engine::TouchPhase::Moved:
    case engine::TouchPhase::Stationary:
      UpdateSwipe(t);
      // The longPress flag makes this fire once per touch, while the finger is still down.
      if (!a.longPress && a.duration > longPressDuration && a.longestDistance < minSwipeLength) {
        a.direction = SwipeDirection::None;
        a.longPress = true;
        if (onLongPress) onLongPress(a);
      }
      break;
    case engine::TouchPhase::Ended:
      UpdateSwipe(t);
      // A touch already reported as a long press never ends as a swipe, however far it travels
      // afterwards.
      if (a.distance < minSwipeLength || a.longPress) {
        a.direction = SwipeDirection::None;
      } else if (onSwipe) {
        onSwipe(a);
      }
      break;
    case engine::TouchPhase::Canceled: break;
  }
}
