/*
 * Starts tweens on transforms, at most one at a time per target, and supplies ready settings for
 * the button click and appear effects. The animations list holds a record of each running tween;
 * StartAnimation refuses a target already listed, and completion or a kill removes its record. The
 * default appear animation goes through StartAnimation too. The two copy helpers stand apart and
 * carry layout or image settings from one element to another.
 */
#include "core/uifx/UIUtils.h"

#include <algorithm>

#include "engine/Registry.h"

TUMBLER_COMPONENT(UIUtils);

void UIUtils::Awake() {
  SinglentonComponent<UIUtils>::Awake();
  animations.clear();
}

bool UIUtils::StartAnimation(engine::Transform* target, float duration, engine::TweenSettings tweenConfig) {
  if (!target) return false;
  // Records of destroyed transforms go first; they can't finish any more.
  animations.erase(std::remove_if(animations.begin(), animations.end(),
                                  [](const std::shared_ptr<Animation>& a) { return !a->target; }),
                   animations.end());
  for (auto& a : animations)
    if (a->target.get() == target) return false;
  auto rec = std::make_shared<Animation>();
  rec->target = target;
  std::weak_ptr<Animation> weak = rec;
  engine::Ref<UIUtils> self(this);
  // Serves both completion and kill, so it may run twice; the second run finds nothing to erase.
  // The handles are weak because the record stores this callback itself and the component may be
  // gone by then.
  auto forget = [weak, self] {
    auto r = weak.lock();
    if (!r || !self) return;
    auto& list = self->animations;
    list.erase(std::remove(list.begin(), list.end(), r), list.end());
  };
  tweenConfig.onComplete.push_back(forget);
  rec->settings = tweenConfig;
  rec->tween = engine::Tweens::Start(target, duration, tweenConfig);
  // Without a tween no callback would ever remove the record, so it must not be listed, or the
  // target would be refused from then on.
  if (!rec->tween) return false;
  rec->tween->OnKill(forget);
  animations.push_back(rec);
  return true;
}

engine::TweenSettings UIUtils::ButtonClickTweenConfig(engine::Vec3 startLocalScale) {
  engine::TweenSettings s;
  s.property = engine::TweenProperty::LocalScale;
  s.endValue = startLocalScale * 1.15f;
  s.ease = engine::Ease::OutQuad;
  s.independentUpdate = true;
  // Two ping-pong loops make one pulse: a scale of 1 grows to 1.15 and returns to 1.
  s.loops = 2;
  s.loopType = engine::LoopType::PingPong;
  return s;
}

engine::TweenSettings UIUtils::AppearTweenConfig(engine::Vec3 targetLocalScale) {
  engine::TweenSettings s;
  s.property = engine::TweenProperty::LocalScale;
  s.endValue = targetLocalScale;
  s.ease = engine::Ease::InOutElastic;
  s.independentUpdate = true;
  s.loops = 1;
  return s;
}

void UIUtils::StartDefaultAppearAnimation(engine::Transform* target, engine::Vec3 startLocalScale,
                                          engine::Vec3 targetLocalScale, float duration) {
  if (!target) return;
  // The tween settings carry only an end value, so the start scale has to be on the transform
  // before the tween begins.
  target->set_localScale(startLocalScale);
  StartAnimation(target, duration, AppearTweenConfig(targetLocalScale));
}

void UIUtils::CopyRectTransformSettings(engine::RectTransform* source, engine::RectTransform* target) {
  if (!source || !target) return;
  target->set_offsetMax(source->offsetMax());
  target->set_offsetMin(source->offsetMin());
  target->set_pivot(source->pivot());
  target->set_sizeDelta(source->sizeDelta());
  target->set_anchoredPosition(source->anchoredPosition());
  target->set_anchorMax(source->anchorMax());
  target->set_anchoredPosition3D(source->anchoredPosition3D());
  target->set_anchorMin(source->anchorMin());
}

// Leaves the target's rect transform alone; layout is copied separately by
// CopyRectTransformSettings.
void UIUtils::CopyImageSettings(engine::Image* source, engine::Image* target) {
  if (!source || !target) return;
  target->sprite = source->sprite;
  target->fillAmount = source->fillAmount;
  target->fillMethod = source->fillMethod;
  target->fillCenter = source->fillCenter;
  target->preserveAspect = source->preserveAspect;
  target->type = source->type;
  target->overrideSprite = source->overrideSprite;
  target->fillClockwise = source->fillClockwise;
  target->fillOrigin = source->fillOrigin;
  target->material = source->material;
  target->alphaHitTestMinimumThreshold = source->alphaHitTestMinimumThreshold;
  target->color = source->color;
}
