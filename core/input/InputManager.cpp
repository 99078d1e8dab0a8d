/*
 * Converts points between screen and canvas space, and passes jump, run-start and run-jump input
 * on to subscribers. Both conversions share one cached factor, worked out at first successful use
 * from the resolution callback and the screen size. Callers raise the control events through the
 * Trigger methods.
 */
#include "core/input/InputManager.h"

#include "core/input/MInput.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/input/Input.h"

TUMBLER_COMPONENT(InputManager);

namespace {
bool g_resetHook = [] {
  // The callback is static and would otherwise outlive the world whose UI set it.
  engine::World::OnReset([] { InputManager::canvasReferenceResolution = nullptr; });
  return true;
}();
}  // namespace

engine::Vec2 InputManager::canvasToScreenFactor() {
  if (factor_) return *factor_;
  std::optional<engine::Vec2> ref = canvasReferenceResolution ? canvasReferenceResolution() : std::nullopt;
  engine::Vec2 screen = engine::Input::screenSize();
  // Until the canvas exists the two spaces are taken as the same.
  if (!ref || screen.x <= 0 || screen.y <= 0) return {1, 1};
  // With a 1920x1080 reference on a 960x540 screen the factor is (2, 2), so screen point (100, 50)
  // maps to canvas (200, 100).
  factor_ = engine::Vec2{ref->x / screen.x, ref->y / screen.y};
  return *factor_;
}

bool InputManager::PointerIsOverUIElement() { return MInput::IsPointerOverUIObject(); }

engine::Vec2 InputManager::GetCanvasPositionFromScreenPosition(engine::Vec2 screenPos) {
  engine::Vec2 f = canvasToScreenFactor();
  return {screenPos.x * f.x, screenPos.y * f.y};
}

engine::Vec2 InputManager::GetScreenPositionFromCanvasPosition(engine::Vec2 canvasPosition) {
  engine::Vec2 f = canvasToScreenFactor();
  // A zero factor gives 0 on that axis instead of a division by zero.
  return {f.x != 0 ? canvasPosition.x / f.x : 0, f.y != 0 ? canvasPosition.y / f.y : 0};
}

void InputManager::TriggerJumpInputEvent(const JumpEventParams& jumpInput) {
  if (!OnJumpInputEvent.empty()) OnJumpInputEvent.Invoke(jumpInput);
}

void InputManager::TriggerRunStartInputEvent(const RunStartEventParams& runStartInputParams) {
  if (!OnRunStartInputEvent.empty()) OnRunStartInputEvent.Invoke(runStartInputParams);
}

void InputManager::TriggerRunJumpInputEvent(const JumpEventParams& runJumpInput) {
  if (!OnRunJumpInputEvent.empty()) OnRunJumpInputEvent.Invoke(runJumpInput);
}
