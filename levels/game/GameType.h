#pragma once
#include <cstdint>

// Which rules run the level.
enum class GameType : int32_t { none = 0, parkour = 1, killer = 2, campaign = 3 };
