#pragma once
// Swipes in eight directions and long presses on the first touch; the left
// mouse button stands in for a finger.
#include <functional>
#include <optional>
#include <vector>

#include "core/input/SwipeAction.h"
#include "engine/Component.h"
#include "engine/input/Input.h"

class SwipeInput : public engine::Component {
 public:
  std::function<void(const SwipeAction&)> onSwipe;
  std::function<void(const SwipeAction&)> onLongPress;
  float minSwipeLength = 100;
  float longPressDuration = 0.5f;
  engine::Vec2 currentSwipe;
  SwipeAction currentSwipeAction;
  static inline std::optional<engine::Touch> lastFakeTouch;

  static void Describe(engine::Fields<SwipeInput> f);

  static std::vector<engine::Touch> GetTouches();
  static SwipeDirection DirectionOf(engine::Vec2 v);
  void DetectSwipe();
  void Update() override { DetectSwipe(); }

 private:
  void UpdateSwipe(const engine::Touch& t);
};
