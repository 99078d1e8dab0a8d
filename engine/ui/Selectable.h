/*
 * Declares the button, toggle and slider controls over one shared base. The base keeps the pointer
 * and selection flags and picks a tint from them; a derived class that overrides one of its
 * handlers calls the base version too, or that state would go wrong. Toggle and Slider keep their
 * value private behind a Set method, and their paired public setters differ only in whether
 * listeners are told.
 */
#pragma once
// Base of the controls: interactable (also through canvas groups), and a
// colour tint of the target graphic by state (normal, highlighted, pressed,
// selected, disabled), faded over fadeDuration real seconds.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// One colour per selection state; the chosen one is multiplied by colorMultiplier before the fade.
struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
  static void Describe(Fields<ColorBlock> f);
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition { None = 0, ColorTint = 1 };
  // The order carries no priority; currentSelectionState decides which state wins.
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;

  // interactable, and every canvas group above allows interaction.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const;
  bool isPointerInside() const { return pointerInside_; }
  // Stays true while the button is held outside the rect, unlike the Pressed state.
  bool isPointerDown() const { return pointerDown_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;

  static void Describe(Fields<Selectable> f);

 protected:
  void ApplyState(bool instant);
  bool pointerInside_ = false, pointerDown_ = false, selected_ = false;
  // The state last handed to the tint; Update compares it with the current one.
  SelectionState shown_ = SelectionState::Normal;
  // False until the first ApplyState, so Update applies once even if the state is still Normal.
  bool shownOnce_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<> onClick;
  void OnPointerClick(PointerEventData& e) override;
  // Clicks from code, as the pointer would.
  void Press();
  static void Describe(Fields<Button> f) { Selectable::Describe(f); }
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  // Shown while on.
  Ref<Graphic> graphic;
  Ref<ToggleGroup> group;
  UIEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void set_isOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  void OnPointerClick(PointerEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;

  static void Describe(Fields<Toggle> f);

 private:
  // The group writes isOn_ and calls Set and ShowGraphic, which are private.
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowGraphic();
  bool isOn_ = true;
};

// At most one toggle of the group on (exactly one unless allowSwitchOff).
class ToggleGroup : public Component {
 public:
  // While false, Toggle::Set ignores a request to turn off the group's active toggle if that
  // toggle is enabled.
  bool allowSwitchOff = false;
  void NotifyToggleOn(Toggle* t, bool notify);
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  bool AnyTogglesOn() const;
  // The first toggle in registration order that is on, or null.
  Toggle* ActiveToggle() const;
  void SetAllTogglesOff(bool notify = true);
  static void Describe(Fields<ToggleGroup> f) { f("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

 private:
  // Filled by the toggles' OnEnable and emptied by their OnDisable, without duplicates.
  std::vector<Ref<Toggle>> toggles_;
};

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft, BottomToTop, TopToBottom };
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  // The two may be given in either order, as Set sorts them before clamping. Assigning them leaves
  // value_ and the visuals alone until the next Set.
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  UIEvent<float> onValueChanged;

  float value() const { return value_; }
  void set_value(float v) { Set(v, true); }
  // Still moves the fill and the handle; only the event is left out.
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void set_normalizedValue(float v);

  void OnEnable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  // Lets the handle follow the first small movement instead of waiting for the drag threshold.
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

  static void Describe(Fields<Slider> f);

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& e);
  float value_ = 0;
};

}  // namespace engine
