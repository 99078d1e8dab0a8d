/*
 * Fills and opens the account popup from whatever IOnlineClient is current. Init wires the close
 * button and writes the logged-in line; Show toggles the window and builds the status lines at
 * each opening. Both texts are made by static functions that also work without a client, giving an
 * empty name, account number 0 and the role None.
 */
#include "ui/popups/AccountUI.h"

#include "core/effects/EffectsManager.h"
#include "core/util/MExt.h"
#include "core/util/MFormat.h"
#include "engine/Registry.h"
#include "engine/locale/Localization.h"
#include "ui/popups/SimpleWindow.h"
#include "ui/seams/IOnlineClient.h"

TUMBLER_COMPONENT(AccountUI);

void AccountUI::Describe(engine::Fields<AccountUI> f) {
  f("window", &AccountUI::window)("background", &AccountUI::background)("closeButton", &AccountUI::closeButton)(
      "logedInAsText", &AccountUI::logedInAsText)("usernameText", &AccountUI::usernameText)("isShown",
                                                                                             &AccountUI::isShown);
}

namespace {
// The name is escaped because it is placed inside rich text: tags typed into a name would
// otherwise be taken as formatting.
std::string ShownName() {
  IOnlineClient* c = IOnlineClient::current();
  auto name = c ? c->Username() : std::nullopt;
  return name ? MFormat::EscapeRichText(*name) : std::string();
}
}  // namespace

void AccountUI::Init() {
  // wired_ is set only once a close button exists, so Init can be called again: it adds the
  // listener at most once and refreshes the text each time.
  if (!wired_ && closeButton) {
    wired_ = true;
    engine::Ref<AccountUI> self(this);
    closeButton->onClick.AddListener([self] {
      if (auto* a = self.get()) a->Show(false);
    });
  }
  RefreshLogedInAsText();
}

std::string AccountUI::LogedInAsLine() {
  // The caption is white at alpha 0x80, about half opaque; the name follows on its own line
  // outside the colour tag.
  return "<color=#FFFFFF80>" + engine::Localization::Get("ui.loged_in_as") + "</color>\n" + ShownName();
}

std::string AccountUI::StatusLines() {
  IOnlineClient* c = IOnlineClient::current();
  const UserRole role = c ? c->Role() : UserRole::None;
  auto colour = MFormat::roleColors.find(role);
  // A role missing from the colour table is written in white.
  const engine::Color roleColor = colour != MFormat::roleColors.end() ? colour->second : engine::Color::white();
  return engine::Localization::Format("ui.username_status", ShownName()) + "\n" +
         engine::Localization::Format("ui.account_id_status", MFormat::AccountID(c ? c->AccountID() : 0)) + "\n" +
         engine::Localization::Get("ui.role") + " " + MExt::Color(MFormat::UserRoleStr(role), roleColor);
}

void AccountUI::RefreshLogedInAsText() {
  if (auto* t = logedInAsText.get()) t->text = LogedInAsLine();
}

void AccountUI::Show(bool show) {
  // Asking for the state already in force does nothing, so a repeated Show(true) neither replays
  // the sound nor rebuilds the status text.
  if (show == isShown) return;
  isShown = show;
  SimpleWindow::ApplyShown(window.get(), background.get(), show);
  if (!show) return;
  EffectsManager::Play2DSound_SlightRandom("swoosh", 0.7f, 1);
  SimpleWindow::PopIn(window ? window->transform() : nullptr);
  if (auto* t = usernameText.get()) t->text = StatusLines();
}
