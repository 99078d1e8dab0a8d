#pragma once
// Geo-location lookup of an IP address at a geo-IP JSON service.
#include <string>

#include "core/web/GeoLocationRequest.h"
#include "engine/Component.h"
#include "engine/Routine.h"

class IPManager : public engine::Component {
 public:
  static inline IPManager* instance = nullptr;
  // Scheme and host of the service (a setting); its path is "/json".
  static inline std::string serviceHost = "http://127.0.0.1:8089";
  static std::string IP_API_SERVER() { return serviceHost + "/json"; }
  float timeoutSeconds = 10;

  void Initialize() {}
  engine::RoutineHandle GetGeoLocation(GeoLocationRequest request);
  // An IPv4 or IPv6 literal, nothing else.
  static bool IsIpLiteral(const std::string& ip);

  void OnDestroy() override;

 private:
  engine::Routine Lookup(GeoLocationRequest request);
};
