#pragma once
#include <cstdint>

// A multiple stage returns to none when passed and can be loaded again.
enum class StageReplayMode : int32_t { once = 0, multiple = 1 };
