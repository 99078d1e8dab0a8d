/*
 * Feeds pointer, wheel, text and key input into small UI scenes and checks how scroll views, text
 * fields, toggles and sliders answer. ScrollScene and FieldScene build one ready control each and
 * run a frame at the end of their constructors, so layout has been through once before a test
 * touches anything. Input given straight to Input or EventSystem is followed by a Step before its
 * effect is checked. Positions are screen pixels with y growing upwards.
 */
#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <cmath>

#include "UITestUtil.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

using namespace engine;
using namespace ui_test;

namespace {

// A view 200 high over content 1000 high, which leaves 800 to scroll. The content hangs from the
// view's top edge by a pivot on its own top, so an anchored y of 0 shows the top and 800 shows the
// bottom.
struct ScrollScene : UIScene {
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  ScrollScene() {
    Canvas* canvas = MakeCanvas();
    Image* view = MakeImage(canvas, "View", {0, 0}, {200, 200});  // x 300..500, y 200..400
    view->gameObject()->AddComponent<RectMask2D>();
    content = MakeRect(view, "Content", {0, 1}, {1, 1}, {0, 0}, {0, 1000}, {0.5f, 1});
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    Step();
  }
};

TEST(ScrollRectTest, DragMovesContentAndInertiaCarriesItOn) {
  ScrollScene sc;
  EXPECT_NEAR(sc.scroll->verticalNormalizedPosition(), 1, 1e-4f);
  sc.Down({400, 300});
  sc.MoveTo({400, 320});  // the drag begins here
  for (int i = 1; i <= 5; ++i) sc.MoveTo({400, 320 + 40.0f * i});
  // The travel counts from where the drag began, not from the press: 520 - 320 = 200, where
  // counting from the press would give 220.
  EXPECT_NEAR(sc.content->anchoredPosition().y, 200, 0.01f);
  EXPECT_GT(sc.scroll->velocity().y, 500);
  sc.Up({400, 520});
  float released = sc.content->anchoredPosition().y;
  sc.Step(1.0f / 64, 16);
  float later = sc.content->anchoredPosition().y;
  EXPECT_GT(later, released + 50);
  // It slows down and comes to rest.
  float v1 = sc.scroll->velocity().y;
  // Six seconds of frames. The speed must then be exactly 0, so the slowing has to stop outright
  // and not just keep shrinking towards 0.
  sc.Step(1.0f / 64, 64 * 6);
  EXPECT_LT(sc.scroll->velocity().y, v1);
  EXPECT_EQ(sc.scroll->velocity().y, 0);
  float rest = sc.content->anchoredPosition().y;
  sc.Step(1.0f / 64, 8);
  EXPECT_EQ(sc.content->anchoredPosition().y, rest);
  EXPECT_LE(rest, 800.01f);  // never past the far end once settled
}

TEST(ScrollRectTest, ElasticSpringsBackClampedNeverLeaves) {
  ScrollScene sc;
  // Pulled down past the top: elastic gives way less than the pointer moved.
  sc.Down({400, 300});
  // This first move only gets the drag going; the pull that is measured is the 100 pixels of the
  // next one.
  sc.MoveTo({400, 285});
  sc.MoveTo({400, 185});
  float pulled = sc.content->anchoredPosition().y;
  EXPECT_LT(pulled, -10);
  EXPECT_GT(pulled, -100);
  sc.Up({400, 185});
  // One second for the spring to bring the content back to the top.
  sc.Step(1.0f / 64, 64);
  EXPECT_NEAR(sc.content->anchoredPosition().y, 0, 0.5f);

  sc.scroll->movementType = ScrollRect::MovementType::Clamped;
  sc.Down({400, 300});
  sc.MoveTo({400, 285});
  sc.MoveTo({400, 185});
  EXPECT_NEAR(sc.content->anchoredPosition().y, 0, 1e-3f);
  sc.Up({400, 185});
  // Far past the bottom stops at the bottom.
  sc.Down({400, 210});
  sc.MoveTo({400, 230});
  // The pointer ends far outside the view and the screen, yet the drag goes on because it belongs
  // to the object that was pressed. The 1000 pixels asked for are cut to the 800 available.
  sc.MoveTo({400, 1230});
  EXPECT_NEAR(sc.content->anchoredPosition().y, 800, 1e-3f);
  EXPECT_NEAR(sc.scroll->verticalNormalizedPosition(), 0, 1e-4f);
  sc.Up({400, 1230});
}

TEST(ScrollRectTest, NormalizedPositionAndWheel) {
  ScrollScene sc;
  sc.scroll->set_verticalNormalizedPosition(0);
  EXPECT_NEAR(sc.content->anchoredPosition().y, 800, 1e-3f);
  // Normalized positions run from 1 at the top to 0 at the bottom, so 0.5 means (1 - 0.5) * 800 =
  // 400.
  sc.scroll->set_verticalNormalizedPosition(0.5f);
  EXPECT_NEAR(sc.content->anchoredPosition().y, 400, 1e-3f);
  EXPECT_NEAR(sc.scroll->normalizedPosition().y, 0.5f, 1e-4f);
  // One line down over the view moves the content up by the sensitivity.
  Input::FeedMouseMove({400, 300});
  EventSystem::FeedScroll({0, -1});
  sc.Step();
  // One wheel line adds 30 to the 400 set above.
  EXPECT_NEAR(sc.content->anchoredPosition().y, 430, 1e-3f);
  // Not over the view: nothing.
  Input::FeedMouseMove({50, 50});
  EventSystem::FeedScroll({0, -1});
  sc.Step();
  EXPECT_NEAR(sc.content->anchoredPosition().y, 430, 1e-3f);
}

// A one-control scene whose Type and Key each feed one piece of input and then run a frame, so a
// test can check the field directly after either call.
struct FieldScene : UIScene {
  InputField* field = nullptr;
  Text* text = nullptr;
  FieldScene() {
    Canvas* canvas = MakeCanvas();
    Image* bg = MakeImage(canvas, "Field", {0, 0}, {300, 40});
    RectTransform* t = MakeRect(bg, "Text", {0, 0}, {1, 1}, {}, {});
    text = t->gameObject()->AddComponent<Text>();
    field = bg->gameObject()->AddComponent<InputField>();
    field->textComponent = text;
    Step();
  }
  void Type(const std::string& s) {
    EventSystem::FeedText(s);
    Step();
  }
  void Key(int k) {
    EventSystem::FeedEditKey(k);
    Step();
  }
};

TEST(InputFieldTest, FiltersAndLimitsCountUtf16Units) {
  FieldScene sc;
  std::vector<std::string> changes;
  sc.field->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
  sc.Type("ignored");  // not selected yet
  EXPECT_EQ(sc.field->text(), "");
  sc.Tap({400, 300});
  ASSERT_TRUE(sc.field->isFocused());

  sc.field->characterLimit = 5;
  sc.Type("h\xC3\xA9llo w\xC3\xB6rld");  // "héllo wörld"
  // The limit counts neither bytes nor the whole input: the accented letter is two bytes but one
  // unit, so these five letters fit in six bytes and the rest is dropped.
  EXPECT_EQ(sc.field->text(), "h\xC3\xA9llo");
  // One fed string raises one change event, however many characters it adds.
  EXPECT_EQ(changes.size(), 1u);
  sc.Key(SDLK_BACKSPACE);
  sc.Key(SDLK_BACKSPACE);
  sc.Key(SDLK_BACKSPACE);
  sc.Key(SDLK_BACKSPACE);
  EXPECT_EQ(sc.field->text(), "h");
  // A character outside the basic plane counts two units.
  sc.field->characterLimit = 3;
  // The literal is split because b is a hex digit and would otherwise be read as part of the
  // escape. The h takes one unit and the emoji two, so the limit of 3 is full before b arrives.
  sc.Type("\xF0\x9F\x98\x80" "b");  // U+1F600 then b
  EXPECT_EQ(sc.field->text(), "h\xF0\x9F\x98\x80");
  EXPECT_EQ(utf8::Utf16Length(sc.field->text()), 3);
  sc.Key(SDLK_BACKSPACE);  // removes the whole character
  EXPECT_EQ(sc.field->text(), "h");

  // Validation kinds, then the caller's filter.
  sc.field->characterLimit = 0;
  sc.field->characterValidation = InputField::CharacterValidation::Alphanumeric;
  sc.Type("a-b_c\xC3\xA9" "9");
  // The accented letter goes as well as the dash and underscore, so only ASCII letters and digits
  // pass this kind.
  EXPECT_EQ(sc.field->text(), "habc9");
  sc.field->characterValidation = InputField::CharacterValidation::None;
  // The filter returns the character to insert, or 0 to drop it.
  sc.field->onValidateInput = [](const std::string&, int, uint32_t ch) -> uint32_t {
    return ch == '_' || (ch >= 'a' && ch <= 'z') ? ch : 0;
  };
  sc.Type("X_y\n\x01z");
  EXPECT_EQ(sc.field->text(), "habc9_yz");
  // The filter has to go first, since it would also drop the replacement character checked next.
  sc.field->onValidateInput = nullptr;
  // Malformed bytes never get in as raw bytes.
  sc.Type("\xFF");
  EXPECT_EQ(utf8::Decode(sc.field->text()).back(), 0xFFFDu);
  sc.Key(SDLK_BACKSPACE);

  // Tags are shown as typed.
  sc.Type("<b>");
  sc.Key(SDLK_END);
  std::string submitted;
  sc.field->onSubmit.AddListener([&](const std::string& s) { submitted = s; });
  sc.Key(SDLK_RETURN);
  EXPECT_EQ(submitted, "habc9_yz<b>");
  EXPECT_FALSE(sc.field->isFocused());
  EXPECT_EQ(sc.text->text, "habc9_yz<b>");
  // With rich text on, the tag would be taken as markup instead of being shown.
  EXPECT_FALSE(sc.text->supportRichText);
  // Text set from code obeys the limit too.
  sc.field->characterLimit = 4;
  sc.field->set_text("abcdefgh");
  EXPECT_EQ(sc.field->text(), "abcd");
}

TEST(ControlsTest, ToggleGroupAndSlider) {
  UIScene sc(800, 600);
  Canvas* canvas = sc.MakeCanvas();
  auto* groupObj = sc.MakeRect(canvas, "Group", {0, 0}, {1, 1}, {}, {});
  auto* group = groupObj->gameObject()->AddComponent<ToggleGroup>();
  Image* a = sc.MakeImage(groupObj, "A", {-100, 0}, {50, 50});
  Image* b = sc.MakeImage(groupObj, "B", {100, 0}, {50, 50});
  auto* ta = a->gameObject()->AddComponent<Toggle>();
  auto* tb = b->gameObject()->AddComponent<Toggle>();
  ta->group = group;
  tb->group = group;
  // The group is assigned only after AddComponent has returned, so OnEnable is run by hand with
  // the group in place.
  ta->OnEnable();
  tb->OnEnable();
  // Leaves A as the one that is on. This comes before the listeners are added, so the counts start
  // from a settled state.
  tb->SetIsOnWithoutNotify(false);
  int aChanges = 0, bChanges = 0;
  ta->onValueChanged.AddListener([&](bool) { ++aChanges; });
  tb->onValueChanged.AddListener([&](bool) { ++bChanges; });
  sc.Step();
  sc.Tap({500, 300});
  EXPECT_TRUE(tb->isOn());
  EXPECT_FALSE(ta->isOn());
  EXPECT_EQ(aChanges, 1);
  EXPECT_EQ(bChanges, 1);
  // The group keeps one on.
  sc.Tap({500, 300});
  EXPECT_TRUE(tb->isOn());
  // The silent setter still goes through the group and switches B off, but raises no event, so A's
  // count stays at 1.
  ta->SetIsOnWithoutNotify(true);
  EXPECT_FALSE(tb->isOn());
  EXPECT_EQ(aChanges, 1);

  Image* track = sc.MakeImage(canvas, "Track", {0, -200}, {400, 20});  // x 200..600
  auto* handle = sc.MakeRect(track, "Handle", {0, 0}, {0, 1}, {}, {20, 0});
  auto* slider = track->gameObject()->AddComponent<Slider>();
  slider->handleRect = handle;
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  float got = -1;
  slider->onValueChanged.AddListener([&](float v) { got = v; });
  sc.Step();
  sc.Down({500, 100});
  // The press alone sets the value, before any move: (500 - 200) / 400 * 10 = 7.5.
  EXPECT_EQ(slider->value(), 8);  // 7.5 rounds to 8
  EXPECT_EQ(got, 8);
  sc.MoveTo({250, 100});
  EXPECT_EQ(slider->value(), 1);
  sc.Up({250, 100});
  // The handle sits at the rounded value, 1 / 10, and not under the pointer, which is at 50 / 400
  // = 0.125.
  EXPECT_NEAR(handle->anchorMin().x, 0.1f, 1e-5f);
  slider->SetValueWithoutNotify(20);
  EXPECT_EQ(slider->value(), 10);
  // The silent setter clamps 20 to the maximum but does not call the listener, which last heard 1
  // from the drag.
  EXPECT_EQ(got, 1);
}

}  // namespace
