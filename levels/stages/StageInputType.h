#pragma once
#include <cstdint>

// Which kind of stage a controller is.
enum class StageInputType : int32_t { run = 0, jump = 1, ladder = 2, vehicle = 3 };
