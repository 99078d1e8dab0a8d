#pragma once
// Fades every UI graphic under a root from one alpha to another on scaled
// time (used by the cross-promotion screens).
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"

struct FadeSettings {
  engine::Ref<engine::Object> fadeGroupRoot;
  float startAlpha = 0;
  float endAlpha = 1;
  float fadeTime = 0.2f;
  std::vector<engine::Ref<engine::Graphic>> fadeExceptions;
  bool activateRoot = true;
};

class UIFader : public engine::Component {
 public:
  static inline engine::Ref<UIFader> _instance;
  static inline float standartFadeInTime = 0.2f;
  static inline float standartFadeOutTime = 0.3f;
  bool canFade = true;

  // The live fader, made (and kept across scene loads) when there is none.
  static UIFader* instance();
  void Fade(const FadeSettings& s);

  static void Describe(engine::Fields<UIFader> f) { f("canFade", &UIFader::canFade); }

 private:
  static engine::Routine FadeRoutine(FadeSettings s);
};
