#pragma once
// Plays the states of an AnimatorController on the objects below it: each
// clip track drives the object of the same name (first found, depth first).
// Evaluated by the AnimationSystem once per frame after Update, in scaled
// game time, whether or not the skeleton's sprites are shown; a disabled
// animator or one on an inactive object holds its pose.
//
// Events authored in a clip are sent by name to every component of this
// object (Component::OnMessage) after the frame's pose is written; each
// fires once when playback passes its time, also when a long frame skips
// over it.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"
#include "engine/anim/AnimatorController.h"

namespace engine {

class Transform;

class Animator : public Component {
 public:
  // Resource path of the controller ("anim/stickman_controller").
  std::string controller;
  // Multiplies every state's speed and the transitions; 0 holds everything.
  float speed = 1;

  static void Describe(Fields<Animator> f) { f("controller", &Animator::controller)("speed", &Animator::speed); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Uses a controller kept alive by the caller instead of `controller`.
  void SetController(const AnimatorController* c);
  const AnimatorController* controllerData();

  // Switches to the state at once, at the given normalised time. Unknown
  // states are logged and ignored; the return tells which happened.
  bool Play(const std::string& state, float normalizedTime = 0);
  // Blends from the current pose to the state over `normalizedTransition`
  // times the state's clip length (seconds of clip time, scaled by `speed`).
  // A cross-fade to the state already playing or being faded to is ignored.
  bool CrossFade(const std::string& state, float normalizedTransition, float normalizedTimeOffset = 0);

  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  bool HasParameter(const std::string& name) const;
  bool HasState(const std::string& name);

  // The state playing (the source while a transition runs), "" when none.
  std::string currentStateName() const;
  std::string nextStateName() const;
  bool IsInTransition() const { return inTransition_; }
  // 0..1 share of the target state in the blended pose.
  float transitionWeight() const;
  // Normalised time of the current state (grows past 1 for a held one-shot).
  double normalizedTime() const { return current_.time; }

  // Advances by dt scaled seconds and writes the pose; run by the system.
  void Evaluate(float dt);
  // Re-finds the animated objects (after the hierarchy changed).
  void Rebind();

 private:
  struct Playing {
    int state = -1;
    double time = 0;  // normalised
    bool fresh = true;
  };
  struct Channel {
    float rotation = 0, x = 0, y = 0;
    uint8_t mask = 0;  // 1 rotation, 2 position
  };
  bool Ready();
  float StateLength(int state) const;
  float StateSpeed(int state) const;
  void Advance(Playing& p, float dt, std::vector<std::string>& events);
  // Root travel (clip x, y) of one state over dt, zero for a finished one-shot.
  Vec2 RootMotion(const Playing& p, float dt) const;
  void Sample(const Playing& p, std::vector<Channel>& out);
  void SampleClip(const AnimationClip* clip, double normalized, bool loops, float weight, std::vector<Channel>& out);
  const AnimationClip* DominantClip(int state) const;
  int ParameterIndex(const std::string& name) const;

  const AnimatorController* data_ = nullptr;
  bool loaded_ = false;
  bool bound_ = false;
  bool registered_ = false;
  std::vector<Transform*> bindings_;
  std::vector<std::shared_ptr<Life>> bindingLives_;
  std::unordered_map<const AnimationClip*, std::vector<int>> clipBindings_;
  std::vector<std::pair<std::string, float>> params_;
  Playing current_, next_;
  bool inTransition_ = false;
  bool fromSnapshot_ = false;
  float transitionDuration_ = 0, transitionElapsed_ = 0;
  std::vector<Channel> a_, b_, last_, snapshot_;
  std::vector<std::string> events_;
};

}  // namespace engine
