/*
 * Supplies the colour, hit test and fades shared by canvas graphics. Fades animate tint_ and leave
 * color alone, so the component's own colour survives them; FinalColor combines both when the
 * graphic is drawn.
 */
#include "engine/ui/Graphic.h"

#include "engine/Object.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Describe(Fields<Graphic> f) {
  f("color", &Graphic::color)("raycastTarget", &Graphic::raycastTarget)("material", &Graphic::material);
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return gameObject()->GetComponentInParent<Canvas>(true); }

Color Graphic::FinalColor() const {
  Color c = color * tint_;
  c.a *= rendererAlpha_ * groupAlpha;
  return c;
}

bool Graphic::Raycast(Vec2 screen) const {
  RectTransform* rt = rectTransform();
  if (!rt) return false;
  if (clipped && !clipRect.Contains(screen)) return false;
  return rt->ContainsScreenPoint(screen);
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha) {
  Color goal = target;
  if (!useAlpha) goal.a = tint_.a;
  // A running fade must stop first, or two tweens would write tint_ in turn.
  if (tintTween_) tintTween_->Kill();
  tintTween_.reset();
  // An inactive graphic takes the goal at once instead of starting a tween.
  if (duration <= 0 || !isActiveAndEnabled()) {
    tint_ = goal;
    return;
  }
  Graphic* self = this;
  auto t = Tweens::To([self] { return self->tint_; }, [self](const Color& c) { self->tint_ = c; }, goal, duration);
  t->SetTarget(this).SetEase(Ease::Linear).SetUpdate(ignoreTimeScale);
  tintTween_ = t;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  // Starting from the current tint freezes a colour fade in progress where it stands; only alpha
  // moves on.
  Color goal = tint_;
  goal.a = alpha;
  CrossFadeColor(goal, duration, ignoreTimeScale, true);
}

}  // namespace engine
