/*
 * Runs animation through whole world frames and checks the pose of one bone and the events that
 * reach its object. Rig builds the objects; clips and states are added first, then Start hands the
 * controller to the animator and Step moves game time on. Clips are written as JSON whose track
 * names select the transform to move. The last two tests check clip parsing and curve evaluation
 * without a world.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"

using namespace engine;

namespace {

// For a turn about z alone, the quaternion holds sin(a/2) in z and cos(a/2) in w, so twice the
// atan2 is the angle: 90 degrees gives 2 * 45. The result is of no use if the bone also turns
// about x or y.
float ZOf(Transform* t) { return 2.0f * std::atan2(t->localRotation().z, t->localRotation().w) * kRad2Deg; }

std::unique_ptr<AnimationClip> ClipFrom(const char* text) {
  auto clip = std::make_unique<AnimationClip>();
  std::string error;
  // Fatal assertions need a void function, so a parse failure is only recorded here and the clip
  // is returned all the same.
  EXPECT_TRUE(AnimationClip::Parse(Json::parse(text), *clip, error)) << error;
  return clip;
}

// Counts the events that reach its object.
class EventCounter : public Component {
 public:
  std::vector<std::string> received;
  bool OnMessage(const std::string& method) override {
    received.push_back(method);
    return true;
  }
};

struct Rig {
  World world;
  Object* root = nullptr;
  Transform* bone = nullptr;
  Animator* animator = nullptr;
  EventCounter* events = nullptr;
  // Owns the clips that the states point to. The unique_ptr keeps each clip at its address when
  // the vector grows, so pointers returned by Add stay valid.
  std::vector<std::unique_ptr<AnimationClip>> clips;
  AnimatorController controller;

  Rig() {
    root = Object::Create("root");
    bone = Object::Create("bone", root->transform())->transform();
    events = root->AddComponent<EventCounter>();
    animator = root->AddComponent<Animator>();
  }
  const AnimationClip* Add(const char* text) {
    clips.push_back(ClipFrom(text));
    return clips.back().get();
  }
  void State(const std::string& name, const AnimationClip* clip, float speed = 1, std::string speedParam = "") {
    AnimatorState s;
    s.name = name;
    s.clip = clip;
    s.speed = speed;
    s.speedParameter = std::move(speedParam);
    controller.states.push_back(s);
  }
  void Start() {
    // Without a chosen default the first state added is used, so at least one must exist by now;
    // front on an empty vector is undefined.
    if (controller.defaultState.empty()) controller.defaultState = controller.states.front().name;
    animator->SetController(&controller);
  }
  void Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) world.Frame(dt);
  }
};

const char* kHold0 = R"({"length": 1, "loop": true, "tracks": {"bone": {"rotation": [[0, 0], [1, 0]]}}})";
const char* kHold90 = R"({"length": 1, "loop": true, "tracks": {"bone": {"rotation": [[0, 90], [1, 90]]}}})";
// There is no loop flag, so this plays once. Each key starts with its time; half-way, at 0.5 s,
// the bone stands at 45 degrees and at (1, 2).
const char* kSweep = R"({"length": 1, "curve": "linear", "tracks": {"bone": {"rotation": [[0, 0], [1, 90]], "position": [[0, 0, 0], [1, 2, 4]]}}})";

TEST(Animator, CrossFadeLastsTheShareOfTheTargetClipOnTheGameClock) {
  Rig rig;
  rig.State("a", rig.Add(kHold0));
  rig.State("b", rig.Add(R"({"length": 2, "loop": true, "tracks": {"bone": {"rotation": [[0, 90], [2, 90]]}}})"));
  rig.Start();
  rig.Step(1, 0.05f);
  EXPECT_NEAR(ZOf(rig.bone), 0, 1e-3);
  // 0.25 of a 2 s clip: 0.5 s.
  ASSERT_TRUE(rig.animator->CrossFade("b", 0.25f));
  // Five frames make 0.25 s, half of the fade. Both clips hold a fixed angle, so the 45 degrees
  // come from the blend weight alone.
  rig.Step(5, 0.05f);
  EXPECT_TRUE(rig.animator->IsInTransition());
  EXPECT_NEAR(ZOf(rig.bone), 45, 0.5);
  rig.Step(5, 0.05f);
  EXPECT_FALSE(rig.animator->IsInTransition());
  EXPECT_EQ(rig.animator->currentStateName(), "b");
  EXPECT_NEAR(ZOf(rig.bone), 90, 1e-3);
  // Game time stopped: nothing moves.
  rig.animator->CrossFade("a", 0.5f);
  // The fade to a has already been asked for, so a bone still at 90 after 20 frames shows that
  // fades count game time and not frames.
  Time::set_timeScale(0);
  rig.Step(20, 0.05f);
  EXPECT_NEAR(ZOf(rig.bone), 90, 1e-3);
  // The scale is static, so it has to be put back for the steps below and for later tests.
  Time::set_timeScale(1);
  // Fading again to the state being faded to does not restart it.
  rig.Step(5, 0.05f);
  // The fade lasts 0.5 s and half of it is done. The next 0.25 s finish it; a restarted fade would
  // leave the bone short of 0.
  rig.animator->CrossFade("a", 0.5f);
  rig.Step(5, 0.05f);
  EXPECT_EQ(rig.animator->currentStateName(), "a");
  EXPECT_NEAR(ZOf(rig.bone), 0, 1e-3);
}

TEST(Animator, PlaySwitchesAtOnceAndSpeedZeroHoldsTheFirstFrame) {
  Rig rig;
  rig.controller.parameters = {{"S", 0}};
  rig.State("idle", rig.Add(kHold90));
  // S scales the speed of this state and starts at 0, so the clip stands still until S is raised.
  rig.State("sweep", rig.Add(kSweep), 1, "S");
  rig.Start();
  rig.Step(2, 0.05f);
  EXPECT_NEAR(ZOf(rig.bone), 90, 1e-3);
  ASSERT_TRUE(rig.animator->Play("sweep"));
  rig.Step(10, 0.05f);
  EXPECT_NEAR(ZOf(rig.bone), 0, 1e-3);
  rig.animator->SetFloat("S", 1);
  rig.Step(10, 0.05f);  // half-way through the clip
  EXPECT_NEAR(ZOf(rig.bone), 45, 0.01);
  EXPECT_NEAR(rig.bone->localPosition().x, 1, 1e-3);
  EXPECT_NEAR(rig.bone->localPosition().y, 2, 1e-3);
  // A one-shot holds its last frame.
  rig.Step(30, 0.05f);
  EXPECT_NEAR(ZOf(rig.bone), 90, 1e-3);
  // The animator's own speed and its enabled flag hold the pose too.
  rig.animator->Play("sweep");
  rig.animator->speed = 0;
  rig.Step(5, 0.05f);
  EXPECT_NEAR(ZOf(rig.bone), 0, 1e-3);
  rig.animator->speed = 1;
  rig.animator->set_enabled(false);
  rig.Step(5, 0.05f);
  EXPECT_NEAR(ZOf(rig.bone), 0, 1e-3);
  rig.animator->set_enabled(true);
  // Four frames make 0.2 s, and 0.2 of 90 degrees is 18. The time spent at speed 0 or disabled
  // isn't made up for.
  rig.Step(4, 0.05f);
  EXPECT_NEAR(ZOf(rig.bone), 18, 0.01);
}

TEST(Animator, UnknownStatesAndParametersAreLoggedAndIgnored) {
  Rig rig;
  rig.State("idle", rig.Add(kHold90));
  rig.Start();
  rig.Step(1, 0.05f);
  LogCapture log;
  EXPECT_FALSE(rig.animator->Play("nope"));
  EXPECT_FALSE(rig.animator->CrossFade("nope", 0.5f));
  rig.animator->SetFloat("Missing", 3);
  EXPECT_TRUE(log.Contains("no state 'nope'"));
  EXPECT_TRUE(log.Contains("no parameter 'Missing'"));
  EXPECT_EQ(rig.animator->currentStateName(), "idle");
  rig.Step(1, 0.05f);
  EXPECT_NEAR(ZOf(rig.bone), 90, 1e-3);
}

TEST(Animator, EventsFireOnceAtTheirTimeAlsoWhenAFrameSkipsOverThem) {
  Rig rig;
  // End sits exactly at the clip's length, so it has to fire on arrival there and not again while
  // the last frame is held.
  rig.State("once", rig.Add(R"({"length": 1, "events": [{"time": 0.5, "function": "Mid"}, {"time": 1, "function": "End"}]})"));
  rig.State("cycle", rig.Add(R"({"length": 1, "loop": true, "events": [{"time": 0.25, "function": "Step"}]})"));
  rig.Start();
  rig.Step(9, 0.05f);  // 0.45 s
  EXPECT_TRUE(rig.events->received.empty());
  rig.Step(1, 0.05f);  // reaches 0.5 exactly
  ASSERT_EQ(rig.events->received, std::vector<std::string>{"Mid"});
  rig.Step(20, 0.05f);  // the end, and long after it
  EXPECT_EQ(rig.events->received, (std::vector<std::string>{"Mid", "End"}));

  // One long frame over both: each once, in time order.
  rig.events->received.clear();
  rig.animator->Play("once");
  rig.Step(1, 0.01f);
  // The time of one frame is capped, so the cap is raised to let the 1.5 s frame count in full and
  // pass both events.
  Time::set_maximumDeltaTime(2);
  rig.Step(1, 1.5f);
  EXPECT_EQ(rig.events->received, (std::vector<std::string>{"Mid", "End"}));

  // A loop fires once per cycle, however the frames fall.
  rig.events->received.clear();
  rig.animator->Play("cycle");
  rig.Step(1, 0.3f);
  rig.Step(1, 0.9f);   // 1.2: short of the second cycle's 1.25
  rig.Step(1, 0.06f);  // 1.26: passes 1.25
  rig.Step(1, 1.0f);   // 2.26: passes 2.25
  // The events fall at 0.25, 1.25 and 2.25, one for each cycle; the frame that ends at 1.2 adds
  // none.
  EXPECT_EQ(rig.events->received.size(), 3u);
}

TEST(Animator, BlendStateMixesItsMotionsByParameter) {
  Rig rig;
  rig.controller.parameters = {{"Dir", 0.5f}};
  AnimatorState s;
  s.name = "blend";
  s.blendParameter = "Dir";
  // The motions sit at 0 and 1 on the parameter's line. At 0.25 the mix is a quarter of 90, so
  // 22.5; values outside are held to the nearest end, so -1 gives 0 and 3 gives 90.
  s.blend = {{0, rig.Add(kHold0)}, {1, rig.Add(kHold90)}};
  rig.controller.states.push_back(s);
  rig.Start();
  struct Case { float p, z; };
  for (Case c : {Case{0.5f, 45}, Case{0.25f, 22.5f}, Case{-1, 0}, Case{1, 90}, Case{3, 90}}) {
    rig.animator->SetFloat("Dir", c.p);
    rig.Step(1, 0.05f);
    EXPECT_NEAR(ZOf(rig.bone), c.z, 0.01) << c.p;
  }
}

TEST(AnimationClip, RefusesBadDocumentsWithAReason) {
  struct Case { const char* text; const char* reason; };
  // Each document breaks one rule, and the error has to contain a word that tells which. A key at
  // time 2 in a clip 1 s long, for example, is reported as outside.
  for (Case c : {Case{R"({"tracks": {}})", "length"}, Case{R"({"length": -1})", "length"},
                 Case{R"({"length": 1, "tracks": {"a": {"rotation": [[0]]}}})", "value"},
                 Case{R"({"length": 1, "tracks": {"a": {"rotation": [[2, 0]]}}})", "outside"},
                 Case{R"({"length": 1, "tracks": {"a": {"rotation": [[0, 1, "wobbly"]]}}})", "curve"},
                 Case{R"({"length": 1, "events": [{"time": 0.5}]})", "function"}}) {
    AnimationClip clip;
    std::string error;
    EXPECT_FALSE(AnimationClip::Parse(Json::parse(c.text), clip, error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(ClipCurve, SmoothLoopPassesThroughKeysWithoutAKinkAtTheSeam) {
  ClipCurve c({{0, 0, CurveInterpolation::Smooth}, {0.5f, 10, CurveInterpolation::Smooth}, {1, 0, CurveInterpolation::Smooth}});
  c.set_loopLength(1);
  EXPECT_NEAR(c.Evaluate(0.5f), 10, 1e-4);
  EXPECT_NEAR(c.Evaluate(0), 0, 1e-4);
  // Two small steps of equal length, one just before the end and one just after the start. Their
  // changes have to match, or the motion would jerk each time the loop wraps.
  float before = c.Evaluate(0.999f) - c.Evaluate(0.998f);
  float after = c.Evaluate(0.002f) - c.Evaluate(0.001f);
  EXPECT_NEAR(before, after, 1e-3);
  ClipCurve step({{0, 1, CurveInterpolation::Step}, {1, 5, CurveInterpolation::Step}});
  // A step key holds its value right up to the next key's time, and the new value counts from
  // exactly that time on.
  EXPECT_EQ(step.Evaluate(0.99f), 1);
  EXPECT_EQ(step.Evaluate(1), 5);
}

}  // namespace
