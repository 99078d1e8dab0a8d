/*
 * Replays input from a JSON script as if a player had made it. Parse turns each event into one or
 * more timed steps and sorts them, Start stores them in the single shared Replay, and Advance,
 * called at the start of each input frame, hands the steps that are due to Feed. Feed passes most
 * of them to Input's queue, but scene and text steps go elsewhere directly. Times are seconds of
 * unscaled time, so changing the time scale does not disturb a replay. A World reset stops it
 * through Input::Reset.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/ui/EventSystem.h"

#include <SDL2/SDL_keyboard.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {
namespace {

// Scripted finger n uses this plus n as its source id, so finger 3 keeps the same source from down
// to up.
constexpr int64_t kScriptSourceBase = int64_t{1} << 40;
constexpr int kMaxFinger = 9;
constexpr double kMaxTime = 24 * 3600;
// Drags are cut into moves about this many seconds apart.
constexpr double kDragStep = 1.0 / 60.0;

// origin is the time at which the current round began, and next is the index of the first step not
// yet fed.
struct Replay {
  ScriptedInput::Script script;
  bool active = false;
  bool started = false;
  double origin = 0;
  size_t next = 0;
};
Replay& R() {
  static Replay r;
  return r;
}

// Thrown by the parsing helpers and caught in Parse, which turns it into the error text.
struct Fail {
  std::string what;
};

// A missing key returns def without the range check, so a caller can pass an out-of-range default
// to notice that the key is absent.
double Number(const Json& j, const char* key, double def, double lo, double hi, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) return def;
  if (!it->is_number()) throw Fail{where + ": '" + key + "' is not a number"};
  double v = it->get<double>();
  if (!std::isfinite(v) || v < lo || v > hi) throw Fail{where + ": '" + key + "' is out of range"};
  return v;
}

// Reads pixels from px or screen fractions from npx; npx wins if both are present. With neither,
// hasPosition stays as it was and Feed uses the last known position.
void Position(const Json& j, ScriptedInput::Step& s, const std::string& where, const char* px = "pos",
              const char* npx = "npos") {
  const Json* p = nullptr;
  if (auto it = j.find(px); it != j.end()) p = &*it;
  if (auto it = j.find(npx); it != j.end()) {
    p = &*it;
    s.normalised = true;
  }
  if (!p) return;
  s.hasPosition = true;
  if (!p->is_array() || p->size() != 2 || !(*p)[0].is_number() || !(*p)[1].is_number())
    throw Fail{where + ": a position is two numbers"};
  double x = (*p)[0].get<double>(), y = (*p)[1].get<double>();
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6)
    throw Fail{where + ": position out of range"};
  s.pos = {static_cast<float>(x), static_cast<float>(y)};
}

// The length limit applies before the SDL lookup, and the error quotes at most 32 characters of
// the name.
KeyCode KeyOf(const Json& j, const std::string& where) {
  if (!j.is_string()) throw Fail{where + ": 'key' is not a text"};
  std::string name = j.get<std::string>();
  SDL_Keycode k = name.empty() || name.size() > 32 ? SDLK_UNKNOWN : SDL_GetKeyFromName(name.c_str());
  if (k == SDLK_UNKNOWN) throw Fail{where + ": unknown key '" + name.substr(0, 32) + "'"};
  return static_cast<KeyCode>(k);
}

std::string Text(const Json& j, const char* key, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) throw Fail{where + ": '" + key + "' is not a text"};
  return it->get<std::string>();
}

// The first matching branch decides, so an object with both touch and key is read as a touch.
// Drag, tap and press expand into several steps here, which leaves Feed with simple actions only.
void ParseEvent(const Json& e, size_t index, std::vector<ScriptedInput::Step>& out) {
  using Step = ScriptedInput::Step;
  std::string where = "event " + std::to_string(index);
  if (!e.is_object()) throw Fail{where + ": not an object"};
  // The default -1 lies outside the allowed range, so a negative result can only mean that the key
  // is missing.
  double at = Number(e, "at", -1, 0, kMaxTime, where);
  if (at < 0) throw Fail{where + ": 'at' is missing"};
  auto add = [&](Step s, double t) {
    // Parse limits the number of events, but a single one can expand: a drag of 10.01 seconds
    // makes 600 moves plus a down and an up, 602 steps.
    if (out.size() >= ScriptedInput::kMaxEvents) throw Fail{"too many events"};
    s.at = t;
    out.push_back(s);
  };
  if (e.contains("touch")) {
    std::string a = Text(e, "touch", where);
    // Any other word becomes TouchUp for a moment, but the next line throws before the step is
    // used.
    Step s{a == "down" ? Step::TouchDown : a == "move" ? Step::TouchMove : Step::TouchUp};
    if (a != "down" && a != "move" && a != "up") throw Fail{where + ": touch is down, move or up"};
    s.finger = static_cast<int>(Number(e, "finger", 0, 0, kMaxFinger, where));
    Position(e, s, where);
    add(s, at);
  } else if (e.contains("mouse")) {
    std::string a = Text(e, "mouse", where);
    if (a != "down" && a != "move" && a != "up") throw Fail{where + ": mouse is down, move or up"};
    Step s{a == "down" ? Step::MouseDown : a == "move" ? Step::MouseMove : Step::MouseUp};
    s.button = static_cast<int>(Number(e, "button", 0, 0, 2, where));
    Position(e, s, where);
    add(s, at);
  } else if (e.contains("wheel")) {
    Step s{Step::MouseWheel};
    // The wheel amount is read into a spare step, so it does not mark s as having a position; s
    // gets one only from pos or npos.
    Step d{Step::MouseWheel};
    Position(e, d, where, "wheel", "wheel");
    s.wheel = {std::clamp(d.pos.x, -100.0f, 100.0f), std::clamp(d.pos.y, -100.0f, 100.0f)};
    Position(e, s, where);
    add(s, at);
  } else if (e.contains("key")) {
    std::string a = Text(e, "action", where);
    if (a != "down" && a != "up") throw Fail{where + ": key action is down or up"};
    Step s{a == "down" ? Step::KeyDown : Step::KeyUp};
    s.key = KeyOf(e["key"], where);
    add(s, at);
  } else if (e.contains("stick")) {
    Step s{Step::Stick};
    Position(e, s, where, "stick", "stick");
    // Passing the same name twice makes Position set normalised; it must be cleared, or Resolve
    // would multiply the stick by the screen size.
    s.normalised = false;
    s.pos.x = std::clamp(s.pos.x, -1.0f, 1.0f);
    s.pos.y = std::clamp(s.pos.y, -1.0f, 1.0f);
    add(s, at);
  } else if (e.contains("scene")) {
    Step s{Step::Scene};
    s.scene = Text(e, "scene", where);
    const bool plain = !s.scene.empty() && s.scene.size() <= 64 &&
                       std::all_of(s.scene.begin(), s.scene.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
    if (!plain) throw Fail{where + ": a scene is named by letters, digits and _"};
    add(s, at);
  } else if (e.contains("drag") || e.contains("tap")) {
    bool drag = e.contains("drag");
    const Json& d = drag ? e["drag"] : e["tap"];
    if (!d.is_object()) throw Fail{where + ": not an object"};
    int finger = static_cast<int>(Number(d, "finger", 0, 0, kMaxFinger, where));
    double duration = Number(d, "duration", drag ? 0.2 : 0.05, 0, 60, where);
    Step from{Step::TouchDown}, to{Step::TouchMove};
    if (drag) {
      Position(d, from, where, "from", "nfrom");
      Position(d, to, where, "to", "nto");
      // Moves are interpolated between the two points, which makes no sense between pixels and
      // fractions.
      if (from.normalised != to.normalised) throw Fail{where + ": from and to use different units"};
    } else {
      Position(d, from, where);
      // A tap ends where it began. Without a position both steps use the finger's last one.
      to = from;
    }
    from.finger = to.finger = finger;
    add(from, at);
    // The count is rounded down but is at least 1 for a drag: 0.11 seconds gives 6 moves and 0.01
    // gives 1. A tap has none.
    int moves = drag ? std::max(1, static_cast<int>(duration / kDragStep)) : 0;
    for (int i = 1; i <= moves; ++i) {
      Step m = to;
      m.kind = Step::TouchMove;
      m.pos = Vec2::Lerp(from.pos, to.pos, static_cast<float>(i) / static_cast<float>(moves));
      add(m, at + duration * i / moves);
    }
    Step up = to;
    up.kind = Step::TouchUp;
    add(up, at + duration);
  } else if (e.contains("press")) {
    const Json& d = e["press"];
    if (!d.is_object()) throw Fail{where + ": not an object"};
    Step s{Step::KeyDown};
    // A missing key becomes JSON null, which KeyOf refuses as not a text.
    s.key = KeyOf(d.value("key", Json()), where);
    add(s, at);
    // add takes a copy, so the same step can be changed and added again as the release. A press at
    // 2 with the default duration is released at 2.1.
    s.kind = Step::KeyUp;
    add(s, at + Number(d, "duration", 0.1, 0, kMaxTime, where));
  } else if (e.contains("text")) {
    Step s{Step::Text};
    s.text = Text(e, "text", where);
    if (s.text.size() > 4096) throw Fail{where + ": text longer than 4096 bytes"};
    add(s, at);
  } else {
    throw Fail{where + ": no touch, mouse, wheel, key, stick, scene, drag, tap, press or text"};
  }
}

// Fractions are resolved when the step plays, not when it is parsed, so they follow the window
// size of that moment. At 540 by 960, (0.5, 0.25) gives (270, 240).
Vec2 Resolve(const ScriptedInput::Step& s) {
  if (!s.normalised) return s.pos;
  Vec2 size = Input::screenSize();
  return {s.pos.x * size.x, s.pos.y * size.y};
}

// Where each scripted finger and the mouse last were.
Vec2 g_fingerAt[kMaxFinger + 1];
Vec2 g_mouseAt;

void Feed(const ScriptedInput::Step& s) {
  using Step = ScriptedInput::Step;
  int64_t src = kScriptSourceBase + s.finger;
  // ParseEvent holds a touch step's finger to 0..kMaxFinger, which keeps it inside the array.
  Vec2& finger = g_fingerAt[s.finger];
  const bool touch = s.kind == Step::TouchDown || s.kind == Step::TouchMove || s.kind == Step::TouchUp;
  Vec2& last = touch ? finger : g_mouseAt;
  // Lets a script leave out repeated positions: a finger put down at (100, 200) and lifted without
  // a position lifts at (100, 200).
  const Vec2 at = s.hasPosition ? Resolve(s) : last;
  last = at;
  switch (s.kind) {
    case Step::TouchDown: Input::FeedFingerDown(src, at, s.finger); break;
    case Step::TouchMove: Input::FeedFingerMove(src, at); break;
    case Step::TouchUp: Input::FeedFingerUp(src, at); break;
    case Step::MouseDown: Input::FeedMouseButton(s.button, true, at); break;
    case Step::MouseUp: Input::FeedMouseButton(s.button, false, at); break;
    case Step::MouseMove: Input::FeedMouseMove(at); break;
    case Step::MouseWheel:
      // The move is queued before the wheel, so both reach the same frame and the pointer is
      // already in place for the scroll.
      if (s.hasPosition) Input::FeedMouseMove(at);
      Input::FeedMouseWheel(s.wheel);
      break;
    case Step::KeyDown: Input::FeedKey(s.key, true); break;
    case Step::KeyUp: Input::FeedKey(s.key, false); break;
    case Step::Stick: Input::FeedStick(s.pos.x, s.pos.y); break;
    case Step::Scene:
      LogInfo("Input script: scene " + s.scene);
      // A loadScene hook takes precedence over the World. With neither, the step is only logged.
      if (ScriptedInput::loadScene) ScriptedInput::loadScene(s.scene);
      else if (World* w = World::current()) w->LoadScene(s.scene);
      break;
    case Step::Text: EventSystem::FeedText(s.text); break;
  }
}

}  // namespace

// Refuses the whole script at the first bad event rather than returning part of it. error may be
// null.
std::optional<ScriptedInput::Script> ScriptedInput::Parse(const std::string& text, std::string* error) {
  Script script;
  try {
    Json j = Json::parse(text);
    if (!j.is_object()) throw Fail{"the script is not an object"};
    auto ev = j.find("events");
    if (ev == j.end() || !ev->is_array()) throw Fail{"'events' is not a list"};
    if (ev->size() > kMaxEvents) throw Fail{"too many events"};
    if (auto l = j.find("loop"); l != j.end()) {
      if (!l->is_boolean()) throw Fail{"'loop' is not true or false"};
      script.loop = l->get<bool>();
    }
    for (size_t i = 0; i < ev->size(); ++i) ParseEvent((*ev)[i], i, script.steps);
  } catch (const Fail& f) {
    if (error) *error = f.what;
    return std::nullopt;
  } catch (const std::exception& e) {
    if (error) *error = std::string("not valid JSON: ") + e.what();
    return std::nullopt;
  }
  // Events need not be listed in time order. The sort is stable so that steps with equal times
  // keep their order: a tap of duration 0 still goes down before it lifts.
  std::stable_sort(script.steps.begin(), script.steps.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
  script.length = script.steps.empty() ? 0 : script.steps.back().at;
  // Looping needs a length above zero, so a script whose steps are all at 0 plays once.
  if (script.loop && script.length <= 0) script.loop = false;
  return script;
}

bool ScriptedInput::Start(const std::string& text, std::string* error) {
  std::string why;
  auto script = Parse(text, &why);
  // Checked before the shared replay is touched, so a refused script leaves a running one alone.
  if (!script) {
    LogError("Input script refused: " + why);
    if (error) *error = why;
    return false;
  }
  auto& r = R();
  r.script = std::move(*script);
  r.active = true;
  // The clock starts at the first Advance, so time spent between Start and the first frame does
  // not count.
  r.started = false;
  r.next = 0;
  Input::Install();
  LogInfo("Input script started (" + std::to_string(r.script.steps.size()) + " steps)");
  return true;
}

bool ScriptedInput::StartFile(const std::filesystem::path& path, std::string* error) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  // The size is checked before reading, so a file over 8 MiB is never loaded.
  if (ec || size > (8u << 20)) {
    std::string why = "can't read input script " + path.string();
    LogError(why);
    if (error) *error = why;
    return false;
  }
  auto text = Files::ReadText(path);
  if (!text) {
    std::string why = "can't read input script " + path.string();
    LogError(why);
    if (error) *error = why;
    return false;
  }
  return Start(*text, error);
}

bool ScriptedInput::StartAutoplay(const std::string& path, std::string* error) {
  return StartFile(path.empty() ? Files::Content(kAutoplayScript) : std::filesystem::path(path), error);
}

// Steps already fed are not undone: a key the script holds down stays held until something
// releases it or Input is reset.
void ScriptedInput::Stop() {
  auto& r = R();
  r.active = false;
  r.script = Script{};
  r.next = 0;
}

bool ScriptedInput::running() { return R().active; }

// Feeds every step whose time has come, so a slow frame may play several at once, in order. The
// small tolerance keeps a rounding error from delaying a step by a frame.
void ScriptedInput::Advance() {
  auto& r = R();
  if (!r.active) return;
  double now = Time::unscaledTimeAsDouble();
  if (!r.started) {
    r.started = true;
    r.origin = now;
  }
  auto& steps = r.script.steps;
  while (true) {
    while (r.next < steps.size() && r.origin + steps[r.next].at <= now + 1e-9) Feed(steps[r.next++]);
    if (r.next < steps.size()) return;
    if (!r.script.loop) {
      r.active = false;
      LogInfo("Input script finished");
      return;
    }
    // Next round starts one frame after the last step.
    r.origin += r.script.length + 1.0 / 60.0;
    r.next = 0;
    // After a slow frame the new round may already be due. With origin 10 and length 2 it starts
    // at about 12.017; if now is 12.5, the loop goes on and feeds its first 0.483 seconds.
    if (r.origin > now) return;
  }
}

}  // namespace engine
