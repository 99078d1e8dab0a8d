/*
 * Feeds events into Input, directly, as SDL events or through a JSON script run by ScriptedInput,
 * then advances the world by a frame and checks what a caller would read in it. Nothing fed is
 * checked before a Step, since key edges and touch phases belong to a frame. Input and
 * ScriptedInput are reached through static calls, while each test gets its own World from the
 * fixture. Parsing tests need no frame and look at the parsed steps or the refusal text.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Install();
    Input::SetScreenSize(200, 100);
  }
  // One call is one frame, so edges such as GetKeyDown last from one call to the next. Tests that
  // depend on time pass their own dt.
  void Step(float dt = 1.0f / 60.0f) { world.Frame(dt); }
  World world;
};

TEST_F(InputTest, KeysGoDownHeldAndUpOnTheirFrames) {
  Input::FeedKey(KeyCode::A, true);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
  Input::FeedKey(KeyCode::A, false);
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  Step();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::A));

  // A tap within one frame is still seen going down and up.
  Input::FeedKey(KeyCode::Space, true);
  Input::FeedKey(KeyCode::Space, false);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

TEST_F(InputTest, SdlEventsBecomeKeysTouchesAndMouseWithYUp) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  Input::HandleEvent(e);
  e.key.repeat = 1;  // key repeat is not a new press
  Input::HandleEvent(e);
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 77;
  // SDL gives finger positions as fractions of the window with y growing downward. On the 200 by
  // 100 screen this becomes x = 0.5 * 200 = 100 and y = (1 - 0.25) * 100 = 75.
  f.tfinger.x = 0.5f;
  f.tfinger.y = 0.25f;
  Input::HandleEvent(f);
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.x = 30;
  m.motion.y = 10;
  Input::HandleEvent(m);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, (Vec2{100, 75}));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::mousePosition(), (Vec2{30, 90}));

  // The event is reused with fingerId still 77, which ties the lift to the touch that began above.
  f.type = SDL_FINGERUP;
  Input::HandleEvent(f);
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, LeftMouseButtonIsFingerZeroThroughItsPhases) {
  Input::FeedMouseButton(0, true, {10, 20});
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));

  Input::FeedMouseMove({15, 20});
  Step();
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_EQ(t.deltaPosition, (Vec2{5, 0}));
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_TRUE(Input::GetMouseButton(0));

  // The release carries its own movement from (15, 20) to (18, 22), so the last touch reports a
  // delta of (3, 2) together with Ended.
  Input::FeedMouseButton(0, false, {18, 22});
  Step();
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Ended);
  EXPECT_EQ(t.deltaPosition, (Vec2{3, 2}));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Step();
  EXPECT_EQ(Input::touchCount(), 0);

  // The right button is no finger.
  Input::FeedMouseButton(1, true, {1, 1});
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::GetMouseButton(1));
}

TEST_F(InputTest, FingersTakeTheLowestFreeIdAndATapWithinAFrameStillBegins) {
  Input::FeedFingerDown(1001, {1, 1});
  Input::FeedFingerDown(1002, {2, 2});
  Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  Input::FeedFingerUp(1001, {1, 1});
  // The first frame shows finger 0 as ended and the second drops it, which frees id 0 for the next
  // finger.
  Step();
  Step();
  Input::FeedFingerDown(1003, {3, 3});
  Input::FeedFingerUp(1003, {3, 3});
  Step();
  // Finger 1002 is still down and now sits at index 0 with id 1, so the newcomer is at index 1
  // with id 0. Index and fingerId must not be mixed up.
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0);  // the freed id
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  // Both events came in one frame, but a touch has one phase at a time, so the lift waits until
  // the frame after Began. Keys differ: their down and up edges can share a frame.
  Step();
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
}

TEST_F(InputTest, AxesEaseWithKeysAndReadTheStickPastItsDeadZone) {
  Input::FeedKey(KeyCode::RightArrow, true);
  Step(0.1f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1);
  // One frame of 0.1 s moves the eased value by 0.3, a rate of 3 per second, while the raw value
  // jumps to 1.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5);
  // Four more frames at that rate would give 1.5, so this also shows that the value stops at 1.
  for (int i = 0; i < 4; ++i) Step(0.1f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1);
  Input::FeedKey(KeyCode::A, true);  // both ways cancel
  Step(0.1f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0);
  Input::FeedKey(KeyCode::RightArrow, false);
  Step(0.1f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1);
  EXPECT_LT(Input::GetAxis("Horizontal"), 0);  // reversing goes through zero at once

  Input::FeedKey(KeyCode::W, true);
  Step(0.1f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1);

  Input::FeedKey(KeyCode::A, false);
  Input::FeedKey(KeyCode::W, false);
  // With the keys up the stick decides. A deflection of 0.1 is inside the dead zone and reads as
  // 0; -0.6 comes through unscaled, and GetAxis gives it at once, without easing.
  Input::FeedStick(0.1f, -0.6f);
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.6f);

  LogCapture log;
  EXPECT_EQ(Input::GetAxis("Jump"), 0);
  EXPECT_EQ(Input::GetAxis("Jump"), 0);
  EXPECT_EQ(log.Count("Input axis 'Jump' is not set up"), 1);
}

TEST_F(InputTest, ScriptReplaysTouchesAndKeysOnTheirFrames) {
  // An event at time t shows in frame t / 0.05: the drag that starts at 0.25 and lasts 0.1 begins
  // in frame 5 and ends in frame 7. The tap's npos is a fraction of the screen, so 0.5 * 200 puts
  // it at x = 100, and its lift comes one frame later.
  const char* script = R"({ "events": [
    { "at": 0.1, "key": "Space", "action": "down" },
    { "at": 0.2, "key": "Space", "action": "up" },
    { "at": 0.25, "drag": { "finger": 2, "from": [10, 10], "to": [130, 10], "duration": 0.1 } },
    { "at": 0.5, "tap": { "npos": [0.5, 0.5] } },
    { "at": 0.7, "touch": "down", "finger": 1, "pos": [40, 10] },
    { "at": 0.8, "touch": "up", "finger": 1 }
  ] })";
  ASSERT_TRUE(ScriptedInput::Start(script));
  struct Seen {
    int frame;
    std::string what;
  };
  std::vector<Seen> seen;
  // Looking at touchCount as well keeps the loop going until the last ended touch has left the
  // list. The cap of 60 frames ends the test if the script never finishes.
  for (int frame = 0; frame < 60 && (ScriptedInput::running() || Input::touchCount() > 0); ++frame) {
    Step(0.05f);
    if (Input::GetKeyDown(KeyCode::Space)) seen.push_back({frame, "space down"});
    if (Input::GetKeyUp(KeyCode::Space)) seen.push_back({frame, "space up"});
    for (auto& t : Input::touches()) {
      if (t.phase == TouchPhase::Began)
        seen.push_back({frame, "began " + std::to_string(t.fingerId) + " at " + std::to_string(int(t.position.x))});
      if (t.phase == TouchPhase::Ended)
        seen.push_back({frame, "ended " + std::to_string(t.fingerId) + " at " + std::to_string(int(t.position.x))});
    }
  }
  std::vector<std::string> got;
  for (auto& s : seen) got.push_back(std::to_string(s.frame) + ": " + s.what);
  // First frame is time 0; frames are 0.05 s apart.
  std::vector<std::string> want = {"2: space down", "4: space up", "5: began 2 at 10", "7: ended 2 at 130",
                                   "10: began 0 at 100", "11: ended 0 at 100",
                                   // A lift without a position lifts where the finger is.
                                   "14: began 1 at 40", "16: ended 1 at 40"};
  EXPECT_EQ(got, want);
  EXPECT_FALSE(ScriptedInput::running());
}

TEST_F(InputTest, AScriptedSceneChangeComesOnItsFrame) {
  std::vector<std::pair<int, std::string>> loads;
  int frame = 0;
  // The hook reads frame while Step runs, so frame lives outside the loop below; 0.2 / 0.05 puts
  // the load in frame 4.
  ScriptedInput::loadScene = [&](const std::string& name) { loads.emplace_back(frame, name); };
  ASSERT_TRUE(ScriptedInput::Start(R"({ "events": [{ "at": 0.2, "scene": "level_0" }] })"));
  for (; frame < 10; ++frame) Step(0.05f);
  // The hook outlives this test but holds references to its locals, so it must be cleared before
  // they go out of scope.
  ScriptedInput::loadScene = nullptr;
  EXPECT_EQ(loads, (std::vector<std::pair<int, std::string>>{{4, "level_0"}}));
}

TEST_F(InputTest, TextEventsCarryTheirTypedTextAndRefuseHugeOnes) {
  std::string why;
  auto script = ScriptedInput::Parse(R"({"events": [{"at": 0.5, "text": "h\u00e9_1"}]})", &why);
  ASSERT_TRUE(script) << why;
  ASSERT_EQ(script->steps.size(), 1u);
  EXPECT_EQ(script->steps[0].kind, ScriptedInput::Step::Text);
  EXPECT_EQ(script->steps[0].text, "h\xC3\xA9_1");
  EXPECT_DOUBLE_EQ(script->steps[0].at, 0.5);
  const std::string huge = R"({"events": [{"at": 1, "text": ")" + std::string(4097, 'a') + R"("}]})";
  EXPECT_FALSE(ScriptedInput::Parse(huge, &why));
  EXPECT_NE(why.find("longer than 4096 bytes"), std::string::npos) << why;
}

TEST_F(InputTest, MalformedScriptsAreRefusedWithTheReason) {
  // Each row pairs a script with a part of the message its refusal must contain, so the wording
  // around that part may change freely.
  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      {"{", "not valid JSON"},
      {"[]", "not an object"},
      {R"({"events": 3})", "'events' is not a list"},
      {R"({"events": [{"key": "Space", "action": "down"}]})", "event 0: 'at' is missing"},
      {R"({"events": [{"at": 1, "key": "NoSuchKey", "action": "down"}]})", "unknown key 'NoSuchKey'"},
      {R"({"events": [{"at": 1, "touch": "down", "finger": 12, "pos": [1, 2]}]})", "'finger' is out of range"},
      {R"({"events": [{"at": -1, "touch": "down"}]})", "'at' is out of range"},
      {R"({"events": [{"at": 1, "touch": "down", "pos": [1]}]})", "a position is two numbers"},
      {R"({"events": [{"at": 1, "wave": true}]})", "no touch, mouse, wheel, key, stick, scene, drag, tap, press or text"},
      {R"({"events": [{"at": 1, "drag": {"from": [0, 0], "to": [1, 1], "duration": 1e9}}]})", "'duration' is out of range"},
      {R"({"events": [{"at": 1, "scene": "../maps/x"}]})", "a scene is named by letters, digits and _"},
      {R"({"events": [{"at": 1, "scene": ""}]})", "a scene is named by letters, digits and _"},
  };
  LogCapture log;
  for (auto& c : cases) {
    std::string why;
    EXPECT_FALSE(ScriptedInput::Start(c.text, &why)) << c.text;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.text << " -> " << why;
  }
  EXPECT_TRUE(log.Contains("Input script refused"));
  EXPECT_FALSE(ScriptedInput::running());
}

}  // namespace

namespace {
TEST(AutoplayScript, TheDemoScriptParsesAndLoops) {
  auto text = engine::Files::ReadText(engine::Files::Content(engine::ScriptedInput::kAutoplayScript));
  // The text is dereferenced below, so a missing file has to stop the test here.
  ASSERT_TRUE(text);
  std::string why;
  auto script = engine::ScriptedInput::Parse(*text, &why);
  ASSERT_TRUE(script) << why;
  EXPECT_TRUE(script->loop);
  EXPECT_GT(script->steps.size(), 10u);
}
}  // namespace

namespace {

using WheelTest = InputTest;

TEST_F(WheelTest, SdlWheelLastsOneFrameAndFlippedWheelsTurnBack) {
  struct Case {
    Sint32 y;
    Uint32 direction;
    Uint32 which;
    float expected;
  };
  // A flipped wheel has its sign turned, 2 to -2. Wheel events that SDL makes from touches, marked
  // by SDL_TOUCH_MOUSEID, do not scroll.
  for (Case c : {Case{2, SDL_MOUSEWHEEL_NORMAL, 0, 2.0f}, Case{2, SDL_MOUSEWHEEL_FLIPPED, 0, -2.0f},
                 Case{1, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID, 0.0f}}) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = c.y;
    e.wheel.direction = c.direction;
    e.wheel.which = c.which;
    Input::HandleEvent(e);
    Step();
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta().y, c.expected);
    // A frame without a wheel event brings the delta back to 0, so the next case does not add to
    // this one.
    Step();
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta().y, 0.0f);
  }
}

TEST_F(WheelTest, PointerKindFollowsTheLastPointerEvent) {
  Input::FeedFingerDown(5, {10, 10});
  Step();
  EXPECT_FALSE(Input::pointerIsMouse());
  Input::FeedFingerUp(5, {10, 10});
  Input::FeedMouseMove({20, 20});
  Step();
  EXPECT_TRUE(Input::pointerIsMouse());
}

TEST_F(WheelTest, ScriptWheelStepMovesTheMouseThenScrolls) {
  // Time 0 falls in the first frame, so a single Step must show both the new position and the
  // scroll.
  ASSERT_TRUE(ScriptedInput::Start(R"({"events": [{"at": 0, "wheel": [0, -3], "pos": [50, 40]}]})"));
  Step();
  EXPECT_FLOAT_EQ(Input::mouseScrollDelta().y, -3.0f);
  EXPECT_EQ(Input::mousePosition(), (Vec2{50, 40}));
  Step();
  EXPECT_FLOAT_EQ(Input::mouseScrollDelta().y, 0.0f);
  std::string why;
  EXPECT_FALSE(ScriptedInput::Parse(R"({"events": [{"at": 0, "wheel": "up"}]})", &why));
  EXPECT_NE(why.find("two numbers"), std::string::npos);
}

}  // namespace
