// Leaving a level (menu, restart, next level) while sounds, bursts and fades
// are still running: the real game booted headless on level_0 and stepped on
// a manual clock.
#include <gtest/gtest.h>

#include <string>

#include "core/app/Game.h"
#include "core/effects/EffectsManager.h"
#include "core/effects/ParticleBase.h"
#include "core/pools/ScenePoolManager.h"
#include "core/uifx/UIAlpha.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "levels/game/GameController.h"
#include "support/GameFixture.h"

namespace {

using testing_support::GameFixture;

enum class Exit { GotoMenu, RestartLevel, NextLevel };

const char* Name(Exit e) {
  switch (e) {
    case Exit::GotoMenu: return "GotoMenu";
    case Exit::RestartLevel: return "RestartLevel";
    case Exit::NextLevel: return "NextLevel";
  }
  return "";
}

class LevelExitTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game.booted()) << game.bootError(); }

  static std::string Scene() { return engine::World::current()->activeScene().name; }

  // level_0 loaded and its game started.
  void InLevel0() {
    if (Scene() != "level_0") Game::LoadScene("level_0");
    for (int i = 0; i < 10 && (Scene() != "level_0" || !GameController::instance); ++i) game.Step();
    ASSERT_EQ(Scene(), "level_0");
    ASSERT_NE(GameController::instance, nullptr);
    game.Step(3);
  }

  // Runs the exit and waits until the scene it loads is up.
  void Leave(Exit e) {
    GameController* gc = GameController::instance;
    switch (e) {
      case Exit::GotoMenu: gc->GotoMenu(); break;
      case Exit::RestartLevel: gc->RestartLevel(); break;
      case Exit::NextLevel: gc->NextLevel(); break;
    }
    // Once the menu has made the scene fader, the load waits for it to cover the screen.
    auto arrived = [&] {
      if (e == Exit::GotoMenu) return Scene() == "main_menu";
      if (e == Exit::NextLevel) return Scene() == "level_1";
      return GameController::instance && GameController::instance != gc;
    };
    game.Step(2);
    for (int i = 0; i < 90 && !arrived(); ++i) game.Step();
    if (e == Exit::GotoMenu) {
      EXPECT_EQ(Scene(), "main_menu");
    } else if (e == Exit::NextLevel) {
      EXPECT_EQ(Scene(), "level_1");
    } else {
      EXPECT_NE(GameController::instance, gc);
    }
  }

  // Seconds of scaled and real time (the clock runs at scale 1 here).
  void Wait(float seconds) {
    const double end = engine::Time::unscaledTimeAsDouble() + seconds;
    while (engine::Time::unscaledTimeAsDouble() < end) game.Step(1, 1.0f / 20);
  }

  static ScenePoolManager& Pool() { return *ScenePoolManager::instance(); }
  static size_t Free(const std::string& group) {
    auto& g = Pool().poolManager->objects;
    auto it = g.find(group);
    return it == g.end() ? 0 : it->second.size();
  }

  GameFixture game{"level_0"};
};

// A sound on each clock and a dust burst in flight at every exit: after the
// return delays all of them are back in their pools, and the pools stop
// making copies once reuse keeps up.
TEST_F(LevelExitTest, EffectsInFlightAtAnExitStillGoBackToTheirPools) {
  EffectsManager* fx = EffectsManager::instance();
  ASSERT_NE(fx, nullptr);
  const std::string players = fx->soundInstnaceTemplate->Group();
  int madeAfterFirst = -1, dustAfterFirst = -1;
  for (int i = 0; i < 20; ++i) {
    const Exit exit = static_cast<Exit>(i % 3);
    SCOPED_TRACE(std::string(Name(exit)) + " #" + std::to_string(i + 1));
    InLevel0();
    SoundPlaySettings scaled;
    SoundPlaySettings real;
    real.unscaledTime = true;
    engine::Ref<SoundPlayerInstance> a(fx->PlaySoundOnce("explosion", scaled));
    engine::Ref<SoundPlayerInstance> b(fx->PlaySoundOnce("win_music", real));
    ASSERT_TRUE(a && b);
    engine::Ref<DustParticle> dust(fx->SummonParticle<DustParticle>({0, -50, 0}, engine::Quat::identity(), nullptr, false));
    ASSERT_TRUE(dust);
    const float soundsBack =
        std::max(SoundPlayerInstance::ReturnDelay(fx->sounds["explosion"], scaled.pitch),
                 SoundPlayerInstance::ReturnDelay(fx->sounds["win_music"], real.pitch));

    Leave(exit);
    EXPECT_TRUE(a->isOut());
    EXPECT_TRUE(dust->gameObject()->activeSelf());
    // The menu warms its particles up over its first 20 frames: they need the time too.
    Wait(std::max(soundsBack, dust->destroyDelay) + 1.5f);
    ASSERT_TRUE(a && b && dust);
    EXPECT_FALSE(a->isOut());
    EXPECT_FALSE(b->isOut());
    EXPECT_FALSE(dust->gameObject()->activeSelf());
    // Every player made so far waits in the pool, but a looping one.
    const size_t looping = fx->musicPlayer && fx->musicPlayer->isOut() ? 1 : 0;
    EXPECT_EQ(Free(players) + looping, static_cast<size_t>(Pool().MadeCount(players)));
    EXPECT_EQ(Free(dust->Group()), static_cast<size_t>(Pool().MadeCount(dust->Group())));
    // After two exits of each kind: from the second menu visit on, the menu's
    // own sounds (the level menu closing) join the ones in flight.
    if (i == 5) {
      madeAfterFirst = Pool().MadeCount(players);
      dustAfterFirst = Pool().MadeCount(dust->Group());
    }
  }
  EXPECT_GE(madeAfterFirst, 2);
  EXPECT_EQ(Pool().MadeCount(players), madeAfterFirst);
  EXPECT_EQ(Pool().MadeCount("Dust-0"), dustAfterFirst);
  std::printf("sound players made: %d after 6 exits, %d after 20\n", madeAfterFirst, Pool().MadeCount(players));
}

// A panel of a canvas that outlives the level, faded with input held off just
// before an exit, takes clicks again once the fade's quarter has passed.
TEST_F(LevelExitTest, AFadeStartedBeforeAnExitGivesItsInputBack) {
  engine::Object* canvas = engine::Object::Create("ExitTestCanvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>()->sortingOrder = 500;
  engine::Object::DontDestroyOnLoad(canvas);
  engine::Object* panel = engine::Object::Create("Panel", canvas->transform());
  panel->AddComponent<engine::RectTransform>()->set_sizeDelta({300, 300});
  panel->AddComponent<engine::Image>();
  auto* group = panel->AddComponent<engine::CanvasGroup>();
  int clicks = 0;
  panel->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
  auto click = [&] {
    engine::Vec3 q[4];
    panel->GetComponent<engine::RectTransform>()->GetWorldCorners(q);
    const engine::Vec2 c{(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2};
    engine::Input::FeedMouseButton(0, true, c);
    game.Step();
    engine::Input::FeedMouseButton(0, false, c);
    game.Step();
  };

  struct Case {
    Exit exit;
    bool fadeIn;
  } cases[] = {{Exit::GotoMenu, true}, {Exit::RestartLevel, true}, {Exit::NextLevel, true}, {Exit::GotoMenu, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.exit)) + (c.fadeIn ? " in" : " out"));
    InLevel0();
    panel->SetActive(!c.fadeIn);
    group->alpha = c.fadeIn ? 0.0f : 1.0f;
    UIAlpha::Lerp(panel, c.fadeIn, 0.4f, true);
    ASSERT_FALSE(group->blocksRaycasts);
    Leave(c.exit);
    Wait(1.0f);  // past the quarter, the whole fade and the scene fader uncovering the new scene
    EXPECT_TRUE(group->blocksRaycasts);
    if (!c.fadeIn) {
      EXPECT_FALSE(panel->activeSelf());
      UIAlpha::Lerp(panel, true, 0.4f, false);
      Wait(0.5f);
    }
    const int before = clicks;
    click();
    EXPECT_EQ(clicks, before + 1);
  }
  engine::Object::Destroy(canvas);
  game.Step();
}

}  // namespace
