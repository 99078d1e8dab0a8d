#pragma once
// Our remote settings: a JSON object of values by key at an address (file,
// http or https). A fetch keeps the document and its time in the data folder
// ("remote_config_cache.json"); within the cache expiration the kept copy is
// used and nothing is requested. Activation makes the last fetched values the
// ones read; keys they lack read their defaults. Not thread-safe: the owner
// locks.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class WebRequest;

class LocalRemoteConfig {
 public:
  static constexpr const char* CacheFileName = "remote_config_cache.json";
  // Far above any settings document.
  static constexpr size_t MaxDocumentBytes = size_t{1} << 20;

  struct Options {
    // Empty: the bundled "remote_config.json".
    std::string url;
    // Unix seconds; the wall clock unless a test sets it.
    std::function<int64_t()> now;
    double timeoutSeconds = 10;
  };

  explicit LocalRemoteConfig(Options options);
  ~LocalRemoteConfig();

  // A settings document: a JSON object. Anything else is refused with the reason.
  static std::optional<nlohmann::json> ParseDocument(std::string_view text, std::string* why = nullptr);

  void SetDefaults(std::map<std::string, nlohmann::json> defaults);
  // The answer comes from Poll: true when a fresh or kept document was had.
  void Fetch(double cacheExpirationSeconds, std::function<void(bool fetched)> done);
  // The fetch's answer once it is ready (run it outside the owner's lock).
  std::function<void()> Poll();
  void Activate();

  // A bool, "true"/"false"/"1"/"0" text or a number; else throws.
  bool GetBool(const std::string& key) const;
  // Text as it stands; other values as their JSON text; missing: "".
  std::string GetString(const std::string& key) const;

  const std::string& url() const { return url_; }
  int requestsMade() const { return requests_; }

 private:
  struct Cached {
    int64_t fetchTime = 0;
    nlohmann::json values;
  };
  std::optional<Cached> ReadCache() const;
  void WriteCache(const nlohmann::json& values) const;
  const nlohmann::json* Find(const std::string& key) const;
  int64_t Now() const;

  std::string url_;
  Options options_;
  nlohmann::json defaults_ = nlohmann::json::object();
  nlohmann::json fetched_;
  nlohmann::json active_;
  std::shared_ptr<WebRequest> pending_;
  std::function<void(bool)> pendingDone_;
  std::function<void()> ready_;
  int requests_ = 0;
};
