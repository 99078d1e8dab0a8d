#pragma once
// The editor's primary pointer: the first touch (the left mouse button is
// touch 0), its press, hold and release this frame, and where it is.
#include "engine/Math.h"

namespace EditorPointer {
bool pressed();
bool held();
bool released();
// Screen pixels, y up; the mouse's place when nothing touches.
engine::Vec2 position();
// Pressed this frame and not over the user interface.
bool pressedOnWorld();
}  // namespace EditorPointer
