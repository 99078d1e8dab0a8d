/*
 * Drives a health bar in a booted level and checks how it follows a character's health. Set-up
 * searches the enemies for one whose controller has a bar and keeps both pointers; the tests then
 * change health or call the bar directly, step frames, and read the fill's local scale and the two
 * sprite renderers. The time scale is global state, so tear-down puts it back to 1 even when a
 * test stops while paused.
 */
#include <gtest/gtest.h>

#include "character/control/SController.h"
#include "character/roles/SEnemy.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "support/GameFixture.h"
#include "ui/hud/WorldHealthbar.h"

using namespace engine;

namespace {

// Back Alley's thugs carry the bar of the stickman template.
class WorldHealthbarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.booted()) << game.bootError();
    game.Step(5);
    for (SEnemy* e : Object::FindObjectsOfType<SEnemy>()) {
      SController* c = e->GetComponent<SController>();
      // Enemies without a bar leave this null and the search goes on, so bar and thug end up
      // belonging to the same character.
      if (c && c->healthbar) bar = c->healthbar->GetComponent<WorldHealthbar>();
      if (bar) {
        thug = c;
        break;
      }
    }
    ASSERT_NE(bar, nullptr);
  }
  void TearDown() override { Time::set_timeScale(1); }
  bool SpritesOn() { return bar->aboveSpriteRenderer->enabled() && bar->belowSpriteRenderer->enabled(); }
  float FillWidth() { return bar->t->localScale().x; }

  testing_support::GameFixture game{"level_4"};
  WorldHealthbar* bar = nullptr;
  SController* thug = nullptr;
};

TEST_F(WorldHealthbarTest, AThugsBarFollowsItsHealthOnScaledTimeAndShrinksAwayWhenItDies) {
  // Shown at set-up, grown to its size over a second.
  game.Step(70);
  EXPECT_TRUE(bar->isShowed);
  EXPECT_TRUE(SpritesOn());
  EXPECT_NEAR(bar->healthbarBackground->localScale().x, bar->startBackgroundLocalScale.x, 1e-3f);
  // Width of the fill at value 1; a bar at half health should settle near 0.5 * full.
  const float full = bar->startLocalScale.x;
  game.Step(120);
  EXPECT_NEAR(FillWidth(), bar->targetValue * full, 0.02f * full);
  EXPECT_NEAR(bar->targetValue, thug->healthPercent(), 1e-3f);

  const float before = FillWidth();
  thug->set_health(thug->health() * 0.5f);
  const float target = bar->targetValue;
  EXPECT_NEAR(target, thug->healthPercent(), 1e-3f);
  // A paused game holds the bar where it is, without NaN.
  Time::set_timeScale(0);
  game.Step(30);
  // NaN is unequal to everything, so this line also catches one that a zero time step put into the
  // scale.
  EXPECT_FLOAT_EQ(FillWidth(), before);
  Time::set_timeScale(1);
  game.Step(5);
  EXPECT_LT(FillWidth(), before);
  game.Step(120);
  EXPECT_NEAR(FillWidth(), bar->targetValue * full, 0.02f * full);

  // The bar hangs above the figure wherever it goes.
  Vec3 expected = bar->followTarget->position() + bar->followOffset - bar->startLocalScale * 0.5f;
  Vec3 at = bar->healthbarBackground->position();
  EXPECT_NEAR(at.x, expected.x, 1e-3f);
  EXPECT_NEAR(at.y, expected.y, 1e-3f);

  thug->Die();
  EXPECT_FALSE(bar->isShowed);
  EXPECT_TRUE(SpritesOn());  // shrinking
  game.Step(70);
  EXPECT_FALSE(SpritesOn());
}

TEST_F(WorldHealthbarTest, ABarIsHiddenUntilItsFirstValue) {
  Object* o = Object::Instantiate(thug->healthbar.get());
  auto* fresh = o->GetComponent<WorldHealthbar>();
  ASSERT_NE(fresh, nullptr);
  // The source is a live bar, so the flag is cleared and Awake called by hand to start hidden
  // whatever the clone took over.
  fresh->isShowed = false;
  fresh->Awake();
  game.Step();
  EXPECT_FALSE(fresh->aboveSpriteRenderer->enabled());
  fresh->SetValue(2);  // clamped
  EXPECT_TRUE(fresh->isShowed);
  EXPECT_TRUE(fresh->aboveSpriteRenderer->enabled());
  EXPECT_FLOAT_EQ(fresh->targetValue, 1);
  // The hard setter needs no frames: the fill is at a quarter of its full width at once, and
  // calculate is off because nothing is left to ease.
  fresh->SetValueHard(0.25f);
  EXPECT_FALSE(fresh->calculate);
  EXPECT_NEAR(fresh->t->localScale().x, 0.25f * fresh->startLocalScale.x, 1e-4f);
  Object::Destroy(o);
}

}  // namespace
