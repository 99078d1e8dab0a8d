/*
 * Pays a coin reward once per stored key and opens a link on each click. Start prepares the link,
 * the text and the base scale, then hides the animated part if the stored value is already 1;
 * Update pulses that part. OnClick settles the reward first, then queues two delayed steps on the
 * shared coroutine host: the link after 0.05 s and the thanks after 3 s.
 */
#include "ui/menu/SocialMediaDisappearButton.h"

#include <cmath>

#include "core/app/Game.h"
#include "core/effects/EffectsManager.h"
#include "core/routines/CoroutineUtils.h"
#include "core/util/Log.h"
#include "engine/Registry.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/locale/Localization.h"
#include "engine/ui/Selectable.h"
#include "levels/game/Economy.h"
#include "ui/dialog/DialogWindow.h"
#include "ui/popups/URIOpener.h"

TUMBLER_COMPONENT(SocialMediaDisappearButton);

void SocialMediaDisappearButton::Describe(engine::Fields<SocialMediaDisappearButton> f) {
  f("aniamtedRectT", &SocialMediaDisappearButton::aniamtedRectT)("rewardText", &SocialMediaDisappearButton::rewardText)(
      "openLink", &SocialMediaDisappearButton::openLink)("storedEntryKey", &SocialMediaDisappearButton::storedEntryKey)(
      "dialogWindowTextLocKey", &SocialMediaDisappearButton::dialogWindowTextLocKey)(
      "coinsReward", &SocialMediaDisappearButton::coinsReward)("showOnReturnFocus",
                                                               &SocialMediaDisappearButton::showOnReturnFocus);
}

void SocialMediaDisappearButton::Awake() {
  if (auto* b = GetComponent<engine::Button>()) {
    engine::Ref<SocialMediaDisappearButton> self(this);
    b->onClick.AddListener([self] {
      if (auto* s = self.get()) s->OnClick();
    });
  }
}

void SocialMediaDisappearButton::Start() {
  // The word "storeLink" stands in for the store address and is replaced before any click can use
  // it.
  if (openLink == "storeLink") openLink = Game::GOOGLE_PLAY_STORE_URL;
  if (auto* rt = aniamtedRectT.get()) startLocalScale = rt->transform()->localScale();
  if (auto* t = rewardText.get()) t->text = "+" + std::to_string(coinsReward);
  startTime_ = engine::Time::realtimeSinceStartup();
  if (engine::Settings::GetInt(storedEntryKey, 0) == 1)
    if (auto* rt = aniamtedRectT.get()) rt->gameObject()->SetActive(false);
}

void SocialMediaDisappearButton::Update() {
  engine::RectTransform* rt = aniamtedRectT.get();
  if (!rt) return;
  // Swings between 0.95 and 1.05 about every 2.1 s (2 * pi / 3). It multiplies the scale kept from
  // Start, so the changes do not build up from frame to frame.
  const float k = 1 + 0.05f * std::sin(3 * (engine::Time::realtimeSinceStartup() - startTime_));
  rt->transform()->set_localScale(startLocalScale * k);
}

void SocialMediaDisappearButton::OnClick() {
  if (engine::Settings::GetInt(storedEntryKey, 0) == 0) {
    // The stored mark is what stops a second payment: the next click, even in a later run, reads 1
    // and skips this block.
    engine::Settings::SetInt(storedEntryKey, 1);
    engine::Settings::Save();
    Economy* e = Economy::instance();
    e->set_money(e->money() + coinsReward);
    if (auto* rt = aniamtedRectT.get()) rt->gameObject()->SetActive(false);
  }
  EffectsManager::PlayClickSound();
  // A copy, so the delayed call does not need this button to exist any more.
  const std::string link = openLink;
  // On the persistent host: the button may just have switched itself off.
  CoroutineUtils::StartOnInstance(CoroutineUtils::Wait_Realtime(0.05f, [link] { URIOpener::OpenURI(link); }));
  if (logSocialButtonClick) logSocialButtonClick("social_button_click", storedEntryKey);
  else Log::Info("Analytics: social_button_click " + storedEntryKey);
  engine::Ref<SocialMediaDisappearButton> self(this);
  // Bound to this button: dropped if it is destroyed first.
  CoroutineUtils::StartOnInstance(CoroutineUtils::Wait_Realtime(3.0f, [self] {
    if (auto* s = self.get()) s->ShowThanksDialog();
  }));
}

void SocialMediaDisappearButton::ShowThanksDialog() {
  // Without a dialog window the thanks are dropped silently.
  if (DialogWindow* d = DialogWindow::instance)
    d->ShowDefaultNotification(engine::Localization::Get(dialogWindowTextLocKey), engine::Localization::Get("OK"),
                               nullptr);
}
