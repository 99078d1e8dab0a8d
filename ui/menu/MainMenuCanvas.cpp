/*
 * Runs the menu screen. Initialize publishes the canvas as inst, sets up the fader and texts, and
 * hooks the buttons and swipe input to methods here; it can run again, as the wired_ flag keeps
 * those listeners single. Clicks give a press effect and sound, then open the level menu, a notice
 * or a link. Chat lines go into a static history and are redrawn from it, sending goes through
 * IOnlineClient, and Update refreshes the status line and sways the promotion panel.
 */
#include "ui/menu/MainMenuCanvas.h"

#include <cmath>

#include "core/app/App.h"
#include "core/effects/EffectsManager.h"
#include "core/effects/ParticleBase.h"
#include "core/input/SwipeInput.h"
#include "core/routines/MCFuncExt.h"
#include "core/uifx/UIAlpha.h"
#include "core/uifx/UIUtils.h"
#include "core/util/Log.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/locale/Localization.h"
#include "levels/game/GameData.h"
#include "levels/game/MGame.h"
#include "ui/dialog/DialogWindow.h"
#include "ui/menu/LevelButton.h"
#include "ui/menu/MenuLevelsCanvas.h"
#include "ui/menu/SettingsUI.h"
#include "ui/popups/SceneTransition.h"
#include "ui/popups/URIOpener.h"
#include "ui/seams/IOnlineClient.h"

#ifndef TUMBLER_VERSION
// Used when the build defines no version; the string also selects the VER_NAME_ and VER_DESCR_
// texts.
#define TUMBLER_VERSION "0.0.0"
#endif

TUMBLER_COMPONENT(MainMenuCanvas);

void MainMenuCanvas::Describe(engine::Fields<MainMenuCanvas> f) {
  f("useSystemLanguage", &MainMenuCanvas::useSystemLanguage)("mainMenuRootGO", &MainMenuCanvas::mainMenuRootGO)(
      "swipeInput", &MainMenuCanvas::swipeInput)("accountUI", &MainMenuCanvas::accountUI)(
      "enterUsernameWindow", &MainMenuCanvas::enterUsernameWindow)("mapEditorMenu", &MainMenuCanvas::mapEditorMenu)(
      "accountButton", &MainMenuCanvas::accountButton)("settingsButton", &MainMenuCanvas::settingsButton)(
      "videoButton", &MainMenuCanvas::videoButton)("socialButton0", &MainMenuCanvas::socialButton0)(
      "socialButton1", &MainMenuCanvas::socialButton1)("campaignModeButton", &MainMenuCanvas::campaignModeButton)(
      "miniModeButton", &MainMenuCanvas::miniModeButton)("moreGamesButton", &MainMenuCanvas::moreGamesButton)(
      "mapEditorButton", &MainMenuCanvas::mapEditorButton)("miniModeComingSoon", &MainMenuCanvas::miniModeComingSoon)(
      "faderTemplate", &MainMenuCanvas::faderTemplate)("gameVersionText", &MainMenuCanvas::gameVersionText)(
      "gameVersionNameText", &MainMenuCanvas::gameVersionNameText)(
      "gameVersionUpdateDescrText", &MainMenuCanvas::gameVersionUpdateDescrText)(
      "networkStatusText", &MainMenuCanvas::networkStatusText)("globaChatInputField",
                                                               &MainMenuCanvas::globaChatInputField)(
      "sendChatButton", &MainMenuCanvas::sendChatButton)("globalChatInputFieldPlaceholder",
                                                         &MainMenuCanvas::globalChatInputFieldPlaceholder)(
      "chatText", &MainMenuCanvas::chatText)("chatContentRectT", &MainMenuCanvas::chatContentRectT)(
      "promoteButton", &MainMenuCanvas::promoteButton)("promoteGroupRectT", &MainMenuCanvas::promoteGroupRectT)(
      "promoteGameImg", &MainMenuCanvas::promoteGameImg)("promoteGameText", &MainMenuCanvas::promoteGameText)(
      "promoteGameTextDescr", &MainMenuCanvas::promoteGameTextDescr)("socialLink0", &MainMenuCanvas::socialLink0)(
      "socialLink1", &MainMenuCanvas::socialLink1)("storeDeveloperLink", &MainMenuCanvas::storeDeveloperLink);
}

void MainMenuCanvas::OnDestroy() {
  // A newer canvas may already have taken inst, and then it must be left alone.
  if (inst == this) inst = nullptr;
}

void MainMenuCanvas::SetLanguage() {
  if (!App::isEditor) engine::Localization::UseSystemLanguage();
}

// Null objects and ones without a Button are skipped. The listener keeps a Ref and a member
// pointer, so a click after the canvas is gone calls nothing.
void MainMenuCanvas::Bind(engine::Object* o, void (MainMenuCanvas::*action)()) {
  auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
  if (!b) return;
  engine::Ref<MainMenuCanvas> self(this);
  b->onClick.AddListener([self, action] {
    if (auto* m = self.get()) (m->*action)();
  });
}

// Summons one blood and one dust particle a frame for 20 frames, 40 in all, at y = -1000. The
// manager is looked up anew in each frame, so one that appears late still gets the rest.
engine::Routine MainMenuCanvas::WarmUpEffects() {
  for (int i = 0; i < 20; ++i) {
    if (auto* fx = EffectsManager::instance()) {
      const engine::Vec3 at{0, -1000, 0};
      fx->SummonParticle<BloodParticle>(at, engine::Quat::identity(), nullptr, false);
      fx->SummonParticle<DustParticle>(at, engine::Quat::identity(), nullptr, false);
    }
    co_await engine::NextFrame();
  }
}

void MainMenuCanvas::Initialize() {
  // 1.
  inst = this;
  SetLanguage();
  // 2. The fader is made once and kept across loads.
  if (SceneTransition* fader = SceneTransition::instance()) {
    fader->Activate(false);
  } else if (faderTemplate) {
    engine::Object* copy = engine::Object::Instantiate(faderTemplate.get());
    auto* made = copy ? copy->GetComponentInChildren<SceneTransition>(true) : nullptr;
    if (made) {
      made->Initialize();
      engine::Object::DontDestroyOnLoad(copy);
    } else {
      Log::Error("MainMenuCanvas: the fader template has no SceneTransition");
    }
  } else {
    Log::Error("MainMenuCanvas: no fader template");
  }
  // 3.
  GameData::SetDefaultStoredValues();
  // 4.
  StartCoroutine(WarmUpEffects());
  // 5.
  const std::string version = TUMBLER_VERSION;
  if (auto* t = gameVersionText.get()) t->text = version;
  std::string keys;
  for (const std::string& k : engine::Localization::Keys()) keys += (keys.empty() ? "" : "\n") + k;
  Log::Info("Localization " + keys);
  // 6.
  const std::string nameKey = "VER_NAME_" + version, descrKey = "VER_DESCR_" + version;
  // For version 0.0.0 the key is VER_NAME_0.0.0; a missing key empties the text instead of leaving
  // the old one.
  if (auto* t = gameVersionNameText.get())
    t->text = engine::Localization::HasKey(nameKey) ? engine::Localization::Get(nameKey) : std::string();
  if (auto* t = gameVersionUpdateDescrText.get())
    t->text = engine::Localization::HasKey(descrKey)
                  ? GetStringByLinesSeparator(engine::Localization::Get(descrKey), '|')
                  : std::string();
  // 7.
  if (auto* b = promoteButton.get()) {
    // This button lies outside the wired_ guard, so its listeners are cleared first; without that
    // a second Initialize would make one click open the link twice. Listeners added elsewhere are
    // dropped as well.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([] {
      if (MGame* g = MGame::inst) URIOpener::OpenURI(g->remoteConfig.promo_app_url);
    });
  }
  // 8.
  if (!wired_) {
    wired_ = true;
    engine::Ref<MainMenuCanvas> self(this);
    if (auto* b = sendChatButton.get()) b->onClick.AddListener([self] {
        if (auto* m = self.get()) m->SendChatMessage();
      });
    Bind(campaignModeButton.get(), &MainMenuCanvas::CampaignButtonClick);
    Bind(miniModeButton.get(), &MainMenuCanvas::MiniModeButtonClick);
    Bind(socialButton0.get(), &MainMenuCanvas::SocialButton0Click);
    Bind(socialButton1.get(), &MainMenuCanvas::SocialButton1Click);
    Bind(moreGamesButton.get(), &MainMenuCanvas::MoreGamesButtonClick);
    if (auto* s = swipeInput.get()) s->onSwipe = [self](const SwipeAction& a) {
        if (auto* m = self.get()) m->OnSwipe(a);
      };
    // 9.
    if (auto* b = accountButton.get()) b->onClick.AddListener([self] {
        if (auto* m = self.get())
          if (m->accountUI) m->accountUI->Show(true);
      });
    if (auto* b = settingsButton.get()) b->onClick.AddListener([] {
        if (SettingsUI* s = SettingsUI::instance) s->Show(true);
      });
    if (auto* b = mapEditorButton.get()) b->onClick.AddListener([self] {
        MainMenuCanvas* m = self.get();
        // The map editor opens only when App::isEditor is set and its menu is present; otherwise a
        // coming-soon notice is shown if there is a dialog.
        if (App::isEditor && m && m->mapEditorMenu) {
          m->mapEditorMenu->Show(true);
        } else if (DialogWindow* d = DialogWindow::instance) {
          d->ShowDefaultNotification(engine::Localization::Get("ui.coming_soon"), engine::Localization::Get("OK"),
                                     nullptr);
        }
      });
  }
  if (auto* t = globalChatInputFieldPlaceholder.get()) t->text = engine::Localization::Get("global_chat");
  if (auto* in = globaChatInputField.get()) in->characterLimit = ChatInputLimit;
  if (auto* a = accountUI.get()) a->Init();
  // 10.
  DrawChatMessages();
}

void MainMenuCanvas::ActivateLevelsMenu(bool activate) {
  const float now = engine::Time::realtimeSinceStartup();
  // Opening and closing share one 0.3 s gate in real time. After a call at 10.0, one at 10.2 is
  // dropped without moving the stamp, and one at 10.4 passes.
  if (!(now - lastLevelsMenuTime > 0.3f)) return;
  lastLevelsMenuTime = now;
  if (MenuLevelsCanvas* m = MenuLevelsCanvas::instance) m->Activate(activate);
}

void MainMenuCanvas::CampaignButtonClick() {
  if (campaignModeButton) LevelButton::Pulse(campaignModeButton->transform());
  EffectsManager::PlayClickSound();
  ActivateLevelsMenu(true);
}

void MainMenuCanvas::MiniModeButtonClick() {
  const float now = engine::Time::realtimeSinceStartup();
  // Zero means not pressed yet, so the first press passes. After one at 10.0, a press at 12 is
  // ignored and leaves the stamp, and one at 13.5 is taken.
  if (lastMiniModeTime > 0 && !(now - lastMiniModeTime > 3)) return;
  auto* u = UIUtils::instance();
  engine::Transform* t = miniModeButton ? miniModeButton->transform() : nullptr;
  if (u && t && u->StartAnimation(t, 0.06f, UIUtils::ButtonClickTweenConfig(t->localScale()))) {
    EffectsManager::PlayClickSound();
    UIAlpha::Lerp(miniModeComingSoon.get(), true, 0.1f, true);
    // The badge fades in over 0.1 s and its fade-out starts after a wait of 2; it may be destroyed
    // meanwhile, hence the Ref.
    engine::Ref<engine::Object> badge(miniModeComingSoon.get());
    MCFuncExt::Wait(
        this,
        [badge] {
          if (badge) UIAlpha::Lerp(badge.get(), false, 0.5f, true);
        },
        2.0f);
  }
  // Stamped even when the animation was refused, so that press starts the three-second wait too.
  lastMiniModeTime = now;
}

void MainMenuCanvas::PressAndOpen(engine::Object* button, const std::string& url) {
  if (button) LevelButton::Pulse(button->transform());
  EffectsManager::PlayClickSound();
  // The url is copied into the closure, as the string behind the reference may be gone half a
  // second later. The delay leaves the press animation time to play.
  MCFuncExt::WaitRealtime(this, [url] { URIOpener::OpenURI(url); }, 0.5f);
}

void MainMenuCanvas::SocialButton0Click() { PressAndOpen(socialButton0.get(), socialLink0); }
void MainMenuCanvas::SocialButton1Click() { PressAndOpen(socialButton1.get(), socialLink1); }
void MainMenuCanvas::MoreGamesButtonClick() { PressAndOpen(moreGamesButton.get(), storeDeveloperLink); }

void MainMenuCanvas::OnSwipe(const SwipeAction& s) {
  MenuLevelsCanvas* m = MenuLevelsCanvas::instance;
  if (!m) return;
  if (s.direction == SwipeDirection::Left) m->ScrollLevelsGroup(+1);
  else if (s.direction == SwipeDirection::Right) m->ScrollLevelsGroup(-1);
}

// With 55 lines, end minus 54 is the second line, so just the oldest is erased. Nothing is drawn,
// and being static, it works with no canvas.
void MainMenuCanvas::AppendChatMessage(const MFormat::ChatLine& msg) {
  chatMessages.push_back(MFormat::ChatMessage(msg));
  if (chatMessages.size() > MaxChatMessages)
    chatMessages.erase(chatMessages.begin(), chatMessages.end() - static_cast<std::ptrdiff_t>(MaxChatMessages));
}

void MainMenuCanvas::AddChatMessage(const MFormat::ChatLine& msg) {
  AppendChatMessage(msg);
  DrawChatMessages();
}

// Empties the history alone; the text on screen stays until the next DrawChatMessages.
void MainMenuCanvas::ClearChatMessages() { chatMessages.clear(); }

void MainMenuCanvas::DrawChatMessages() {
  std::string joined;
  for (size_t i = 0; i < chatMessages.size(); ++i) {
    if (i) joined += '\n';
    joined += chatMessages[i];
  }
  engine::Text* t = chatText.get();
  if (!t) return;
  t->text = joined;
  // Must follow the text assignment, as the preferred height depends on it. 50 units are added to
  // the height, and the width is kept.
  if (auto* rt = chatContentRectT.get()) rt->set_sizeDelta({rt->sizeDelta().x, t->preferredHeight() + 50});
}

void MainMenuCanvas::SendChatMessage() {
  engine::InputField* in = globaChatInputField.get();
  IOnlineClient* client = IOnlineClient::current();
  // Nothing is sent, and the typed text stays, unless there is text, a connected client and a
  // non-empty user name.
  if (!in || in->text().empty() || !client || !client->IsConnected()) return;
  const auto name = client->Username();
  if (!name || name->empty()) return;
  client->SendChatMessage(*name, in->text());
  in->SetTextWithoutNotify("");
  EffectsManager::Play2DSound_SlightRandom("ui_pop_1", 1, 1);
  if (engine::Button* b = sendChatButton.get()) {
    // Blocks the button for 3 s of real time; the Ref covers its destruction in the meantime.
    b->interactable = false;
    engine::Ref<engine::Button> ref(b);
    MCFuncExt::WaitRealtime(
        this,
        [ref] {
          if (auto* bb = ref.get()) bb->interactable = true;
        },
        3.0f);
  }
}

void MainMenuCanvas::ShowPromotion() {
  MGame* game = MGame::inst;
  engine::Object* panel = promoteGroupRectT ? promoteGroupRectT->gameObject() : nullptr;
  if (!game || !game->remoteConfig.promo) {
    if (panel) panel->SetActive(false);
    return;
  }
  const GameRemoteConfig& cfg = game->remoteConfig;
  if (panel) panel->SetActive(true);
  if (auto* t = promoteGameText.get()) t->text = cfg.promo_text;
  if (auto* t = promoteGameTextDescr.get()) t->text = cfg.promo_text_descr;
  Log::Info("DownloadImage 1");
  engine::Ref<MainMenuCanvas> self(this);
  StartCoroutine(RemoteImageLoader::Download(cfg.promo_icon, [self](RemoteImageLoader::Result& r) {
    Log::Info("DownloadImage 2 " + (r.texture ? std::string("Success") : "Failed: " + r.error) + " " +
              std::to_string(r.bytes));
    MainMenuCanvas* m = self.get();
    // After a failed download the promotion texts stay up and the picture is left as it was.
    if (!m || !r.texture) return;
    // The image gets a plain pointer, so the canvas keeps the texture alive in promoTexture_. A
    // repeated download frees the previous texture here, and the next line points the image at the
    // new one.
    m->promoTexture_ = std::move(r.texture);
    if (auto* img = m->promoteGameImg.get()) img->texture = m->promoTexture_.get();
    Log::Info("DownloadImage 3");
  }));
}

std::string MainMenuCanvas::GetStringByLinesSeparator(const std::string& str, char separator) {
  std::string out = str;
  // Replaced one for one, so the length stays the same: with '|', "New|Fixed" becomes two lines.
  for (char& c : out)
    if (c == separator) c = '\n';
  return out;
}

void MainMenuCanvas::Update() {
  const float now = engine::Time::realtimeSinceStartup();
  // Polls about five times a second of real time rather than in each frame; no client gives an
  // empty text.
  if (now > networkStatusTimer) {
    networkStatusTimer = now + 0.2f;
    IOnlineClient* client = IOnlineClient::current();
    if (auto* t = networkStatusText.get()) t->text = client ? client->StatusText() : std::string();
  }
  if (auto* rt = promoteGroupRectT.get()) {
    // The scale swings between 0.985 and 1.015, one full swing in about 3.14 s of Time::time, and
    // overwrites a scale set elsewhere.
    const float s = 1 + 0.015f * std::sin(2 * engine::Time::time());
    rt->transform()->set_localScale({s, s, s});
  }
}
