#pragma once
// Input services shared by the game: the input type, touches by finger or by
// place, whether a screen point is over the UI, and tiny pointer moves.
#include <functional>
#include <vector>

#include "core/seams/IGameSystem.h"
#include "core/input/InputType.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/input/Input.h"

class MInput : public engine::Component, public IGameSystem {
 public:
  static inline MInput* inst = nullptr;
  static InputType inputType() { return inputType_; }
  // Until the next decision (once a second); for tests that play each kind.
  static void OverrideInputType(InputType type) { inputType_ = type; }

  // The UI's pointer raycast at a screen point: the event system's, unless
  // something else is set before Init.
  static inline std::function<bool(engine::Vec2)> uiRaycast;

  void Init() override;
  void Tick() override {}

  static bool GetTouchByFingerId(int fingerID, engine::Touch& touch);
  static bool GetTouchClosestToPosition(engine::Vec2 position, engine::Touch& touch);
  static bool IsPointerOverUIObject();
  static bool IsPointerOverUIObject(engine::Vec2 position);
  static bool IsVerySmallScreenDistance(engine::Vec2 start, engine::Vec2 end);

  void OnDestroy() override;

 private:
  static InputType DecideInputType() { return InputType::Touch; }
  static inline InputType inputType_ = InputType::KeyboardMouse;
};
