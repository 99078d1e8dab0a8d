#include "ui/popups/OverlayUI.h"

#include <algorithm>

#include "core/app/VelmorUtilsInstance.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "ui/popups/CodeBuiltUI.h"

TUMBLER_COMPONENT(OverlayUI);

namespace {
const bool kRegistered = [] {
  VelmorUtilsInstance::services().overlayUIInit = [] {
    if (!OverlayUI::inst) OverlayUI::Create()->Init();
  };
  engine::World::OnReset([] { OverlayUI::inst = nullptr; });
  return true;
}();
}  // namespace

OverlayUI* OverlayUI::Create() {
  engine::Canvas* canvas = CodeBuiltUI::Canvas("OverlayUI", SortingOrder);
  auto* overlay = canvas->gameObject()->AddComponent<OverlayUI>();
  engine::Image* toast = CodeBuiltUI::Image(canvas, "ThanksForAds", {0.5f, 1}, {0.5f, 1}, {0, -260}, {960, 300},
                                            engine::Color{0.08f, 0.09f, 0.12f, 0.92f});
  toast->raycastTarget = false;
  overlay->thanksForAdsGroup = toast->gameObject()->AddComponent<engine::CanvasGroup>();
  overlay->thanksForAdsGroup->blocksRaycasts = false;
  overlay->thanksForAdsGroup->interactable = false;
  overlay->thanksForAdsText = CodeBuiltUI::Text(toast, "Text", {0, 0}, {1, 1}, {0, 0}, {-60, -40}, 44,
                                                engine::Color::white(), "");
  overlay->thanksForAdsText->resizeTextForBestFit = true;
  overlay->thanksForAdsText->resizeTextMinSize = 20;
  overlay->thanksForAdsText->resizeTextMaxSize = 44;
  return overlay;
}

void OverlayUI::Init() {
  inst = this;
  if (auto* g = thanksForAdsGroup.get()) g->alpha = 0;
}

void OverlayUI::ShowThanksForAds(const std::string& text) {
  if (toast_) StopCoroutine(toast_);
  if (auto* g = thanksForAdsGroup.get()) g->alpha = 0;
  if (auto* t = thanksForAdsText.get()) t->text = text;
  toast_ = StartCoroutine(Toast());
}

engine::Routine OverlayUI::Toast() {
  auto fade = [this](float from, float to, float& t) {
    t = std::min(1.0f, t + engine::Time::unscaledDeltaTime());
    if (auto* g = thanksForAdsGroup.get()) g->alpha = from + (to - from) * t;
    return t >= 1;
  };
  for (float t = 0; !fade(0, 1, t);) co_await engine::NextFrame();
  co_await engine::WaitRealSeconds(3);
  for (float t = 0; !fade(1, 0, t);) co_await engine::NextFrame();
}

void OverlayUI::OnDestroy() {
  if (inst == this) inst = nullptr;
}
