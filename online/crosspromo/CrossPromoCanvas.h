#pragma once
// Shows a promotion: an interstitial or a video panel, each in a horizontal
// and a vertical layout, with buttons that open the promoted app's store page
// or close the panel. While a video plays every other audio source is muted;
// closing or opening restores them. Panels fade in and out over 0.6 s.
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/audio/AudioSource.h"
#include "online/crosspromo/CrossPromoInterstitialTarget.h"
#include "online/crosspromo/CrossPromoLaunchPackage.h"
#include "online/crosspromo/CrossPromoVideoTarget.h"

class CrossPromoManager;

class CrossPromoCanvas : public engine::Component {
 public:
  static constexpr int SortingOrder = 20000;
  static constexpr float FadeTime = 0.6f;

  engine::Ref<CrossPromoManager> manager;
  CrossPromoLaunchPackage package;
  CrossPromoVideoTarget horizontalVideoTarget, verticalVideoTarget;
  CrossPromoInterstitialTarget horizontalInterstitialTarget, verticalInterstitialTarget;
  std::vector<engine::Ref<engine::AudioSource>> muteExceptions;
  CrossPromoVideoTarget* currentVideoTarget = nullptr;
  CrossPromoInterstitialTarget* currentInterstitialTarget = nullptr;
  // Weak handles: a source destroyed while muted is simply gone.
  std::vector<std::pair<engine::Ref<engine::AudioSource>, float>> mutedAudioSources;

  // Builds the four panels in code when the scene gave none.
  void Awake() override;

  void LaunchNotification(CrossPromoLaunchPackage launchPackage);
  void LaunchVideoNotification();
  void LaunchInterstitialNotification();
  void MuteSounds(const std::vector<engine::Ref<engine::AudioSource>>& exceptions);
  void UnmuteSounds();
  void CloseNotification() { UnmuteSounds(); }
  void FadeNotification(bool active, engine::Object* target);
  static void OpenURI(const std::string& url);

  // (H / W)² of a "WxH" size text, or none.
  static std::optional<float> VideoScaleFactor(const std::string& videoSize);

 private:
  void Build();
  void SetCommon(engine::Image* icon, engine::Text* name, engine::Text* developer);
  std::string StorePage() const;
};
