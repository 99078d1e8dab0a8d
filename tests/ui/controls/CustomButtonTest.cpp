/*
 * Builds a canvas with one CustomButton in code, feeds it mouse events and checks its hover and
 * press states and its callback bookkeeping. Input is queued first and takes effect in the
 * following game.Step, so a frame stands between an event and its check.
 */
#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/GameFixture.h"
#include "ui/controls/CustomButton.h"

using namespace engine;

namespace {

// Needs no template: the button sits on a canvas made here, which TearDown destroys along with it.
class CustomButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.booted()) << game.bootError();
    canvasObj = Object::Create("TestCanvas");
    canvasObj->AddComponent<RectTransform>();
    auto* canvas = canvasObj->AddComponent<Canvas>();
    // A high order keeps the canvas in front of whatever the booted game shows, so the pointer
    // reaches this button.
    canvas->sortingOrder = 500;
    Object* b = Object::Create("Custom", canvasObj->transform());
    auto* rt = b->AddComponent<RectTransform>();
    rt->set_sizeDelta({200, 200});
    b->AddComponent<Image>();
    button = b->AddComponent<CustomButton>();
    game.Step(2);
  }
  void TearDown() override {
    Object::Destroy(canvasObj);
    game.Step();
  }
  Vec2 Centre() {
    Vec3 q[4];
    button->GetComponent<RectTransform>()->GetWorldCorners(q);
    return {(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2};
  }

  testing_support::GameFixture game;
  Object* canvasObj = nullptr;
  CustomButton* button = nullptr;
};

TEST_F(CustomButtonTest, StatesFollowThePointer) {
  Vec2 c = Centre();
  Input::FeedMouseMove(c);
  game.Step();
  EXPECT_EQ(button->customButtonState, CustomButtonState::hovered);
  Input::FeedMouseButton(0, true, c);
  game.Step();
  EXPECT_EQ(button->customButtonState, CustomButtonState::pressed);
  EXPECT_EQ(button->customButtonPressureState, CustomButtonPressureState::pressed);
  // Leaving while pressed keeps the pressed state.
  Input::FeedMouseMove({2, 2});
  game.Step();
  EXPECT_EQ(button->customButtonState, CustomButtonState::pressed);
  // The release happens away from the button and still ends the pressure state.
  Input::FeedMouseButton(0, false, {2, 2});
  game.Step();
  EXPECT_EQ(button->customButtonPressureState, CustomButtonPressureState::released);
}

TEST_F(CustomButtonTest, SameCallbackTwiceLogsAndRunsTwice) {
  int clicks = 0;
  // The callback is kept in a variable because adding it twice and removing it later must refer to
  // the same one.
  auto cb = CustomButton::MakeCallback([&](PointerEventData*) { ++clicks; });
  button->AddEvent(CustomButtonEventType::click, cb);
  EXPECT_FALSE(game.log().Contains("Same event action added!"));
  button->AddEvent(CustomButtonEventType::click, cb);
  EXPECT_TRUE(game.log().Contains("Same event action added!"));
  Vec2 c = Centre();
  Input::FeedMouseButton(0, true, c);
  game.Step();
  Input::FeedMouseButton(0, false, c);
  game.Step();
  // One press and release gives two clicks, since the repeated listing is logged but still kept.
  EXPECT_EQ(clicks, 2);
  // Removing forgets the record and one listing.
  button->RemoveEvent(cb);
  EXPECT_EQ(button->OnPointerClickEvent.count(), 1);
  // The first removal dropped the record and one of the two listings. With no record left this
  // call changes nothing, and one listing stays.
  button->RemoveEvent(cb);
  EXPECT_EQ(button->OnPointerClickEvent.count(), 1);
}

}  // namespace
