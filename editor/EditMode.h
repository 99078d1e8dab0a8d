/*
 * Tells which drag of the selected objects is running, if one is.
 */
#pragma once
#include <cstdint>
enum class EditMode : int32_t { None = 0, Move = 1, Rotate = 2 };
