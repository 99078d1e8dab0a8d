/*
 * Carries one geo-location lookup: whose address to look up and who gets the answer.
 */
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "core/web/GeoLocationInfo.h"

struct GeoLocationRequest {
  std::function<void(const std::optional<GeoLocationInfo>&)> callback;
  bool useOwnIp = true;
  std::string ip;
};
