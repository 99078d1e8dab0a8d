/*
 * Tells keyboard-and-mouse play from touch; MInput holds the current value.
 */
#pragma once
enum class InputType { KeyboardMouse = 0, Touch = 1 };
