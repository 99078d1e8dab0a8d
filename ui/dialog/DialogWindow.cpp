/*
 * Shows a question or notice in one shared box and hands the pressed button back to the caller's
 * callback. The static dialogs find the box through the instance pointer that Init sets, so they
 * need a window whose Init has run. Both show methods start a new showing and then bind the
 * buttons, because a button's listener remembers the number of its showing. That number and
 * answered_ decide whether a press counts and whether the box closes after it.
 */
#include "ui/dialog/DialogWindow.h"

#include "core/effects/EffectsManager.h"
#include "core/util/Log.h"
#include "core/util/MFormat.h"
#include "core/uifx/UIAlpha.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "engine/locale/Localization.h"
#include "levels/game/Economy.h"

TUMBLER_COMPONENT(DialogWindow);

void DialogWindow::Describe(engine::Fields<DialogWindow> f) {
  f("singleButtonGroup", &DialogWindow::singleButtonGroup)("doubleButtonGroup", &DialogWindow::doubleButtonGroup)(
      "canvasRoot", &DialogWindow::canvasRoot)("rectRoot", &DialogWindow::rectRoot)(
      "dialogText", &DialogWindow::dialogText)("defaultYesColor", &DialogWindow::defaultYesColor)(
      "defaultNoColor", &DialogWindow::defaultNoColor)("defaultNeutralColor", &DialogWindow::defaultNeutralColor)(
      "defaultNotificationButtonSettings", &DialogWindow::defaultNotificationButtonSettings);
}

// A canvasRoot already set means the parts are wired, so no template is loaded. The pointer is
// published first and stays published when the build fails.
void DialogWindow::Init() {
  instance = this;
  if (!canvasRoot) BuildFromTemplate();
}

void DialogWindow::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// Takes over references that point into the copied template, so the copied object has to stay;
// just its DialogWindow component is destroyed. If the template or that component is missing, the
// fields keep the values they had.
void DialogWindow::BuildFromTemplate() {
  engine::Object* proto = engine::Resources::LoadTemplate("UI/DialogWindow");
  if (!proto) {
    Log::Error("Dialog window template 'UI/DialogWindow' is missing");
    return;
  }
  engine::Object* copy = engine::Object::Instantiate(proto, transform());
  auto* parts = copy ? copy->GetComponent<DialogWindow>() : nullptr;
  if (!parts) {
    Log::Error("Dialog window template has no DialogWindow parts");
    return;
  }
  singleButtonGroup = parts->singleButtonGroup;
  doubleButtonGroup = parts->doubleButtonGroup;
  canvasRoot = parts->canvasRoot;
  rectRoot = parts->rectRoot;
  dialogText = parts->dialogText;
  defaultYesColor = parts->defaultYesColor;
  defaultNoColor = parts->defaultNoColor;
  defaultNeutralColor = parts->defaultNeutralColor;
  defaultNotificationButtonSettings = parts->defaultNotificationButtonSettings;
  // The copy only carried the references.
  engine::Object::Destroy(parts);
}

void DialogWindow::PlaySwoosh() {
  SoundPlaySettings s;
  s.volume = 0.2f;
  s.pitch = 1;
  s.spatialBlend = 0;
  s.unscaledTime = true;
  EffectsManager::instance()->PlaySoundOnce("swoosh", s);
}

void DialogWindow::ShowRow(bool twoButtons) {
  if (auto* o = singleButtonGroup.groupRoot.get()) o->SetActive(!twoButtons);
  if (auto* o = doubleButtonGroup.groupRoot.get()) o->SetActive(twoButtons);
}

void DialogWindow::ExecuteButtonSettings(DialogButton& button, const DialogButtonSettings& settings) {
  if (auto* b = button.buttonComponent.get()) {
    // The same button serves many showings, so without this a press would also run the listeners
    // of earlier ones.
    b->onClick.RemoveAllListeners();
    engine::Ref<DialogWindow> self(this);
    auto action = settings.action;
    // Marks the showing this listener belongs to. With showing_ at 4, an action that opens another
    // dialog raises it to 5; the check after the action compares 5 with 4 and leaves the new box
    // open.
    const int showing = showing_;
    b->onClick.AddListener([self, action, showing] {
      if (DialogWindow* w = self.get()) {
        if (w->answered_ || w->showing_ != showing) return;
        // Set before the action runs, so a second press during the action or the fade is dropped
        // by the check above.
        w->answered_ = true;
      }
      // If the window is gone, the checks are skipped but the action still runs. The window is
      // looked up again afterwards because the action may have destroyed it.
      if (action) action();
      // An answer that opened another question leaves that one up.
      if (auto* w = self.get(); w && w->showing_ == showing) w->HideWindow();
      EffectsManager::PlayClickSound();
    });
  }
  if (auto* t = button.buttonText.get()) t->text = settings.buttonText;
  if (auto* img = button.buttonImage.get()) img->color = settings.buttonColor;
}

// Must run before ExecuteButtonSettings, which copies showing_; otherwise the new buttons would
// carry the old number and their presses would be ignored.
void DialogWindow::BeginShowing() {
  ++showing_;
  answered_ = false;
}

void DialogWindow::ShowDefaultNotification(const std::string& text, const std::string& buttonText,
                                           std::function<void()> action) {
  BeginShowing();
  UIAlpha::Lerp(canvasRoot.get(), true, FadeDuration, true);
  if (auto* t = dialogText.get()) t->text = text;
  ShowRow(false);
  if (!singleButtonGroup.buttons.empty())
    ExecuteButtonSettings(singleButtonGroup.buttons[0],
                          DialogButtonSettings(buttonText, defaultNeutralColor, std::move(action)));
  PlaySwoosh();
}

// Expects one or two settings, matched to the row's buttons by position; any other count picks no
// row.
void DialogWindow::ShowWindow(const std::string& text, const std::vector<DialogButtonSettings>& buttonSettings) {
  BeginShowing();
  UIAlpha::Lerp(canvasRoot.get(), true, FadeDuration, true);
  if (auto* t = dialogText.get()) t->text = text;
  if (buttonSettings.size() == 2) {
    ShowRow(true);
    for (size_t i = 0; i < 2 && i < doubleButtonGroup.buttons.size(); ++i)
      ExecuteButtonSettings(doubleButtonGroup.buttons[i], buttonSettings[i]);
  } else if (buttonSettings.size() == 1) {
    ShowRow(false);
    if (!singleButtonGroup.buttons.empty()) ExecuteButtonSettings(singleButtonGroup.buttons[0], buttonSettings[0]);
  }
  PlaySwoosh();
}

void DialogWindow::HideWindow() { UIAlpha::Lerp(canvasRoot.get(), false, FadeDuration, true); }

// Checks the money before asking and again on YES. The callback gets false on NO or once the
// notice is confirmed. Without a window it is not called.
void DialogWindow::TryBuyItem(int price, const std::string& itemNameLKey, std::function<void(bool)> onBuyCallback) {
  DialogWindow* w = instance;
  if (!w) {
    Log::Error("The dialog window is not set up");
    return;
  }
  auto report = [onBuyCallback](bool ok) {
    if (onBuyCallback) onBuyCallback(ok);
  };
  // Reports false when OK is pressed, not when the notice opens. Opened from pay, it counts as a
  // new showing, so the question's button does not close it.
  auto notEnough = [w, report] {
    w->ShowDefaultNotification(engine::Localization::Get("NOT_ENOUGH_MONEY"), engine::Localization::Get("OK"),
                               [report] { report(false); });
  };
  // With a price of 500, a balance of 500 goes on to the question and can end at 0, while 499
  // brings the notice.
  if (Economy::instance()->money() < price) {
    notEnough();
    return;
  }
  std::string text = engine::Localization::Format("DO_YOU_WANT_PURCHASE", engine::Localization::Get(itemNameLKey),
                                                   MFormat::MoneyStr(price));
  auto pay = [price, report, notEnough] {
    Economy* economy = Economy::instance();
    // The money may have gone while the question was open: never pay with
    // money that is no longer there.
    if (economy->money() < price) {
      notEnough();
      return;
    }
    {
      engine::Settings::Transaction tx;
      economy->set_money(economy->money() - price);
      report(true);
      // set_money has already lowered the balance, so after a failed commit the economy is read
      // back from the store. The return also skips the purchase sound.
      if (!tx.Commit()) {
        economy->ReloadFromStore();
        return;
      }
    }
    EffectsManager::instance()->PlayPurchaseSound();
  };
  // NO comes first because settings map to buttons by position: index 0 takes the first button of
  // the double row.
  w->ShowWindow(text, {DialogButtonSettings(engine::Localization::Get("NO"), w->defaultNoColor, [report] { report(false); }),
                       DialogButtonSettings(engine::Localization::Get("YES"), w->defaultYesColor, pay)});
}

void DialogWindow::Simple(const std::string& text, std::function<void(bool)> callback) {
  DialogWindow* w = instance;
  if (!w) {
    Log::Error("The dialog window is not set up");
    return;
  }
  auto report = [callback](bool ok) {
    if (callback) callback(ok);
  };
  w->ShowWindow(text, {DialogButtonSettings(engine::Localization::Get("NO"), w->defaultNoColor, [report] { report(false); }),
                       DialogButtonSettings(engine::Localization::Get("YES"), w->defaultYesColor, [report] { report(true); })});
  PlaySwoosh();
}
