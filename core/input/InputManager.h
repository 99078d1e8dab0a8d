#pragma once
// Screen <-> canvas coordinates and the three control events the stage
// inputs raise.
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/events/JumpEventParams.h"
#include "core/events/RunStartEventParams.h"
#include "core/app/SinglentonComponent.h"
#include "engine/Math.h"

// Subscribers of one control event.
template <typename P>
class InputEvent {
 public:
  using Handler = std::function<void(const P&)>;
  int Add(Handler h) {
    handlers_.emplace_back(nextId_, std::move(h));
    return nextId_++;
  }
  void Remove(int id) {
    std::erase_if(handlers_, [id](const auto& p) { return p.first == id; });
  }
  bool empty() const { return handlers_.empty(); }
  void Invoke(const P& p) const {
    auto copy = handlers_;  // a handler may unsubscribe
    for (auto& [id, h] : copy) h(p);
  }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int nextId_ = 1;
};

class InputManager : public SinglentonComponent<InputManager> {
 public:
  InputEvent<JumpEventParams> OnJumpInputEvent;
  InputEvent<JumpEventParams> OnRunJumpInputEvent;
  InputEvent<RunStartEventParams> OnRunStartInputEvent;

  // The reference resolution of the stunt screen's canvas scaler; set by the UI.
  static inline std::function<std::optional<engine::Vec2>()> canvasReferenceResolution;

  bool PointerIsOverUIElement();
  engine::Vec2 GetCanvasPositionFromScreenPosition(engine::Vec2 screenPos);
  engine::Vec2 GetScreenPositionFromCanvasPosition(engine::Vec2 canvasPosition);
  void TriggerJumpInputEvent(const JumpEventParams& jumpInput);
  void TriggerRunStartInputEvent(const RunStartEventParams& runStartInputParams);
  void TriggerRunJumpInputEvent(const JumpEventParams& runJumpInput);

  // (reference width / screen width, reference height / screen height).
  engine::Vec2 canvasToScreenFactor();

 private:
  std::optional<engine::Vec2> factor_;
};
