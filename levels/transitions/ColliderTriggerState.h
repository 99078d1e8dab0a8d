#pragma once
#include <cstdint>

// Whether a counted body is inside a trigger volume.
enum class ColliderTriggerState : int32_t { unactive = 0, active = 1 };
