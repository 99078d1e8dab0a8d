/*
 * Samples the easing curves at known points, then runs tweens frame by frame and checks the
 * values, transforms and callback logs they leave. Each TweenTest case makes its tweens through
 * static Tweens calls, advances time with Step and looks at the result between steps. No real
 * clock is involved: the number of frames times their length decides what a check expects.
 * Getters, setters and callbacks capture locals of the test by reference, so the tweens work on
 * the very variables that are checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

struct EaseCase {
  Ease ease;
  float t, expected;
};

// In and Out forms mirror each other, In(t) = 1 - Out(1 - t), so pairs in the table back each
// other up: bounce gives 0.234375 + 0.765625 = 1, and InElastic at 0.9 is 1 - 1.25 = -0.25. Back
// and Elastic overshoot, so values outside 0..1 are expected.
TEST(Ease, KeyPoints) {
  const EaseCase cases[] = {
      {Ease::Linear, 0.25f, 0.25f},      {Ease::InQuad, 0.5f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InCubic, 0.5f, 0.125f},     {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::OutSine, 0.5f, 0.70710678f}, {Ease::InSine, 0.5f, 0.29289322f},
      {Ease::InOutSine, 0.5f, 0.5f},     {Ease::InExpo, 0.5f, 0.03125f},    {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.5f, 0.5f},     {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBounce, 0.5f, 0.5f},   {Ease::InBack, 0.5f, -0.0876975f}, {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.5f, 0.5f},     {Ease::OutElastic, 0.1f, 1.25f},   {Ease::InElastic, 0.9f, -0.25f},
      {Ease::InOutElastic, 0.5f, 0.5f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-3f) << static_cast<int>(c.ease) << " at " << c.t;
    // The ends are held to a much tighter tolerance than the inner point. The usual InExpo formula
    // 2^(10t - 10) gives about 0.001 at 0, so following the formula alone would fail here.
    EXPECT_FLOAT_EQ(Evaluate(c.ease, 0), 0) << static_cast<int>(c.ease);
    EXPECT_FLOAT_EQ(Evaluate(c.ease, 1), 1) << static_cast<int>(c.ease);
  }
  Ease e;
  EXPECT_TRUE(EaseFromName("InOutElastic", e));
  EXPECT_EQ(e, Ease::InOutElastic);
  EXPECT_FALSE(EaseFromName("Wobbly", e));
}

// GoogleTest builds a new fixture for each test, so each one starts with its own World.
class TweenTest : public ::testing::Test {
 protected:
  void Step(float dt, int n = 1) {
    for (int i = 0; i < n; ++i) world.Frame(dt);
  }
  World world;
};

// Frame steps are binary fractions so the sums are exact.
constexpr float kDt = 1.0f / 64.0f;

// The duration is 32 frames: after 16 the value is 10 * 0.25 / 0.5 = 5. The second OnComplete adds
// to the first instead of replacing it, and the kill action comes after both.
TEST_F(TweenTest, ValueReachesEndOnDurationWithCompletionActionsInOrder) {
  float v = 0;
  std::vector<std::string> log;
  auto t = Tweens::To([&] { return v; }, [&](const float& x) { v = x; }, 10.0f, 0.5f);
  t->SetEase(Ease::Linear).OnComplete([&] { log.push_back("a"); }).OnComplete([&] { log.push_back("b"); });
  t->OnKill([&] { log.push_back("kill"); });
  Step(kDt, 16);  // 0.25 s
  EXPECT_NEAR(v, 5.0f, 1e-4f);
  EXPECT_TRUE(log.empty());
  Step(kDt, 16);
  EXPECT_FLOAT_EQ(v, 10.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "kill"}));
  EXPECT_FALSE(t->active());
  EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(TweenTest, DelayReadsStartValueWhenItEnds) {
  float v = 0;
  auto t = Tweens::To([&] { return v; }, [&](const float& x) { v = x; }, 10.0f, 0.25f);
  t->SetEase(Ease::Linear).SetDelay(0.25f);
  Step(kDt, 8);
  v = 6;  // changed during the delay: the tween starts from here
  Step(kDt, 8);
  // Sixteen frames use up exactly the delay, so no tween time has passed yet. Half the duration
  // later the value is 6 + (10 - 6) / 2 = 8; a start value read at creation would give 5.
  EXPECT_FLOAT_EQ(v, 6);
  Step(kDt, 8);
  EXPECT_NEAR(v, 8, 1e-4f);
  Step(kDt, 8);
  EXPECT_FLOAT_EQ(v, 10);
}

TEST_F(TweenTest, PingPongLoopsComeBackAndRestartLoopsJumpBack) {
  float a = 0, b = 0;
  auto pp = Tweens::To([&] { return a; }, [&](const float& x) { a = x; }, 1.0f, 0.25f);
  pp->SetEase(Ease::Linear).SetLoops(2, LoopType::PingPong);
  auto rs = Tweens::To([&] { return b; }, [&](const float& x) { b = x; }, 1.0f, 0.25f);
  rs->SetEase(Ease::Linear).SetLoops(3, LoopType::Restart);
  Step(kDt, 24);  // 0.375 s: second loop half way
  // Both read 0.5 for different reasons: a is on its way back from 1, b is climbing from 0 for the
  // second time.
  EXPECT_NEAR(a, 0.5f, 1e-4f);
  EXPECT_NEAR(b, 0.5f, 1e-4f);
  Step(kDt, 8);  // 0.5 s
  // Two ping-pong loops end at the start value, so completion must not push a to 1.
  EXPECT_FLOAT_EQ(a, 0);
  EXPECT_FALSE(pp->active());
  EXPECT_TRUE(rs->active());
  EXPECT_EQ(rs->completedLoops(), 2);
  Step(kDt, 16);
  EXPECT_FLOAT_EQ(b, 1);
  EXPECT_FALSE(rs->active());
}

TEST_F(TweenTest, ScaledTweensStopAtTimeScaleZeroIndependentOnesRun) {
  Object* o = Object::Create("o");
  Object* p = Object::Create("p");
  Tweens::Scale(o->transform(), {2, 2, 2}, 0.25f)->SetEase(Ease::Linear);
  Tweens::Scale(p->transform(), {2, 2, 2}, 0.25f)->SetEase(Ease::Linear).SetUpdate(true);
  Time::set_timeScale(0);
  // These frames add up to the full 0.25 s for the tween with SetUpdate(true) and to nothing for
  // the other.
  Step(kDt, 16);
  EXPECT_FLOAT_EQ(o->transform()->localScale().x, 1);
  EXPECT_FLOAT_EQ(p->transform()->localScale().x, 2);
  // The scale is set through a static call, not on this test's world, so it is put back. A failed
  // EXPECT does not end the test, so this line is still reached.
  Time::set_timeScale(1);
}

TEST_F(TweenTest, KilledWithTargetWithoutCompletionAndKillByTarget) {
  Object* o = Object::Create("o");
  Object* q = Object::Create("q");
  bool completed = false, killed = false;
  auto t = Tweens::LocalMove(o->transform(), {10, 0, 0}, 1.0f);
  t->OnComplete([&] { completed = true; }).OnKill([&] { killed = true; });
  Tweens::Scale(q->transform(), {3, 3, 3}, 1.0f);
  Tweens::LocalMove(q->transform(), {5, 5, 0}, 1.0f);
  Step(kDt, 4);
  EXPECT_EQ(Tweens::TweensOf(q->transform()), 2);
  Object::Destroy(o);
  Step(kDt, 2);
  EXPECT_FALSE(t->active());
  EXPECT_FALSE(completed);
  EXPECT_TRUE(killed);

  // Completing a target's tweens jumps them to their ends.
  EXPECT_EQ(Tweens::Complete(q->transform()), 2);
  // No frame runs between Complete and these reads, so the end values must be written inside the
  // call. The tweens had covered only 6 of their 64 frames.
  EXPECT_FLOAT_EQ(q->transform()->localScale().x, 3);
  EXPECT_FLOAT_EQ(q->transform()->localPosition().y, 5);
  EXPECT_EQ(Tweens::TweensOf(q->transform()), 0);
}

TEST_F(TweenTest, TweenMadeDuringAFrameStartsCountingNextFrame) {
  Object* o = Object::Create("o");
  float v = 0;
  TweenPtr t;
  // Made from inside a frame (an action of another tween).
  Tweens::DelayedCall(kDt, [&] {
    // v and t belong to the test body, so the references held by the new tween stay good after
    // this callback returns.
    t = Tweens::To([&] { return v; }, [&](const float& x) { v = x; }, 1.0f, 4 * kDt);
    t->SetEase(Ease::Linear).SetTarget(o);
  });
  Step(kDt);  // the delayed call fires here
  ASSERT_TRUE(t);
  EXPECT_FLOAT_EQ(v, 0);
  Step(kDt, 2);
  // Two of four frames have counted. Counting the frame that made the tween would give 0.75.
  EXPECT_NEAR(v, 0.5f, 1e-5f);
}

TEST_F(TweenTest, SequenceRunsMembersAndCallbacksInOrder) {
  Object* o = Object::Create("o");
  std::vector<std::string> log;
  auto seq = Tweens::NewSequence();
  auto up = Tweens::LocalMove(o->transform(), {0, 1, 0}, 0.25f);
  up->SetEase(Ease::Linear).OnComplete([&] { log.push_back("up"); });
  auto grow = Tweens::Scale(o->transform(), {2, 2, 2}, 0.25f);
  grow->SetEase(Ease::Linear);
  auto right = Tweens::LocalMove(o->transform(), {1, 1, 0}, 0.25f);
  right->SetEase(Ease::Linear);
  // Join runs grow alongside up, so the pair takes 0.25 s, not 0.5. The total is 0.25 + 0.125 +
  // 0.25 = 0.625 s, or 40 frames.
  seq->Append(up).Join(grow).AppendInterval(0.125f).AppendCallback([&] { log.push_back("mid"); }).Append(right);
  seq->OnComplete([&] { log.push_back("done"); });
  EXPECT_FLOAT_EQ(seq->duration(), 0.625f);
  Step(kDt, 8);
  EXPECT_NEAR(o->transform()->localPosition().y, 0.5f, 1e-4f);
  EXPECT_NEAR(o->transform()->localScale().x, 1.5f, 1e-4f);
  Step(kDt, 8);
  EXPECT_EQ(log, std::vector<std::string>{"up"});
  Step(kDt, 8);  // 0.375 s: the callback fired, the last member starts from (0, 1)
  EXPECT_EQ(log, (std::vector<std::string>{"up", "mid"}));
  Step(kDt, 16);
  EXPECT_FLOAT_EQ(o->transform()->localPosition().x, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"up", "mid", "done"}));
  EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(TweenTest, PunchScaleSwingsAndReturns) {
  Object* o = Object::Create("o");
  auto t = Tweens::PunchScale(o->transform(), {0.5f, 0.5f, 0}, 0.5f, 4, 0.5f);
  float maxX = 1, minX = 1;
  // The swings happen within the run, so each of the 32 frames is sampled; the last one alone
  // would show only the return to 1.
  for (int i = 0; i < 32; ++i) {
    Step(kDt);
    maxX = std::max(maxX, o->transform()->localScale().x);
    minX = std::min(minX, o->transform()->localScale().x);
  }
  EXPECT_GT(maxX, 1.3f);
  EXPECT_LT(maxX, 1.5f + 1e-4f);
  // Elasticity 0.5: the swing past the start is at most half the punch.
  EXPECT_LT(minX, 1.0f);
  EXPECT_GT(minX, 0.75f - 1e-4f);
  EXPECT_FLOAT_EQ(o->transform()->localScale().x, 1);
  EXPECT_FALSE(t->active());
}

TEST_F(TweenTest, FollowClosesInAndEndsWithGoal) {
  Object* f = Object::Create("f");
  Object* g = Object::Create("g");
  g->transform()->set_position({10, 0, 0});
  auto t = Tweens::Follow(f->transform(), g->transform(), 0.1f);
  Step(kDt, 64);
  EXPECT_NEAR(f->transform()->position().x, 10, 0.05f);
  // The follower stays alive, so it is the loss of the goal that has to end the tween.
  Object::Destroy(g);
  Step(kDt, 2);
  EXPECT_FALSE(t->active());
}

}  // namespace
