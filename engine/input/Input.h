#pragma once
// Frame input: touches (SDL fingers, and the left mouse button as finger 0),
// the mouse, keys and the axes "Horizontal" and "Vertical" (arrows, WASD, the
// first gamepad's left stick). Screen positions are pixels with the origin at
// the bottom-left, y up. Events arrive through HandleEvent (or the Feed*
// calls) between frames and become this frame's state in BeginFrame, which
// the input system runs first thing in every World frame.
#include <SDL2/SDL_keycode.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;
  float deltaTime = 0;
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 0;
};

// SDL key codes under the names the game uses.
enum class KeyCode : int32_t {
  None = SDLK_UNKNOWN,
  Escape = SDLK_ESCAPE,
  Return = SDLK_RETURN,
  Space = SDLK_SPACE,
  Tab = SDLK_TAB,
  Backspace = SDLK_BACKSPACE,
  LeftArrow = SDLK_LEFT,
  RightArrow = SDLK_RIGHT,
  UpArrow = SDLK_UP,
  DownArrow = SDLK_DOWN,
  A = SDLK_a,
  D = SDLK_d,
  S = SDLK_s,
  W = SDLK_w,
  LeftShift = SDLK_LSHIFT,
  F1 = SDLK_F1,
};

class Input {
 public:
  // ---- queries for this frame ----
  static int touchCount() { return static_cast<int>(touches().size()); }
  static const std::vector<Touch>& touches();
  static Touch GetTouch(int index);
  static Vec2 mousePosition();
  // 0 left, 1 right, 2 middle.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  // Scroll wheel turned this frame: x sideways, y away from the user positive.
  static Vec2 mouseScrollDelta();
  // Whether the last pointer event came from the mouse rather than a finger.
  static bool pointerIsMouse();
  // -1..1, eased toward the keys at 3 units a second; the stick reads directly.
  static float GetAxis(const std::string& name);
  // -1, 0 or 1 from keys; the stick's value past its dead zone.
  static float GetAxisRaw(const std::string& name);

  // Window size in pixels (for finger positions and the y flip).
  static Vec2 screenSize();
  static void SetScreenSize(int width, int height);

  // ---- event entry ----
  // One SDL event from the window's event loop.
  static void HandleEvent(const SDL_Event& e);
  // The same in our own terms, for the scripted source and tests. Positions
  // are screen pixels, y up. `fingerId` -1 takes the lowest free id.
  static void FeedKey(KeyCode key, bool down);
  static void FeedMouseMove(Vec2 position);
  static void FeedMouseButton(int button, bool down, Vec2 position);
  static void FeedMouseWheel(Vec2 delta);
  static void FeedFingerDown(int64_t source, Vec2 position, int fingerId = -1);
  static void FeedFingerMove(int64_t source, Vec2 position);
  static void FeedFingerUp(int64_t source, Vec2 position, bool canceled = false);
  static void FeedStick(float x, float y);

  // ---- frame ----
  // Adds the input system to the current World (once per World).
  static void Install();
  // Turns the events queued since the last frame into this frame's state.
  static void BeginFrame(float unscaledDelta);
  // Forgets every key, touch and queued event.
  static void Reset();

  static const std::vector<_SDL_GameController*>& gamepads();
};

}  // namespace engine
