/*
 * Checks which object a pointer hits and which handlers are then called, in what order. Recorder
 * components write "object.event" strings through g_log into the fixture's log, so one list shows
 * the sequence across several objects; other tests count clicks instead. Objects are placed from
 * the centre of an 800 x 600 screen, so an offset of 200 lies at x 600. Changes to the scene are
 * followed by a frame before rays are cast again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestUtil.h"
#include "engine/Registry.h"
#include "engine/ui/Selectable.h"

using namespace engine;
using namespace ui_test;

namespace {

// Recorders are made by AddComponent without arguments, so they find the log through this pointer.
// It is null outside a running test, and Note then does nothing.
std::vector<std::string>* g_log = nullptr;

// Records every pointer event it gets.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler {
 public:
  // The object's name goes in front so that events of two recorders can be told apart, as in
  // "Src.up" and "Dst.drop".
  void Note(const std::string& what) {
    if (g_log) g_log->push_back(name() + "." + what);
  }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnBeginDrag(PointerEventData&) override { Note("begin"); }
  void OnDrag(PointerEventData&) override { Note("drag"); }
  void OnEndDrag(PointerEventData&) override { Note("end"); }
  void OnDrop(PointerEventData&) override { Note("drop"); }
};

// Only clicks.
class ClickOnly : public Component, public IPointerClickHandler {
 public:
  int clicks = 0;
  void OnPointerClick(PointerEventData&) override { ++clicks; }
};

class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log = &log; }
  // Cleared while log still exists, so the pointer does not outlive the vector. Scenes local to a
  // test body are already gone by this time.
  void TearDown() override { g_log = nullptr; }
  std::vector<std::string> log;
};

TEST_F(EventsTest, RaysHitTopmostInDrawOrderAndCanvasGroupsLetThrough) {
  UIScene sc(800, 600);
  Canvas* back = sc.MakeCanvas("Back", 0);
  Canvas* front = sc.MakeCanvas("Front", 5);
  Image* a = sc.MakeImage(back, "A", {0, 0}, {300, 300});     // x 250..550
  Image* b = sc.MakeImage(back, "B", {100, 0}, {200, 200});   // x 400..600, a later sibling: over A
  Image* c = sc.MakeImage(front, "C", {0, 0}, {100, 100});    // x 350..450
  sc.Step();
  EXPECT_EQ(EventSystem::ObjectUnder({500, 300}), b->gameObject());
  EXPECT_EQ(EventSystem::ObjectUnder({300, 300}), a->gameObject());
  // The front canvas sorts above the back one.
  EXPECT_EQ(EventSystem::ObjectUnder({420, 300}), c->gameObject());
  std::vector<RaycastResult> all;
  // The point lies inside all three images, and the hits come front to back: the higher canvas
  // first, then the later sibling before the earlier.
  EventSystem::RaycastAll({420, 300}, all);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].gameObject.get(), c->gameObject());
  EXPECT_EQ(all[1].gameObject.get(), b->gameObject());
  EXPECT_EQ(all[2].gameObject.get(), a->gameObject());

  // A group that doesn't block rays lets them through to what is below.
  auto* g = b->gameObject()->AddComponent<CanvasGroup>();
  g->blocksRaycasts = false;
  sc.Step();
  // B covers this point but its group lets the ray through, so A, the sibling drawn under it, is
  // hit.
  EXPECT_EQ(EventSystem::ObjectUnder({500, 300}), a->gameObject());
  // Not catching rays at all does the same; the back canvas raised is on top.
  g->blocksRaycasts = true;
  b->raycastTarget = false;
  // Now 10 against the front canvas's 5. B is out of the running, so A wins over C at a point
  // where C was on top before.
  back->sortingOrder = 10;
  sc.Step();
  EXPECT_EQ(EventSystem::ObjectUnder({420, 300}), a->gameObject());
  // Hidden branches catch nothing; over empty space nothing is under the pointer.
  a->gameObject()->SetActive(false);
  sc.Step();
  // The back canvas still sorts higher, but A is hidden and B takes no rays, so the hit falls
  // through to the front canvas.
  EXPECT_EQ(EventSystem::ObjectUnder({420, 300}), c->gameObject());
  EXPECT_EQ(EventSystem::ObjectUnder({700, 550}), nullptr);
  // ObjectUnder takes a position, while IsPointerOverGameObject goes by the current pointer, so
  // the mouse has to be moved and a frame run first.
  Input::FeedMouseMove({700, 550});
  sc.Step();
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
  Input::FeedMouseMove({420, 300});
  sc.Step();
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
}

TEST_F(EventsTest, ParentGroupStopsInteractionOfButtonsBelow) {
  UIScene sc(800, 600);
  Canvas* canvas = sc.MakeCanvas();
  RectTransform* panel = sc.MakeRect(canvas, "Panel", {0, 0}, {1, 1}, {}, {});
  Image* img = sc.MakeImage(panel, "Btn", {0, 0}, {100, 50});
  auto* button = img->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  sc.Step();
  sc.Tap({400, 300});
  EXPECT_EQ(clicks, 1);
  // The group sits on the parent panel, so the button has to look up the hierarchy to learn that
  // it may not react.
  auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
  group->interactable = false;
  sc.Tap({400, 300});
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->IsInteractable());
  // The disabled tint shows.
  sc.Step(0.25f);
  EXPECT_NEAR(img->tint().a, button->colors.disabledColor.a, 1e-4f);
  group->interactable = true;
  button->onClick.RemoveAllListeners();
  bool replaced = false;
  button->onClick.AddListener([&] { replaced = true; });
  sc.Tap({400, 300});
  // The old listener is gone, so its count stays at 1 while the new one runs. This also shows that
  // the button works again once the group allows it.
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(replaced);
}

TEST_F(EventsTest, PressDragDropSequence) {
  UIScene sc(800, 600);
  Canvas* canvas = sc.MakeCanvas();
  Image* src = sc.MakeImage(canvas, "Src", {-200, 0}, {100, 100});
  Image* dst = sc.MakeImage(canvas, "Dst", {200, 0}, {100, 100});
  src->gameObject()->AddComponent<Recorder>();
  dst->gameObject()->AddComponent<Recorder>();
  sc.Step();
  sc.Down({200, 300});
  sc.MoveTo({205, 300});  // under the drag threshold
  // Five pixels are too few to start a drag, so nothing beyond the enter and the press is logged.
  EXPECT_EQ(log, (std::vector<std::string>{"Src.enter", "Src.down"}));
  sc.MoveTo({400, 300});
  sc.MoveTo({600, 300});
  sc.Up({600, 300});
  // On each move the drag event comes before the exit or enter that the move causes. The release
  // goes to the pressed object, the drop to the one under the pointer, and the end of the drag
  // back to the source after the drop.
  const std::vector<std::string> want = {"Src.enter", "Src.down", "Src.begin", "Src.drag", "Src.exit",
                                         "Src.drag",  "Dst.enter", "Src.up",   "Dst.drop", "Src.end",
                                         "Dst.exit"};
  EXPECT_EQ(log, want);
  // No click after a drag; a tap without moving clicks.
  log.clear();
  sc.Tap({200, 300});
  EXPECT_EQ(log, (std::vector<std::string>{"Src.enter", "Src.down", "Src.up", "Src.click", "Src.exit"}));
  // Released somewhere else: no click.
  log.clear();
  auto* only = dst->gameObject()->AddComponent<ClickOnly>();
  sc.Down({600, 300});
  // Fed directly so that the release lands at a point where there is no object, away from the one
  // pressed.
  Input::FeedMouseButton(0, false, {100, 100});
  sc.Step();
  EXPECT_EQ(only->clicks, 0);
}

TEST_F(EventsTest, FingersAreSeparatePointers) {
  UIScene sc(800, 600);
  Canvas* canvas = sc.MakeCanvas();
  Image* left = sc.MakeImage(canvas, "L", {-200, 0}, {100, 100});
  Image* right = sc.MakeImage(canvas, "R", {200, 0}, {100, 100});
  auto* bl = left->gameObject()->AddComponent<Button>();
  auto* br = right->gameObject()->AddComponent<Button>();
  int l = 0, r = 0;
  bl->onClick.AddListener([&] { ++l; });
  br->onClick.AddListener([&] { ++r; });
  sc.Step();
  Input::FeedFingerDown(1, {200, 300});
  Input::FeedFingerDown(2, {600, 300});
  sc.Step();
  // The id is read back from the touch list, not assumed to equal the 1 that was fed.
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject(Input::touches()[0].fingerId));
  EXPECT_TRUE(bl->isPointerDown());
  EXPECT_TRUE(br->isPointerDown());
  // Lifting the second finger clicks only the right button. The first finger is still down, so the
  // left one must wait for its own release.
  Input::FeedFingerUp(2, {600, 300});
  sc.Step();
  EXPECT_EQ(r, 1);
  EXPECT_EQ(l, 0);
  Input::FeedFingerUp(1, {200, 300});
  sc.Step();
  EXPECT_EQ(l, 1);
}

TEST_F(EventsTest, ImageAlphaHitTestLetsTransparentPartsThrough) {
  UIScene sc(800, 600);
  Canvas* canvas = sc.MakeCanvas();
  Image* under = sc.MakeImage(canvas, "Under", {0, 0}, {100, 100});
  Image* over = sc.MakeImage(canvas, "Over", {0, 0}, {100, 100});
  // Left half opaque, right half clear.
  std::vector<uint32_t> px(16);
  // The top byte is alpha: both colours are white, and only their opacity differs. The rows are
  // alike, so it does not matter which way up the texture is read.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) px[static_cast<size_t>(y * 4 + x)] = x < 2 ? 0xFFFFFFFFu : 0x00FFFFFFu;
  // Static, so the texture is still there when the scene that uses it is torn down.
  static Texture tex(4, 4, px, "half");
  over->sprite = Sprite::FromTexture(&tex, "half_sprite", 4);
  over->alphaHitTestMinimumThreshold = 0.5f;
  sc.Step();
  // The image covers x 350 to 450. At 370 the ray meets texel column 20 / 100 * 4 = 0.8, which is
  // opaque; at 430 it meets column 3.2, whose alpha of 0 is under the threshold.
  EXPECT_EQ(EventSystem::ObjectUnder({370, 300}), over->gameObject());
  EXPECT_EQ(EventSystem::ObjectUnder({430, 300}), under->gameObject());
}

}  // namespace
