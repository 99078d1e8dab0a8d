/*
 * Shows a cross-promotion as a full-screen panel, with one prepared panel for each pairing of
 * still picture or video with horizontal or vertical layout. Awake builds the panels hidden.
 * LaunchNotification stores the package, picks the matching panel and has it filled, wired and
 * faded in; the buttons fade it out again, and the open button also leads to the store page. A
 * video launch silences the other sounds first and remembers their volumes for the close.
 */
#include "online/crosspromo/CrossPromoCanvas.h"

#include <algorithm>
#include <cstdlib>

#include "core/uifx/UIFader.h"
#include "core/util/Log.h"
#include "engine/Registry.h"
#include "engine/locale/Localization.h"
#include "online/crosspromo/CrossPromoManager.h"
#include "ui/popups/CodeBuiltUI.h"
#include "ui/popups/URIOpener.h"

TUMBLER_COMPONENT(CrossPromoCanvas);

namespace {
const engine::Color kShade{0.05f, 0.06f, 0.09f, 0.94f};
const engine::Color kPanel{0.96f, 0.96f, 0.98f, 1};
const engine::Color kInk{0.17f, 0.18f, 0.22f, 1};
const engine::Color kOpen{0.30f, 0.69f, 0.31f, 1};
const engine::Color kClose{0.90f, 0.33f, 0.24f, 1};

// The common parts of a panel: root, icon, name, developer, open and close.
template <typename Target>
engine::Component* Panel(engine::Component* canvas, const std::string& name, bool vertical, Target& t) {
  // Anchored from corner to corner, so the shade covers the whole canvas; the card sits centred on
  // it.
  engine::Image* root = CodeBuiltUI::Image(canvas, name, {0, 0}, {1, 1}, {0, 0}, {0, 0}, kShade);
  t.notificationRootObject = root->gameObject();
  engine::Image* card = CodeBuiltUI::Image(root, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                           vertical ? engine::Vec2{960, 1700} : engine::Vec2{1000, 1000}, kPanel);
  // Half the card height below its centre: 1700 / 2 = 850 and 1000 / 2 = 500. The offsets below
  // count up from that edge, which puts the vertical card's icon at -850 + 250 = -600.
  const float bottom = vertical ? -850 : -500;
  t.appIconImage = CodeBuiltUI::Image(card, "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {-330, bottom + 250}, {170, 170},
                                      engine::Color::white());
  t.appNameText = CodeBuiltUI::Text(card, "Name", {0.5f, 0.5f}, {0.5f, 0.5f}, {90, bottom + 285}, {600, 80}, 56, kInk, "");
  t.developerNameText =
      CodeBuiltUI::Text(card, "Developer", {0.5f, 0.5f}, {0.5f, 0.5f}, {90, bottom + 210}, {600, 60}, 38, kInk, "");
  t.openButton = CodeBuiltUI::Button(card, "Open", {0.5f, 0.5f}, {180, bottom + 90}, {420, 100}, kOpen,
                                     engine::Localization::Get("PLAY"));
  t.closeButton = CodeBuiltUI::Button(card, "Close", {0.5f, 0.5f}, {-250, bottom + 90}, {260, 100}, kClose,
                                      engine::Localization::Get("CLOSE"));
  // Starts hidden; the fade-in activates the root.
  root->gameObject()->SetActive(false);
  // Returns the card and not the root, so the caller's picture or video lands inside the card.
  return card;
}
}  // namespace

void CrossPromoCanvas::Awake() {
  // This one target stands for all four: if it is already set, nothing is built and the existing
  // targets are used.
  if (!horizontalInterstitialTarget.notificationRootObject) Build();
}

void CrossPromoCanvas::Build() {
  engine::Canvas* canvas = CodeBuiltUI::Canvas("CrossPromoPanels", SortingOrder, transform());
  // Each pass makes two panels, a picture and a video, in the same orientation.
  for (bool vertical : {false, true}) {
    CrossPromoInterstitialTarget& it = vertical ? verticalInterstitialTarget : horizontalInterstitialTarget;
    engine::Component* card = Panel(canvas, vertical ? "VerticalInterstitial" : "HorizontalInterstitial", vertical, it);
    it.interstitialImage = CodeBuiltUI::Image(card, "Interstitial", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, vertical ? 200.0f : 170.0f},
                                              vertical ? engine::Vec2{900, 1200} : engine::Vec2{940, 560},
                                              engine::Color::white());
    // Promotion pictures come in different shapes; this fits them into the frame without
    // stretching.
    it.interstitialImage->preserveAspect = true;
    CrossPromoVideoTarget& vt = vertical ? verticalVideoTarget : horizontalVideoTarget;
    card = Panel(canvas, vertical ? "VerticalVideo" : "HorizontalVideo", vertical, vt);
    engine::Image* poster = CodeBuiltUI::Image(card, "Video", {0.5f, 0.5f}, {0.5f, 0.5f},
                                               {0, vertical ? 200.0f : 170.0f},
                                               vertical ? engine::Vec2{900, 1200} : engine::Vec2{940, 560},
                                               engine::Color{0.12f, 0.12f, 0.14f, 1});
    // Kept so that LaunchVideoNotification can rescale the video area without touching the rest of
    // the card.
    vt.videoRenderer = poster->rectTransform();
    vt.videoPlayer = poster->gameObject()->AddComponent<PosterVideoPlayer>();
    CodeBuiltUI::Text(poster, "Poster", {0, 0}, {1, 1}, {0, 0}, {0, 0}, 90, engine::Color::white(), ">");
  }
}

std::string CrossPromoCanvas::StorePage() const {
  return std::string(CrossPromoManager::marketURLBase) + package.app.targetAppBundleID;
}

void CrossPromoCanvas::LaunchNotification(CrossPromoLaunchPackage launchPackage) {
  package = std::move(launchPackage);
  // The package is stored before this point because the launch methods read their texts, sprites
  // and attributes from it.
  const bool vertical = package.app.crossPromoOrientation == CrossPromoOrientation::vertical;
  if (package.app.crossPromoType == CrossPromoType::interstitial) {
    currentInterstitialTarget = vertical ? &verticalInterstitialTarget : &horizontalInterstitialTarget;
    LaunchInterstitialNotification();
  } else if (package.app.crossPromoType == CrossPromoType::video) {
    currentVideoTarget = vertical ? &verticalVideoTarget : &horizontalVideoTarget;
    LaunchVideoNotification();
  }
}

void CrossPromoCanvas::SetCommon(engine::Image* icon, engine::Text* name, engine::Text* developer) {
  if (icon) icon->sprite = package.appIcon.sprite.get();
  if (name) name->text = package.app.name;
  if (developer) developer->text = package.app.developer;
}

void CrossPromoCanvas::LaunchInterstitialNotification() {
  CrossPromoInterstitialTarget* t = currentInterstitialTarget;
  if (!t) return;
  engine::Ref<engine::Object> root = t->notificationRootObject;
  FadeNotification(true, root.get());
  SetCommon(t->appIconImage.get(), t->appNameText.get(), t->developerNameText.get());
  // Copied into the listener, because a later launch can replace package before the click comes.
  const std::string page = StorePage();
  // The listeners outlive this call, so they hold Refs and test them on each click instead of
  // capturing this.
  engine::Ref<CrossPromoCanvas> self(this);
  if (auto* b = t->openButton.get()) {
    // The panel is reused; without this, a second launch would leave the first promotion's
    // listener in place and one click would open both pages.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([self, root, page] {
      if (auto* s = self.get()) s->FadeNotification(false, root.get());
      // Outside the test of self, so the page opens even if the canvas is gone.
      OpenURI(page);
    });
  }
  if (auto* b = t->closeButton.get()) {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([self, root] {
      if (auto* s = self.get()) s->FadeNotification(false, root.get());
    });
  }
  if (auto* img = t->interstitialImage.get()) img->sprite = package.interstitialSprite.sprite.get();
}

std::optional<float> CrossPromoCanvas::VideoScaleFactor(const std::string& videoSize) {
  const size_t x = videoSize.find('x');
  if (x == std::string::npos) return std::nullopt;
  char* end = nullptr;
  const std::string ws = videoSize.substr(0, x), hs = videoSize.substr(x + 1);
  const long w = std::strtol(ws.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so anything left at end, as in "1920px",
  // refuses the text.
  if (ws.empty() || *end || w <= 0) return std::nullopt;
  const long h = std::strtol(hs.c_str(), &end, 10);
  if (hs.empty() || *end || h <= 0) return std::nullopt;
  const float f = static_cast<float>(h) / static_cast<float>(w);
  return f * f;
}

void CrossPromoCanvas::LaunchVideoNotification() {
  CrossPromoVideoTarget* t = currentVideoTarget;
  if (!t) return;
  // Sources in muteExceptions keep their volume while the video panel is up.
  MuteSounds(muteExceptions);
  engine::Ref<engine::Object> root = t->notificationRootObject;
  FadeNotification(true, root.get());
  SetCommon(t->appIconImage.get(), t->appNameText.get(), t->developerNameText.get());
  const std::string page = StorePage();
  engine::Ref<CrossPromoCanvas> self(this);
  // Held apart from the canvas Ref, so the click can stop the player even if the canvas has gone.
  engine::Ref<PosterVideoPlayer> player = t->videoPlayer;
  // Both buttons also give the muted sounds back.
  if (auto* b = t->openButton.get()) {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([self, root, player, page] {
      if (auto* s = self.get()) {
        s->FadeNotification(false, root.get());
        s->CloseNotification();
      }
      if (auto* p = player.get()) p->Stop();
      OpenURI(page);
    });
  }
  if (auto* b = t->closeButton.get()) {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([self, root, player] {
      if (auto* s = self.get()) {
        s->FadeNotification(false, root.get());
        s->CloseNotification();
      }
      if (auto* p = player.get()) p->Stop();
    });
  }
  if (auto* p = t->videoPlayer.get()) {
    const CrossPromoAttribute* video = package.app.GetAttribute("video");
    p->url = CrossPromoManager::StorageAddress(video ? video->value : "");
    p->Play();
  }
  const CrossPromoAttribute* orientation = package.app.GetAttribute("videoOrientation");
  const CrossPromoAttribute* size = package.app.GetAttribute("videoSize");
  engine::RectTransform* renderer = t->videoRenderer.get();
  // The panel is already showing and playing by now; missing size data only means that the video
  // area keeps its scale.
  if (!orientation || !size || !renderer) return;
  const std::optional<float> f = VideoScaleFactor(size->value);
  if (!f) return;
  engine::Vec3 scale = renderer->transform()->localScale();
  // Only a clip whose orientation differs from the card's is rescaled. A horizontal 1920x1080 clip
  // on a vertical card has its y scale multiplied by about 0.316.
  if (package.app.crossPromoOrientation == CrossPromoOrientation::vertical && orientation->value == "horizontal") {
    scale.y *= *f;
  } else if (package.app.crossPromoOrientation == CrossPromoOrientation::horizontal && orientation->value == "vertical") {
    scale.x *= *f;
  } else {
    return;
  }
  renderer->transform()->set_localScale(scale);
}

void CrossPromoCanvas::MuteSounds(const std::vector<engine::Ref<engine::AudioSource>>& exceptions) {
  // Restores first, so the volumes recorded below are the real ones. A second mute in a row would
  // otherwise record zeros and the sounds would stay silent after the close.
  UnmuteSounds();
  for (engine::AudioSource* source : engine::Object::FindObjectsOfType<engine::AudioSource>(true)) {
    const bool excepted = std::any_of(exceptions.begin(), exceptions.end(),
                                      [source](const engine::Ref<engine::AudioSource>& e) { return e.get() == source; });
    if (excepted) continue;
    // The volume must be recorded before the next line overwrites it.
    mutedAudioSources.emplace_back(engine::Ref<engine::AudioSource>(source), source->volume);
    source->volume = 0;
  }
}

void CrossPromoCanvas::UnmuteSounds() {
  for (auto& [source, volume] : mutedAudioSources)
    if (auto* s = source.get()) s->volume = volume;
  // Emptied so that a repeated call does not overwrite volumes changed since.
  mutedAudioSources.clear();
}

void CrossPromoCanvas::FadeNotification(bool active, engine::Object* target) {
  if (!target) return;
  FadeSettings s;
  s.fadeGroupRoot = target;
  s.fadeTime = FadeTime;
  // Fading in runs from 0 to 1 and fading out from 1 to 0; activateRoot tells the fader which of
  // the two it is.
  s.startAlpha = active ? 0 : 1;
  s.endAlpha = active ? 1 : 0;
  s.activateRoot = active;
  UIFader::instance()->Fade(s);
}

void CrossPromoCanvas::OpenURI(const std::string& url) { URIOpener::OpenURI(url); }
