/*
 * Fetches a JSON object of settings, keeps a copy on disk and answers typed reads. Fetch takes a
 * young enough kept copy or starts a web request; Poll finishes either one and returns the
 * callback for the caller to run. New values rest in fetched_ and affect reads only after Activate
 * copies them to active_, which Find searches before defaults_. There is no locking here:
 * LocalAnalyticsService calls in under its own mutex.
 */
#include "online/services/LocalRemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

#include "core/util/Log.h"
#include "core/web/WebRequest.h"
#include "engine/Files.h"

namespace {
using Json = nlohmann::json;

std::string Lower(std::string s) {
  // Taken as unsigned char because tolower is undefined for negative values other than EOF.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}
}  // namespace

LocalRemoteConfig::LocalRemoteConfig(Options options) : options_(std::move(options)) {
  // Without an address the settings come from the game's own content file, through the same
  // request path.
  url_ = options_.url.empty() ? "file://" + engine::Files::Content("remote_config.json").string() : options_.url;
}

LocalRemoteConfig::~LocalRemoteConfig() = default;

int64_t LocalRemoteConfig::Now() const {
  if (options_.now) return options_.now();
  // Wall-clock time, since fetchTime is stored and compared again after a restart.
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::optional<Json> LocalRemoteConfig::ParseDocument(std::string_view text, std::string* why) {
  auto refuse = [why](std::string reason) -> std::optional<Json> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  // Size is checked before parsing, so an oversized text costs no parsing work.
  if (text.size() > MaxDocumentBytes) return refuse("the document is larger than " + std::to_string(MaxDocumentBytes) + " bytes");
  // Parsing without exceptions yields a discarded value for bad JSON. A valid "[1]" gets past that
  // but is refused below as an array.
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) return refuse("the document is not JSON");
  if (!j.is_object()) return refuse(std::string("the document is ") + j.type_name() + ", not an object");
  return j;
}

void LocalRemoteConfig::SetDefaults(std::map<std::string, Json> defaults) {
  // Replaces the whole set: keys missing from the new defaults are gone.
  defaults_ = Json::object();
  for (auto& [k, v] : defaults) defaults_[k] = std::move(v);
}

std::optional<LocalRemoteConfig::Cached> LocalRemoteConfig::ReadCache() const {
  const auto path = engine::Files::DataDir() / CacheFileName;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  auto text = engine::Files::ReadText(path);
  // A failed read becomes null and so fails the same check as a damaged file.
  Json j = text ? Json::parse(*text, nullptr, false) : Json();
  if (!j.is_object() || !j.contains("fetchTime") || !j["fetchTime"].is_number_integer() || !j.contains("values") ||
      !j["values"].is_object() || !j.contains("url") || !j["url"].is_string()) {
    Log::Warning("The kept remote settings are unreadable; set aside as " + engine::Files::KeepAside(path).string());
    return std::nullopt;
  }
  // A copy of another address's settings is not this one's.
  if (j["url"].get<std::string>() != url_) return std::nullopt;
  return Cached{j["fetchTime"].get<int64_t>(), j["values"]};
}

void LocalRemoteConfig::WriteCache(const Json& values) const {
  // The address is stored too, so that ReadCache can turn down a copy from another one.
  Json j = {{"fetchTime", Now()}, {"url", url_}, {"values", values}};
  if (auto err = engine::Files::WriteAtomic(engine::Files::DataDir() / CacheFileName, j.dump()))
    Log::Warning("The remote settings could not be kept: " + *err);
}

void LocalRemoteConfig::Fetch(double cacheExpirationSeconds, std::function<void(bool)> done) {
  if (pending_) {
    // One fetch at a time: a second caller hears with the first.
    auto first = std::move(pendingDone_);
    // Callbacks nest, so callers A, B and C hear in that order from one request. The later
    // callers' cache age is not considered.
    pendingDone_ = [first = std::move(first), done = std::move(done)](bool ok) {
      if (first) first(ok);
      if (done) done(ok);
    };
    return;
  }
  if (auto cached = ReadCache()) {
    const int64_t age = Now() - cached->fetchTime;
    // With an expiration of 3600, a copy 600 seconds old is used and one of exactly 3600 is not.
    // Zero forces a request, and a negative age, from a clock set back, counts as stale.
    if (cacheExpirationSeconds > 0 && age >= 0 && static_cast<double>(age) < cacheExpirationSeconds) {
      fetched_ = cached->values;
      // Left for Poll rather than called here, as the caller may hold a lock.
      ready_ = [done = std::move(done)] {
        if (done) done(true);
      };
      return;
    }
  }
  ++requests_;
  pending_ = WebRequest::Get(url_, options_.timeoutSeconds);
  pendingDone_ = std::move(done);
}

std::function<void()> LocalRemoteConfig::Poll() {
  if (ready_) return std::exchange(ready_, nullptr);
  if (!pending_ || !pending_->done()) return nullptr;
  const WebRequest::Result& res = pending_->result();
  bool ok = false;
  if (res.completed) {
    std::string why;
    if (auto doc = ParseDocument(res.text, &why)) {
      fetched_ = std::move(*doc);
      WriteCache(fetched_);
      ok = true;
    } else {
      Log::Warning("Remote settings from " + url_ + " refused: " + why);
    }
  } else {
    Log::Warning("Remote settings from " + url_ + " not fetched: " + res.error);
  }
  if (!ok) {
    // The last kept copy, however old, beats the defaults.
    if (auto cached = ReadCache()) fetched_ = cached->values;
  }
  // Cleared only now, since res may refer into it, and before the callback runs, so that the
  // callback can start a new fetch.
  pending_.reset();
  auto done = std::exchange(pendingDone_, nullptr);
  return [done = std::move(done), ok] {
    if (done) done(ok);
  };
}

void LocalRemoteConfig::Activate() {
  // Until there is an object to use, the active settings stay as they are.
  if (fetched_.is_object()) active_ = fetched_;
}

// An active null hides the default, so GetBool gives false and GetString an empty text. The
// pointer refers to stored JSON and must not be kept across SetDefaults or Activate.
const Json* LocalRemoteConfig::Find(const std::string& key) const {
  if (active_.is_object())
    if (auto it = active_.find(key); it != active_.end()) return &*it;
  if (auto it = defaults_.find(key); it != defaults_.end()) return &*it;
  return nullptr;
}

bool LocalRemoteConfig::GetBool(const std::string& key) const {
  const Json* v = Find(key);
  if (!v || v->is_null()) return false;
  if (v->is_boolean()) return v->get<bool>();
  // Any number but zero is true, so 0.5 is too.
  if (v->is_number()) return v->get<double>() != 0;
  if (v->is_string()) {
    // Case is ignored: "TRUE" is true, while "yes" matches neither list and throws, as arrays and
    // objects do.
    const std::string s = Lower(v->get<std::string>());
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0" || s.empty()) return false;
  }
  throw std::runtime_error("\"" + key + "\" is not a bool: " + v->dump());
}

std::string LocalRemoteConfig::GetString(const std::string& key) const {
  const Json* v = Find(key);
  if (!v || v->is_null()) return "";
  if (v->is_string()) return v->get<std::string>();
  // Other kinds come back as JSON text: 5 gives "5" and true gives "true".
  return v->dump();
}
