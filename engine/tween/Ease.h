#pragma once
// Easing curves: progress 0..1 in, eased progress out (0 at 0, 1 at 1; elastic
// and back overshoot in between).
#include <string>

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InExpo, OutExpo, InOutExpo,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

float Evaluate(Ease ease, float t);
// "OutQuad" and the like; false for an unknown name.
bool EaseFromName(const std::string& name, Ease& out);

}  // namespace engine
