/*
 * Converts the remote settings to and from JSON and keeps the shared record. FromJsonText parses
 * the text, then passes each known member to the Read overload for its field type, which checks
 * type and range before storing. Faults surface as std::runtime_error, and the result is a
 * separate record, so a failed parse leaves Shared untouched.
 */
#include "core/app/GameRemoteConfig.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/World.h"

namespace {
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Returns a pointer into j, valid only while j lives and is not changed; null means the member is
// absent.
const Json* Member(const Json& j, const char* name) {
  auto it = j.find(name);
  return it == j.end() ? nullptr : &*it;
}

[[noreturn]] void Wrong(const char* name, const char* want, const Json& v) {
  throw std::runtime_error(std::string("\"") + name + "\" is " + v.type_name() + ", not " + want);
}

// The range is checked as a double because converting an out-of-range value to float is undefined.
// For example, 1e39 exceeds the float maximum of about 3.4e38 and is refused.
void Read(const Json& j, const char* name, float& out) {
  const Json* v = Member(j, name);
  if (!v) return;
  if (!v->is_number()) Wrong(name, "a number", *v);
  const double d = v->get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) Wrong(name, "a finite number", *v);
  out = static_cast<float>(d);
}

// Only integer tokens pass: 15 is accepted, 15.0 is refused. Unsigned and signed values are
// fetched by their own type, so 3000000000 is compared unwrapped with the int maximum 2147483647
// and rejected.
void Read(const Json& j, const char* name, int& out) {
  const Json* v = Member(j, name);
  if (!v) return;
  if (v->is_number_integer()) {
    const auto n = v->is_number_unsigned() ? static_cast<long double>(v->get<uint64_t>())
                                           : static_cast<long double>(v->get<int64_t>());
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) Wrong(name, "an int", *v);
    out = static_cast<int>(n);
    return;
  }
  Wrong(name, "an integer", *v);
}

void Read(const Json& j, const char* name, bool& out) {
  const Json* v = Member(j, name);
  if (!v) return;
  if (!v->is_boolean()) Wrong(name, "a bool", *v);
  out = v->get<bool>();
}

// Unlike the other overloads, this one accepts null and stores it as empty text.
void Read(const Json& j, const char* name, std::string& out) {
  const Json* v = Member(j, name);
  if (!v) return;
  if (v->is_null()) {
    out.clear();
    return;
  }
  if (!v->is_string()) Wrong(name, "a string", *v);
  out = v->get<std::string>();
}

// Assigns defaults into the existing record, so references obtained from Shared stay valid across
// a world reset.
const bool kResetHook = [] {
  engine::World::OnReset([] { GameRemoteConfig::Shared() = GameRemoteConfig{}; });
  return true;
}();
}  // namespace

GameRemoteConfig& GameRemoteConfig::Shared() {
  static GameRemoteConfig record;
  return record;
}

// Uses the ordered JSON type because the plain one sorts members by key.
std::string GameRemoteConfig::ToJsonText() const {
  OrderedJson j;
  j["adShowRate"] = adShowRate;
  j["adFreeFromAppStart"] = adFreeFromAppStart;
  j["promo"] = promo;
  j["promo_app_url"] = promo_app_url;
  j["promo_icon"] = promo_icon;
  j["promo_text"] = promo_text;
  j["promo_text_descr"] = promo_text_descr;
  j["event_theme"] = event_theme;
  j["passedLevelsToAskReview"] = passedLevelsToAskReview;
  j["forceInternetToGetMoney"] = forceInternetToGetMoney;
  return j.dump();
}

// Parser exceptions are rethrown as std::runtime_error, so callers need to catch just one type.
GameRemoteConfig GameRemoteConfig::FromJsonText(const std::string& text) {
  Json j;
  try {
    j = Json::parse(text);
  } catch (const Json::exception& e) {
    throw std::runtime_error(e.what());
  }
  if (!j.is_object()) throw std::runtime_error(std::string("the settings are ") + j.type_name() + ", not an object");
  GameRemoteConfig c;
  Read(j, "adShowRate", c.adShowRate);
  Read(j, "adFreeFromAppStart", c.adFreeFromAppStart);
  Read(j, "promo", c.promo);
  Read(j, "promo_app_url", c.promo_app_url);
  Read(j, "promo_icon", c.promo_icon);
  Read(j, "promo_text", c.promo_text);
  Read(j, "promo_text_descr", c.promo_text_descr);
  Read(j, "event_theme", c.event_theme);
  Read(j, "passedLevelsToAskReview", c.passedLevelsToAskReview);
  Read(j, "forceInternetToGetMoney", c.forceInternetToGetMoney);
  return c;
}
