#pragma once
// The account popup of the main menu: the online user name, the account
// number and the role. Names from the server are shown literally; only the
// role colour is rich text, taken from our role table.
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class AccountUI : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> window;
  engine::Ref<engine::Image> background;
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Text> logedInAsText;
  engine::Ref<engine::Text> usernameText;
  bool isShown = false;

  void Init();
  void RefreshLogedInAsText();
  void Show(bool show);

  static std::string LogedInAsLine();
  static std::string StatusLines();

  static void Describe(engine::Fields<AccountUI> f);

 private:
  bool wired_ = false;
};
