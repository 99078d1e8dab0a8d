/*
 * Holds the launch settings as a singleton asset: the first inst or InitIfNeeded call loads it,
 * stores it and runs Init, which starts the app.
 */
#pragma once
// The app configuration asset ("SO_App").
#include <string>

#include "core/app/AppMode.h"
#include "core/app/LocalServicesSettings.h"
#include "core/app/ServerType.h"
#include "core/app/SingletonAsset.h"
#include "engine/Object.h"

class SO_App : public SingletonAsset<SO_App> {
 public:
  // Init instantiates this object as "[App]"; when it is empty, Init logs an error and starts
  // nothing.
  engine::Ref<engine::Object> appTemplate;
  AppMode appMode = AppMode::Default;
  ServerType serverType = ServerType::None;
  int targetFps = 60;
  bool enableTargetFpsInEditor = false;
  int targetFpsInEditor = 15;
  // Master server address "host:port" for each server type; a setting, not code.
  std::string localServerAddress = "127.0.0.1:26000";
  std::string productionServerAddress;
  LocalServicesSettings localServices;

  void Init() override;

  // A new setting must be listed here for the engine's reflection to know it; the strings are the
  // names it goes by.
  static void Describe(engine::Fields<SO_App> f) {
    f("appTemplate", &SO_App::appTemplate)("appMode", &SO_App::appMode)("serverType", &SO_App::serverType)(
        "targetFps", &SO_App::targetFps)("enableTargetFpsInEditor", &SO_App::enableTargetFpsInEditor)(
        "targetFpsInEditor", &SO_App::targetFpsInEditor)("localServerAddress", &SO_App::localServerAddress)(
        "productionServerAddress", &SO_App::productionServerAddress)("localServices", &SO_App::localServices);
  }
};
