/*
 * Shows a text that fades in, holds, fades out and drifts, then destroys its own object. Init
 * stores the start and motion and must run before Update does anything; both use Apply to turn
 * elapsed scaled time into alpha and position.
 */
#include "ui/hud/UITextAutoFade.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"

TUMBLER_COMPONENT(UITextAutoFade);

void UITextAutoFade::Describe(engine::Fields<UITextAutoFade> f) {
  f("text", &UITextAutoFade::text)("rectT", &UITextAutoFade::rectT);
}

void UITextAutoFade::Init(engine::Vec2 worldPos, engine::Vec2 motion, const std::string& textStr, engine::Color color,
                          float fadeTime) {
  if (!text) text = gameObject()->GetComponent<engine::Text>();
  if (!rectT) rectT = gameObject()->GetComponent<engine::RectTransform>();
  fadeTime_ = std::max(fadeTime, 0.0f);
  from_ = worldPos;
  motion_ = motion;
  // A rect is laid out from its anchored position, so it drifts in those units from where it was put.
  if (auto* r = rectT.get()) {
    r->transform()->set_position({worldPos.x, worldPos.y, 0});
    fromAnchored_ = r->anchoredPosition();
  }
  elapsed_ = 0;
  running_ = true;
  if (auto* t = text.get()) {
    color.a = 0;
    t->color = color;
    t->text = textStr;
  }
  Apply();
}

void UITextAutoFade::Update() {
  if (!running_) return;
  elapsed_ += engine::Time::deltaTime();
  // The extra 0.1 s lets the text reach full transparency before it is removed.
  if (elapsed_ >= fadeTime_ + 0.1f) {
    running_ = false;
    engine::Object::Destroy(gameObject());
    return;
  }
  Apply();
}

void UITextAutoFade::Apply() {
  // The split is 30% in, 40% hold, 30% out. With a fade time of 2, alpha rises until 0.6 s, stays
  // 1 until 1.4 and reaches 0 at 2, when the drift is also complete.
  const float in = 0.3f * fadeTime_, hold = 0.4f * fadeTime_;
  const float t = elapsed_;
  float alpha = 0;
  if (fadeTime_ <= 0) alpha = 0;
  else if (t < in) alpha = t / in;
  else if (t < in + hold) alpha = 1;
  else alpha = std::clamp(1 - (t - in - hold) / in, 0.0f, 1.0f);
  if (auto* tx = text.get()) tx->color.a = alpha;
  const float k = fadeTime_ > 0 ? std::min(t / fadeTime_, 1.0f) : 1.0f;
  if (auto* r = rectT.get()) r->set_anchoredPosition({fromAnchored_.x + motion_.x * k, fromAnchored_.y + motion_.y * k});
  else gameObject()->transform()->set_position({from_.x + motion_.x * k, from_.y + motion_.y * k, 0});
}
