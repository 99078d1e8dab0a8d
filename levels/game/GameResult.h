/*
 * Numbers the possible outcomes of a level, zero meaning no result.
 */
#pragma once
#include <cstdint>

enum class GameResult : int32_t { none = 0, win = 1, draw = 2, lose = 3 };
