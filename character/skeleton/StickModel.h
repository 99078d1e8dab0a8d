/*
 * Selects the animated skeleton, the physics one or neither.
 */
#pragma once
enum class StickModel : int { None = 0, Animation = 1, Physics = 2 };
