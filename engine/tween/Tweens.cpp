/*
 * Keeps the list of live tweens, steps them in AfterUpdate and builds the ready-made ones. Add
 * puts a tween into pending; the next Step moves it to active, and a Step drops it once it has
 * ended or joined a sequence. Add also registers one shared system with the current world, which
 * is what calls Step. Settings chained onto a returned tween count from its beginning, because it
 * isn't advanced in the frame that made it. Callbacks may start or kill tweens, so the loops that
 * run them work on copies.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>

#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
struct Registry {
  std::vector<TweenPtr> active;
  std::vector<TweenPtr> pending;
  World* installedIn = nullptr;
};
Registry& R() {
  static Registry r;
  return r;
}

class TweenSystem : public System {
 public:
  int order() const override { return 50; }
  void AfterUpdate() override { Tweens::Step(Time::deltaTime(), Time::unscaledDeltaTime()); }
};
TweenSystem& TheSystem() {
  static TweenSystem s;
  return s;
}

template <typename T>
std::shared_ptr<T> Started(std::shared_ptr<T> t) {
  Tweens::Add(t);
  return t;
}
}  // namespace

void Tweens::Install() {
  auto& r = R();
  World* w = World::current();
  // Registers once per world. Without a world the tween is still queued, and a later Add does the
  // registering.
  if (!w || r.installedIn == w) return;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    World::OnReset([] {
      auto& rr = R();
      rr.active.clear();
      rr.pending.clear();
      // Cleared so that a new world is registered even if it gets the old one's address.
      rr.installedIn = nullptr;
    });
  }
  r.installedIn = w;
  w->AddSystem(&TheSystem());
}

void Tweens::Add(const TweenPtr& t) {
  if (!t) return;
  Install();
  t->createdFrame = Time::frameCount();
  R().pending.push_back(t);
}

void Tweens::Step(float scaledDt, float unscaledDt) {
  auto& r = R();
  const int64_t frame = Time::frameCount();
  for (auto& p : r.pending) r.active.push_back(p);
  r.pending.clear();
  // Tweens may start or kill others from their actions: walk a snapshot.
  std::vector<TweenPtr> snapshot = r.active;
  for (auto& t : snapshot) {
    // Tested at each turn, since an earlier tween's action in this walk may have killed this one
    // or put it in a sequence.
    if (t->inSequence || !t->active()) continue;
    if (t->createdFrame == frame) continue;
    t->Advance(t->independentUpdate() ? unscaledDt : scaledDt);
  }
  // Members of a sequence are let go as well; the sequence holds its own pointer and drives them.
  r.active.erase(std::remove_if(r.active.begin(), r.active.end(),
                                [](const TweenPtr& t) { return t->inSequence || !t->active(); }),
                 r.active.end());
}

int Tweens::KillKey(const void* key, bool complete) {
  if (!key) return 0;
  auto& r = R();
  // Collected first, because Kill runs actions that may add tweens and so reallocate a list being
  // walked. pending is searched too, so a tween can be stopped before its first step.
  std::vector<TweenPtr> hits;
  for (auto* list : {&r.active, &r.pending})
    for (auto& t : *list)
      if (t->target() == key && t->active() && !t->inSequence) hits.push_back(t);
  for (auto& t : hits) t->Kill(complete);
  return static_cast<int>(hits.size());
}

int Tweens::CountKey(const void* key) {
  if (!key) return 0;
  int n = 0;
  auto& r = R();
  // Unlike activeCount(), this leaves out tweens whose target is gone but which no Step has ended
  // yet.
  for (auto* list : {&r.active, &r.pending})
    for (auto& t : *list)
      if (t->target() == key && t->active() && !t->inSequence && !t->targetGone()) ++n;
  return n;
}

void Tweens::KillAll(bool complete) {
  auto& r = R();
  // Tweens started by the kill actions are not in this copy and live on. Ended ones need no test,
  // as Kill ignores them.
  std::vector<TweenPtr> all = r.active;
  all.insert(all.end(), r.pending.begin(), r.pending.end());
  for (auto& t : all)
    if (!t->inSequence) t->Kill(complete);
}

int Tweens::activeCount() {
  int n = 0;
  auto& r = R();
  for (auto* list : {&r.active, &r.pending})
    for (auto& t : *list)
      if (t->active() && !t->inSequence) ++n;
  return n;
}

// ---------------- factories ----------------
std::shared_ptr<ValueTween<float>> Tweens::To(std::function<float()> get, std::function<void(const float&)> set,
                                              float end, float duration) {
  // A duration of zero or less makes the tween set its end value and finish on its first advance
  // past the delay.
  return Started(std::make_shared<ValueTween<float>>(std::move(get), std::move(set), end, duration));
}
std::shared_ptr<ValueTween<Vec2>> Tweens::To(std::function<Vec2()> get, std::function<void(const Vec2&)> set,
                                             Vec2 end, float duration) {
  return Started(std::make_shared<ValueTween<Vec2>>(std::move(get), std::move(set), end, duration));
}
std::shared_ptr<ValueTween<Vec3>> Tweens::To(std::function<Vec3()> get, std::function<void(const Vec3&)> set,
                                             Vec3 end, float duration) {
  return Started(std::make_shared<ValueTween<Vec3>>(std::move(get), std::move(set), end, duration));
}
std::shared_ptr<ValueTween<Color>> Tweens::To(std::function<Color()> get, std::function<void(const Color&)> set,
                                              Color end, float duration) {
  return Started(std::make_shared<ValueTween<Color>>(std::move(get), std::move(set), end, duration));
}

std::shared_ptr<ValueTween<Vec3>> Tweens::Move(Transform* t, Vec3 end, float duration) {
  auto tw = To([t] { return t->position(); }, [t](const Vec3& v) { t->set_position(v); }, end, duration);
  // The lambdas hold a bare pointer; the target set here lets Advance and Kill end the tween
  // without calling them once t is destroyed. It's also the key KillKey looks for, shared by Move,
  // LocalMove and Scale, so one key stops all three.
  tw->SetTarget(t);
  return tw;
}

std::shared_ptr<ValueTween<Vec3>> Tweens::LocalMove(Transform* t, Vec3 end, float duration) {
  auto tw = To([t] { return t->localPosition(); }, [t](const Vec3& v) { t->set_localPosition(v); }, end, duration);
  tw->SetTarget(t);
  return tw;
}

std::shared_ptr<ValueTween<Vec3>> Tweens::Scale(Transform* t, Vec3 end, float duration) {
  auto tw = To([t] { return t->localScale(); }, [t](const Vec3& v) { t->set_localScale(v); }, end, duration);
  tw->SetTarget(t);
  return tw;
}

std::shared_ptr<ValueTween<Vec2>> Tweens::AnchorPos(RectTransform* rt, Vec2 end, float duration) {
  auto tw = To([rt] { return rt->anchoredPosition(); }, [rt](const Vec2& v) { rt->set_anchoredPosition(v); }, end,
               duration);
  tw->SetTarget(rt);
  return tw;
}

std::shared_ptr<ValueTween<float>> Tweens::Fade(CanvasGroup* g, float endAlpha, float duration) {
  auto tw = To([g] { return g->alpha; }, [g](const float& a) { g->alpha = a; }, endAlpha, duration);
  tw->SetTarget(g);
  return tw;
}

std::shared_ptr<ValueTween<float>> Tweens::Fade(Graphic* g, float endAlpha, float duration) {
  // Writes alpha alone, leaving the other channels as they are. ColorTo on the same graphic writes
  // alpha as well, so the later of the two in a frame wins.
  auto tw = To([g] { return g->color.a; }, [g](const float& a) { g->color.a = a; }, endAlpha, duration);
  tw->SetTarget(g);
  return tw;
}

std::shared_ptr<ValueTween<Color>> Tweens::ColorTo(Graphic* g, Color end, float duration) {
  auto tw = To([g] { return g->color; }, [g](const Color& c) { g->color = c; }, end, duration);
  tw->SetTarget(g);
  return tw;
}

std::shared_ptr<ValueTween<Color>> Tweens::ColorTo(SpriteRenderer* sr, Color end, float duration) {
  auto tw = To([sr] { return sr->color; }, [sr](const Color& c) { sr->color = c; }, end, duration);
  tw->SetTarget(sr);
  return tw;
}

std::shared_ptr<PunchTween> Tweens::PunchScale(Transform* t, Vec3 punch, float duration, int vibrato,
                                               float elasticity) {
  auto tw = std::make_shared<PunchTween>([t] { return t->localScale(); },
                                         [t](const Vec3& v) { t->set_localScale(v); }, punch, duration, vibrato,
                                         elasticity);
  // The start scale is read when the delay ends, so a punch begun during a Scale springs back to
  // the size it found then.
  tw->SetTarget(t);
  return Started(tw);
}

std::shared_ptr<FollowTween> Tweens::Follow(Transform* follower, Transform* goal, float smoothTime, float maxSpeed) {
  Ref<Transform> g(goal);
  auto tw = std::make_shared<FollowTween>([follower] { return follower->position(); },
                                          [follower](const Vec3& v) { follower->set_position(v); },
                                          [g] { return g ? g->position() : Vec3{}; }, smoothTime, maxSpeed);
  tw->SetTarget(follower);
  // Ends with the goal as well.
  std::weak_ptr<FollowTween> weak = tw;
  // The tween owns this action, so a captured shared_ptr would make it keep itself alive; the weak
  // one avoids that cycle.
  tw->OnUpdate([g, weak] {
    if (!g)
      if (auto t = weak.lock()) t->Kill();
  });
  Started(tw);
  return tw;
}

TweenPtr Tweens::Start(Transform* target, float duration, const TweenSettings& s) {
  TweenPtr tw;
  switch (s.property) {
    case TweenProperty::LocalScale: tw = Scale(target, s.endValue, duration); break;
    case TweenProperty::LocalPosition: tw = LocalMove(target, s.endValue, duration); break;
    case TweenProperty::Position: tw = Move(target, s.endValue, duration); break;
    case TweenProperty::AnchoredPosition:
      if (auto* rt = target->GetComponent<RectTransform>()) tw = AnchorPos(rt, s.endValue.xy(), duration);
      break;
    case TweenProperty::Alpha:
      // Only endValue.x is used, as the alpha; AnchoredPosition takes x and y.
      if (auto* g = target->GetComponent<CanvasGroup>()) tw = Fade(g, s.endValue.x, duration);
      break;
  }
  // A target without the needed component gives null, with nothing queued. Otherwise the factory
  // has already queued the tween, and the settings below still come before its first move.
  if (!tw) return nullptr;
  tw->SetEase(s.ease).SetUpdate(s.independentUpdate).SetTimeScale(s.timeScale).SetLoops(s.loops, s.loopType).SetDelay(
      s.delay);
  for (auto& fn : s.onComplete) tw->OnComplete(fn);
  return tw;
}

// Starts empty with length 0, so members must be added before its first advance, or it completes
// there.
std::shared_ptr<Sequence> Tweens::NewSequence() { return Started(std::make_shared<Sequence>()); }

TweenPtr Tweens::DelayedCall(float delay, std::function<void()> fn, bool independentUpdate) {
  // A value tween from 0 to 0 serves as the timer: the delay is its duration, and fn is its
  // completion action. With a delay of zero or less fn still waits for the first step that
  // advances it. It has no target, so KillKey can't find it unless the caller sets one.
  auto tw = To([] { return 0.0f; }, [](const float&) {}, 0.0f, delay);
  tw->SetEase(Ease::Linear).SetUpdate(independentUpdate).OnComplete(std::move(fn));
  return tw;
}

}  // namespace engine
