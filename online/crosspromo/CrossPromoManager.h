#pragma once
// Cross-promotion: downloads the promotion index, finds this app's entry,
// downloads its promotion, keeps local copies of both in the data folder and,
// on one completed run out of showRate + 1, downloads the pictures and hands
// the canvas a panel to show. A download is checked before it replaces its
// local copy; addresses must be http(s) (file when the storage itself is a
// file address), asset paths relative without "..", and the promoted app's
// id plain before it joins the store page address.
#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "online/crosspromo/CrossPromoApp.h"
#include "online/crosspromo/CrossPromoFtpManager.h"
#include "online/crosspromo/PromoImage.h"

class CrossPromoCanvas;

class CrossPromoManager : public engine::Component {
 public:
  static constexpr const char* ftpCrossPromoBase = "cross-promo-manager.xml";
  static constexpr const char* localCrossPromoManagerURL = "cross-promo-manager.xml";
  static constexpr const char* localCrossPromoAppURL = "cross-promo-app.xml";
  static constexpr const char* marketURLBase = "market://details?id=";
  static constexpr double DownloadTimeoutSeconds = 10;

  static inline int showRateLeft = 0;
  static inline std::optional<CrossPromoApp> currentCrossPromoApp;
  static inline std::optional<CrossPromoFtpManager> currentCrossPromoFtpManager;
  static inline std::optional<FtpAppLink> currentAppFtpLink;

  engine::Ref<CrossPromoCanvas> crossPromoCanvas;
  engine::RoutineHandle xmlReplicationCoroutine;
  engine::RoutineHandle appIconLoadCoroutine;
  PromoImage targetAppIconSprite;
  PromoImage targetAppInterstitialSprite;
  bool automaticStart = true;

  // The storage location's base address (a setting), ending in "/".
  static std::string ftpStorageURL();
  // base + a path under it.
  static std::string StorageAddress(const std::string& path);
  static std::string dataPath();

  void RunCrossPromo();
  bool LoadCrossPromoPackage();
  void LoadCrossPromoAppPackage();
  void LaunchNotification();
  // Development runs only: writes a sample promotion as "sample.xml".
  void SaveXML();

  static bool IsAllowedAddress(const std::string& url);
  static bool IsSafeAssetPath(const std::string& path);
  static bool IsValidBundleId(const std::string& id);

  static void Describe(engine::Fields<CrossPromoManager> f);

 private:
  engine::Routine ReplicateXml();
  engine::Routine LoadAppIcon();
  // Why the promotion cannot be shown, or empty.
  static std::string Unsafe(const CrossPromoApp& app);
};
