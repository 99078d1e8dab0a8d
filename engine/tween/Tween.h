#pragma once
// A tween drives a value from its start to an end over a duration: an easing
// curve, a delay, loops (restart or ping-pong), scaled game time or real time,
// and completion actions run in the order they were added. The start value is
// read when the delay has passed. A tween with a target scene object or
// component is killed (without its completion actions) once the target is
// destroyed. Tweens are made by the Tweens factory and advanced by the tween
// system in the frame's AfterUpdate phase; one made during a frame first moves
// on the next frame, so its duration counts from when it was asked for.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/tween/Ease.h"

namespace engine {

class Object;
class Component;
struct Life;

enum class LoopType { Restart, PingPong };

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;

  // ---- settings, chainable ----
  Tween& SetEase(Ease e) { ease_ = e; return *this; }
  Tween& SetDelay(float seconds) { delay_ = seconds > 0 ? seconds : 0; return *this; }
  // loops: play count, -1 forever. PingPong plays every second loop backwards.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // true: real time, independent of the game-time scale.
  Tween& SetUpdate(bool independentUpdate) { independent_ = independentUpdate; return *this; }
  Tween& SetTimeScale(float s) { timeScale_ = s; return *this; }
  Tween& SetTarget(const Object* target);
  Tween& SetTarget(const Component* target);
  // A key with no lifetime (kill-by-target only).
  Tween& SetTargetKey(const void* key);
  Tween& OnComplete(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  // Runs when the tween ends in any way (after completion actions).
  Tween& OnKill(std::function<void()> fn);

  // ---- control ----
  // complete: jump to the end and run the completion actions first.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }
  void Pause() { paused_ = true; }
  void Play() { paused_ = false; }

  // ---- state ----
  bool active() const { return state_ == State::Running; }
  bool completed() const { return state_ == State::Completed; }
  bool playing() const { return active() && !paused_; }
  bool independentUpdate() const { return independent_; }
  float duration() const { return static_cast<float>(duration_); }
  float delay() const { return delay_; }
  int loops() const { return loops_; }
  LoopType loopType() const { return loopType_; }
  Ease ease() const { return ease_; }
  // Seconds played after the delay, over all loops.
  float elapsed() const { return static_cast<float>(position_); }
  int completedLoops() const;
  const void* target() const { return target_; }
  bool targetGone() const;
  // Whole length: delay plus every loop; -1 when it loops forever.
  double fullDuration() const;

  // Moves the tween on by dt seconds of its clock (times its time scale).
  virtual void Advance(float dt);

  // Bookkeeping for the system.
  int64_t createdFrame = -1;
  bool inSequence = false;

 protected:
  Tween() = default;
  // Once, when the delay has passed: read start values.
  virtual void Startup() {}
  // Eased progress of the current loop (0..1, may overshoot).
  virtual void Apply(float /*eased*/) {}
  // Raw progress of the current loop; the default eases it and applies.
  virtual void ApplyRaw(float t, int /*loop*/) { Apply(Evaluate(ease_, t)); }
  // Shows the value at `pos` seconds after the delay; finishes at the end.
  void Render(double pos);
  void EnsureStarted();
  void Finish();
  void RunKill();

  friend class Sequence;
  enum class State { Running, Completed, Killed };
  double duration_ = 0;
  float delay_ = 0;
  double delayElapsed_ = 0;
  double position_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::OutQuad;
  bool independent_ = false;
  float timeScale_ = 1;
  bool paused_ = false;
  bool started_ = false;
  State state_ = State::Running;
  const void* target_ = nullptr;
  std::shared_ptr<Life> life_;
  std::vector<std::function<void()>> onComplete_;
  std::vector<std::function<void()>> onUpdate_;
  std::vector<std::function<void()>> onKill_;
};

using TweenPtr = std::shared_ptr<Tween>;

inline float TweenLerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 TweenLerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
inline Vec3 TweenLerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline Color TweenLerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A value reached through a getter and a setter.
template <typename T>
class ValueTween : public Tween {
 public:
  ValueTween(std::function<T()> get, std::function<void(const T&)> set, T end, float duration)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {
    duration_ = duration > 0 ? duration : 0;
  }
  // Starts from this value instead of the current one.
  ValueTween& From(const T& v) {
    from_ = v;
    hasFrom_ = true;
    return *this;
  }
  const T& startValue() const { return from_; }
  const T& endValue() const { return end_; }

 protected:
  void Startup() override {
    if (!hasFrom_ && get_) from_ = get_();
  }
  void Apply(float e) override {
    if (set_) set_(TweenLerp(from_, end_, e));
  }

 private:
  std::function<T()> get_;
  std::function<void(const T&)> set_;
  T from_{};
  T end_{};
  bool hasFrom_ = false;
};

// A shake that springs back to the start: `punch` at the first peak, then
// `vibrato` swings that die out over the duration. elasticity 0 never swings
// past the start, 1 swings as far the other way.
class PunchTween : public Tween {
 public:
  PunchTween(std::function<Vec3()> get, std::function<void(const Vec3&)> set, Vec3 punch, float duration,
             int vibrato, float elasticity);

 protected:
  void Startup() override;
  void ApplyRaw(float t, int loop) override;

 private:
  std::function<Vec3()> get_;
  std::function<void(const Vec3&)> set_;
  Vec3 punch_, start_;
  int vibrato_;
  float elasticity_;
};

// Follows another value with a critically damped spring until killed.
class FollowTween : public Tween {
 public:
  FollowTween(std::function<Vec3()> get, std::function<void(const Vec3&)> set, std::function<Vec3()> goal,
              float smoothTime, float maxSpeed);
  void Advance(float dt) override;
  Vec3 velocity() const { return velocity_; }

 private:
  std::function<Vec3()> get_;
  std::function<void(const Vec3&)> set_;
  std::function<Vec3()> goal_;
  float smoothTime_, maxSpeed_;
  Vec3 velocity_;
};

// Tweens and callbacks on one timeline. The sequence owns its members: they
// are no longer advanced on their own.
class Sequence : public Tween {
 public:
  Sequence() { ease_ = Ease::Linear; }
  Sequence& Append(const TweenPtr& t);
  // Starts with the last appended member.
  Sequence& Join(const TweenPtr& t);
  Sequence& Insert(float at, const TweenPtr& t);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float at, std::function<void()> fn);

 protected:
  void ApplyRaw(float t, int loop) override;

 private:
  struct Item {
    double at = 0;
    TweenPtr tween;
    std::function<void()> callback;
    int firedLoop = -1;
  };
  void Place(double at, const TweenPtr& t);
  std::vector<Item> items_;
  double lastStart_ = 0;
  int lastLoop_ = -1;
  double lastTime_ = -1;
};

}  // namespace engine
