// The burn timer on game time and the stock darkening on real time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "character/damage/FlammableComponent.h"
#include "character/damage/SimpleFlammable.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using engine::Color;
using engine::Json;
using engine::Object;
using engine::Time;

// The frame step for the whole file is 0.02 s, so 1.5 s is 75 frames and the tolerances of two
// steps below are 0.04 s.
constexpr float kDt = 1.0f / 50.0f;

// The listeners capture this, so a Trace must stay in place and alive for as long as the component
// can still raise its events.
struct Trace {
  int starts = 0, stops = 0, ticks = 0;
  float stoppedAt = -1;
  void Listen(FlammableComponent* f) {
    f->OnFireStart.AddListener([this] { ++starts; });
    f->OnFireStop.AddListener([this] {
      ++stops;
      stoppedAt = Time::time();
    });
    f->OnFireTick.AddListener([this] { ++ticks; });
  }
};

class Flammables : public ::testing::Test {
 protected:
  // The callback runs before its frame, so it sees the clock as the previous frame left it. Adding
  // 0.5 before the cast rounds to the nearest frame count; a quotient such as 49.999 would
  // otherwise lose a frame.
  void Run(float seconds, const std::function<void()>& each = {}) {
    for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) {
      if (each) each();
      world.Frame(kDt);
    }
  }
  engine::World world;
};

TEST_F(Flammables, ATouchedObjectBurnsOnAndGoesOutOneAndAHalfSecondsAfterTheLastTouch) {
  auto* f = Object::Create("crate")->AddComponent<FlammableComponent>();
  Trace t;
  t.Listen(f);
  Run(1.0f, [f] { f->SetOnFire(FlammableComponent::TouchDuration); });  // a fire zone, every step
  // The last SetOnFire ran before the final frame moved the clock, so its time is one step behind
  // the current one.
  float lastTouch = Time::time() - kDt;
  EXPECT_EQ(t.starts, 1);
  EXPECT_TRUE(f->isOnFire());
  Run(2.0f);
  EXPECT_EQ(t.stops, 1);
  EXPECT_FALSE(f->isOnFire());
  // The stop has to come after the full 1.5 s, but may be up to two frames late because the timer
  // can only be noticed on a frame.
  EXPECT_GT(t.stoppedAt, lastTouch + 1.5f);
  EXPECT_LE(t.stoppedAt, lastTouch + 1.5f + 2 * kDt);
  // About 50 frames while touched and 75 afterwards give some 125 ticks; 110 leaves room for the
  // edges.
  EXPECT_GE(t.ticks, 110);  // every frame it burned

  // Relit: a new start. A shorter later call shortens the fire.
  f->SetOnFire(5);
  // This replaces the 5 s still to run. The object is already burning, so starts goes from 1 to 2
  // for the pair of calls and not to 3.
  f->SetOnFire(0.5f);
  EXPECT_EQ(t.starts, 2);
  float lit = Time::time();
  Run(1.0f);
  EXPECT_EQ(t.stops, 2);
  EXPECT_LE(t.stoppedAt, lit + 0.5f + 2 * kDt);
  f->StopFire();  // cold already: nothing
  EXPECT_EQ(t.stops, 2);
}

// Both child sprites exist before SimpleFlammable is added, and the caller gets two entries in
// spriteRends, the inactive one included.
Object* Crate(float colorBurnTime, Color start) {
  Object* o = Object::Create("crate");
  auto* f = o->AddComponent<FlammableComponent>();
  Object* board = Object::Create("board", o->transform());
  board->AddComponent<engine::SpriteRenderer>()->color = start;
  Object* hidden = Object::Create("hidden", o->transform());
  hidden->AddComponent<engine::SpriteRenderer>()->color = start;
  hidden->SetActive(false);  // inactive sprites darken too
  auto* s = o->AddComponent<SimpleFlammable>();
  s->flammable = f;
  s->colorBurnTime = colorBurnTime;
  // The gradient's alpha acts as the weight of its colour: at 0 the sprite keeps its own colour,
  // at 1 it is fully black.
  s->burntGradient = engine::Gradient::Between({1, 1, 1, 1}, {0, 0, 0, 0});
  return o;
}

TEST_F(Flammables, TwoRealSecondsAtFourMakeHalfBurntAndTheSpritesKeepTheirAlpha) {
  Object* o = Crate(4, {1, 0.5f, 1, 0.4f});
  auto* f = o->GetComponent<FlammableComponent>();
  auto* s = o->GetComponent<SimpleFlammable>();
  ASSERT_EQ(s->spriteRends.size(), 2u);
  o->transform()->set_position({2, 3, 0});
  EXPECT_EQ(f->firePoint(), (engine::Vec2{2, 3}));  // readable, never a failure
  EXPECT_EQ(f->flameTargetRenderer(), s->spriteRends[0].get());
  f->SetOnFire(1.0f);
  // Two fires together supply about 2 s of burning, and 2 / 4 gives the expected progress of 0.5.
  // The second call comes while the first fire is ending, and its extra half second of frames must
  // add nothing once the fire is out.
  Run(1.0f);  // ~1 s of ticks
  f->SetOnFire(1.0f);
  Run(1.5f);  // the rest; it went out on the way
  EXPECT_FALSE(f->isOnFire());
  EXPECT_NEAR(s->burntProgress, 0.5f, 0.02f);
  // The gradient at 0.5 is grey 0.5 with weight 0.5; the sprites' own alpha stays.
  for (auto& sr : s->spriteRends) {
    // Half the start colour plus half of grey 0.5: red is 1 * 0.5 + 0.5 * 0.5 = 0.75, while green
    // starts at 0.5 and so stays there.
    EXPECT_NEAR(sr->color.r, 0.75f, 0.02f);
    EXPECT_NEAR(sr->color.g, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(sr->color.a, 0.4f);
  }
  // Another 0.5 s adds about 0.5 / 4 = 0.125, so a gain above 0.1 shows that relighting does not
  // reset the progress.
  float before = s->burntProgress;
  f->SetOnFire(0.5f);
  Run(1.0f);
  EXPECT_GT(s->burntProgress, before + 0.1f);  // continues from there
}

TEST_F(Flammables, InSlowMotionAFireLastsThirtyRealSecondsAndKeepsDarkening) {
  Object* o = Crate(40, {1, 1, 1, 1});
  auto* f = o->GetComponent<FlammableComponent>();
  auto* s = o->GetComponent<SimpleFlammable>();
  Trace t;
  t.Listen(f);
  // At this scale 1.5 s of game time takes 1.5 / 0.05 = 30 real seconds. After 29.5 of them only
  // 1.475 game seconds have gone, so the fire still burns. Darkening on game time would have
  // reached about 0.04 here, not 0.74.
  Time::set_timeScale(0.05f);
  f->SetOnFire(1.5f);
  Run(29.5f);
  EXPECT_TRUE(f->isOnFire());
  EXPECT_NEAR(s->burntProgress, 29.5f / 40, 0.02f);
  Run(1.0f);
  EXPECT_FALSE(f->isOnFire());
  EXPECT_EQ(t.stops, 1);
  // The scale is static state of Time and would otherwise carry over into whatever runs next.
  Time::set_timeScale(1);
}

TEST_F(Flammables, BurntThroughItLeavesItsEffectOnceAndGoesAtTheEndOfTheFrame) {
  Object* effect = Object::Create("ash");
  effect->SetActive(false);
  for (bool withTemplate : {true, false}) {
    SCOPED_TRACE(withTemplate);
    engine::LogCapture log;
    Object* o = Crate(0.1f, {1, 1, 1, 1});
    o->transform()->set_position({3, 2, 0});
    auto* s = o->GetComponent<SimpleFlammable>();
    s->destroyOnBurnt = true;
    if (withTemplate) s->destroyEffectTemplate = effect;
    int ticksAfter = 0;
    // The raw pointer cannot tell that the object is gone; the Ref turns false once it is
    // destroyed.
    engine::Ref<Object> crate(o);
    // Counts the ticks that find the progress already at 1. Zero would mean the object vanished in
    // the middle of the event, two that it lived on into another frame.
    o->GetComponent<FlammableComponent>()->OnFireTick.AddListener([&] { ticksAfter += s->burntProgress >= 1; });
    o->GetComponent<FlammableComponent>()->SetOnFire(5);
    Run(0.5f);
    EXPECT_FALSE(crate);
    EXPECT_EQ(ticksAfter, 1);  // the tick that burnt it through reached every listener
    auto ashes = 0;
    // The search includes inactive objects, so the template, which is also named "ash", has to be
    // left out by pointer.
    for (auto* tr : Object::FindObjectsOfType<engine::Transform>(true))
      if (tr->gameObject()->name == "ash" && tr->gameObject() != effect) {
        ++ashes;
        EXPECT_EQ(tr->position(), (engine::Vec3{3, 2, 0}));
      }
    EXPECT_EQ(ashes, withTemplate ? 1 : 0);
    EXPECT_EQ(log.Contains("burnt through with no effect template"), !withTemplate);
    // Removes the copies at once, since the second pass expects to find none.
    for (auto* tr : Object::FindObjectsOfType<engine::Transform>(true))
      if (tr->gameObject()->name == "ash" && tr->gameObject() != effect) Object::DestroyImmediate(tr->gameObject());
  }
}

TEST_F(Flammables, ATemplateWiresItsReactionInTheSceneFile) {
  // One crate catching fire lights its neighbour for two seconds.
  Json doc = {{"objects", Json::array({Json{{"name", "Crate"},
                                            {"components", Json::array({Json{{"type", "FlammableComponent"},
                                                                             {"OnFireStart", Json::array({Json{
                                                                                 {"target", "Neighbour"},
                                                                                 {"type", "FlammableComponent"},
                                                                                 {"operation", "SetOnFire"},
                                                                                 {"argument", 2}}})}}})}},
                                       Json{{"name", "Neighbour"},
                                            {"components", Json::array({Json{{"type", "FlammableComponent"}}})}}})}};
  auto roots = engine::SceneLoader::BuildScene(doc, "fire scene");
  auto* crate = roots[0]->GetComponent<FlammableComponent>();
  auto* neighbour = roots[1]->GetComponent<FlammableComponent>();
  // The two durations differ, so the neighbour's 2 s can only come from the argument in the scene
  // data. No frame runs in between: the event is delivered inside SetOnFire.
  crate->SetOnFire(0.5f);
  EXPECT_TRUE(neighbour->isOnFire());
  EXPECT_FLOAT_EQ(neighbour->stopBurnTime, Time::time() + 2);
}

}  // namespace
