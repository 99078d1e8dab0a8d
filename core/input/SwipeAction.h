#pragma once
// One swipe or long press as it develops.
#include "core/input/SwipeDirection.h"
#include "engine/Math.h"

struct SwipeAction {
  SwipeDirection direction = SwipeDirection::None;
  engine::Vec2 rawDirection;
  engine::Vec2 startPosition;
  engine::Vec2 endPosition;
  float startTime = 0;
  float endTime = 0;
  float duration = 0;
  bool longPress = false;
  float distance = 0;
  float longestDistance = 0;
};
