/*
 * Feeds raw finger, mouse and key input into the engine and checks what the input services make of
 * it: swipes, long presses, touch lookups, canvas scaling and closing with Escape. The shared
 * fixture installs the input, fixes the screen at 1080 x 1920 and collects the swipe callbacks in
 * two lists. Fed input is followed by a frame step before a test looks at the result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/app/App.h"
#include "core/input/ICloseEventHandler.h"
#include "core/input/InputManager.h"
#include "core/input/KeyEventHandler.h"
#include "core/input/MInput.h"
#include "core/input/SwipeInput.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "engine/input/Input.h"

namespace {

using engine::Input;
using engine::Vec2;

class InputServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Install();
    Input::SetScreenSize(1080, 1920);
    swipe = engine::Object::Create("Swipe")->AddComponent<SwipeInput>();
    swipe->onSwipe = [this](const SwipeAction& a) { swipes.push_back(a); };
    swipe->onLongPress = [this](const SwipeAction& a) { longPresses.push_back(a); };
  }
  // The flag is static, so the Escape test would otherwise leave it set for whatever runs next.
  void TearDown() override { App::isEditor = false; }
  void Step(float dt = 0.05f) { world.Frame(dt); }
  // A finger (or the mouse) pressed at `from`, moved to `to` over `seconds`, released.
  void Drag(Vec2 from, Vec2 to, float seconds, bool mouse = false) {
    if (mouse) Input::FeedMouseButton(0, true, from);
    else Input::FeedFingerDown(5, from);
    Step();
    // Adding 0.5 rounds to the nearest whole frame, so a float quotient just below 4 still gives 4
    // moves for 0.2 s, and 0.6 s gives 12.
    int frames = static_cast<int>(seconds / 0.05f + 0.5f);
    for (int i = 1; i <= frames; ++i) {
      Vec2 p = Vec2::Lerp(from, to, static_cast<float>(i) / frames);
      if (mouse) Input::FeedMouseMove(p);
      else Input::FeedFingerMove(5, p);
      Step();
    }
    if (mouse) Input::FeedMouseButton(0, false, to);
    else Input::FeedFingerUp(5, to);
    // The first step delivers the release, the second is a frame with nothing pressed any more.
    Step();
    Step();
  }
  engine::World world;
  SwipeInput* swipe = nullptr;
  std::vector<SwipeAction> swipes, longPresses;
};

// Each sector is 45 degrees wide, so Up ends 22.5 degrees off the vertical, where x / y is about
// 0.414: 0.41 is still Up and 0.42 is UpRight. The zero vector counts as Up, and so does a length
// of 0.000001 although it points right. Exactly straight down gives None at either length tried,
// while the slightest sideways part makes it Down.
TEST(SwipeDirection, EightSectorsWithStraightDownAsNone) {
  struct Case {
    Vec2 v;
    SwipeDirection d;
  } cases[] = {
      {{0, 1}, SwipeDirection::Up},         {{0, 0}, SwipeDirection::Up},
      {{0.41f, 1}, SwipeDirection::Up},     {{0.42f, 1}, SwipeDirection::UpRight},
      {{1, 1}, SwipeDirection::UpRight},    {{-1, 1}, SwipeDirection::UpLeft},
      {{1, 0}, SwipeDirection::Right},      {{-1, 0}, SwipeDirection::Left},
      {{1, -1}, SwipeDirection::DownRight}, {{-1, -1}, SwipeDirection::DownLeft},
      {{0.01f, -1}, SwipeDirection::Down},  {{-0.01f, -1}, SwipeDirection::Down},
      {{0, -1}, SwipeDirection::None},      {{0, -250}, SwipeDirection::None},
      {{0.000001f, 0}, SwipeDirection::Up},
  };
  for (auto& c : cases) EXPECT_EQ(SwipeInput::DirectionOf(c.v), c.d) << c.v.x << "," << c.v.y;
}

TEST_F(InputServicesTest, SwipeNeedsTheMinimumLengthAndAStillHoldIsALongPress) {
  Drag({100, 500}, {220, 500}, 0.2f);
  ASSERT_EQ(swipes.size(), 1u);
  EXPECT_EQ(swipes[0].direction, SwipeDirection::Right);
  EXPECT_FLOAT_EQ(swipes[0].distance, 120);
  // Six frames are stepped from press to release: the press, four moves and the release. That
  // makes five intervals of 0.05 s, or 0.25 s rather than the 0.2 s asked for.
  EXPECT_NEAR(swipes[0].duration, 0.25f, 1e-4);  // press frame to release frame
  EXPECT_TRUE(longPresses.empty());

  Drag({100, 500}, {100, 420}, 0.2f);  // 80 pixels: nothing
  EXPECT_EQ(swipes.size(), 1u);
  EXPECT_EQ(swipe->currentSwipeAction.direction, SwipeDirection::None);

  Drag({300, 300}, {300, 300}, 0.6f);  // held still
  EXPECT_EQ(longPresses.size(), 1u);
  EXPECT_EQ(swipes.size(), 1u);
  EXPECT_TRUE(longPresses[0].longPress);
  EXPECT_EQ(longPresses[0].direction, SwipeDirection::None);

  // A long press that then travels far still reports no swipe.
  Input::FeedFingerDown(6, {10, 10});
  // Twelve frames of 0.05 s keep the finger still about as long as the hold above, so the long
  // press has been reported before the 590 pixel move begins.
  for (int i = 0; i < 12; ++i) Step();
  Input::FeedFingerMove(6, {600, 10});
  Step();
  Input::FeedFingerUp(6, {600, 10});
  Step();
  EXPECT_EQ(longPresses.size(), 2u);
  EXPECT_EQ(swipes.size(), 1u);
}

TEST_F(InputServicesTest, MouseSwipesLikeAFingerThroughTheEmulatedTouch) {
  Drag({500, 500}, {500, 650}, 0.2f, true);
  ASSERT_EQ(swipes.size(), 1u);
  EXPECT_EQ(swipes[0].direction, SwipeDirection::Up);
  EXPECT_FLOAT_EQ(swipes[0].distance, 150);
  EXPECT_FALSE(SwipeInput::lastFakeTouch.has_value());  // dropped once the button is free

  // The emulated touch is shared: only one caller per frame sees the delta.
  swipe->set_enabled(false);
  Input::FeedMouseButton(0, true, {10, 10});
  Step();
  // With the component disabled the test is the only one asking for touches here, so the Began
  // phase and the later delta reach it.
  auto touches = SwipeInput::GetTouches();
  ASSERT_FALSE(touches.empty());
  EXPECT_EQ(touches.back().fingerId, 0);
  EXPECT_EQ(touches.back().phase, engine::TouchPhase::Began);
  Input::FeedMouseMove({14, 13});
  Step();
  touches = SwipeInput::GetTouches();
  EXPECT_EQ(touches.back().phase, engine::TouchPhase::Moved);
  // From (10, 10) to (14, 13) in one frame.
  EXPECT_EQ(touches.back().deltaPosition, (Vec2{4, 3}));
}

TEST_F(InputServicesTest, TouchesByFingerAndByPlaceAndTinyMoves) {
  engine::Touch t;
  EXPECT_FALSE(MInput::GetTouchByFingerId(0, t));
  EXPECT_FALSE(MInput::GetTouchClosestToPosition({0, 0}, t));
  EXPECT_EQ(t.position, Vec2{});
  Input::FeedFingerDown(1, {100, 100});
  Input::FeedFingerDown(2, {300, 300});
  Input::FeedFingerDown(3, {500, 500});
  Step();
  // Finger ids are handed out from 0 in the order the fingers go down, not taken from the fed
  // numbers. The finger fed as 2 came second, so id 1 finds it at (300, 300).
  ASSERT_TRUE(MInput::GetTouchByFingerId(1, t));
  EXPECT_EQ(t.position, (Vec2{300, 300}));
  EXPECT_FALSE(MInput::GetTouchByFingerId(7, t));
  // (500, 500) is 80 away on each axis and (300, 300) is 120 away, so the third finger wins.
  ASSERT_TRUE(MInput::GetTouchClosestToPosition({420, 420}, t));
  EXPECT_EQ(t.fingerId, 2);
  // Both (100, 100) and (300, 300) are 100 away on each axis.
  ASSERT_TRUE(MInput::GetTouchClosestToPosition({200, 200}, t));  // a tie: the earlier one
  EXPECT_EQ(t.fingerId, 0);

  // 1% of the short side of 1080 x 1920.
  EXPECT_TRUE(MInput::IsVerySmallScreenDistance({0, 0}, {10.7f, 0}));
  EXPECT_FALSE(MInput::IsVerySmallScreenDistance({0, 0}, {10.9f, 0}));
  EXPECT_FALSE(MInput::IsPointerOverUIObject({5, 5}));
  MInput::uiRaycast = [](Vec2 p) { return p.y > 1000; };
  EXPECT_TRUE(MInput::IsPointerOverUIObject({5, 1500}));
}

TEST_F(InputServicesTest, InputTypeIsTouchOnceDecided) {
  auto* m = engine::Object::Create("MInput")->AddComponent<MInput>();
  m->Init();
  EXPECT_EQ(MInput::inst, m);
  EXPECT_EQ(MInput::inputType(), InputType::Touch);
}

TEST_F(InputServicesTest, CanvasFactorScalesBothWays) {
  auto* im = InputManager::instance();
  EXPECT_EQ(im->GetCanvasPositionFromScreenPosition({10, 20}), (Vec2{10, 20}));  // no canvas yet
  // Until this function is set, positions pass through unscaled. With a reference of 540 x 960 the
  // factor is 540 / 1080 = 0.5 towards the canvas and 2 on the way back, so canvas (270, 480)
  // becomes screen (540, 960).
  InputManager::canvasReferenceResolution = [] { return std::optional<Vec2>(Vec2{540, 960}); };
  EXPECT_EQ(im->GetCanvasPositionFromScreenPosition({1080, 1920}), (Vec2{540, 960}));
  EXPECT_EQ(im->GetScreenPositionFromCanvasPosition({270, 480}), (Vec2{540, 960}));
  int jumps = 0;
  float force = 0;
  int id = im->OnJumpInputEvent.Add([&](const JumpEventParams& p) {
    ++jumps;
    force = p.jumpForce;
  });
  im->TriggerJumpInputEvent({{0, 1}, 7});
  im->TriggerRunJumpInputEvent({{0, 1}, 9});  // another event
  // The listener holds references to `jumps` and `force`, so it is removed before they go out of
  // scope. The jump with force 8 then goes unheard, which leaves the count at 1 and the force at
  // 7.
  im->OnJumpInputEvent.Remove(id);
  im->TriggerJumpInputEvent({{0, 1}, 8});
  EXPECT_EQ(jumps, 1);
  EXPECT_EQ(force, 7);
}

// A component as well as a handler, so that the test can destroy the object while it is still set
// as the handler.
class Closer : public engine::Component, public ICloseEventHandler {
 public:
  int closed = 0;
  void CloseEvent() override { ++closed; }
};

TEST_F(InputServicesTest, EscapeClosesTheHandlerOnceInTheDevelopmentEnvironmentOnly) {
  KeyEventHandler* k = KeyEventHandler::instance();
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->gameObject()->name, "KeyEventsHandler");
  EXPECT_EQ(KeyEventHandler::instance(), k);
  auto* c = engine::Object::Create("Dialog")->AddComponent<Closer>();
  k->SetCloseEventHandler(c);
  // Press and release get a frame each, so that every call counts as a new key press.
  auto escape = [&] {
    Input::FeedKey(engine::KeyCode::Escape, true);
    Step();
    Input::FeedKey(engine::KeyCode::Escape, false);
    Step();
  };
  escape();
  EXPECT_EQ(c->closed, 0);  // not a development run
  App::isEditor = true;
  escape();
  escape();
  EXPECT_EQ(c->closed, 1);  // the handler is cleared after closing
  k->SetCloseEventHandler(c);
  // The frame after Destroy lets the removal take effect before the key arrives. No counter is
  // left to read afterwards: the test passes if the last Escape runs through without touching the
  // dead component.
  engine::Object::Destroy(c->gameObject());
  Step();
  escape();  // a destroyed handler is never called
}

}  // namespace
