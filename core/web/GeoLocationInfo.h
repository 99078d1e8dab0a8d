#pragma once
// Answer of the geo-IP service: the address it looked up.
#include <nlohmann/json.hpp>

#include <string>

struct GeoLocationInfo {
  std::string query;
};

inline void from_json(const nlohmann::json& j, GeoLocationInfo& g) { g.query = j.value("query", std::string()); }
inline void to_json(nlohmann::json& j, const GeoLocationInfo& g) { j = nlohmann::json{{"query", g.query}}; }
