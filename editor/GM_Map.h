#pragma once
// Plays a user map: makes its objects in the scene, then starts the scene's
// level as a campaign level starts.
#include <string>

#include "core/app/GameMode.h"
#include "engine/Ref.h"

class Map;

class GM_Map : public GameMode {
 public:
  GM_Map() { gameModeType = GameModeType::Map; }
  // The map to play; kept across scene loads.
  static inline std::string mapToLoadGUID;
  engine::Ref<Map> map;

  void Init() override;
  void Stop() override;

  static void Describe(engine::Fields<GM_Map> f);
};
