/*
 * Converts a map header to and from JSON, and makes and checks the guids that identify maps.
 * Reading is lenient about absent or null members but throws on wrong types, and it brings numbers
 * into range before narrowing them.
 */
#include "editor/map/MapInfo.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>

std::string MapInfo::ToJson() const {
  nlohmann::ordered_json j;
  j["guid"] = guid;
  j["mapName"] = mapName;
  j["sizeBytes"] = sizeBytes;
  // An absent image is written as an empty array, which FromJson turns back into an absent one.
  j["previewImage"] = previewImage ? *previewImage : std::vector<uint8_t>();
  // A name with broken UTF-8 is stored with the broken bytes replaced.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

MapInfo MapInfo::FromJson(std::string_view text) {
  // Text that is not JSON throws the JSON library's own exception here, so callers should catch
  // std::exception and not just std::runtime_error.
  nlohmann::json j = nlohmann::json::parse(text.begin(), text.end());
  if (!j.is_object()) throw std::runtime_error(fmt::format("map header is a JSON {}, not an object", j.type_name()));
  MapInfo info;
  auto text_member = [&](const char* name, std::string& out) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return;
    if (!it->is_string()) throw std::runtime_error(fmt::format("\"{}\" is a {}, not a string", name, it->type_name()));
    out = it->get<std::string>();
  };
  text_member("guid", info.guid);
  text_member("mapName", info.mapName);
  if (auto it = j.find("sizeBytes"); it != j.end() && !it->is_null()) {
    if (!it->is_number()) throw std::runtime_error(fmt::format("\"sizeBytes\" is a {}, not a number", it->type_name()));
    double v = it->get<double>();
    if (!std::isfinite(v)) v = 0;
    // Converting a double outside the int32_t range would be undefined, so it is clamped first: -5
    // becomes 0, 3e9 becomes 2147483647, and 12.7 is cut to 12.
    v = std::clamp(v, 0.0, static_cast<double>(std::numeric_limits<int32_t>::max()));
    info.sizeBytes = static_cast<int32_t>(v);
  }
  if (auto it = j.find("previewImage"); it != j.end() && !it->is_null()) {
    if (!it->is_array()) throw std::runtime_error(fmt::format("\"previewImage\" is a {}, not an array", it->type_name()));
    std::vector<uint8_t> bytes;
    bytes.reserve(it->size());
    for (const auto& b : *it) {
      // Fractions such as 1.5 are refused as well as 256; an unsigned value too big for int64_t
      // turns negative and fails the same test.
      if (!b.is_number_integer() || b.get<int64_t>() < 0 || b.get<int64_t>() > 255)
        throw std::runtime_error("\"previewImage\" holds a value that is not a byte");
      bytes.push_back(static_cast<uint8_t>(b.get<int64_t>()));
    }
    if (!bytes.empty()) info.previewImage = std::move(bytes);
  }
  return info;
}

std::string MapInfo::NewGuid() {
  // Seeded once per run, on first use; later calls continue the same sequence.
  static std::mt19937_64 random = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  uint64_t hi = random(), lo = random();
  // Random (version 4) identifier layout.
  hi = (hi & ~uint64_t(0xF000)) | 0x4000;
  // Clears the top two bits and sets the highest, so the fourth group starts with 8, 9, a or b: a
  // leading f becomes b.
  lo = (lo & ~(uint64_t(0xC) << 60)) | (uint64_t(0x8) << 60);
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", hi >> 32, (hi >> 16) & 0xFFFF, hi & 0xFFFF, lo >> 48,
                     lo & 0xFFFFFFFFFFFFull);
}

// Checks the form only, not the version digits. Upper-case letters fail, and so do dots and
// slashes, so an accepted guid is always a plain file name.
bool MapInfo::IsValidGuid(std::string_view guid) {
  if (guid.size() != 36) return false;
  for (size_t i = 0; i < guid.size(); ++i) {
    char c = guid[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}
