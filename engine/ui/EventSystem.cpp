/*
 * Turns touches, mouse position, wheel and text input into handler calls on UI objects. Events are
 * queued by the Feed methods as they arrive, while Process reads the input state, finds the
 * topmost graphic under each pointer and drives that pointer through enter, press, move and
 * release. One shared state holds the pointers by id, the selected object and the queues. Hits are
 * tested against the graphics of each canvas's last layout, so they reflect that layout.
 */
#include "engine/ui/EventSystem.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <map>

#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {
// Key of the mouse while no button is down. Pressed pointers use their finger id, and finger 0 is
// treated as the pressed mouse.
constexpr int kHoverPointer = -1;

struct QueuedText {
  bool key = false;
  int code = 0;
  std::string text;
};

struct State {
  std::map<int, PointerEventData> pointers;
  Ref<Object> selected;
  Vec2 scroll;
  std::vector<QueuedText> text;
  // Far off any screen, meaning no position is known yet; Process tests for it with x > -1e8, so
  // the first reading does not count as movement.
  Vec2 lastMouse{-1e9f, -1e9f};
  bool mouseSeen = false;
};
State& S() {
  static State s;
  return s;
}

// Walks the hits under a screen point in draw order, topmost first, until
// visit returns false.
template <typename Visit>
void ForEachHit(Vec2 screen, Visit visit) {
  // Graphics are stored in draw order, so each list is read backwards to meet the topmost first.
  for (Canvas* c : Canvas::DrawingCanvasesTopFirst()) {
    const auto& gs = c->graphics();
    for (int i = static_cast<int>(gs.size()) - 1; i >= 0; --i) {
      Graphic* g = gs[static_cast<size_t>(i)];
      if (!g->raycastTarget || !g->groupBlocksRaycasts || !g->isActiveAndEnabled()) continue;
      if (!g->Raycast(screen)) continue;
      RaycastResult r;
      r.gameObject = g->gameObject();
      r.graphic = g;
      r.canvas = c;
      r.depth = i;
      r.screenPosition = screen;
      if (!visit(std::move(r))) return;
    }
  }
}

RaycastResult Raycast(Vec2 screen) {
  RaycastResult first;
  ForEachHit(screen, [&](RaycastResult&& r) {
    first = std::move(r);
    return false;
  });
  return first;
}

// An object counts as part of its own chain; a null object has none.
bool InChain(Object* o, Object* ancestor) {
  for (Transform* t = o ? o->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == ancestor) return true;
  return false;
}

// Moves the hover from the old object to the new one, telling only the objects whose state
// changes. Going from A/B/C to A/B/D, the shared B and A hear nothing, C gets an exit and D an
// enter. Calls run from the innermost object outwards.
void HandleEnterExit(PointerEventData& pd, Object* newEnter) {
  Object* old = pd.pointerEnter.get();
  if (!newEnter || !old) {
    // A copy is walked, because an exit handler could change the list.
    auto hovered = pd.hovered;
    for (auto& h : hovered)
      if (Object* o = h.get()) EventSystem::Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& x) { x.OnPointerExit(pd); });
    pd.hovered.clear();
    pd.pointerEnter.reset();
    if (!newEnter) return;
    old = nullptr;
  }
  if (old == newEnter) return;
  // The nearest object both chains share stays hovered.
  Object* common = nullptr;
  for (Transform* t = old ? old->transform() : nullptr; t && !common; t = t->parent())
    if (InChain(newEnter, t->gameObject())) common = t->gameObject();
  for (Transform* t = old ? old->transform() : nullptr; t && t->gameObject() != common; t = t->parent()) {
    Object* o = t->gameObject();
    EventSystem::Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& x) { x.OnPointerExit(pd); });
    pd.hovered.erase(std::remove_if(pd.hovered.begin(), pd.hovered.end(),
                                    [o](const Ref<Object>& r) { return r.get() == o || !r; }),
                     pd.hovered.end());
  }
  pd.pointerEnter = newEnter;
  for (Transform* t = newEnter->transform(); t && t->gameObject() != common; t = t->parent()) {
    Object* o = t->gameObject();
    EventSystem::Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& x) { x.OnPointerEnter(pd); });
    pd.hovered.emplace_back(o);
  }
}

// Starts a press: resets the drag and click state, moves the selection, then picks the objects
// that will get the press and a possible drag. These are looked up separately, so a button inside
// a scrolling list can take the press while the list takes the drag.
void Press(PointerEventData& pd, Object* target) {
  pd.eligibleForClick = true;
  pd.delta = {};
  pd.dragging = false;
  pd.useDragThreshold = true;
  pd.used = false;
  pd.pressPosition = pd.position;
  pd.pointerPressRaycast = pd.pointerCurrentRaycast;

  Object* selectable = EventSystem::GetEventHandler<ISelectHandler>(target);
  // Pressing where no select handler is found passes null, which clears the selection.
  if (EventSystem::currentSelectedGameObject() != selectable) EventSystem::SetSelectedGameObject(selectable);

  Object* press = EventSystem::GetEventHandler<IPointerDownHandler>(target);
  if (press) EventSystem::Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(pd); });
  else press = EventSystem::GetEventHandler<IPointerClickHandler>(target);
  double now = Time::unscaledTimeAsDouble();
  if (press && press == pd.pointerPress.unsafe_ptr() && now - pd.clickTime < 0.3) ++pd.clickCount;
  else pd.clickCount = 1;
  pd.clickTime = now;
  pd.pointerPress = press;
  pd.rawPointerPress = target;
  // The threshold flag was set above, before any handler ran, so nothing here overwrites a change
  // made by a handler.
  pd.pointerDrag = EventSystem::GetEventHandler<IDragHandler>(target);
  if (Object* d = pd.pointerDrag.get())
    EventSystem::Execute<IInitializePotentialDragHandler>(
        d, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(pd); });
}

void Move(PointerEventData& pd) {
  Object* drag = pd.pointerDrag.get();
  if (!drag) return;
  if (!pd.dragging) {
    float moved = (pd.position - pd.pressPosition).magnitude();
    // Small movements during a press do not start a drag; the distance is measured from the press
    // position, not from the last frame.
    if (pd.useDragThreshold && moved < EventSystem::dragThreshold) return;
    EventSystem::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(pd); });
    pd.dragging = true;
  }
  // Once a drag belongs to another object than the press, the pressed one gets its pointer up now
  // and can no longer be clicked. If one object takes both, the press lives on.
  if (pd.pointerPress.get() != drag) {
    if (Object* p = pd.pointerPress.get())
      EventSystem::Execute<IPointerUpHandler>(p, [&](IPointerUpHandler& h) { h.OnPointerUp(pd); });
    pd.eligibleForClick = false;
    pd.pointerPress.reset();
    pd.rawPointerPress.reset();
  }
  // Fetched again, since the handlers called above may have changed it.
  if (Object* d = pd.pointerDrag.get()) EventSystem::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(pd); });
}

// Ends a press in a fixed order: pointer up, click, drop, end of drag, and only then the reset, so
// each handler still sees the press and drag fields. A click needs the handler under the pointer
// to be the pressed object: pressing A and releasing over B gives A a pointer up but no click.
void Release(PointerEventData& pd, Object* target) {
  if (Object* p = pd.pointerPress.get())
    EventSystem::Execute<IPointerUpHandler>(p, [&](IPointerUpHandler& h) { h.OnPointerUp(pd); });
  Object* clickHandler = EventSystem::GetEventHandler<IPointerClickHandler>(target);
  if (Object* p = pd.pointerPress.get(); p && p == clickHandler && pd.eligibleForClick)
    EventSystem::Execute<IPointerClickHandler>(p, [&](IPointerClickHandler& h) { h.OnPointerClick(pd); });
  if (pd.dragging && pd.pointerDrag) {
    if (Object* drop = EventSystem::GetEventHandler<IDropHandler>(target))
      EventSystem::Execute<IDropHandler>(drop, [&](IDropHandler& h) { h.OnDrop(pd); });
  }
  if (pd.dragging) {
    if (Object* d = pd.pointerDrag.get())
      EventSystem::Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(pd); });
  }
  pd.eligibleForClick = false;
  pd.pointerPress.reset();
  pd.rawPointerPress.reset();
  pd.pointerDrag.reset();
  pd.dragging = false;
}
}  // namespace

void EventSystem::RaycastAll(Vec2 screen, std::vector<RaycastResult>& out) {
  out.clear();
  ForEachHit(screen, [&](RaycastResult&& r) {
    out.push_back(std::move(r));
    return true;
  });
}

Object* EventSystem::ObjectUnder(Vec2 screen) { return Raycast(screen).gameObject.get(); }

// A non-negative id asks about that touch, or its stored position if the touch is not in the
// current list. A negative id asks about any touch and then the hovering mouse.
bool EventSystem::IsPointerOverGameObject(int pointerId) {
  auto& s = S();
  if (pointerId >= 0) {
    for (const Touch& t : Input::touches())
      if (t.fingerId == pointerId) return ObjectUnder(t.position) != nullptr;
    auto it = s.pointers.find(pointerId);
    return it != s.pointers.end() && ObjectUnder(it->second.position) != nullptr;
  }
  for (const Touch& t : Input::touches())
    if (ObjectUnder(t.position)) return true;
  auto it = s.pointers.find(kHoverPointer);
  return it != s.pointers.end() && ObjectUnder(it->second.position) != nullptr;
}

Object* EventSystem::currentSelectedGameObject() { return S().selected.get(); }

void EventSystem::SetSelectedGameObject(Object* o) {
  auto& s = S();
  Object* old = s.selected.get();
  if (old == o) return;
  // Stored before the handlers run, so they already see the new selection.
  s.selected = o;
  if (old) Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  // OnDeselect may have selected something else; then this object is no longer current and gets no
  // OnSelect.
  if (o && s.selected.get() == o) Execute<ISelectHandler>(o, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::FeedScroll(Vec2 delta) { S().scroll += delta; }

void EventSystem::FeedText(const std::string& utf8) {
  QueuedText q;
  q.text = utf8;
  S().text.push_back(std::move(q));
}

void EventSystem::FeedEditKey(int sdlKey) {
  QueuedText q;
  q.key = true;
  q.code = sdlKey;
  S().text.push_back(std::move(q));
}

void EventSystem::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports reversed signs, so a y of 1 is queued as -1.
      float k = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      FeedScroll({k * static_cast<float>(e.wheel.x), k * static_cast<float>(e.wheel.y)});
      break;
    }
    case SDL_TEXTINPUT: FeedText(e.text.text); break;
    case SDL_KEYDOWN:
      // Only editing keys are queued here; typed characters arrive as text events. Both share one
      // queue, which keeps their order.
      switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE:
        case SDLK_DELETE:
        case SDLK_LEFT:
        case SDLK_RIGHT:
        case SDLK_HOME:
        case SDLK_END:
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_ESCAPE: FeedEditKey(e.key.keysym.sym); break;
        default: break;
      }
      break;
    default: break;
  }
}

// The result points into the pointer map, so it holds only until that pointer is released or Reset
// is called.
const PointerEventData* EventSystem::Pointer(int pointerId) {
  auto& s = S();
  auto it = s.pointers.find(pointerId);
  return it == s.pointers.end() ? nullptr : &it->second;
}

void EventSystem::Reset() {
  auto& s = S();
  s.pointers.clear();
  s.selected.reset();
  s.scroll = {};
  s.text.clear();
  s.lastMouse = {-1e9f, -1e9f};
  s.mouseSeen = false;
}

void EventSystem::Process() {
  auto& s = S();
  if (!enabled) {
    // Input that arrives while disabled is dropped, so it does not burst out on enabling.
    s.scroll = {};
    s.text.clear();
    return;
  }
  const auto& touches = Input::touches();
  std::vector<int> seen;
  bool mouseDown = false;
  for (const Touch& t : touches) {
    seen.push_back(t.fingerId);
    if (t.fingerId == 0) mouseDown = true;
    PointerEventData& pd = s.pointers[t.fingerId];
    pd.pointerId = t.fingerId;
    Vec2 prev = pd.position;
    pd.position = t.position;
    // A new touch has no earlier position of its own, so its delta starts at zero.
    pd.delta = t.phase == TouchPhase::Began ? Vec2{} : t.position - prev;
    pd.pointerCurrentRaycast = Raycast(t.position);
    Object* target = pd.pointerCurrentRaycast.gameObject.get();
    if (t.phase == TouchPhase::Began) {
      // The mouse keeps what it hovered; no second enter.
      auto hover = s.pointers.find(kHoverPointer);
      // The pressed mouse takes over the hover entry's state and replaces it, so the two never
      // report the same object twice.
      if (t.fingerId == 0 && hover != s.pointers.end()) {
        pd.hovered = hover->second.hovered;
        pd.pointerEnter = hover->second.pointerEnter;
        s.pointers.erase(hover);
      }
      HandleEnterExit(s.pointers[t.fingerId], target);
      Press(s.pointers[t.fingerId], target);
    } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      // The last movement is handled before the release, so a touch that moves and ends in one
      // frame can still become a drag and drop.
      if (pd.delta != Vec2{}) Move(pd);
      Release(s.pointers[t.fingerId], target);
      PointerEventData& done = s.pointers[t.fingerId];
      // The mouse is still there after its button goes up, so its hover state is carried back
      // without exit and enter calls. A lifted finger is gone and exits everything.
      if (t.fingerId == 0 && s.mouseSeen) {
        PointerEventData hover;
        hover.pointerId = kHoverPointer;
        hover.position = done.position;
        hover.hovered = done.hovered;
        hover.pointerEnter = done.pointerEnter;
        s.pointers.erase(t.fingerId);
        s.pointers[kHoverPointer] = std::move(hover);
      } else {
        HandleEnterExit(done, nullptr);
        s.pointers.erase(t.fingerId);
      }
    } else {
      if (pd.delta != Vec2{}) Move(pd);
      HandleEnterExit(s.pointers[t.fingerId], target);
    }
  }
  // Fingers that vanished without an end (input reset): let go of them.
  std::vector<int> stale;
  // Ids are gathered first, because erasing entries inside this loop would break the iteration.
  for (auto& [id, pd] : s.pointers)
    if (id != kHoverPointer && std::find(seen.begin(), seen.end(), id) == seen.end()) stale.push_back(id);
  for (int id : stale) {
    PointerEventData& pd = s.pointers[id];
    // Released over nothing: the pressed object gets its pointer up and a running drag its end.
    Release(pd, nullptr);
    HandleEnterExit(pd, nullptr);
    s.pointers.erase(id);
  }

  // The mouse hovering with no button down.
  Vec2 mouse = Input::mousePosition();
  if (!mouseDown) {
    // Hover starts only once the mouse has moved with no touch present, so input by touch alone
    // creates no hover pointer.
    if (mouse != s.lastMouse && touches.empty() && s.lastMouse.x > -1e8f) s.mouseSeen = true;
    if (s.mouseSeen) {
      PointerEventData& hp = s.pointers[kHoverPointer];
      hp.pointerId = kHoverPointer;
      hp.delta = mouse - hp.position;
      hp.position = mouse;
      hp.pointerCurrentRaycast = Raycast(mouse);
      HandleEnterExit(hp, hp.pointerCurrentRaycast.gameObject.get());
    }
  }
  s.lastMouse = mouse;

  if (s.scroll != Vec2{}) {
    // Scrolling uses a temporary record, leaving the stored pointers alone. The total is cleared
    // before the call, so scroll fed by a handler waits for the next Process.
    PointerEventData pd;
    pd.pointerId = kHoverPointer;
    pd.position = mouse;
    pd.scrollDelta = s.scroll;
    s.scroll = {};
    pd.pointerCurrentRaycast = Raycast(mouse);
    if (Object* h = GetEventHandler<IScrollHandler>(pd.pointerCurrentRaycast.gameObject.get()))
      Execute<IScrollHandler>(h, [&](IScrollHandler& x) { x.OnScroll(pd); });
  }

  if (!s.text.empty()) {
    // The queue is taken out first, so text fed by a handler is kept for the next Process and does
    // not disturb this loop.
    auto queued = std::move(s.text);
    s.text.clear();
    for (auto& q : queued) {
      // Looked up for each entry, as a handler may move the selection, for example on Return. Once
      // nothing is selected, the remaining entries are dropped.
      Object* sel = s.selected.get();
      if (!sel) break;
      Execute<ITextInputHandler>(sel, [&](ITextInputHandler& h) {
        if (q.key) h.OnEditKey(q.code);
        else h.OnTextInput(q.text);
      });
    }
  }
}

}  // namespace engine
