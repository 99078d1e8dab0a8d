/*
 * Runs the promotion as two chained coroutines: ReplicateXml fetches the index and then this app's
 * promotion, and LoadAppIcon fetches the pictures and ends in LaunchNotification. Both XML files
 * are parsed, written to the data folder and read back from there, so later steps work from the
 * kept copy. The parsed state and the countdown are static and cleared on a world reset, while the
 * pictures and coroutine handles belong to the component. A failed step ends the run without a
 * retry.
 */
#include "online/crosspromo/CrossPromoManager.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "core/app/App.h"
#include "core/app/LocalServicesSettings.h"
#include "core/util/Log.h"
#include "core/util/VUtils.h"
#include "core/web/WebRequest.h"
#include "engine/Files.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "online/crosspromo/CrossPromoCanvas.h"
#include "online/crosspromo/CrossPromoXml.h"

TUMBLER_COMPONENT(CrossPromoManager);

namespace {
// The bool exists only so that the lambda runs during static initialisation and registers the
// hook. Statics outlive the world, so without it a countdown or promotion would carry over a
// reset.
const bool kResetHook = [] {
  engine::World::OnReset([] {
    CrossPromoManager::showRateLeft = 0;
    CrossPromoManager::currentCrossPromoApp.reset();
    CrossPromoManager::currentCrossPromoFtpManager.reset();
    CrossPromoManager::currentAppFtpLink.reset();
  });
  return true;
}();

std::string LowerPrefix(const std::string& s, size_t n) {
  std::string p = s.substr(0, n);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes above 127 would be where char is signed.
  std::transform(p.begin(), p.end(), p.begin(), [](unsigned char c) { return std::tolower(c); });
  return p;
}

bool IsFileAddress(const std::string& url) { return LowerPrefix(url, 7) == "file://"; }

// Waits for a download without owning it in the wait's predicate.
struct Download {
  std::shared_ptr<WebRequest> request;
  std::function<bool()> done;
  explicit Download(const std::string& url, size_t maxBytes)
      : request(WebRequest::Get(url, CrossPromoManager::DownloadTimeoutSeconds, maxBytes)) {
    // The predicate keeps a raw pointer, so the Download must outlive the wait. It does as a local
    // of the coroutine, whose frame survives each suspension.
    const WebRequest* r = request.get();
    done = [r] { return r->done(); };
  }
};
}  // namespace

void CrossPromoManager::Describe(engine::Fields<CrossPromoManager> f) {
  f("crossPromoCanvas", &CrossPromoManager::crossPromoCanvas)("automaticStart", &CrossPromoManager::automaticStart);
}

// Falls back to the game server's address when the setting is empty. The slash is added only when
// missing, so StorageAddress can append a relative path directly; if both sources are empty, the
// result stays empty.
std::string CrossPromoManager::ftpStorageURL() {
  std::string base = LocalServicesSettings::Current().crossPromoStorageURL;
  if (base.empty()) base = VUtils::SERVER_URL();
  if (!base.empty() && base.back() != '/') base += '/';
  return base;
}

std::string CrossPromoManager::StorageAddress(const std::string& path) { return ftpStorageURL() + path; }

std::string CrossPromoManager::dataPath() { return engine::Files::DataDir().string() + "/"; }

bool CrossPromoManager::IsAllowedAddress(const std::string& url) {
  const std::string p = LowerPrefix(url, 8);
  if (p.rfind("http://", 0) == 0 || p.rfind("https://", 0) == 0) return url.size() > (p[4] == 's' ? 8u : 7u);
  // Files only where the storage itself is a folder (tests, local copies).
  return IsFileAddress(url) && IsFileAddress(ftpStorageURL()) && url.find("..") == std::string::npos;
}

// The allowed characters leave out ':', '?', '%' and the backslash, so a path cannot carry a
// scheme, a query or an escape. "icons/other.png" passes; "/icons/other.png" and "a..b.png" do
// not.
bool CrossPromoManager::IsSafeAssetPath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos) return false;
  return std::all_of(path.begin(), path.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == '/';
  });
}

// Stricter than an asset path: '-' and '/' are refused as well. Without '&', '=' or '#', an id
// cannot add parameters to the store address.
bool CrossPromoManager::IsValidBundleId(const std::string& id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '_';
  });
}

// Returns the first reason found. An absent "video" or "interstitial" attribute passes here;
// LoadAppIcon reports a missing interstitial itself.
std::string CrossPromoManager::Unsafe(const CrossPromoApp& app) {
  if (!IsValidBundleId(app.targetAppBundleID)) return "the promoted app's id is not plain: " + app.targetAppBundleID;
  if (!IsSafeAssetPath(app.iconLocalPath)) return "the icon path is not a plain relative path: " + app.iconLocalPath;
  for (const char* name : {"video", "interstitial"})
    if (const CrossPromoAttribute* a = app.GetAttribute(name); a && !IsSafeAssetPath(a->value))
      return std::string("the ") + name + " path is not a plain relative path: " + a->value;
  return "";
}

void CrossPromoManager::RunCrossPromo() {
  // A second call during the XML downloads is ignored, so two runs never write the local files at
  // once. The guard does not cover LoadAppIcon, which has its own handle.
  if (xmlReplicationCoroutine.running()) return;
  xmlReplicationCoroutine = StartCoroutine(ReplicateXml());
}

// Returns true only with currentAppFtpLink set, which ReplicateXml relies on when it dereferences
// the link. The link is cleared first, so a missing or unreadable file leaves no stale one. With
// duplicate entries for this app the first wins.
bool CrossPromoManager::LoadCrossPromoPackage() {
  currentAppFtpLink.reset();
  auto text = engine::Files::ReadText(dataPath() + localCrossPromoManagerURL);
  currentCrossPromoFtpManager = text ? CrossPromoXml::ReadManager(*text) : std::nullopt;
  if (!currentCrossPromoFtpManager) return false;
  const std::string self = VUtils::BUNDLE_ID();
  for (const FtpAppLink& link : currentCrossPromoFtpManager->appsLinks)
    if (link.appBundleID == self) {
      currentAppFtpLink = link;
      return true;
    }
  return false;
}

void CrossPromoManager::LoadCrossPromoAppPackage() {
  auto text = engine::Files::ReadText(dataPath() + localCrossPromoAppURL);
  currentCrossPromoApp = text ? CrossPromoXml::ReadApp(*text) : std::nullopt;
}

engine::Routine CrossPromoManager::ReplicateXml() {
  Download index(StorageAddress(ftpCrossPromoBase), CrossPromoXml::MaxBytes);
  co_await engine::WaitUntil(index.done);
  if (!index.request->result().completed) {
    Log::Error("Error!");
    co_return;
  }
  std::string why;
  // Read before it replaces the kept copy: a bad download keeps the old one.
  std::optional<CrossPromoFtpManager> manager = CrossPromoXml::ReadManager(index.request->result().text, &why);
  if (!manager) {
    Log::Error("Error! The promotion index was refused: " + why);
    co_return;
  }
  // The parsed form is written, not the downloaded text, so elements the reader does not know are
  // dropped from the local copy.
  if (auto err = engine::Files::WriteAtomic(dataPath() + localCrossPromoManagerURL, CrossPromoXml::Write(*manager))) {
    Log::Error("Error! The promotion index was not kept: " + *err);
    co_return;
  }
  Log::Info("Cross-promo manager replication completed!");
  if (!LoadCrossPromoPackage()) co_return;

  // This address comes out of the downloaded index rather than from the local setting, so it is
  // checked before any request is made.
  if (!IsAllowedAddress(currentAppFtpLink->fullDirectory)) {
    Log::Error("App cross promo loading error! Refused address: " + currentAppFtpLink->fullDirectory);
    co_return;
  }
  Download appFile(currentAppFtpLink->fullDirectory, CrossPromoXml::MaxBytes);
  co_await engine::WaitUntil(appFile.done);
  if (!appFile.request->result().completed) {
    Log::Error("App cross promo loading error!");
    co_return;
  }
  std::optional<CrossPromoApp> app = CrossPromoXml::ReadApp(appFile.request->result().text, &why);
  if (!app) {
    Log::Error("App cross promo loading error! The promotion was refused: " + why);
    co_return;
  }
  if (auto err = engine::Files::WriteAtomic(dataPath() + localCrossPromoAppURL, CrossPromoXml::Write(*app))) {
    Log::Error("App cross promo loading error! The promotion was not kept: " + *err);
    co_return;
  }
  Log::Info("Cross-promo app replication completed!");
  LoadCrossPromoAppPackage();
  if (!currentCrossPromoApp) co_return;
  // With showRate 2 the first completed run finds 0, stores 2 and shows; the next two count 2 to 1
  // and 1 to 0 and stop; the fourth shows again. A showRate of 0 shows on every completed run.
  // Runs that end earlier do not count.
  if (showRateLeft > 0) {
    --showRateLeft;
    co_return;
  }
  // Set before the check below, so a refused promotion uses up its turn as well.
  showRateLeft = currentCrossPromoApp->showRate;
  if (const std::string unsafe = Unsafe(*currentCrossPromoApp); !unsafe.empty()) {
    Log::Error("Cross-promo app refused: " + unsafe);
    co_return;
  }
  appIconLoadCoroutine = StartCoroutine(LoadAppIcon());
}

// Needs currentCrossPromoApp set and already passed by Unsafe, because its paths go straight into
// storage addresses.
engine::Routine CrossPromoManager::LoadAppIcon() {
  // A local copy, because attr below points into it and must stay valid across the second wait,
  // when the static may be replaced.
  const CrossPromoApp app = *currentCrossPromoApp;
  std::string why;
  Download icon(StorageAddress(app.iconLocalPath), PromoImage::MaxBytes);
  co_await engine::WaitUntil(icon.done);
  std::optional<PromoImage> iconImage;
  if (icon.request->result().completed)
    iconImage = PromoImage::Decode(icon.request->result().text, {1, 0}, app.iconLocalPath, &why);
  else
    why = icon.request->result().error;
  if (!iconImage) {
    Log::Error("Failed load image! " + why);
    co_return;
  }
  targetAppIconSprite = *iconImage;
  // A video promotion needs only the icon from here, so it launches without a second download.
  if (app.crossPromoType == CrossPromoType::video) {
    LaunchNotification();
    co_return;
  }
  if (app.crossPromoType != CrossPromoType::interstitial) co_return;
  const CrossPromoAttribute* attr = app.GetAttribute("interstitial");
  if (!attr) {
    Log::Error("Failed load interstitial! The promotion names no interstitial picture");
    co_return;
  }
  Download picture(StorageAddress(attr->value), PromoImage::MaxBytes);
  co_await engine::WaitUntil(picture.done);
  std::optional<PromoImage> pictureImage;
  if (picture.request->result().completed)
    pictureImage = PromoImage::Decode(picture.request->result().text, {0.5f, 0.5f}, attr->value, &why);
  else
    why = picture.request->result().error;
  if (!pictureImage) {
    Log::Error("Failed load interstitial! " + why);
    co_return;
  }
  // Assigned only after a successful decode, so a failed download leaves the member as it was.
  targetAppInterstitialSprite = *pictureImage;
  LaunchNotification();
}

void CrossPromoManager::LaunchNotification() {
  if (!currentCrossPromoApp) return;
  for (const CrossPromoAttribute& a : currentCrossPromoApp->crossPromoAttributes)
    Log::Info("Cross-promo attribute " + a.name + ": " + a.value);
  CrossPromoLaunchPackage package{*currentCrossPromoApp, targetAppIconSprite, targetAppInterstitialSprite};
  if (CrossPromoCanvas* canvas = crossPromoCanvas.get()) {
    canvas->LaunchNotification(std::move(package));
  } else {
    Log::Error("Cross-promo: no canvas to show the promotion on");
  }
}

// Goes through the same writer as the kept copies, so the sample has the element layout that
// ReadApp expects. Fields not set here keep their defaults.
void CrossPromoManager::SaveXML() {
  if (!App::isEditor) return;
  CrossPromoApp sample;
  sample.bundleID = VUtils::BUNDLE_ID();
  sample.targetAppBundleID = "com.example.other";
  sample.iconLocalPath = "icons/other.png";
  sample.name = "Other game";
  sample.developer = "Tumbler team";
  sample.showRate = 2;
  sample.crossPromoAttributes = {{"interstitial", "interstitials/other.png"}};
  if (auto err = engine::Files::WriteAtomic(dataPath() + "sample.xml", CrossPromoXml::Write(sample)))
    Log::Error("sample.xml not written: " + *err);
}
