#pragma once
// Making and managing tweens. Every factory starts the tween at once (it first
// moves on the next frame) and returns a handle for its settings:
//   Tweens::Scale(t, Vec3{1.2f, 1.2f, 1}, 0.1f)->SetEase(Ease::OutQuad).SetLoops(2, LoopType::PingPong);
// Built-in tweens take their scene target as the tween target, so they are
// killed with it; a value tween on anything else should get SetTarget.
// The tween system advances everything in the AfterUpdate phase (after
// Update and routines, before LateUpdate), by the frame's scaled time or, for
// independent tweens, its real time.
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class Transform;
class RectTransform;
class CanvasGroup;
class Graphic;
class SpriteRenderer;

// Which value a settings record drives.
enum class TweenProperty { LocalScale, LocalPosition, Position, AnchoredPosition, Alpha };

// A tween described ahead of time and started later on some target.
struct TweenSettings {
  TweenProperty property = TweenProperty::LocalScale;
  Vec3 endValue;  // Alpha uses endValue.x
  Ease ease = Ease::OutQuad;
  bool independentUpdate = false;
  float timeScale = 1;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  float delay = 0;
  std::vector<std::function<void()>> onComplete;
};

class Tweens {
 public:
  // ---- values ----
  static std::shared_ptr<ValueTween<float>> To(std::function<float()> get, std::function<void(const float&)> set,
                                               float end, float duration);
  static std::shared_ptr<ValueTween<Vec2>> To(std::function<Vec2()> get, std::function<void(const Vec2&)> set,
                                              Vec2 end, float duration);
  static std::shared_ptr<ValueTween<Vec3>> To(std::function<Vec3()> get, std::function<void(const Vec3&)> set,
                                              Vec3 end, float duration);
  static std::shared_ptr<ValueTween<Color>> To(std::function<Color()> get, std::function<void(const Color&)> set,
                                               Color end, float duration);

  // ---- scene values ----
  static std::shared_ptr<ValueTween<Vec3>> Move(Transform* t, Vec3 end, float duration);
  static std::shared_ptr<ValueTween<Vec3>> LocalMove(Transform* t, Vec3 end, float duration);
  static std::shared_ptr<ValueTween<Vec3>> Scale(Transform* t, Vec3 end, float duration);
  static std::shared_ptr<ValueTween<Vec2>> AnchorPos(RectTransform* rt, Vec2 end, float duration);
  static std::shared_ptr<ValueTween<float>> Fade(CanvasGroup* group, float endAlpha, float duration);
  static std::shared_ptr<ValueTween<float>> Fade(Graphic* graphic, float endAlpha, float duration);
  static std::shared_ptr<ValueTween<Color>> ColorTo(Graphic* graphic, Color end, float duration);
  static std::shared_ptr<ValueTween<Color>> ColorTo(SpriteRenderer* sr, Color end, float duration);
  // Local scale shaken by `punch` and back (amount, duration, vibrations, elasticity 0..1).
  static std::shared_ptr<PunchTween> PunchScale(Transform* t, Vec3 punch, float duration, int vibrato = 10,
                                                float elasticity = 1);
  // Keeps `follower` smoothly after `goal` (world positions) until killed or either is destroyed.
  static std::shared_ptr<FollowTween> Follow(Transform* follower, Transform* goal, float smoothTime,
                                             float maxSpeed = std::numeric_limits<float>::infinity());
  // A settings record applied to a transform (or its rect / canvas group).
  static TweenPtr Start(Transform* target, float duration, const TweenSettings& settings);

  // ---- timelines ----
  static std::shared_ptr<Sequence> NewSequence();
  static TweenPtr DelayedCall(float delay, std::function<void()> fn, bool independentUpdate = false);

  // ---- by target ----
  // Kills every tween of the target; with complete, they jump to their end
  // and run their completion actions first. Returns how many.
  template <typename T> static int Kill(const T* target, bool complete = false) {
    return KillKey(Key(target), complete);
  }
  template <typename T> static int Complete(const T* target) { return KillKey(Key(target), true); }
  template <typename T> static int TweensOf(const T* target) { return CountKey(Key(target)); }
  template <typename T> static bool IsTweening(const T* target) { return CountKey(Key(target)) > 0; }
  static int KillKey(const void* key, bool complete);
  static int CountKey(const void* key);
  static void KillAll(bool complete = false);
  // Running tweens (sequence members not counted).
  static int activeCount();

  // Registers a tween made outside the factories.
  static void Add(const TweenPtr& t);
  // Advances every tween by the given times (the system calls this once a frame).
  static void Step(float scaledDt, float unscaledDt);
  // Adds the tween system to the current World (done on first use).
  static void Install();

  template <typename T> static const void* Key(const T* p) {
    if constexpr (std::is_polymorphic_v<T>) return p ? dynamic_cast<const void*>(p) : nullptr;
    else return p;
  }
};

}  // namespace engine
