/*
 * Shows each control's state as a tint and turns clicks and drags into value changes and events.
 * Pointer and selection handlers store flags, currentSelectionState derives one state from them,
 * and ApplyState fades the target graphic to that state's colour. The setters of Toggle and Slider
 * go through their Set methods, which update the visuals and notify only on a real change. A
 * ToggleGroup switches off its other toggles when one comes on, and knows them because they
 * register on enable and unregister on disable.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

TUMBLER_COMPONENT(Button);
TUMBLER_COMPONENT(Toggle);
TUMBLER_COMPONENT(ToggleGroup);
TUMBLER_COMPONENT(Slider);

void ColorBlock::Describe(Fields<ColorBlock> f) {
  f("normalColor", &ColorBlock::normalColor)("highlightedColor", &ColorBlock::highlightedColor)(
      "pressedColor", &ColorBlock::pressedColor)("selectedColor", &ColorBlock::selectedColor)(
      "disabledColor", &ColorBlock::disabledColor)("colorMultiplier", &ColorBlock::colorMultiplier)(
      "fadeDuration", &ColorBlock::fadeDuration);
}

void Selectable::Describe(Fields<Selectable> f) {
  f("interactable", &Selectable::interactable)("transition", &Selectable::transition)("colors", &Selectable::colors)(
      "targetGraphic", &Selectable::targetGraphic);
}

void Toggle::Describe(Fields<Toggle> f) {
  Selectable::Describe(f);
  f("graphic", &Toggle::graphic)("group", &Toggle::group)("isOn", &Toggle::isOn_);
}

void Slider::Describe(Fields<Slider> f) {
  Selectable::Describe(f);
  f("fillRect", &Slider::fillRect)("handleRect", &Slider::handleRect)("direction", &Slider::direction)(
      "minValue", &Slider::minValue)("maxValue", &Slider::maxValue)("wholeNumbers", &Slider::wholeNumbers)(
      "value", &Slider::value_);
}

// ---------------- selectable ----------------
bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(gameObject()); }

// The first match wins: disabled hides everything else, and a press shows only while the pointer
// is inside. Dragging out with the button held therefore falls back to selected or normal.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
  if (pointerInside_) return SelectionState::Highlighted;
  if (selected_) return SelectionState::Selected;
  return SelectionState::Normal;
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyState(true); }

void Selectable::OnDisable() {
  pointerInside_ = pointerDown_ = false;
  ApplyState(true);
}

// Polled because interactable and the canvas groups can change without an event reaching this
// control.
void Selectable::Update() {
  if (currentSelectionState() != shown_ || !shownOnce_) ApplyState(false);
}

void Selectable::ApplyState(bool instant) {
  // Recorded before the early return, so that a control with no graphic or no tint doesn't reapply
  // on every Update.
  shown_ = currentSelectionState();
  shownOnce_ = true;
  Graphic* g = targetGraphic.get();
  if (transition != Transition::ColorTint || !g) return;
  Color c = colors.normalColor;
  switch (shown_) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
  }
  c = c * colors.colorMultiplier;
  g->CrossFadeColor(c, instant ? 0 : colors.fadeDuration, true, true);
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pointerDown_ = true;
  ApplyState(false);
}

// Not gated by IsInteractable, unlike the press: a control disabled while held must still drop
// pointerDown_, or it could look pressed once enabled again.
void Selectable::OnPointerUp(PointerEventData&) {
  pointerDown_ = false;
  ApplyState(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  ApplyState(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  ApplyState(false);
}

void Selectable::OnSelect() {
  selected_ = true;
  ApplyState(false);
}

void Selectable::OnDeselect() {
  selected_ = false;
  ApplyState(false);
}

// ---------------- button ----------------
void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

// ---------------- toggle ----------------
void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group.get()) g->Register(this);
  ShowGraphic();
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = group.get()) g->Unregister(this);
  Selectable::OnDisable();
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  set_isOn(!isOn_);
}

// Sets the state, lets the group switch off the others, then reports. Turning on B while A is on
// gives A's false event first and B's true event after it; B's isOn_ is already true when A's
// listeners run.
void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  ToggleGroup* g = group.get();
  // The group keeps one toggle on unless it allows none.
  if (!on && g && !g->allowSwitchOff && g->ActiveToggle() == this && isActiveAndEnabled()) return;
  isOn_ = on;
  if (on && g) g->NotifyToggleOn(this, notify);
  ShowGraphic();
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.get()) g->SetAlpha(isOn_ ? 1.0f : 0.0f);
}

void ToggleGroup::Register(Toggle* t) {
  for (auto& r : toggles_)
    if (r.get() == t) return;
  toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
  toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                [t](const Ref<Toggle>& r) { return !r || r.get() == t; }),
                 toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
  for (auto& r : toggles_) {
    Toggle* t = r.get();
    if (!t || t == on || !t->isOn_) continue;
    // Written directly because Set could refuse: with A listed first and both on, ActiveToggle
    // returns A, and turning A off would look like emptying the group.
    t->isOn_ = false;
    t->ShowGraphic();
    if (notify) t->onValueChanged.Invoke(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

Toggle* ToggleGroup::ActiveToggle() const {
  for (auto& r : toggles_)
    if (Toggle* t = r.get(); t && t->isOn_) return t;
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  // Toggle::Set refuses to turn off the group's active toggle while allowSwitchOff is false, so
  // the flag is raised for the loop and put back after it.
  bool keep = allowSwitchOff;
  allowSwitchOff = true;
  for (auto& r : toggles_)
    if (Toggle* t = r.get()) t->Set(false, notify);
  allowSwitchOff = keep;
}

// ---------------- slider ----------------
float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  return Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::set_normalizedValue(float v) { set_value(Mathf::Lerp(minValue, maxValue, v)); }

void Slider::OnEnable() {
  Selectable::OnEnable();
  // The limits may have been assigned since value_ was last set, so it is clamped and rounded
  // again, without an event.
  Set(value_, false);
  UpdateVisuals();
}

void Slider::Set(float v, bool notify) {
  // std::clamp needs its bounds in order, and minValue may be the larger one.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  if (v == value_) {
    // The value is the same but the range or direction may not be, so the rects are still placed.
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
  if (RectTransform* f = fillRect.get()) {
    Vec2 aMin = f->anchorMin(), aMax = f->anchorMax();
    if (axis == 0) {
      aMin.x = reverse ? 1 - n : 0;
      aMax.x = reverse ? 1 : n;
    } else {
      aMin.y = reverse ? 1 - n : 0;
      aMax.y = reverse ? 1 : n;
    }
    f->Set(aMin, aMax, f->pivot(), f->anchoredPosition(), f->sizeDelta());
  }
  if (RectTransform* h = handleRect.get()) {
    Vec2 aMin = h->anchorMin(), aMax = h->anchorMax();
    float p = reverse ? 1 - n : n;
    if (axis == 0) aMin.x = aMax.x = p;
    else aMin.y = aMax.y = p;
    h->Set(aMin, aMax, h->pivot(), h->anchoredPosition(), h->sizeDelta());
  }
}

void Slider::UpdateDrag(const PointerEventData& e) {
  // The track is the handle's (or fill's) parent rect, else the slider's own.
  RectTransform* track = nullptr;
  // UpdateVisuals anchors the handle as a fraction of this same parent, so dividing by its size
  // makes the handle follow the pointer.
  if (RectTransform* h = handleRect.get()) track = h->parentRect();
  if (!track)
    if (RectTransform* f = fillRect.get()) track = f->parentRect();
  if (!track) track = GetComponent<RectTransform>();
  if (!track) return;
  Vec2 l;
  if (!track->ScreenPointToLocal(e.position, l)) return;
  const Rect& r = track->rect();
  int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
  // r.x is the left edge relative to the pivot: with r.x -100, width 200 and the pointer at 50, n
  // is 0.75. A track without length gives 0.
  float n = axis == 0 ? (r.width > 0 ? (l.x - r.x) / r.width : 0) : (r.height > 0 ? (l.y - r.y) / r.height : 0);
  n = Mathf::Clamp01(n);
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1 - n;
  set_normalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  // The base records the press first; then the value jumps to the pointer without waiting for a
  // drag.
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (!IsInteractable()) return;
  UpdateDrag(e);
}

}  // namespace engine
