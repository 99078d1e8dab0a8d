#pragma once
// A button with the five pointer events and a hover state. Callbacks are
// shared handles so the same one can be found again to remove it.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/ui/EventSystem.h"

using PointerEventCallback = std::shared_ptr<const std::function<void(engine::PointerEventData*)>>;

// The listeners of one pointer event, in the order they were added; the same
// callback may be listed more than once.
class PointerEventAction {
 public:
  void Add(const PointerEventCallback& cb) { list_.push_back(cb); }
  // Removes the last listing of the callback.
  void Remove(const PointerEventCallback& cb);
  void Invoke(engine::PointerEventData* data) const;
  int count() const { return static_cast<int>(list_.size()); }

 private:
  std::vector<PointerEventCallback> list_;
};

enum class CustomButtonEventType : int32_t { click = 0, pointer_down = 1, pointer_enter = 2, pointer_exit = 3, pointer_up = 4 };
enum class CustomButtonState : int32_t { none = 0, hovered = 1, pressed = 2 };
enum class CustomButtonPressureState : int32_t { released = 0, pressed = 1 };

class CustomButton : public engine::Component,
                     public engine::IPointerClickHandler,
                     public engine::IPointerDownHandler,
                     public engine::IPointerEnterHandler,
                     public engine::IPointerExitHandler,
                     public engine::IPointerUpHandler {
 public:
  PointerEventAction OnPointerClickEvent;
  PointerEventAction OnPointerDownEvent;
  PointerEventAction OnPointerEnterEvent;
  PointerEventAction OnPointerExitEvent;
  PointerEventAction OnPointerUpEvent;
  std::map<PointerEventCallback, CustomButtonEventType> cachedEventActions;
  CustomButtonState customButtonState = CustomButtonState::none;
  CustomButtonPressureState customButtonPressureState = CustomButtonPressureState::released;

  void AddEvent(CustomButtonEventType eventType, const PointerEventCallback& action);
  void RemoveEvent(const PointerEventCallback& action);

  void OnPointerClick(engine::PointerEventData& e) override { PointerClick(&e); }
  void OnPointerDown(engine::PointerEventData& e) override { PointerDown(&e); }
  void OnPointerEnter(engine::PointerEventData& e) override { PointerEnter(&e); }
  void OnPointerExit(engine::PointerEventData& e) override { PointerExit(&e); }
  void OnPointerUp(engine::PointerEventData& e) override { PointerUp(&e); }

  static PointerEventCallback MakeCallback(std::function<void(engine::PointerEventData*)> fn) {
    return std::make_shared<const std::function<void(engine::PointerEventData*)>>(std::move(fn));
  }

  static void Describe(engine::Fields<CustomButton> f) {
    f("customButtonState", &CustomButton::customButtonState)("customButtonPressureState",
                                                               &CustomButton::customButtonPressureState);
  }

 protected:
  // The handlers; data is null when a handler runs without a pointer event.
  virtual void PointerClick(engine::PointerEventData* data);
  virtual void PointerDown(engine::PointerEventData* data);
  virtual void PointerEnter(engine::PointerEventData* data);
  virtual void PointerExit(engine::PointerEventData* data);
  virtual void PointerUp(engine::PointerEventData* data);

 private:
  PointerEventAction& EventOf(CustomButtonEventType t);
};
