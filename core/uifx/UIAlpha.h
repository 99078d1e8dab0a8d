#pragma once
// Fades a UI object in or out through its canvas-group alpha on real time:
// the object is switched on before a fade-in and off after a fade-out. A
// group fades once at a time; a second request while it fades only resets
// the start alpha.
#include <memory>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

class UIAlpha {
 public:
  struct Animation {
    engine::Ref<engine::CanvasGroup> target;
    engine::TweenSettings settings;
    engine::TweenPtr tween;
  };
  static inline std::vector<std::shared_ptr<Animation>> animations;

  static void Lerp(engine::Object* go, bool visible, float duration, bool considerRaycastBlocking);
  // As Lerp, but a fade the other way that is still running is stopped
  // first, so the last request wins (a button asked back right after it was
  // asked away shows, instead of vanishing when the first fade ends).
  static void LerpLatest(engine::Object* go, bool visible, float duration, bool considerRaycastBlocking);
  // Whether a fade of this group is running.
  static bool IsFading(const engine::CanvasGroup* group);
};
