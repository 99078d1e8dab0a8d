/*
 * Reads the first touch in the engine's list as the editor's single pointer.
 */
#include "editor/EditorPointer.h"

#include "core/input/MInput.h"
#include "engine/input/Input.h"

namespace {
const engine::Touch* Primary() {
  const auto& all = engine::Input::touches();
  return all.empty() ? nullptr : &all.front();
}
}  // namespace

namespace EditorPointer {

bool pressed() {
  const engine::Touch* t = Primary();
  return t && t->phase == engine::TouchPhase::Began;
}

// Still true in the frame of release, while the ended touch is listed; a drag therefore ends on
// released() or on held() turning false.
bool held() { return Primary() != nullptr; }

bool released() {
  const engine::Touch* t = Primary();
  return t && (t->phase == engine::TouchPhase::Ended || t->phase == engine::TouchPhase::Canceled);
}

engine::Vec2 position() {
  const engine::Touch* t = Primary();
  // With no touch the mouse position is used, so hovering still gives a place.
  return t ? t->position : engine::Input::mousePosition();
}

bool pressedOnWorld() { return pressed() && !MInput::IsPointerOverUIObject(position()); }

}  // namespace EditorPointer
