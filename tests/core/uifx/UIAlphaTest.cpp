/*
 * Drives the UI fades, scale pops and copy helpers with a hand-stepped clock and checks their
 * state between frames. A test starts an animation through UIAlpha, UIUtils or UIFader, then calls
 * Step, which advances the world by 1/64 s per frame. Expected values therefore follow from frame
 * counts: 16 steps are exactly 0.25 s. The running animations sit in shared lists, which the tests
 * read to see whether a request was accepted or has finished.
 */
#include <gtest/gtest.h>

#include "core/uifx/UIAlpha.h"
#include "core/uifx/UIFader.h"
#include "core/uifx/UIUtils.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// Binary fractions keep the manual clock exact.
constexpr float kDt = 1.0f / 64.0f;

class UIAlphaTest : public ::testing::Test {
 protected:
  // Durations that are no multiple of 1/64 s end on the first frame past them: 0.3 s needs 20
  // steps, since 19 give 0.297 s.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) world.Frame(kDt);
  }
  Object* MakeUI(const std::string& name) {
    Object* o = Object::Create(name);
    o->AddComponent<RectTransform>();
    o->AddComponent<Image>();
    return o;
  }
  World world;
};

TEST_F(UIAlphaTest, FadeInSwitchesOnBlocksLateAndRemovesAddedGroup) {
  Object* o = MakeUI("Panel");
  o->SetActive(false);
  // The object has no CanvasGroup, so the fade adds one and owns its removal. The group exists at
  // alpha 0 as soon as the call returns, before any frame runs.
  UIAlpha::Lerp(o, true, 0.3f, true);
  auto* g = o->GetComponent<CanvasGroup>();
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(o->activeSelf());
  EXPECT_FLOAT_EQ(g->alpha, 0);
  EXPECT_FALSE(g->blocksRaycasts);
  Step(4);  // 0.0625 s: still not blocking
  EXPECT_FALSE(g->blocksRaycasts);
  Step(1);  // 0.078 s: past 0.075
  EXPECT_TRUE(g->blocksRaycasts);
  float mid = g->alpha;
  // The bounds are loose so that the test does not fix the exact curve; a linear fade would be at
  // about 0.26 here.
  EXPECT_GT(mid, 0.2f);
  EXPECT_LT(mid, 1);
  Step(14);  // 0.297 s
  EXPECT_LT(g->alpha, 1);
  Step(1);  // 0.3125 s
  EXPECT_EQ(UIAlpha::animations.size(), 0u);
  EXPECT_TRUE(o->activeSelf());
  Step(1);  // the added group goes at the end of the frame it finished in
  EXPECT_EQ(o->GetComponent<CanvasGroup>(), nullptr);
}

TEST_F(UIAlphaTest, SecondRequestOnlyResetsAlphaAndFadeOutStillEndsOff) {
  Object* o = MakeUI("Panel");
  // A group that was there before the fade must outlive it, unlike the added one in the previous
  // test.
  auto* g = o->AddComponent<CanvasGroup>();
  UIAlpha::Lerp(o, false, 0.25f, false);
  Step(8);
  ASSERT_EQ(UIAlpha::animations.size(), 1u);
  // The running fade-out keeps its direction and its clock. The call puts alpha to 0 but adds no
  // second animation, so the object still ends inactive.
  UIAlpha::Lerp(o, true, 0.25f, false);  // asked to show while hiding
  EXPECT_FLOAT_EQ(g->alpha, 0);
  EXPECT_EQ(UIAlpha::animations.size(), 1u);
  // 8 + 9 steps make 0.266 s, just past the 0.25 s counted from the first request.
  Step(9);
  EXPECT_FALSE(o->activeSelf());
  EXPECT_FLOAT_EQ(g->alpha, 0);
  EXPECT_EQ(o->GetComponent<CanvasGroup>(), g);  // its own group stays
  EXPECT_TRUE(UIAlpha::animations.empty());
}

TEST_F(UIAlphaTest, FadesAndPopsRunAtFullSpeedWhilePausedFaderFollowsGameTime) {
  // Game time now runs at a tenth of real time, which separates animations on real time from those
  // on game time.
  Time::set_timeScale(0.1f);
  Object* o = MakeUI("Panel");
  o->SetActive(false);
  UIAlpha::Lerp(o, true, 0.25f, true);
  Object* b = MakeUI("Button");
  auto* utils = UIUtils::instance();
  ASSERT_TRUE(utils->StartAnimation(b->transform(), UIUtils::ButtonClickTweenDuration,
                                    UIUtils::ButtonClickTweenConfig(b->transform()->localScale())));
  // A second pop while the first runs is refused.
  EXPECT_FALSE(utils->StartAnimation(b->transform(), UIUtils::ButtonClickTweenDuration,
                                     UIUtils::ButtonClickTweenConfig(b->transform()->localScale())));
  Step(5);  // 0.078 s: the pop is at its peak
  EXPECT_NEAR(b->transform()->localScale().x, 1.15f, 0.01f);
  Step(6);  // 0.17 s: both 0.075 s halves done
  EXPECT_FLOAT_EQ(b->transform()->localScale().x, 1);
  EXPECT_TRUE(utils->animations.empty());
  // The finished pop has left the list, so the same transform is accepted again.
  EXPECT_TRUE(utils->StartAnimation(b->transform(), 0.15f, UIUtils::AppearTweenConfig({2, 2, 2})));
  Step(10);
  // By now 21 steps, or 0.328 s, have passed, so the 0.25 s fade is over and its added group may
  // be gone. A missing group counts as fully opaque.
  EXPECT_NEAR(o->GetComponent<CanvasGroup>() ? o->GetComponent<CanvasGroup>()->alpha : 1.0f, 1, 1e-5f);
  EXPECT_FLOAT_EQ(b->transform()->localScale().x, 2);

  // The fader counts game time: at 0.1 it takes ten times as long.
  Object* root = MakeUI("Promo");
  auto* img = root->GetComponent<Image>();
  FadeSettings s;
  s.fadeGroupRoot = root;
  s.startAlpha = 0;
  s.endAlpha = 1;
  s.fadeTime = 0.25f;
  // With this flag off the root is visible during the fade and is switched off at its end, even
  // though the alpha ends at 1.
  s.activateRoot = false;
  UIFader::instance()->Fade(s);
  Step(16);  // 0.25 s real = 0.025 s game
  EXPECT_LT(img->GetAlpha(), 0.2f);
  EXPECT_TRUE(root->activeSelf());
  // The fade needs 0.25 s of game time, which is 2.5 s real or 160 steps; 16 + 160 steps leave a
  // margin.
  Step(160);
  EXPECT_FLOAT_EQ(img->GetAlpha(), 1);
  EXPECT_FALSE(root->activeSelf());
  EXPECT_EQ(Object::Find("UIFader"), UIFader::instance()->gameObject());
  // The scale is set through a static call and not on this test's world, so it is put back by
  // hand.
  Time::set_timeScale(1);
}

TEST_F(UIAlphaTest, FaderLeavesExceptionsAndAppearStartsFromGivenScale) {
  Object* root = MakeUI("Root");
  Object* child = MakeUI("Child");
  child->transform()->SetParent(root->transform());
  Object* keep = MakeUI("Keep");
  keep->transform()->SetParent(root->transform());
  FadeSettings s;
  s.fadeGroupRoot = root;
  s.startAlpha = 1;
  s.endAlpha = 0.25f;
  s.fadeTime = 0.125f;
  // Exceptions are listed by their graphic, not by object, so this image keeps its alpha while its
  // siblings and the root fade.
  s.fadeExceptions.emplace_back(keep->GetComponent<Image>());
  UIFader::instance()->Fade(s);
  Step(12);
  EXPECT_FLOAT_EQ(child->GetComponent<Image>()->GetAlpha(), 0.25f);
  EXPECT_FLOAT_EQ(root->GetComponent<Image>()->GetAlpha(), 0.25f);
  EXPECT_FLOAT_EQ(keep->GetComponent<Image>()->GetAlpha(), 1);
  // With canFade off a new request is dropped: the alpha stays at 0.25 from the first fade instead
  // of going to 0.75.
  UIFader::instance()->canFade = false;
  s.endAlpha = 0.75f;
  UIFader::instance()->Fade(s);
  Step(12);
  EXPECT_FLOAT_EQ(child->GetComponent<Image>()->GetAlpha(), 0.25f);

  Object* b = MakeUI("Appear");
  UIUtils::instance()->StartDefaultAppearAnimation(b->transform(), {0, 0, 0}, {1, 1, 1}, UIUtils::AppearTweenDuration);
  // The start scale is applied inside the call. Otherwise the object would show at full size for
  // one frame.
  EXPECT_FLOAT_EQ(b->transform()->localScale().x, 0);
  Step(12);
  EXPECT_FLOAT_EQ(b->transform()->localScale().x, 1);
}

TEST(UIUtilsCopy, RectAndImageSettingsCopied) {
  World world;
  Object* canvas = Object::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  Object* a = Object::Create("A", canvas->transform());
  Object* b = Object::Create("B", canvas->transform());
  auto* ra = a->AddComponent<RectTransform>();
  auto* rb = b->AddComponent<RectTransform>();
  // All ten numbers differ, so a copy that swaps two fields or axes fails a check below.
  ra->Set({0.1f, 0.2f}, {0.9f, 0.7f}, {0.3f, 0.6f}, {12, -7}, {-40, 15});
  UIUtils::CopyRectTransformSettings(ra, rb);
  EXPECT_EQ(rb->anchorMin(), ra->anchorMin());
  EXPECT_EQ(rb->anchorMax(), ra->anchorMax());
  EXPECT_EQ(rb->pivot(), ra->pivot());
  EXPECT_EQ(rb->anchoredPosition(), ra->anchoredPosition());
  EXPECT_EQ(rb->sizeDelta(), ra->sizeDelta());
  auto* ia = a->AddComponent<Image>();
  auto* ib = b->AddComponent<Image>();
  ia->type = Image::Type::Filled;
  ia->fillMethod = Image::FillMethod::Radial90;
  ia->fillAmount = 0.3f;
  ia->fillOrigin = 2;
  ia->fillClockwise = false;
  ia->preserveAspect = true;
  ia->alphaHitTestMinimumThreshold = 0.4f;
  ia->color = {0.5f, 0.25f, 1, 0.75f};
  UIUtils::CopyImageSettings(ia, ib);
  EXPECT_EQ(ib->type, Image::Type::Filled);
  EXPECT_EQ(ib->fillMethod, Image::FillMethod::Radial90);
  EXPECT_FLOAT_EQ(ib->fillAmount, 0.3f);
  EXPECT_EQ(ib->fillOrigin, 2);
  EXPECT_FALSE(ib->fillClockwise);
  EXPECT_TRUE(ib->preserveAspect);
  EXPECT_FLOAT_EQ(ib->alphaHitTestMinimumThreshold, 0.4f);
  EXPECT_EQ(ib->color, ia->color);
}

}  // namespace
