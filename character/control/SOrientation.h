#pragma once
// Which way a stickman faces; a left-facing figure is the right-facing one
// turned 180 degrees about the vertical axis.
enum class SOrientation : int { none = 0, right = 1, left = 2 };
