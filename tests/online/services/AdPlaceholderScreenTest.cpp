// The placeholder ad takes every pointer while it shows.
#include "online/services/AdPlaceholderScreen.h"

#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "online/AdManager.h"
#include "support/GameFixture.h"
#include "ui/dialog/DialogWindow.h"

namespace {

// Corners 0 and 2 lie diagonally opposite, so their mean is the middle: (10, 20) and (30, 60) give
// (20, 40).
engine::Vec2 Centre(engine::Component* c) {
  engine::Vec3 q[4];
  c->GetComponent<engine::RectTransform>()->GetWorldCorners(q);
  return {(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2};
}

// The root counts as under itself, and a null object, when nothing was hit, gives false.
bool Under(engine::Object* o, engine::Object* root) {
  for (engine::Transform* t = o ? o->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == root) return true;
  return false;
}

TEST(AdPlaceholderScreenTest, NothingBelowTheAdIsReachedUntilItCloses) {
  testing_support::GameFixture game("main_menu");
  ASSERT_TRUE(game.booted()) << game.bootError();
  DialogWindow::Simple("Buy the helmet?", nullptr);
  game.Step(30);
  engine::Component* yesImage = DialogWindow::instance->doubleButtonGroup.buttons[1].buttonImage.get();
  engine::Object* yes = yesImage->gameObject();
  const engine::Vec2 at = Centre(yesImage);
  // Proves that the point reaches the button before the ad; without this the later checks would
  // say nothing about the ad.
  ASSERT_TRUE(Under(engine::EventSystem::ObjectUnder(at), yes));

  AdManager::inst()->ShowRewarded("level_x2", [](int) {});
  AdPlaceholderScreen* ad = AdPlaceholderScreen::current;
  ASSERT_NE(ad, nullptr);
  game.Step(2);
  EXPECT_TRUE(Under(engine::EventSystem::ObjectUnder(at), ad->gameObject()));
  // A point near the corner, away from the button, shows that the ad takes more than the middle.
  EXPECT_TRUE(Under(engine::EventSystem::ObjectUnder({5, 5}), ad->gameObject()));
  ad->Close();
  game.Step(2);
  EXPECT_TRUE(Under(engine::EventSystem::ObjectUnder(at), yes));
}

}  // namespace
