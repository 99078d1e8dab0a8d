/*
 * Moves tweens through time and runs their callbacks. Advance spends the delay, has the start
 * value read once, adds to position_ and hands it to Render, which turns it into a loop index and
 * a progress for ApplyRaw and calls Finish at the end. Finish and Kill act only while state_ is
 * Running, so end actions don't run twice. A Sequence takes over the clock of its members: its
 * ApplyRaw sets their position_ and renders them directly. Tweens must be owned by a shared_ptr,
 * because Finish calls shared_from_this().
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {

Tween& Tween::SetLoops(int loops, LoopType type) {
  loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  loopType_ = type;
  return *this;
}

Tween& Tween::SetTarget(const Object* target) {
  target_ = target;
  life_ = target ? target->life() : nullptr;
  return *this;
}

Tween& Tween::SetTarget(const Component* target) {
  // dynamic_cast to void gives the address of the whole object, so the key is the same whichever
  // base pointer the component came through.
  target_ = target ? dynamic_cast<const void*>(target) : nullptr;
  life_ = target ? target->life() : nullptr;
  return *this;
}

Tween& Tween::SetTargetKey(const void* key) {
  target_ = key;
  life_.reset();
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (fn) onComplete_.push_back(std::move(fn));
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (fn) onUpdate_.push_back(std::move(fn));
  return *this;
}

Tween& Tween::OnKill(std::function<void()> fn) {
  if (fn) onKill_.push_back(std::move(fn));
  return *this;
}

bool Tween::targetGone() const { return life_ && !life_->alive; }

int Tween::completedLoops() const {
  if (duration_ <= 0) return state_ == State::Completed ? 1 : 0;
  int n = static_cast<int>(std::floor(position_ / duration_));
  return loops_ >= 0 ? std::min(n, loops_) : n;
}

double Tween::fullDuration() const {
  if (loops_ < 0) return -1;
  // Delay 0.5 and three loops of 2 seconds give 6.5; timeScale_ is not counted.
  return delay_ + duration_ * loops_;
}

void Tween::EnsureStarted() {
  if (started_) return;
  started_ = true;
  Startup();
}

void Tween::Render(double pos) {
  auto runUpdates = [this] {
    if (onUpdate_.empty()) return;
    // Works on a copy because a callback may add another with OnUpdate, which could move the
    // vector's storage.
    auto copy = onUpdate_;
    for (auto& fn : copy) fn();
  };
  if (duration_ <= 0) {
    ApplyRaw(1, 0);
    runUpdates();
    Finish();
    return;
  }
  auto loop = static_cast<int64_t>(std::floor(pos / duration_));
  const bool pingPong = loopType_ == LoopType::PingPong;
  if (loops_ >= 0 && loop >= loops_) {
    int last = loops_ - 1;
    // An even number of ping-pong plays ends on a backward one and rests at the start value:
    // loops_ 2 gives last 1 and t 0.
    float t = (pingPong && (last % 2) == 1) ? 0.0f : 1.0f;
    ApplyRaw(t, last);
    runUpdates();
    Finish();
    return;
  }
  // Position 5 with duration 2 is loop 2, local 1 and t 0.5.
  double local = pos - static_cast<double>(loop) * duration_;
  float t = static_cast<float>(local / duration_);
  if (pingPong && (loop % 2) == 1) t = 1 - t;
  ApplyRaw(t, static_cast<int>(loop));
  runUpdates();
}

void Tween::Advance(float dt) {
  if (state_ != State::Running) return;
  // Tested before paused_, so a paused tween also ends with its target.
  if (targetGone()) {
    state_ = State::Killed;
    RunKill();
    return;
  }
  if (paused_) return;
  double d = static_cast<double>(dt) * timeScale_;
  if (d < 0) d = 0;
  if (delayElapsed_ < delay_) {
    delayElapsed_ += d;
    if (delayElapsed_ < delay_) return;
    // Time left over after the delay is played at once: delay 1, elapsed 0.9 and a step of 0.25
    // start the tween at 0.15.
    d = delayElapsed_ - delay_;
    delayElapsed_ = delay_;
  }
  EnsureStarted();
  position_ += d;
  Render(position_);
}

void Tween::Finish() {
  if (state_ != State::Running) return;
  state_ = State::Completed;
  // Moved out first, so an action that adds further actions doesn't disturb the loop below.
  auto actions = std::move(onComplete_);
  onComplete_.clear();
  auto self = shared_from_this();  // an action may drop the last outside handle
  for (auto& fn : actions) fn();
  RunKill();
}

void Tween::RunKill() {
  auto actions = std::move(onKill_);
  onKill_.clear();
  for (auto& fn : actions) fn();
}

void Tween::Kill(bool complete) {
  if (state_ != State::Running) return;
  if (complete && !targetGone()) {
    delayElapsed_ = delay_;
    EnsureStarted();
    // An endless tween has no last loop, so it jumps to the end of one forward pass.
    if (loops_ < 0) {
      position_ = duration_;
      ApplyRaw(1, 0);
      Finish();
    } else {
      position_ = duration_ * loops_;
      Render(position_);
      // Does nothing if Render already finished; it matters when rounding in the division leaves
      // the loop index below loops_.
      Finish();
    }
    return;
  }
  state_ = State::Killed;
  RunKill();
}

// ---------------- punch ----------------
PunchTween::PunchTween(std::function<Vec3()> get, std::function<void(const Vec3&)> set, Vec3 punch, float duration,
                       int vibrato, float elasticity)
    : get_(std::move(get)), set_(std::move(set)), punch_(punch), vibrato_(vibrato < 1 ? 1 : vibrato),
      elasticity_(std::clamp(elasticity, 0.0f, 1.0f)) {
  duration_ = duration > 0 ? duration : 0;
  ease_ = Ease::Linear;
}

void PunchTween::Startup() {
  if (get_) start_ = get_();
}

void PunchTween::ApplyRaw(float t, int) {
  float e = Evaluate(ease_, t);
  // Half a swing reaches the punch; `vibrato` more follow, each smaller.
  float phase = e * (static_cast<float>(vibrato_) + 0.5f) * kPi;
  float s = std::sin(phase);
  if (s < 0) s *= elasticity_;
  // Brings the offset to zero at e = 1, so the value ends on start_. With vibrato 10 the first
  // peak is at e = 1/21, where 20/21 of punch_ remains.
  float decay = 1 - e;
  if (set_) set_(start_ + punch_ * (s * decay));
}

// ---------------- follow ----------------
FollowTween::FollowTween(std::function<Vec3()> get, std::function<void(const Vec3&)> set,
                         std::function<Vec3()> goal, float smoothTime, float maxSpeed)
    : get_(std::move(get)), set_(std::move(set)), goal_(std::move(goal)), smoothTime_(smoothTime),
      maxSpeed_(maxSpeed) {
  loops_ = -1;
  duration_ = 1;
}

void FollowTween::Advance(float dt) {
  if (state_ != State::Running) return;
  if (targetGone()) {
    state_ = State::Killed;
    RunKill();
    return;
  }
  if (paused_ || !get_ || !set_ || !goal_) return;
  float d = dt * timeScale_;
  if (d <= 0) return;
  Vec3 cur = get_(), goal = goal_();
  Vec3 out;
  for (int i = 0; i < 3; ++i) {
    float v = velocity_[i];
    out[i] = Mathf::SmoothDamp(cur[i], goal[i], v, smoothTime_, maxSpeed_, d);
    velocity_[i] = v;
  }
  position_ += d;
  set_(out);
  for (auto& fn : onUpdate_) fn();
}

// ---------------- sequence ----------------
void Sequence::Place(double at, const TweenPtr& t) {
  if (!t) return;
  t->inSequence = true;
  Item it;
  it.at = at;
  it.tween = t;
  items_.push_back(std::move(it));
  // The length is read now, so delay and loops must be set before the tween is added. An endless
  // member counts as one pass.
  double len = t->fullDuration();
  if (len < 0) len = t->delay() + t->duration();
  duration_ = std::max(duration_, at + len);
}

Sequence& Sequence::Append(const TweenPtr& t) {
  // Appending lengths 1 and 2 starts them at 0 and 1; a Join after that starts at 1 too.
  lastStart_ = duration_;
  Place(duration_, t);
  return *this;
}

Sequence& Sequence::Join(const TweenPtr& t) {
  Place(lastStart_, t);
  return *this;
}

Sequence& Sequence::Insert(float at, const TweenPtr& t) {
  Place(at > 0 ? at : 0, t);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (seconds > 0) duration_ += seconds;
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) { return InsertCallback(static_cast<float>(duration_), std::move(fn)); }

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
  Item it;
  it.at = at;
  it.callback = std::move(fn);
  items_.push_back(std::move(it));
  duration_ = std::max(duration_, static_cast<double>(at));
  return *this;
}

void Sequence::ApplyRaw(float t, int loop) {
  const bool backwards = loopType_ == LoopType::PingPong && (loop % 2) == 1;
  if (loop != lastLoop_) {
    // A new pass: members may complete again.
    if (lastLoop_ >= 0 && !backwards)
      for (auto& it : items_)
        if (it.tween && it.tween->state_ == State::Completed) it.tween->state_ = State::Running;
    lastLoop_ = loop;
  }
  double time = static_cast<double>(t) * duration_;
  auto self = shared_from_this();
  for (auto& it : items_) {
    if (it.callback) {
      // A backward pass meets the callback from the other side: one at 1 in a 3 second sequence
      // fires when time has fallen to 1. firedLoop keeps it to one call per pass.
      bool crossed = backwards ? time <= it.at : time >= it.at;
      if (crossed && it.firedLoop != loop) {
        it.firedLoop = loop;
        it.callback();
      }
      continue;
    }
    Tween& tw = *it.tween;
    if (tw.state_ == State::Killed) continue;
    double local = time - it.at - tw.delay_;
    // A member not reached yet stays unstarted, so its start value is read after earlier members
    // have changed it. One already started is clamped to its first value instead.
    if (local < 0 && !tw.started_) continue;
    tw.EnsureStarted();
    double len = tw.loops_ < 0 ? tw.duration_ : tw.duration_ * tw.loops_;
    local = std::clamp(local, 0.0, len);
    tw.position_ = local;
    if (tw.state_ == State::Completed) {
      // Past its end in an earlier visit: only show the value.
      State keep = tw.state_;
      tw.state_ = State::Running;
      // With the lists set aside, a Finish inside Render has no end actions to run.
      auto actions = std::move(tw.onComplete_);
      auto kills = std::move(tw.onKill_);
      tw.onComplete_.clear();
      tw.onKill_.clear();
      tw.Render(local);
      tw.onComplete_ = std::move(actions);
      tw.onKill_ = std::move(kills);
      tw.state_ = keep;
    } else if (tw.loops_ < 0 && local >= len) {
      // Render would take local == len as the start of loop 1, which under Restart jumps back to
      // the start value.
      tw.ApplyRaw(1, 0);
    } else {
      tw.Render(local);
    }
  }
}

}  // namespace engine
