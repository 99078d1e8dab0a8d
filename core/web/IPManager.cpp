/*
 * Looks up the geographic record of an IP address over the web and hands it to the request's
 * callback. GetGeoLocation starts Lookup as a coroutine, which checks the address, waits for the
 * download, then parses the text. Each way out of Lookup answers once, with nullopt for a failure.
 */
#include "core/web/IPManager.h"

#include <arpa/inet.h>

#include "core/web/WebRequest.h"
#include "engine/Log.h"
#include "engine/Registry.h"

TUMBLER_COMPONENT(IPManager);

bool IPManager::IsIpLiteral(const std::string& ip) {
  unsigned char buf[16];
  // 45 characters is the longest text form of an IPv6 address, one with an embedded IPv4 tail.
  if (ip.empty() || ip.size() > 45) return false;
  return inet_pton(AF_INET, ip.c_str(), buf) == 1 || inet_pton(AF_INET6, ip.c_str(), buf) == 1;
}

engine::RoutineHandle IPManager::GetGeoLocation(GeoLocationRequest request) {
  return StartCoroutine(Lookup(std::move(request)));
}

engine::Routine IPManager::Lookup(GeoLocationRequest request) {
  // Capturing by reference works because request is a coroutine parameter and lives in the frame
  // until Lookup ends.
  auto answer = [&request](const std::optional<GeoLocationInfo>& info) {
    if (request.callback) request.callback(info);
  };
  // The address is pasted into the URL path below, so text that is not a plain literal must stop
  // here.
  if (!request.useOwnIp && !IsIpLiteral(request.ip)) {
    engine::LogWarning("IPManager: not an IP address, lookup refused");
    answer(std::nullopt);
    co_return;
  }
  std::string url = request.useOwnIp ? IP_API_SERVER() : IP_API_SERVER() + "/" + request.ip;
  auto req = WebRequest::Get(url, timeoutSeconds);
  // The frame keeps the request alive; the wait only looks at it.
  const WebRequest* pending = req.get();
  co_await engine::WaitUntil([pending] { return pending->done(); });
  const auto& res = req->result();
  if (!res.completed) {
    engine::LogError("IPManager data load error");
    answer(std::nullopt);
    co_return;
  }
  std::optional<GeoLocationInfo> info;
  // This search matches one exact spacing; the parsed check below also catches the same status
  // written as "status":"fail".
  bool failed = res.text.find("\"status\": \"fail\"") != std::string::npos;
  try {
    auto j = nlohmann::json::parse(res.text);
    if (j.is_object() && j.value("status", std::string()) == "fail") failed = true;
    if (!failed) info = j.get<GeoLocationInfo>();
  } catch (const std::exception& ex) {
    engine::LogError(std::string("IPManager data load error: ") + ex.what());
    answer(std::nullopt);
    co_return;
  }
  if (failed) {
    engine::LogError("IPManager: the service reported an error");
    answer(std::nullopt);
    co_return;
  }
  engine::LogInfo("IPManager loaded data [" + info->query + "]");
  answer(info);
}

void IPManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}
