#pragma once
#include "engine/Ref.h"
#include "engine/Component.h"
// One campaign level: what the menus show, the scene it loads, its price,
// reward, tags and per-level limits. Its id keys the saved progress.
#include "engine/render/Sprite.h"
#include <array>
#include <string>
#include <vector>

#include "core/assets/AssetWithID.h"
#include "core/assets/ITypeKey.h"
#include "core/assets/LevelModificators.h"
#include "core/assets/LevelTag.h"
#include "core/assets/LevelType.h"
#include "core/assets/SpecialEquipmentUseLimit.h"
#include "core/assets/WorldType.h"

class SO_LevelGroup;

class SO_LevelInfo : public AssetWithID, public ITypeKey<std::string> {
 public:
  static constexpr int LevelTagsCount = 5;
  static constexpr std::array<LevelTag, LevelTagsCount> LevelTagsValues{
      LevelTag::NO_WEAPON, LevelTag::WEAPON_REQUIRED, LevelTag::JETPACK_REQUIRED, LevelTag::HOOK_REQUIRED,
      LevelTag::PARACHUTE_REQUIRED};

  SO_LevelGroup* levelGroup = nullptr;  // set by the group that lists it
  std::string levelDisplayName;
  std::string sceneName;
  int difficutly = 0;
  LevelType levelType = LevelType::none;
  WorldType worldType = WorldType::Default;
  int levelTags = 0;  // LevelTag bits
  std::vector<SpecialEquipmentUseLimit> specialEquipmentUseLimits{
      {"jetpack", 0, 0}, {"parachute", 0, 0}, {"hook", 0, 0}};
  std::vector<LevelTag> m_LevelTagsAsList;
  int maxLifes = 0;
  LevelModificators modificators;

  // Left out of the catalogue: no id, or an id another level already has.
  bool rejected = false;

  const std::string& levelID() const { return internalId; }
  // Money to unlock it in the level menu.
  int price() const;
  // Base money for a win.
  int reward() const;
  const std::vector<LevelTag>& levelTagsAsList();
  std::string GetKey() const override { return levelID(); }

  void OnLoaded() override;

  engine::Sprite* levelIcon = nullptr;
  // The level menu's button of this level, set when the menu makes its buttons.
  engine::Ref<engine::Component> button;

  static void Describe(engine::Fields<SO_LevelInfo> f) {
    AssetWithID::Describe(f);
    f("levelDisplayName", &SO_LevelInfo::levelDisplayName)("sceneName", &SO_LevelInfo::sceneName)(
        "difficutly", &SO_LevelInfo::difficutly)("levelType", &SO_LevelInfo::levelType)(
        "worldType", &SO_LevelInfo::worldType)("levelTags", &SO_LevelInfo::levelTags)(
        "specialEquipmentUseLimits", &SO_LevelInfo::specialEquipmentUseLimits)("maxLifes", &SO_LevelInfo::maxLifes)(
        "modificators", &SO_LevelInfo::modificators)("levelIcon", &SO_LevelInfo::levelIcon);
  }

 private:
  bool tagsListBuilt_ = false;
};
