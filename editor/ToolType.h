/*
 * Editor tools with fixed 32-bit values; Hand enables the camera controllers.
 */
#pragma once
#include <cstdint>
enum class ToolType : int32_t { None = 0, Hand = 1, Select = 2, Move = 3, Rotate = 4, Build = 5 };
