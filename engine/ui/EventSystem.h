#pragma once
// Pointer events for the UI. Each finger (the mouse is finger 0) is a
// pointer; rays go through the drawing canvases topmost first and through
// each canvas's graphics in reverse draw order, skipping graphics that don't
// catch rays or sit under a canvas group that lets rays through. An event goes
// to the first object from the hit upwards that handles it.
//   press:   pointer down; a drag handler is noted (potential drag)
//   move:    begin-drag past dragThreshold pixels, then drag; starting a drag
//            on another object than the pressed one ends the press (no click)
//   release: pointer up, click when released over the pressed object, drop on
//            the drop handler under the pointer, end-drag
//   hover:   enter/exit as the object under the pointer changes (parents
//            included); a finger exits when lifted
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"

union SDL_Event;

namespace engine {

class Object;
class Graphic;
class Canvas;

struct RaycastResult {
  Ref<Object> gameObject;
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  int depth = 0;  // draw index in its canvas
  Vec2 screenPosition;
  bool isValid() const { return static_cast<bool>(gameObject); }
};

class PointerEventData {
 public:
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };
  int pointerId = 0;
  Vec2 position, delta, pressPosition;
  Vec2 scrollDelta;
  InputButton button = InputButton::Left;
  Ref<Object> pointerEnter;
  Ref<Object> pointerPress;
  Ref<Object> rawPointerPress;
  Ref<Object> pointerDrag;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Ref<Object>> hovered;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  double clickTime = 0;
  bool used = false;
  void Use() { used = true; }
};

// Handler interfaces; a component implements the ones it wants.
struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData&) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData&) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData&) = 0; };
struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData&) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData&) = 0; };
struct IInitializePotentialDragHandler {
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData&) = 0;
};
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData&) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData&) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData&) = 0; };
struct IDropHandler { virtual ~IDropHandler() = default; virtual void OnDrop(PointerEventData&) = 0; };
struct IScrollHandler { virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData&) = 0; };
struct ISelectHandler { virtual ~ISelectHandler() = default; virtual void OnSelect() = 0; };
struct IDeselectHandler { virtual ~IDeselectHandler() = default; virtual void OnDeselect() = 0; };
// Typed text (UTF-8) and editing keys (SDL key codes) for the selected object.
struct ITextInputHandler {
  virtual ~ITextInputHandler() = default;
  virtual void OnTextInput(const std::string& utf8) = 0;
  virtual void OnEditKey(int sdlKey) = 0;
};

class EventSystem {
 public:
  // Pixels a pointer moves before a drag begins.
  static inline float dragThreshold = 10;
  // Off: no pointer events at all.
  static inline bool enabled = true;

  // Every graphic under a screen point, topmost first.
  static void RaycastAll(Vec2 screen, std::vector<RaycastResult>& out);
  // The topmost UI object under a point; null when none.
  static Object* ObjectUnder(Vec2 screen);
  // Whether a pointer is over UI: a finger id, or -1 for any active finger
  // or the mouse.
  static bool IsPointerOverGameObject(int pointerId = -1);

  static Object* currentSelectedGameObject();
  static void SetSelectedGameObject(Object* o);

  // Pending wheel movement (lines; y up), delivered to the scroll handler
  // under the mouse on the next frame.
  static void FeedScroll(Vec2 delta);
  // Events the UI reads straight from SDL: text input, editing keys and the
  // wheel. The window's event loop hands every event here.
  static void HandleEvent(const SDL_Event& e);
  // The same in our own terms (tests, scripted input): queued, delivered to
  // the selected object on the next frame.
  static void FeedText(const std::string& utf8);
  static void FeedEditKey(int sdlKey);

  // One frame of pointer handling (the UI system calls it after input).
  static void Process();
  static void Reset();
  // Pointer data of a finger, if it is down or hovering.
  static const PointerEventData* Pointer(int pointerId);

  // The first object from `o` upwards with an active component of type H.
  template <typename H> static Object* GetEventHandler(Object* o);
  // Runs fn on every active component of `o` implementing H; false if none.
  template <typename H> static bool Execute(Object* o, const std::function<void(H&)>& fn);
  template <typename H> static bool CanHandle(Object* o);
};

}  // namespace engine

#include "engine/Object.h"

namespace engine {
template <typename H>
bool EventSystem::CanHandle(Object* o) {
  if (!o || !o->activeInHierarchy()) return false;
  for (auto& c : o->components())
    if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
  return false;
}

template <typename H>
Object* EventSystem::GetEventHandler(Object* o) {
  for (Transform* t = o ? o->transform() : nullptr; t; t = t->parent())
    if (CanHandle<H>(t->gameObject())) return t->gameObject();
  return nullptr;
}

template <typename H>
bool EventSystem::Execute(Object* o, const std::function<void(H&)>& fn) {
  if (!o || !o->activeInHierarchy()) return false;
  std::vector<Ref<Component>> targets;
  for (auto& c : o->components())
    if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
  for (auto& r : targets)
    if (Component* c = r.get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<H*>(c));
  return !targets.empty();
}
}  // namespace engine
