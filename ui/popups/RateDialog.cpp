/*
 * Takes one star click, lights the stars in a short wave and then swaps the star group for the
 * thanks group. HandleStarClick starts all of it; the delayed steps run in real time and look
 * their objects up again through a Ref, since these may be gone by then.
 */
#include "ui/popups/RateDialog.h"

#include "core/routines/MCFuncExt.h"
#include "core/uifx/UIAlpha.h"
#include "core/uifx/UIUtils.h"
#include "engine/Registry.h"
#include "engine/tween/Tweens.h"
#include "ui/popups/URIOpener.h"

TUMBLER_COMPONENT(RateDialog);

void RateDialog::Describe(engine::Fields<RateDialog> f) {
  f("appearAnimationRoot", &RateDialog::appearAnimationRoot)("root", &RateDialog::root)("stars", &RateDialog::stars)(
      "disabledColor", &RateDialog::disabledColor)("enabledColor", &RateDialog::enabledColor)(
      "starsGroup", &RateDialog::starsGroup)("thanksGroup", &RateDialog::thanksGroup)("rated", &RateDialog::rated);
}

void RateDialog::Activate(bool activate) {
  UIAlpha::Lerp(root.get(), activate, 0.3f, true);
  if (!activate) return;
  if (auto* t = appearAnimationRoot.get()) {
    engine::Tweens::Kill(t);
    t->set_localScale({0, 0, 0});
    // The panel's full scale is 0.25, not 1, and it grows to that from 0 at each opening.
    engine::Tweens::Scale(t, {0.25f, 0.25f, 0.25f}, 0.15f)->SetUpdate(true);
  }
}

// starID counts from 0. With starID 2, stars 0, 1 and 2 light up after 0, 0.05 and 0.1 s, while
// stars 3 and 4 take the disabled colour at once.
void RateDialog::HandleStarClick(int starID) {
  if (rated) return;
  rated = true;
  for (size_t i = 0; i < stars.size(); ++i) {
    engine::Image* star = stars[i].get();
    if (!star) continue;
    if (static_cast<int>(i) > starID) {
      star->color = disabledColor;
      continue;
    }
    engine::Ref<engine::Image> ref(star);
    const engine::Color on = enabledColor;
    MCFuncExt::WaitRealtime(
        this,
        [ref, on] {
          engine::Image* s = ref.get();
          if (!s) return;
          if (auto* u = UIUtils::instance())
            u->StartAnimation(s->transform(), 0.05f, UIUtils::ButtonClickTweenConfig({1, 1, 1}));
          s->color = on;
        },
        static_cast<float>(i) * 0.05f);
  }
  ActivateThanksRect();
  // Above 3 means the fifth star or later. The link opens straight away, without waiting for the
  // thanks group.
  if (starID > 3) OpenRateLink();
}

// The half second lets the star wave start fully first: with five stars, the last one begins at
// 0.2 s.
void RateDialog::ActivateThanksRect() {
  engine::Ref<RateDialog> self(this);
  MCFuncExt::WaitRealtime(
      this,
      [self] {
        RateDialog* d = self.get();
        if (!d) return;
        UIAlpha::Lerp(d->starsGroup.get(), false, 0.3f, true);
        UIAlpha::Lerp(d->thanksGroup.get(), true, 0.3f, true);
      },
      0.5f);
}

void RateDialog::OpenRateLink() { URIOpener::OpenURI(StoreLink); }
