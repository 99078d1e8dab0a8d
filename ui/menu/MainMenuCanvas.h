#pragma once
// The menu scene's screen: the campaign (the level menu), the second-mode
// and map-editor notices, the link buttons, the version texts, the online
// status line, the global chat, the promoted-app panel and the account and
// settings popups. It makes the scene fader when the menu first starts.
// The chat history is static and outlives the menu; `inst` is cleared when
// the menu goes, so callers from other scenes find none.
#include <memory>
#include <string>
#include <vector>

#include "core/input/SwipeAction.h"
#include "core/util/MFormat.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/popups/AccountUI.h"
#include "ui/popups/EnterUsernameWindow.h"
#include "ui/popups/RemoteImageLoader.h"
#include "ui/popups/SimpleWindow.h"

class SwipeInput;

class MainMenuCanvas : public engine::Component {
 public:
  static constexpr size_t MaxChatMessages = 54;
  static constexpr int ChatInputLimit = 150;

  static inline MainMenuCanvas* inst = nullptr;
  bool useSystemLanguage = true;
  engine::Ref<engine::Object> mainMenuRootGO;
  engine::Ref<SwipeInput> swipeInput;
  engine::Ref<AccountUI> accountUI;
  engine::Ref<EnterUsernameWindow> enterUsernameWindow;
  engine::Ref<SimpleWindow> mapEditorMenu;
  engine::Ref<engine::Button> accountButton;
  engine::Ref<engine::Button> settingsButton;
  engine::Ref<engine::Object> videoButton;
  engine::Ref<engine::Object> socialButton0;
  engine::Ref<engine::Object> socialButton1;
  engine::Ref<engine::Object> campaignModeButton;
  engine::Ref<engine::Object> miniModeButton;
  engine::Ref<engine::Object> moreGamesButton;
  engine::Ref<engine::Button> mapEditorButton;
  engine::Ref<engine::Object> miniModeComingSoon;
  engine::Ref<engine::Object> faderTemplate;
  engine::Ref<engine::Text> gameVersionText;
  engine::Ref<engine::Text> gameVersionNameText;
  engine::Ref<engine::Text> gameVersionUpdateDescrText;
  engine::Ref<engine::Text> networkStatusText;
  engine::Ref<engine::InputField> globaChatInputField;
  engine::Ref<engine::Button> sendChatButton;
  engine::Ref<engine::Text> globalChatInputFieldPlaceholder;
  engine::Ref<engine::Text> chatText;
  engine::Ref<engine::RectTransform> chatContentRectT;
  engine::Ref<engine::Button> promoteButton;
  engine::Ref<engine::RectTransform> promoteGroupRectT;
  engine::Ref<engine::RawImage> promoteGameImg;
  engine::Ref<engine::Text> promoteGameText;
  engine::Ref<engine::Text> promoteGameTextDescr;
  float lastLevelsMenuTime = 0;
  float lastMiniModeTime = 0;
  float networkStatusTimer = 0;
  // Link addresses (settings of the scene).
  std::string socialLink0;
  std::string socialLink1;
  std::string storeDeveloperLink;

  static inline std::vector<std::string> chatMessages;

  void Initialize();
  void SetLanguage();
  void ActivateLevelsMenu(bool activate);
  void CampaignButtonClick();
  void MiniModeButtonClick();
  void SocialButton0Click();
  void SocialButton1Click();
  void MoreGamesButtonClick();
  void OnSwipe(const SwipeAction& s);
  void AddChatMessage(const MFormat::ChatLine& msg);
  static void ClearChatMessages();
  void DrawChatMessages();
  void SendChatMessage();
  void ShowPromotion();
  static std::string GetStringByLinesSeparator(const std::string& str, char separator);
  // The history alone: appends, keeping the newest 54 lines.
  static void AppendChatMessage(const MFormat::ChatLine& msg);

  void Update() override;
  void OnDestroy() override;

  static void Describe(engine::Fields<MainMenuCanvas> f);

 private:
  void PressAndOpen(engine::Object* button, const std::string& url);
  engine::Routine WarmUpEffects();
  void Bind(engine::Object* o, void (MainMenuCanvas::*action)());
  std::unique_ptr<engine::Texture> promoTexture_;
  bool wired_ = false;
};
