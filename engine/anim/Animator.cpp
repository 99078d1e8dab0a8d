/*
 * Turns the states of a controller into local positions and rotations of named objects, frame by
 * frame. Ready() loads the controller and binds track names to objects on first use; Play,
 * CrossFade and SetFloat then change only the playing state. Evaluate does the work in a fixed
 * order: measure root travel, advance times and gather events, sample the source into a_ and a
 * fade's target into b_, blend, write the transforms, and last send the events. Times are
 * normalised, so 1 is one pass through a state whatever its clips' lengths.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/anim/AnimationSystem.h"

namespace engine {

TUMBLER_COMPONENT(Animator);

namespace {

// Holds for rotations purely about z, where z and w are the sine and cosine of half the angle: z =
// w = 0.7071 gives 90 degrees.
float ZAngleOf(const Quat& q) { return 2.0f * std::atan2(q.z, q.w) * kRad2Deg; }

// Depth-first search for a named object below (and including) root.
Transform* FindByName(Transform* root, const std::string& name) {
  if (root->gameObject()->name == name) return root;
  for (auto* c : root->children())
    if (Transform* t = FindByName(c, name)) return t;
  return nullptr;
}

// Fires events at normalised positions k + e passed when moving x0 -> x1.
void CollectEvents(const AnimationClip* clip, double x0, double x1, bool fresh, bool loops,
                   std::vector<std::string>& out) {
  if (!clip || clip->events.empty()) return;
  // Clamping makes a finished one-shot stand still: once both ends are 1 the next test returns and
  // nothing fires again.
  if (!loops) {
    x0 = std::clamp(x0, 0.0, 1.0);
    x1 = std::clamp(x1, 0.0, 1.0);
  }
  // A fresh state may still fire an event lying exactly at its start, even if time did not move.
  if (x0 == x1 && !fresh) return;
  const double len = clip->length;
  const bool forward = x1 >= x0;
  double lo = forward ? x0 : x1, hi = forward ? x1 : x0;
  // A frame long enough to loop many times fires each event at most twice.
  if (hi - lo > 2.0) lo = hi - 2.0;
  // k counts laps. With an event at 0.5 s of a 2 s clip, moving 0.9 -> 1.3 tries 0.25 and 1.25,
  // and only 1.25 lies inside.
  long kFirst = loops ? static_cast<long>(std::floor(lo)) : 0;
  long kLast = loops ? static_cast<long>(std::floor(hi)) : 0;
  auto emit = [&](long k, const AnimationEvent& e) {
    double p = k + e.time / len;
    // The end is included and the start left out, since the frame before already fired what lay
    // there: 0 -> 0.25 fires an event at 0.25, and 0.25 -> 0.5 does not repeat it. Backward play
    // mirrors this, and fresh takes in the start as well.
    bool inside = forward ? ((p > lo || (fresh && p >= lo)) && p <= hi) : (p >= lo && (p < hi || (fresh && p <= hi)));
    if (inside) out.push_back(e.function);
  };
  if (forward) {
    for (long k = kFirst; k <= kLast; ++k)
      for (auto& e : clip->events) emit(k, e);
  } else {
    // Laps and events are walked in reverse so that handlers run in the order playback passed
    // them.
    for (long k = kLast; k >= kFirst; --k)
      for (auto it = clip->events.rbegin(); it != clip->events.rend(); ++it) emit(k, *it);
  }
}

}  // namespace

void Animator::OnEnable() {
  if (auto* sys = AnimationSystem::Current()) {
    sys->Add(this);
    registered_ = true;
  }
}

// OnDestroy calls this too. The flag makes a second call do nothing, and keeps Current() from
// building a system merely to remove from it.
void Animator::OnDisable() {
  if (registered_)
    if (auto* sys = AnimationSystem::Current()) sys->Remove(this);
  registered_ = false;
}

void Animator::OnDestroy() { OnDisable(); }

void Animator::SetController(const AnimatorController* c) {
  data_ = c;
  // Marked as loaded so that controllerData() does not replace c with the one named by the path.
  loaded_ = true;
  bound_ = false;
  current_ = {};
  inTransition_ = false;
  // Emptied so that the next Rebind copies the new controller's defaults; values set earlier are
  // lost.
  params_.clear();
}

const AnimatorController* Animator::controllerData() {
  if (!loaded_) {
    // Set before loading, so a failed load is not tried again on later calls.
    loaded_ = true;
    if (!controller.empty()) data_ = AnimatorController::Load(controller);
  }
  return data_;
}

bool Animator::Ready() {
  if (!controllerData()) return false;
  if (!bound_) Rebind();
  return true;
}

// Gives each distinct target name one slot in bindings_, shared by all clips that animate it,
// which lets two clips blend on the same channel. clipBindings_ lists the slot of each track, in
// track order. Needs data_ to be set, as Ready() checks.
void Animator::Rebind() {
  bound_ = true;
  bindings_.clear();
  bindingLives_.clear();
  clipBindings_.clear();
  std::unordered_map<std::string, int> index;
  auto bindClip = [&](const AnimationClip* clip) {
    if (!clip || clipBindings_.count(clip)) return;
    std::vector<int> map;
    for (auto& track : clip->tracks) {
      auto it = index.find(track.target);
      if (it == index.end()) {
        Transform* t = FindByName(transform(), track.target);
        // A name without an object gets -1, and that is remembered too, so the hierarchy is
        // searched once per name.
        int id = -1;
        if (t) {
          id = static_cast<int>(bindings_.size());
          bindings_.push_back(t);
          // Evaluate looks at this life before it touches the object, since the plain pointer
          // cannot tell that its object is gone.
          bindingLives_.push_back(t->life());
        }
        it = index.emplace(track.target, id).first;
      }
      map.push_back(it->second);
    }
    clipBindings_[clip] = std::move(map);
  };
  for (auto& s : data_->states) {
    bindClip(s.clip);
    for (auto& m : s.blend) bindClip(m.clip);
  }
  // Only an empty list takes the defaults, so rebinding in mid-play keeps the values given through
  // SetFloat.
  if (params_.empty()) params_ = data_->parameters;
  a_.assign(bindings_.size(), {});
  b_.assign(bindings_.size(), {});
  last_.assign(bindings_.size(), {});
  // A state already playing goes on from its time; the default starts only when there is none.
  if (current_.state < 0 && !data_->defaultState.empty()) current_ = {data_->FindState(data_->defaultState), 0, true};
}

bool Animator::HasState(const std::string& state) {
  return controllerData() && data_->FindState(state) >= 0;
}

bool Animator::Play(const std::string& state, float normalizedTime) {
  if (!Ready()) {
    LogError("Animator on '" + name() + "' has no controller; cannot play '" + state + "'");
    return false;
  }
  int id = data_->FindState(state);
  if (id < 0) {
    LogError("Animator on '" + name() + "': no state '" + state + "'");
    return false;
  }
  // Only the playing state changes here; the pose follows at the next Evaluate. The fresh mark
  // lets an event at the starting time fire.
  current_ = {id, normalizedTime, true};
  inTransition_ = false;
  fromSnapshot_ = false;
  return true;
}

bool Animator::CrossFade(const std::string& state, float normalizedTransition, float normalizedTimeOffset) {
  if (!Ready()) {
    LogError("Animator on '" + name() + "' has no controller; cannot cross-fade to '" + state + "'");
    return false;
  }
  int id = data_->FindState(state);
  if (id < 0) {
    LogError("Animator on '" + name() + "': no state '" + state + "'");
    return false;
  }
  // During a fade the target is what counts, so fading back to the source is a real request and
  // restarts that state at the given offset.
  if (id == (inTransition_ ? next_.state : current_.state)) return true;
  // A transition of 0.25 into a state 0.8 s long takes 0.2 s.
  float duration = normalizedTransition * StateLength(id);
  // Zero, negative and NaN durations all fail the > 0 test and switch at once, so
  // transitionWeight() never divides by zero.
  if (current_.state < 0 || !(duration > 0)) return Play(state, normalizedTimeOffset);
  if (inTransition_) {
    // Interrupted: fade on from the pose as it stands.
    snapshot_ = last_;
    // From here the frozen pose stands in for the source: Evaluate neither advances current_ nor
    // takes root motion from it until the fade ends.
    fromSnapshot_ = true;
  }
  next_ = {id, normalizedTimeOffset, true};
  inTransition_ = true;
  transitionDuration_ = duration;
  transitionElapsed_ = 0;
  return true;
}

int Animator::ParameterIndex(const std::string& n) const {
  for (size_t i = 0; i < params_.size(); ++i)
    if (params_[i].first == n) return static_cast<int>(i);
  return -1;
}

void Animator::SetFloat(const std::string& n, float value) {
  if (!Ready()) return;
  int i = ParameterIndex(n);
  if (i < 0) {
    LogWarning("Animator on '" + name() + "': no parameter '" + n + "'");
    return;
  }
  // A NaN or infinity stored here would reach the playing time through the speed parameter and
  // stay there.
  params_[i].second = std::isfinite(value) ? value : 0.0f;
}

// Before binding, params_ is empty and the controller's default answers. An unknown name, or no
// controller loaded yet, gives 0.
float Animator::GetFloat(const std::string& n) const {
  int i = ParameterIndex(n);
  if (i >= 0) return params_[i].second;
  if (data_)
    for (auto& [pn, v] : data_->parameters)
      if (pn == n) return v;
  return 0;
}

bool Animator::HasParameter(const std::string& n) const {
  if (ParameterIndex(n) >= 0) return true;
  if (data_)
    for (auto& p : data_->parameters)
      if (p.first == n) return true;
  return false;
}

std::string Animator::currentStateName() const {
  return data_ && current_.state >= 0 ? data_->states[current_.state].name : std::string();
}

std::string Animator::nextStateName() const {
  return data_ && inTransition_ ? data_->states[next_.state].name : std::string();
}

float Animator::transitionWeight() const {
  if (!inTransition_) return 0;
  return std::clamp(transitionElapsed_ / transitionDuration_, 0.0f, 1.0f);
}

float Animator::StateLength(int state) const {
  const AnimatorState& s = data_->states[state];
  if (s.clip) return s.clip->length;
  if (s.blend.empty()) return 1;
  // Blend states run on a shared normalised time; their length is the
  // weighted mean of their motions'.
  float p = GetFloat(s.blendParameter);
  if (p <= s.blend.front().threshold || s.blend.size() == 1) return s.blend.front().clip->length;
  if (p >= s.blend.back().threshold) return s.blend.back().clip->length;
  // Stops at the first threshold at or above p. With thresholds 0 and 1, lengths 1 s and 2 s and p
  // = 0.25, w is 0.25 and the length 1.25 s.
  for (size_t i = 1; i < s.blend.size(); ++i) {
    if (p <= s.blend[i].threshold) {
      float t0 = s.blend[i - 1].threshold, t1 = s.blend[i].threshold;
      float w = t1 > t0 ? (p - t0) / (t1 - t0) : 1;
      return s.blend[i - 1].clip->length * (1 - w) + s.blend[i].clip->length * w;
    }
  }
  return s.blend.back().clip->length;
}

float Animator::StateSpeed(int state) const {
  const AnimatorState& s = data_->states[state];
  float v = s.speed;
  if (!s.speedParameter.empty()) v *= GetFloat(s.speedParameter);
  return v;
}

// Events and root motion of a blend come from this one clip, the nearest by threshold, so two
// blended clips do not both fire their events. On a tie the lower entry wins: thresholds 0 and 1
// at 0.5 pick the first.
const AnimationClip* Animator::DominantClip(int state) const {
  const AnimatorState& s = data_->states[state];
  if (s.clip) return s.clip;
  if (s.blend.empty()) return nullptr;
  float p = GetFloat(s.blendParameter);
  const AnimatorBlendMotion* best = &s.blend.front();
  for (auto& m : s.blend)
    if (std::fabs(m.threshold - p) < std::fabs(best->threshold - p)) best = &m;
  return best->clip;
}

void Animator::Advance(Playing& p, float dt, std::vector<std::string>& events) {
  if (p.state < 0) return;
  double before = p.time;
  float len = StateLength(p.state);
  // Seconds become a share of the state's length: 0.1 s at speed 2 in a 0.8 s state adds 0.25.
  if (len > 0) p.time += static_cast<double>(dt) * StateSpeed(p.state) / len;
  const AnimatorState& s = data_->states[p.state];
  // Must come before the time is wrapped below, or the drop would look like a long move backward.
  CollectEvents(DominantClip(p.state), before, p.time, p.fresh, s.loops(), events);
  p.fresh = false;
  // Keep looping times small so float sampling stays exact over long runs.
  if (s.loops() && std::fabs(p.time) > 1024) p.time = p.time - std::floor(p.time);
}

Vec2 Animator::RootMotion(const Playing& p, float dt) const {
  if (p.state < 0) return {0, 0};
  const AnimationClip* clip = DominantClip(p.state);
  if (!clip || (clip->rootMotionX == 0 && clip->rootMotionY == 0)) return {0, 0};
  // p.time is still the time at the start of the frame, as Evaluate measures travel before it
  // advances.
  if (!data_->states[p.state].loops() && p.time >= 1) return {0, 0};
  const float clipSeconds = dt * StateSpeed(p.state);
  return {clip->rootMotionX * clipSeconds, clip->rootMotionY * clipSeconds};
}

// The first clip to reach a channel sets it outright, whatever its weight; a later one pulls it
// toward its own value. Rotation 10, then 30 with weight 0.25, gives 15. A channel animated only
// by the second clip therefore takes that clip's full value.
void Animator::SampleClip(const AnimationClip* clip, double normalized, bool loops, float weight,
                          std::vector<Channel>& out) {
  if (!clip) return;
  // floor also wraps backward play: 2.25 becomes 0.25 and -0.25 becomes 0.75. A one-shot holds its
  // first or last pose instead.
  double n = loops ? normalized - std::floor(normalized) : std::clamp(normalized, 0.0, 1.0);
  float t = static_cast<float>(n * clip->length);
  const std::vector<int>& map = clipBindings_[clip];
  for (size_t i = 0; i < clip->tracks.size(); ++i) {
    int b = map[i];
    if (b < 0) continue;
    const ClipTrack& tr = clip->tracks[i];
    Channel& c = out[b];
    if (tr.hasRotation) {
      float v = tr.rotation.Evaluate(t);
      c.rotation = (c.mask & 1) ? c.rotation + (v - c.rotation) * weight : v;
      c.mask |= 1;
    }
    if (tr.hasPosition) {
      float x = tr.positionX.Evaluate(t), y = tr.positionY.Evaluate(t);
      if (c.mask & 2) {
        c.x += (x - c.x) * weight;
        c.y += (y - c.y) * weight;
      } else {
        c.x = x;
        c.y = y;
      }
      c.mask |= 2;
    }
  }
}

void Animator::Sample(const Playing& p, std::vector<Channel>& out) {
  // Clearing the masks is enough, since values left from the last frame count only where a bit is
  // set.
  for (auto& c : out) c.mask = 0;
  if (p.state < 0) return;
  const AnimatorState& s = data_->states[p.state];
  bool loops = s.loops();
  if (s.clip) {
    SampleClip(s.clip, p.time, loops, 1, out);
    return;
  }
  if (s.blend.empty()) return;
  float v = GetFloat(s.blendParameter);
  if (s.blend.size() == 1 || v <= s.blend.front().threshold) {
    SampleClip(s.blend.front().clip, p.time, loops, 1, out);
    return;
  }
  if (v >= s.blend.back().threshold) {
    SampleClip(s.blend.back().clip, p.time, loops, 1, out);
    return;
  }
  for (size_t i = 1; i < s.blend.size(); ++i) {
    if (v <= s.blend[i].threshold) {
      float t0 = s.blend[i - 1].threshold, t1 = s.blend[i].threshold;
      float w = t1 > t0 ? (v - t0) / (t1 - t0) : 1;
      // Order matters: the lower motion fills the channels at full weight, then the upper one is
      // mixed in by w.
      SampleClip(s.blend[i - 1].clip, p.time, loops, 1, out);
      SampleClip(s.blend[i].clip, p.time, loops, w, out);
      return;
    }
  }
}

void Animator::Evaluate(float dt) {
  if (!Ready() || current_.state < 0) return;
  events_.clear();
  const float step = dt * speed;
  // Travel is taken before the times advance, and a frozen snapshot adds none.
  Vec2 travel = fromSnapshot_ ? Vec2{0, 0} : RootMotion(current_, step);
  if (inTransition_) {
    const float w = transitionWeight();
    const Vec2 next = RootMotion(next_, step);
    travel = {travel.x + (next.x - travel.x) * w, travel.y + (next.y - travel.y) * w};
  }
  if (!fromSnapshot_) Advance(current_, step, events_);
  if (inTransition_) {
    Advance(next_, step, events_);
    // Uses the scaled step, so speed stretches a fade together with the clips, and 0 halts it.
    transitionElapsed_ += step;
  }
  if (travel.x != 0 || travel.y != 0) {
    Transform* self = transform();
    // Travel is in the object's own axes, so its rotation turns it before it is added to the
    // position.
    self->set_position(self->position() + self->rotation() * Vec3{travel.x, travel.y, 0});
  }
  // The bound objects may have been destroyed since binding.
  for (size_t i = 0; i < bindings_.size(); ++i)
    if (!bindingLives_[i]->alive) {
      // One lost object rebuilds all bindings. The loop has to stop there, because Rebind has
      // refilled the vectors it was walking.
      Rebind();
      break;
    }

  if (fromSnapshot_) a_ = snapshot_;
  else Sample(current_, a_);
  if (inTransition_) {
    Sample(next_, b_);
    float w = transitionWeight();
    for (size_t i = 0; i < bindings_.size(); ++i) {
      Channel& a = a_[i];
      const Channel& b = b_[i];
      // Channels that only the source animates keep the source's value through the whole fade.
      if (!b.mask) continue;
      // A channel only the target animates fades in from where it stands.
      if ((b.mask & 1) && !(a.mask & 1)) a.rotation = ZAngleOf(bindings_[i]->localRotation());
      if ((b.mask & 2) && !(a.mask & 2)) {
        a.x = bindings_[i]->localPosition().x;
        a.y = bindings_[i]->localPosition().y;
      }
      if (b.mask & 1) a.rotation += (b.rotation - a.rotation) * w;
      if (b.mask & 2) {
        a.x += (b.x - a.x) * w;
        a.y += (b.y - a.y) * w;
      }
      a.mask |= b.mask;
    }
    // Checked after blending, so the last frame is already shown at full weight. next_ is copied
    // with its time, and the target plays on without a jump.
    if (transitionElapsed_ >= transitionDuration_) {
      current_ = next_;
      inTransition_ = false;
      fromSnapshot_ = false;
    }
  }
  for (size_t i = 0; i < bindings_.size(); ++i) {
    const Channel& c = a_[i];
    Transform* t = bindings_[i];
    // Both parts go in one call when both are animated. Objects with an empty mask are left alone,
    // and z is kept because clips carry only x and y.
    if ((c.mask & 3) == 3) {
      t->SetLocalPositionAndRotation({c.x, c.y, t->localPosition().z}, Quat::AngleAxis(c.rotation, Vec3::forward()));
    } else if (c.mask & 1) {
      t->set_localRotation(Quat::AngleAxis(c.rotation, Vec3::forward()));
    } else if (c.mask & 2) {
      t->set_localPosition({c.x, c.y, t->localPosition().z});
    }
  }
  // Kept so that a CrossFade interrupting a fade can start from exactly this pose.
  last_ = a_;
  if (events_.empty()) return;
  auto life = this->life();
  std::vector<std::string> fired;
  // A handler may destroy this animator, so the names move to a local list and the shared life is
  // tested before each send; the rest are then dropped. States changed by a handler show from the
  // next Evaluate.
  fired.swap(events_);
  for (auto& e : fired) {
    if (!life->alive) break;
    SendMessage(e, true);
  }
}

}  // namespace engine
