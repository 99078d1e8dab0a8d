/*
 * Queues key, mouse, finger and stick events and turns them into one steady picture of input per
 * frame. HandleEvent translates SDL events into Feed calls, which only append to a pending list.
 * BeginFrame applies that list in arrival order, rebuilds the touches and eases the axes, and the
 * queries read the result, so a query made after a Feed call but before BeginFrame still sees the
 * old frame. Screen size and the gamepad list are the exceptions and change at once. Everything
 * sits in one shared State without locks, which a World reset clears.
 */
#include "engine/input/Input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>

#include "engine/Log.h"
#include "engine/System.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/input/ScriptedInput.h"

namespace engine {
namespace {

// Source id kept for the contact made by the left mouse button; HandleEvent moves a finger that
// would land on it to 0.
constexpr int64_t kMouseSource = INT64_MIN;
constexpr float kAxisSpeed = 3.0f;
constexpr float kStickDeadZone = 0.19f;

// One queued event. Fields are shared between kinds: pos also carries the wheel delta and the
// stick, and down means canceled for FingerUp.
struct Pending {
  enum Kind { Key, MouseMove, MouseButton, MouseWheel, FingerDown, FingerMove, FingerUp, Stick } kind;
  int32_t key = 0;
  bool down = false;
  int button = 0;
  int64_t source = 0;
  Vec2 pos;
  int fingerId = -1;
};

// A finger or left-button press followed from down to up. It goes from began to ended to
// endReported, and is erased in the BeginFrame after the one that reported its end, so its last
// phase can be read for a whole frame.
struct Contact {
  int64_t source = 0;
  int fingerId = 0;
  Vec2 position;
  Vec2 reported;  // position at the last frame it was reported
  double lastTime = 0;
  bool began = true;
  bool ended = false;
  bool canceled = false;
  bool endReported = false;
};

// held lasts across frames, while down and up hold only this frame's changes. The mouse masks work
// the same way, with bit n for button n.
struct State {
  std::vector<Pending> pending;
  std::unordered_set<int32_t> held, down, up;
  unsigned mouseHeld = 0, mouseDown = 0, mouseUp = 0;
  Vec2 mouse;
  Vec2 wheel;
  bool pointerIsMouse = true;
  std::vector<Contact> contacts;
  std::vector<Touch> touches;
  Vec2 stick;
  float axisH = 0, axisV = 0;
  int width = 540, height = 960;
  std::vector<SDL_GameController*> pads;
  std::set<std::string> unknownAxes;
  World* installedIn = nullptr;
};

// Built on first use and never deleted, so it stays usable while other statics are destroyed at
// exit. The reset hook is registered once, together with it.
State& S() {
  static State* s = [] {
    auto* p = new State();
    World::OnReset([] { Input::Reset(); });
    return p;
  }();
  return *s;
}

class InputSystem : public System {
 public:
  int order() const override { return -1000; }
  void BeginFrame() override {
    // The script must feed its events before BeginFrame takes the queue, or they would arrive one
    // frame late.
    ScriptedInput::Advance();
    Input::BeginFrame(Time::unscaledDeltaTime());
  }
};

InputSystem& TheSystem() {
  static InputSystem* sys = new InputSystem();
  return *sys;
}

// Tries ids from 0 upward and skips those whose end has not been reported. With ids 0 and 2 in use
// it returns 1.
int LowestFreeFinger(const State& s) {
  for (int id = 0;; ++id) {
    bool used = false;
    for (auto& c : s.contacts)
      if (!c.endReported && c.fingerId == id) used = true;
    if (!used) return id;
  }
}

// Ended contacts are skipped, so a source that lifts and presses again within one frame gets a new
// contact. The pointer goes into the contacts vector and is invalid after a push_back.
Contact* FindContact(State& s, int64_t source) {
  for (auto& c : s.contacts)
    if (c.source == source && !c.ended) return &c;
  return nullptr;
}

// Moves v by at most step and lands exactly on target when close enough. From -0.4 toward 1 with
// step 0.05, v first becomes 0 and the result is 0.05.
float MoveToward(float v, float target, float step) {
  if (target != 0 && v != 0 && (target > 0) != (v > 0)) v = 0;  // reversing snaps through zero
  if (std::fabs(target - v) <= step) return target;
  return v + (target > v ? step : -step);
}

// Two keys for the same direction count once, and opposite directions cancel to 0.
float KeysAxis(const State& s, KeyCode plus, KeyCode plusAlt, KeyCode minus, KeyCode minusAlt) {
  auto h = [&](KeyCode k) { return s.held.count(static_cast<int32_t>(k)) > 0; };
  float v = 0;
  if (h(plus) || h(plusAlt)) v += 1;
  if (h(minus) || h(minusAlt)) v -= 1;
  return v;
}

// Values inside the dead zone become 0; the rest are not rescaled, so 0.19 gives 0 and 0.2 stays
// 0.2. The clamp also catches the raw axis value -32768, which divides to just below -1.
float StickValue(float v) { return std::fabs(v) > kStickDeadZone ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }

// SDL counts y down from the top: in a window 960 high, y 100 becomes 860.
Vec2 FromWindow(const State& s, int x, int y) {
  return {static_cast<float>(x), static_cast<float>(s.height - y)};
}

// An unknown window or an empty size leaves the stored size as it was.
void UpdateSizeFromWindow(Uint32 windowID) {
  if (SDL_Window* w = SDL_GetWindowFromID(windowID)) {
    int ww = 0, hh = 0;
    SDL_GetWindowSize(w, &ww, &hh);
    if (ww > 0 && hh > 0) Input::SetScreenSize(ww, hh);
  }
}

}  // namespace

// The vector is rebuilt by BeginFrame and emptied by Reset, so don't keep references to its
// elements across frames.
const std::vector<Touch>& Input::touches() { return S().touches; }

// A bad index logs an error and returns a default Touch. Its tapCount is 0, while touches built by
// BeginFrame have 1.
Touch Input::GetTouch(int index) {
  auto& t = S().touches;
  if (index < 0 || index >= static_cast<int>(t.size())) {
    LogError("Index out of bounds in Input.GetTouch (" + std::to_string(index) + ")");
    return Touch{};
  }
  return t[static_cast<size_t>(index)];
}

Vec2 Input::mousePosition() { return S().mouse; }
// The range check comes first because the shift is only meaningful for the 8 buttons that
// FeedMouseButton accepts.
bool Input::GetMouseButton(int b) { return b >= 0 && b < 8 && (S().mouseHeld >> b) & 1u; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 8 && (S().mouseDown >> b) & 1u; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 8 && (S().mouseUp >> b) & 1u; }
bool Input::GetKey(KeyCode k) { return S().held.count(static_cast<int32_t>(k)) > 0; }
bool Input::GetKeyDown(KeyCode k) { return S().down.count(static_cast<int32_t>(k)) > 0; }
bool Input::GetKeyUp(KeyCode k) { return S().up.count(static_cast<int32_t>(k)) > 0; }
Vec2 Input::mouseScrollDelta() { return S().wheel; }
bool Input::pointerIsMouse() { return S().pointerIsMouse; }
bool Input::anyKey() { return !S().held.empty() || S().mouseHeld != 0; }

// A stick past its dead zone wins over the keys. An unknown axis gives 0 and is logged only the
// first time its name is asked for, so polling it does not flood the log.
float Input::GetAxisRaw(const std::string& name) {
  auto& s = S();
  if (name == "Horizontal") {
    float stick = StickValue(s.stick.x);
    return stick != 0 ? stick : KeysAxis(s, KeyCode::RightArrow, KeyCode::D, KeyCode::LeftArrow, KeyCode::A);
  }
  if (name == "Vertical") {
    float stick = StickValue(s.stick.y);
    return stick != 0 ? stick : KeysAxis(s, KeyCode::UpArrow, KeyCode::W, KeyCode::DownArrow, KeyCode::S);
  }
  if (s.unknownAxes.insert(name).second) LogError("Input axis '" + name + "' is not set up");
  return 0;
}

// Returns the values BeginFrame eased; other names go to GetAxisRaw for its error and 0.
float Input::GetAxis(const std::string& name) {
  auto& s = S();
  if (name == "Horizontal") return s.axisH;
  if (name == "Vertical") return s.axisV;
  return GetAxisRaw(name);
}

Vec2 Input::screenSize() { return {static_cast<float>(S().width), static_cast<float>(S().height)}; }

void Input::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  S().width = width;
  S().height = height;
}

// ---------------- events ----------------
void Input::FeedKey(KeyCode key, bool down) {
  Pending p{Pending::Key};
  p.key = static_cast<int32_t>(key);
  p.down = down;
  S().pending.push_back(p);
}

void Input::FeedMouseMove(Vec2 position) {
  Pending p{Pending::MouseMove};
  p.pos = position;
  S().pending.push_back(p);
}

void Input::FeedMouseButton(int button, bool down, Vec2 position) {
  // Keeps 1u << button in BeginFrame within the 8 bits the queries can read.
  if (button < 0 || button >= 8) return;
  Pending p{Pending::MouseButton};
  p.button = button;
  p.down = down;
  p.pos = position;
  S().pending.push_back(p);
}

void Input::FeedMouseWheel(Vec2 delta) {
  // Deltas are summed over the frame, so one NaN or infinity would spoil the whole sum.
  if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
  Pending p{Pending::MouseWheel};
  p.pos = delta;
  S().pending.push_back(p);
}

void Input::FeedFingerDown(int64_t source, Vec2 position, int fingerId) {
  Pending p{Pending::FingerDown};
  p.source = source;
  p.pos = position;
  p.fingerId = fingerId;
  S().pending.push_back(p);
}

void Input::FeedFingerMove(int64_t source, Vec2 position) {
  Pending p{Pending::FingerMove};
  p.source = source;
  p.pos = position;
  S().pending.push_back(p);
}

void Input::FeedFingerUp(int64_t source, Vec2 position, bool canceled) {
  Pending p{Pending::FingerUp};
  p.source = source;
  p.pos = position;
  p.down = canceled;
  S().pending.push_back(p);
}

void Input::FeedStick(float x, float y) {
  Pending p{Pending::Stick};
  p.pos = {x, y};
  S().pending.push_back(p);
}

void Input::HandleEvent(const SDL_Event& e) {
  auto& s = S();
  switch (e.type) {
    case SDL_KEYDOWN:
      // Key codes missing from the KeyCode names still work, since the enum has a fixed int32_t
      // type and the value is only stored and compared.
      if (!e.key.repeat) FeedKey(static_cast<KeyCode>(e.key.keysym.sym), true);
      break;
    case SDL_KEYUP: FeedKey(static_cast<KeyCode>(e.key.keysym.sym), false); break;
    case SDL_MOUSEMOTION:
      // The size is refreshed first because FromWindow flips y with the stored height.
      UpdateSizeFromWindow(e.motion.windowID);
      FeedMouseMove(FromWindow(s, e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      UpdateSizeFromWindow(e.button.windowID);
      int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
              : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      if (b < 0) break;
      // SDL also reports touches as mouse clicks; those already arrive as fingers.
      if (e.button.which == SDL_TOUCH_MOUSEID) {
        FeedMouseMove(FromWindow(s, e.button.x, e.button.y));
        break;
      }
      FeedMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, FromWindow(s, e.button.x, e.button.y));
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // FLIPPED means SDL delivers the wheel values with reversed sign, so this turns them back.
      float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      FeedMouseWheel({sign * static_cast<float>(e.wheel.x), sign * static_cast<float>(e.wheel.y)});
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window from the top-left. At 540 by 960,
      // (0.5, 0.25) becomes (270, 720).
      Vec2 p{e.tfinger.x * static_cast<float>(s.width), (1.0f - e.tfinger.y) * static_cast<float>(s.height)};
      // The touch device's id is mixed in to tell apart fingers with the same id on different
      // devices.
      int64_t src = static_cast<int64_t>(e.tfinger.fingerId) ^ (static_cast<int64_t>(e.tfinger.touchId) << 20);
      if (src == kMouseSource) src = 0;
      if (e.type == SDL_FINGERDOWN) FeedFingerDown(src, p);
      else if (e.type == SDL_FINGERMOTION) FeedFingerMove(src, p);
      else FeedFingerUp(src, p);
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
        SetScreenSize(e.window.data1, e.window.data2);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // Here which is a device index, but in the removed and axis events it is an instance id, so
      // those compare against SDL_JoystickInstanceID.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        // Opening a pad that is already open returns the same pointer; a second entry would make
        // it rumble and count twice.
        if (std::find(s.pads.begin(), s.pads.end(), pad) == s.pads.end()) {
          s.pads.push_back(pad);
          LogInfo(std::string("Gamepad connected: ") + (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
        }
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = s.pads.begin(); it != s.pads.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
          SDL_GameControllerClose(*it);
          s.pads.erase(it);
          // A removed pad sends no further motion, so without this the last stick position would
          // keep steering.
          FeedStick(0, 0);
          break;
        }
      }
      break;
    case SDL_CONTROLLERAXISMOTION: {
      // Only the first pad in the list drives the axes.
      if (s.pads.empty() || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s.pads.front())) != e.caxis.which)
        break;
      float v = static_cast<float>(e.caxis.value) / 32767.0f;
      // An event carries one axis, so the other comes from the newest queued stick, or from the
      // current one if none is queued. If x 0.5 is waiting and a y event arrives, the new entry
      // keeps x at 0.5 instead of going back to last frame's x.
      Vec2 st = s.stick;
      for (auto& p : s.pending)
        if (p.kind == Pending::Stick) st = p.pos;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) FeedStick(v, st.y);
      else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) FeedStick(st.x, -v);  // SDL's y points down
      break;
    }
    default: break;
  }
}

// ---------------- frame ----------------
void Input::Install() {
  auto& s = S();
  World* w = World::current();
  // Without a World this returns before the gamepad setup too, so Install has to be called again
  // once there is one.
  if (!w || s.installedIn == w) return;
  s.installedIn = w;
  w->AddSystem(&TheSystem());
  // Gamepads only make sense with a window; SDL reports them through its events.
  if (SDL_WasInit(SDL_INIT_VIDEO) && !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
    // Failure costs only the gamepads; the other input goes on working.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
      LogWarning(std::string("Gamepads unavailable: ") + SDL_GetError());
  }
}

// Clears last frame's changes, applies the queue, then builds touches and axes. The order matters:
// touches and axes must see the contacts, keys and stick as they stand after the last event.
void Input::BeginFrame(float unscaledDelta) {
  auto& s = S();
  double now = Time::unscaledTimeAsDouble();
  s.down.clear();
  s.up.clear();
  s.mouseDown = s.mouseUp = 0;
  s.wheel = {};
  s.contacts.erase(std::remove_if(s.contacts.begin(), s.contacts.end(), [](const Contact& c) { return c.endReported; }),
                   s.contacts.end());

  std::vector<Pending> events;
  events.swap(s.pending);
  for (auto& p : events) {
    switch (p.kind) {
      case Pending::Key:
        if (p.down) {
          // Only a real change counts, so a second down for a held key does nothing. A key pressed
          // and released within one frame appears in both down and up, but not in held.
          if (s.held.insert(p.key).second) s.down.insert(p.key);
        } else if (s.held.erase(p.key) > 0) {
          s.up.insert(p.key);
        }
        break;
      case Pending::MouseWheel:
        // Adds up all wheel events of the frame: two of 1 give 2.
        s.wheel = s.wheel + p.pos;
        s.pointerIsMouse = true;
        break;
      case Pending::MouseMove:
        s.pointerIsMouse = true;
        s.mouse = p.pos;
        if (Contact* c = FindContact(s, kMouseSource)) c->position = p.pos;
        break;
      case Pending::MouseButton: {
        unsigned bit = 1u << p.button;
        s.mouse = p.pos;
        s.pointerIsMouse = true;
        if (p.down && !(s.mouseHeld & bit)) {
          s.mouseHeld |= bit;
          s.mouseDown |= bit;
          // The left button also acts as finger 0, so code that reads touches works with a mouse.
          if (p.button == 0 && !FindContact(s, kMouseSource)) {
            Contact c;
            c.source = kMouseSource;
            c.fingerId = 0;
            c.position = c.reported = p.pos;
            c.lastTime = now;
            s.contacts.push_back(c);
          }
        } else if (!p.down && (s.mouseHeld & bit)) {
          s.mouseHeld &= ~bit;
          s.mouseUp |= bit;
          if (p.button == 0)
            if (Contact* c = FindContact(s, kMouseSource)) {
              c->position = p.pos;
              c->ended = true;
            }
        }
        break;
      }
      case Pending::FingerDown: {
        s.pointerIsMouse = false;
        // A repeated down for a contact that is still open is ignored.
        if (FindContact(s, p.source)) break;
        Contact c;
        c.source = p.source;
        c.fingerId = p.fingerId >= 0 ? p.fingerId : LowestFreeFinger(s);
        c.position = c.reported = p.pos;
        c.lastTime = now;
        s.contacts.push_back(c);
        break;
      }
      case Pending::FingerMove:
        s.pointerIsMouse = false;
        // Several moves in one frame merge: from (100, 100), moves to (110, 100) and (130, 100)
        // report one delta of (30, 0).
        if (Contact* c = FindContact(s, p.source)) c->position = p.pos;
        break;
      case Pending::FingerUp:
        if (Contact* c = FindContact(s, p.source)) {
          c->position = p.pos;
          c->ended = true;
          c->canceled = p.down;
        }
        break;
      case Pending::Stick: s.stick = p.pos; break;
    }
  }

  s.touches.clear();
  // Each contact gives one Touch per frame. Deltas are measured from what was last reported, so a
  // touch that goes down and moves in the same frame shows Began at the moved position with no
  // delta.
  for (auto& c : s.contacts) {
    Touch t;
    t.fingerId = c.fingerId;
    t.position = c.position;
    t.tapCount = 1;
    if (c.began) {
      // A touch that began and ended within one frame still shows as Began
      // first; it ends on the next frame.
      t.phase = TouchPhase::Began;
      c.began = false;
    } else {
      t.deltaPosition = c.position - c.reported;
      t.deltaTime = static_cast<float>(now - c.lastTime);
      if (c.ended) {
        t.phase = c.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        c.endReported = true;
      } else {
        t.phase = t.deltaPosition == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved;
      }
    }
    c.reported = c.position;
    c.lastTime = now;
    s.touches.push_back(t);
  }

  // Axes: keys ease in and out, the stick reads directly.
  float step = kAxisSpeed * std::max(0.0f, unscaledDelta);
  // A stick past its dead zone sets the axis directly. Otherwise the axis moves at 3 units a
  // second: at 60 frames a second that is 0.05 a frame, or 20 frames from 0 to 1. A released stick
  // eases back from its last value the same way.
  auto ease = [&](float& v, float raw, float stick) { v = stick != 0 ? stick : MoveToward(v, raw, step); };
  ease(s.axisH, GetAxisRaw("Horizontal"), StickValue(s.stick.x));
  ease(s.axisV, GetAxisRaw("Vertical"), StickValue(s.stick.y));
}

// Screen size, open gamepads, the mouse position and the axis names already logged are kept.
// Clearing installedIn lets the next Install add the system again, even if a new World has the old
// one's address.
void Input::Reset() {
  auto& s = S();
  s.pending.clear();
  s.held.clear();
  s.down.clear();
  s.up.clear();
  s.mouseHeld = s.mouseDown = s.mouseUp = 0;
  s.wheel = {};
  s.pointerIsMouse = true;
  s.contacts.clear();
  s.touches.clear();
  s.stick = {};
  s.axisH = s.axisV = 0;
  s.installedIn = nullptr;
  ScriptedInput::Stop();
}

const std::vector<SDL_GameController*>& Input::gamepads() { return S().pads; }

}  // namespace engine
