#pragma once
// Scale tweens on UI transforms (the press "pop" of buttons, appear
// animations), at most one per transform, and copies of rect and image
// settings between UI elements.
#include <memory>
#include <vector>

#include "core/app/SinglentonComponent.h"
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

class UIUtils : public SinglentonComponent<UIUtils> {
 public:
  struct Animation {
    engine::Ref<engine::Transform> target;
    engine::TweenSettings settings;
    engine::TweenPtr tween;
  };
  std::vector<std::shared_ptr<Animation>> animations;

  static inline float ButtonClickTweenDuration = 0.075f;
  static constexpr float AppearTweenDuration = 0.15f;

  void Awake() override;

  // False (nothing started) when the transform already has a running animation.
  bool StartAnimation(engine::Transform* target, float duration, engine::TweenSettings tweenConfig);
  static engine::TweenSettings ButtonClickTweenConfig(engine::Vec3 startLocalScale);
  static engine::TweenSettings AppearTweenConfig(engine::Vec3 targetLocalScale);
  void StartDefaultAppearAnimation(engine::Transform* target, engine::Vec3 startLocalScale,
                                   engine::Vec3 targetLocalScale, float duration);

  static void CopyRectTransformSettings(engine::RectTransform* source, engine::RectTransform* target);
  static void CopyImageSettings(engine::Image* source, engine::Image* target);
};
