#pragma once
// The full-screen fader that covers every scene load. The main menu makes it
// once from "UI/SceneTransition" and it survives scene loads. One fade at a
// time, on real time: a new Activate drops the running fade together with its
// completion and the interstitial it would have asked for.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

class SceneTransition : public engine::Component {
 public:
  static SceneTransition* instance() { return instance_; }

  engine::Ref<engine::CanvasGroup> lerpGroup1;
  engine::Ref<engine::Graphic> raycastTarget;
  float transitionDuration = 0.5f;

  static constexpr const char* InterstitialPlacement = "interstitial_default";
  // Filled by the ad side; until then a finished fade-out only logs its ask.
  static inline std::function<void(const std::string& placement)> showInterstitial;

  void Initialize();
  void Activate(bool activate, std::function<void()> onComplete = nullptr);
  bool isFading() const { return fade_.running(); }
  // Fully covering: shown, opaque and blocking input.
  bool isCovering() const;

  void OnDestroy() override;
  static void Describe(engine::Fields<SceneTransition> f);

 private:
  engine::Routine Fade(bool activate, std::function<void()> onComplete);
  engine::Object* faderObject() const;
  void SetAlpha(float a);
  static inline SceneTransition* instance_ = nullptr;
  engine::RoutineHandle fade_;
  // Which fade is current: a completion that starts another fade ends this one's work.
  uint64_t generation_ = 0;
};
