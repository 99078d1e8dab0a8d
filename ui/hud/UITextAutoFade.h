#pragma once
// A floating text: fades in, drifts, fades out and removes itself, on scaled time.
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class UITextAutoFade : public engine::Component {
 public:
  engine::Ref<engine::Text> text;
  engine::Ref<engine::RectTransform> rectT;

  void Init(engine::Vec2 worldPos, engine::Vec2 motion, const std::string& textStr, engine::Color color,
            float fadeTime);
  void Update() override;

  static void Describe(engine::Fields<UITextAutoFade> f);

 private:
  void Apply();
  bool running_ = false;
  float elapsed_ = 0;
  float fadeTime_ = 1;
  engine::Vec2 from_, motion_, fromAnchored_;
};
