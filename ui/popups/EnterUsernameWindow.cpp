/*
 * Filters the typed characters, checks the submitted name and hands it to the online client. The
 * click on applyButton leads to UsernameInput_OnSubmit, which either refuses locally with a key
 * from CheckName or sends the name. Local refusals and those passed to HandleResult end in Refuse,
 * which shows the fading message with sound and vibration.
 */
#include "ui/popups/EnterUsernameWindow.h"

#include "core/effects/EffectsManager.h"
#include "core/effects/SoundPlaySettings.h"
#include "core/util/Log.h"
#include "core/util/MFormat.h"
#include "engine/Registry.h"
#include "engine/locale/Localization.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Utf8.h"
#include "ui/seams/IOnlineClient.h"

TUMBLER_COMPONENT(EnterUsernameWindow);

void EnterUsernameWindow::Describe(engine::Fields<EnterUsernameWindow> f) {
  SimpleWindow::Describe(f);
  f("usernameInput", &EnterUsernameWindow::usernameInput)("applyButton", &EnterUsernameWindow::applyButton)(
      "usernameSuccessText", &EnterUsernameWindow::usernameSuccessText)(
      "successColor", &EnterUsernameWindow::successColor)("failedColor", &EnterUsernameWindow::failedColor);
}

namespace {
// The client's own rule wins when there is one; the ASCII letters, digits and underscore are the
// fallback without a client.
bool Allowed(uint32_t ch) {
  IOnlineClient* c = IOnlineClient::current();
  if (c) return c->IsAllowedChar(ch);
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
}
}  // namespace

void EnterUsernameWindow::Awake() {
  SimpleWindow::Awake();
  if (auto* in = usernameInput.get()) {
    in->onValidateInput = [](const std::string&, int, uint32_t ch) -> uint32_t {
      if (Allowed(ch)) return ch;
      EffectsManager::Play2DSound_SlightRandom("error_0", 0.3f, 1);
      // Returning 0 drops the character from the input.
      return 0;
    };
  }
  if (auto* b = applyButton.get()) {
    engine::Ref<EnterUsernameWindow> self(this);
    b->onClick.AddListener([self] {
      EffectsManager::PlayClickSound();
      // The window and its input are looked up at the click, as either may be gone by then.
      if (auto* w = self.get())
        if (w->usernameInput) w->UsernameInput_OnSubmit(w->usernameInput->text());
    });
  }
}

void EnterUsernameWindow::OnShow(bool show) {
  if (!show) return;
  SoundPlaySettings s;
  s.volume = 0.2f;
  s.pitch = 1;
  s.spatialBlend = 0;
  s.unscaledTime = true;
  if (auto* fx = EffectsManager::instance()) fx->PlaySoundOnce("swoosh", s);
}

std::string EnterUsernameWindow::CheckName(const std::string& text) {
  // Tested before the length, so that an empty name gets its own message instead of the one for
  // short names.
  if (text.empty()) return "username_cant_be_empty";
  // Length is counted in UTF-16 units, not bytes: an accented letter in one code point counts 1, a
  // character beyond U+FFFF counts 2. Both limits are inclusive, so 4 and 30 units pass while 3
  // and 31 are refused.
  const int units = engine::utf8::Utf16Length(text);
  if (units < MinLength) return "username_too_short";
  if (units > MaxLength) return "username_too_long";
  // The characters are checked again here because this method takes any text, not just what went
  // through the input filter.
  for (uint32_t cp : engine::utf8::Decode(text))
    if (!Allowed(cp)) return "username_invalid_characters";
  return "";
}

void EnterUsernameWindow::Refuse(const std::string& text) {
  UsernameNotification(text, failedColor);
  EffectsManager::Play2DSound_SlightRandom("error_1", 1, 1);
  EffectsManager::Vibrate(engine::HapticPreset::RigidImpact);
}

void EnterUsernameWindow::UsernameInput_OnSubmit(const std::string& text) {
  const std::string refusal = CheckName(text);
  if (!refusal.empty()) {
    Refuse(engine::Localization::Get(refusal));
    return;
  }
  if (IOnlineClient* c = IOnlineClient::current()) {
    c->SendSetUsername(text);
  } else {
    // Without a client the name goes nowhere and the player gets no message, just this log entry.
    Log::Warning("EnterUsernameWindow: no online client to send the name to");
  }
}

// Meant for refusals: a code other than UsernameAlreadyTaken ends in the unknown-error message.
// The name is escaped so that it shows literally inside the text.
void EnterUsernameWindow::HandleResult(int result, const std::string& username) {
  const std::string text = result == UsernameAlreadyTaken
                               ? engine::Localization::Format("ui.username_already_taken",
                                                              MFormat::EscapeRichText(username))
                               : engine::Localization::Get("msg.unknown_error");
  Refuse(text);
}

void EnterUsernameWindow::UsernameNotification(const std::string& text, engine::Color color) {
  engine::Text* t = usernameSuccessText.get();
  if (!t) return;
  // A fade still running from the previous message would dim the new one, so it is stopped first.
  engine::Tweens::Kill(t);
  t->text = text;
  // Alpha is forced to 1 whatever the given colour holds. The message stays for 2 s and then fades
  // within 1 s, independent of the game's time scale.
  t->color = {color.r, color.g, color.b, 1};
  engine::Tweens::Fade(t, 0, 1)->SetDelay(2).SetUpdate(true);
}
