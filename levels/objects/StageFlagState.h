#pragma once
#include <cstdint>

// What a stage's flag shows: not reached, the stage being played, or failed.
enum class StageFlagState : int32_t { none = 0, active = 1, failed = 2 };
