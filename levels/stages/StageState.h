/*
 * Progress of a stage; failing one also ends in passed, as there is no failed value.
 */
#pragma once
#include <cstdint>

enum class StageState : int32_t { none = 0, active = 1, passed = 2 };
