/*
 * Shows a toast through tweens on a canvas group, and handles start-up in either order. The
 * bootstrap hook and Awake each record that they have run, and whichever comes second calls Init,
 * so inst stays null until both have happened.
 */
#include "ui/popups/OverlayUI.h"

#include "core/app/VelmorUtilsInstance.h"
#include "core/util/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/tween/Tweens.h"

TUMBLER_COMPONENT(OverlayUI);

namespace {
// Runs during static initialisation, before any overlay exists. The reset clears the static
// pointers and the flag, so nothing from the old world carries into the next.
const bool registered = [] {
  engine::World::OnReset([] {
    OverlayUI::inst = nullptr;
    OverlayUI::created_ = nullptr;
    OverlayUI::initAsked_ = false;
  });
  VelmorUtilsInstance::services().overlayUIInit = [] {
    OverlayUI::initAsked_ = true;
    if (OverlayUI* o = OverlayUI::created_) o->Init();
  };
  return true;
}();
}  // namespace

void OverlayUI::Describe(engine::Fields<OverlayUI> f) {
  f("thanksForAdsGroup", &OverlayUI::thanksForAdsGroup)("thanksForAdsText", &OverlayUI::thanksForAdsText);
}

void OverlayUI::Awake() {
  created_ = this;
  if (initAsked_) Init();
}

void OverlayUI::Init() {
  inst = this;
  if (auto* g = thanksForAdsGroup.get()) g->alpha = 0;
}

void OverlayUI::OnDestroy() {
  // Each pointer is cleared only if it still names this overlay, so a newer one stays registered.
  if (inst == this) inst = nullptr;
  if (created_ == this) created_ = nullptr;
}

void OverlayUI::ShowThanksForAds(const std::string& text) {
  engine::CanvasGroup* g = thanksForAdsGroup.get();
  if (!g) return;
  // Both fades have the group as their target, so this stops the toast in whichever phase it is.
  engine::Tweens::Kill(g);
  g->alpha = 0;
  if (auto* t = thanksForAdsText.get()) t->text = text;
  engine::Ref<engine::CanvasGroup> group(g);
  engine::Tweens::Fade(g, 1, 1)->SetUpdate(true).OnComplete([group] {
    // Started when the fade-in ends: 1 s in, 3 s at full alpha and 1 s out make 5 s in all. The
    // Ref covers a group destroyed in between.
    if (auto* gg = group.get()) engine::Tweens::Fade(gg, 0, 1)->SetDelay(3).SetUpdate(true);
  });
}
