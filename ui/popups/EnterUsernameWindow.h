#pragma once
// The popup in which the player picks the online user name: typed characters
// outside the allowed set are dropped, the name is checked here and then sent;
// the server's refusal comes back through HandleResult.
#include <string>

#include "engine/Math.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/popups/SimpleWindow.h"

class EnterUsernameWindow : public SimpleWindow {
 public:
  static constexpr int MinLength = 4;
  static constexpr int MaxLength = 30;

  engine::Ref<engine::InputField> usernameInput;
  engine::Ref<engine::Button> applyButton;
  engine::Ref<engine::Text> usernameSuccessText;
  engine::Color successColor{0.30f, 0.69f, 0.31f, 1};
  engine::Color failedColor{0.90f, 0.33f, 0.24f, 1};

  void Awake() override;
  void OnShow(bool show) override;
  void UsernameInput_OnSubmit(const std::string& text);
  // The server's answer code to a name (2: already taken; others unknown).
  static constexpr int UsernameAlreadyTaken = 2;
  void HandleResult(int result, const std::string& username);
  void UsernameNotification(const std::string& text, engine::Color color);

  // The localisation key of a local refusal, or empty when the name may be sent.
  static std::string CheckName(const std::string& text);

  static void Describe(engine::Fields<EnterUsernameWindow> f);

 private:
  void Refuse(const std::string& text);
};
