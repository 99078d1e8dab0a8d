#pragma once
// Where the running level reports how it ended. The analytics service
// registers itself; the report is also logged.
#include <string>

class ILevelAnalytics {
 public:
  virtual ~ILevelAnalytics() = default;
  // success: 1 for a win, else 0. levelType: the level type's name.
  virtual void LevelEnd(const std::string& sceneName, int success, const std::string& levelType) = 0;

  // Null while no service is registered.
  static ILevelAnalytics* current();
  static void Register(ILevelAnalytics* analytics);
  static void Unregister(ILevelAnalytics* analytics);
  // Logs, then sends to the registered service.
  static void ReportLevelEnd(const std::string& sceneName, int success, const std::string& levelType);
};
