#pragma once
// Where the running level reports how it ended. The analytics service
// registers itself; until one does the report is only logged.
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
  // Sends to the registered service, or logs.
  static void ReportLevelEnd(const std::string& sceneName, int success, const std::string& levelType);
};
