#pragma once
// The game's one modal message box: a text with one or two buttons, each with
// its own caption, colour and action; pressing a button runs its action and
// closes the box. Also the two ready-made dialogs: a yes-or-no question and a
// purchase with money. The box fades in and out over 0.3 s of real time.
// When the scene gives the box no parts, Init builds them from the template
// "UI/DialogWindow".
#include <functional>
#include <string>
#include <vector>

#include "core/seams/IGameSystem.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "ui/dialog/DialogButtonGroup.h"
#include "ui/dialog/DialogButtonSettings.h"

class DialogWindow : public engine::Component, public IGameSystem {
 public:
  using DialogButtonGroup = ::DialogButtonGroup;

  static inline DialogWindow* instance = nullptr;
  DialogButtonGroup singleButtonGroup;
  DialogButtonGroup doubleButtonGroup;
  engine::Ref<engine::Object> canvasRoot;
  engine::Ref<engine::Object> rectRoot;
  engine::Ref<engine::Text> dialogText;
  engine::Color defaultYesColor{0.30f, 0.69f, 0.31f, 1};
  engine::Color defaultNoColor{0.90f, 0.33f, 0.24f, 1};
  engine::Color defaultNeutralColor{0.26f, 0.55f, 0.89f, 1};
  DialogButtonSettings defaultNotificationButtonSettings;

  static constexpr float FadeDuration = 0.3f;

  void Init() override;
  void OnDestroy() override;

  void ShowDefaultNotification(const std::string& text, const std::string& buttonText, std::function<void()> action);
  void ShowWindow(const std::string& text, const std::vector<DialogButtonSettings>& buttonSettings);
  void HideWindow();

  // Asks, checks and takes the money. The callback of a paid purchase runs
  // inside the settings transaction that takes the money, so the goods it
  // stores land with the payment or not at all.
  static void TryBuyItem(int price, const std::string& itemNameLKey, std::function<void(bool)> onBuyCallback);
  static void Simple(const std::string& text, std::function<void(bool)> callback);

  static void Describe(engine::Fields<DialogWindow> f);

 private:
  void BuildFromTemplate();
  void ExecuteButtonSettings(DialogButton& button, const DialogButtonSettings& settings);
  void ShowRow(bool twoButtons);
  static void PlaySwoosh();
  // Each showing is answered once: a second press during the close fade does nothing.
  void BeginShowing();
  int showing_ = 0;
  bool answered_ = false;
};
