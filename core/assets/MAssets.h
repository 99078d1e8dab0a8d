#pragma once
// The read-only asset database start-up loads first: the campaign's level
// groups and levels, the world looks and the named colours.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/NamedT.h"
#include "core/app/SO_App.h"
#include "core/assets/SO_AssetDB.h"
#include "core/assets/SO_LevelGroup.h"
#include "core/assets/SO_LevelInfo.h"
#include "core/assets/SO_WorldInfo.h"
#include "core/app/SingletonAsset.h"
#include "core/assets/WorldType.h"


namespace engine {
class Sprite;
}

class MAssets : public SingletonAsset<MAssets> {
 public:
  SO_App* soApp = nullptr;
  std::vector<NamedColor> m_colors;
  std::vector<SO_LevelGroup*> levelGroups;  // the campaign, in menu order

  static std::map<std::string, engine::Color> colors;
  std::vector<engine::Sprite*> cloudSprites;
  // The sprites of the sheet "Sprites/ui_tex_0", filled by Init, also by name.
  std::vector<engine::Sprite*> m_ui_tex_0;
  static std::map<std::string, engine::Sprite*> ui_tex_0;
  std::unique_ptr<SO_AssetDB<SO_WorldInfo, WorldType>> worldsInfo;

  void Init() override;

  // Every level of every group, in menu order, each once.
  std::vector<SO_LevelInfo*> GetAllLevelsInfo() const;
  // The first level whose scene is sceneName; null when none is.
  SO_LevelInfo* GetLevelInfoBySceneName(std::string_view sceneName) const;
  // The world's look; the Default world's (with a log line) when it has none.
  SO_WorldInfo* GetWorldInfo(WorldType type) const;

  static void Describe(engine::Fields<MAssets> f);
};
