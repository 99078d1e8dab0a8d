/*
 * Carries direction and force to InputManager's jump and run-jump subscribers.
 */
#pragma once
#include "engine/Math.h"

struct JumpEventParams {
  engine::Vec2 jumpDirection;
  float jumpForce = 0;
};
