/*
 * Numbers the phases of a level in the order they run.
 */
#pragma once
#include <cstdint>

enum class GameState : int32_t { before_gameplay = 0, gameplay = 1, after_gameplay = 2 };
