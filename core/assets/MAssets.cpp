/*
 * Builds the lookup tables behind the catalogue: sprites and colours by name, worlds by type, and
 * level lists without repeats. Init has to run before the lookups, since it fills the static maps,
 * removes null groups and creates worldsInfo. The level queries then walk the groups in order and
 * rely on that clean-up.
 */
#include "core/assets/MAssets.h"

#include "engine/render/Sprite.h"

#include <set>

#include "core/util/MFormat.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Registry.h"

TUMBLER_ASSET(MAssets);

std::map<std::string, engine::Color> MAssets::colors;

namespace {
bool g_resetHook = [] {
  // The map is static and outlives a world, so a reset has to empty it.
  engine::World::OnReset([] { MAssets::colors.clear(); });
  return true;
}();
}  // namespace

std::map<std::string, engine::Sprite*> MAssets::ui_tex_0;

void MAssets::Describe(engine::Fields<MAssets> f) {
  f("soApp", &MAssets::soApp)("m_colors", &MAssets::m_colors)("levelGroups", &MAssets::levelGroups)(
      "cloudSprites", &MAssets::cloudSprites);
}

void MAssets::Init() {
  // Every sprite of the UI sheet, by name.
  m_ui_tex_0.clear();
  // Both containers are emptied first, so a second Init does not list the sprites twice.
  ui_tex_0.clear();
  if (const engine::Json* sheet = engine::Resources::LoadJson("Sprites/ui_tex_0")) {
    auto frames = sheet->find("sprites");
    if (frames != sheet->end() && frames->is_object()) {
      for (auto& [name, frame] : frames->items()) {
        (void)frame;
        // The part after # selects the frame: one named x is loaded as Sprites/ui_tex_0#x.
        if (engine::Sprite* s = engine::Sprite::Load("Sprites/ui_tex_0#" + name)) {
          m_ui_tex_0.push_back(s);
          ui_tex_0[name] = s;
        }
      }
    }
  } else {
    engine::LogError("MAssets: the sprite sheet \"Sprites/ui_tex_0\" is missing");
  }

  colors.clear();
  for (const auto& c : m_colors) {
    // A repeated name is only logged; the later colour replaces the earlier one.
    if (colors.count(c.name)) engine::LogError("MAssets: colour \"" + c.name + "\" is named twice");
    colors[c.name] = c.t;
  }

  // A level listed twice would be counted and priced twice by the menus.
  std::set<const SO_LevelInfo*> seen;
  // Null groups go first, because the loop below and the level queries dereference each group.
  std::erase_if(levelGroups, [](SO_LevelGroup* g) { return !g; });
  for (SO_LevelGroup* group : levelGroups) {
    std::erase_if(group->levels, [&](SO_LevelInfo* level) {
      // insert reports false for a level already seen in this group or an earlier one, and that
      // listing is erased from the group.
      if (seen.insert(level).second) return false;
      engine::LogError("MAssets: level " + level->resourcePath + " is listed more than once; the first listing counts");
      return true;
    });
  }

  worldsInfo = std::make_unique<SO_AssetDB<SO_WorldInfo, WorldType>>("WorldsInfo");
  MFormat::FillDefaultRoleColors();
}

std::vector<SO_LevelInfo*> MAssets::GetAllLevelsInfo() const {
  std::vector<SO_LevelInfo*> all;
  for (const SO_LevelGroup* group : levelGroups)
    for (SO_LevelInfo* level : group->levels) all.push_back(level);
  return all;
}

SO_LevelInfo* MAssets::GetLevelInfoBySceneName(std::string_view sceneName) const {
  for (const SO_LevelGroup* group : levelGroups)
    for (SO_LevelInfo* level : group->levels)
      if (level->sceneName == sceneName) return level;
  return nullptr;
}

SO_WorldInfo* MAssets::GetWorldInfo(WorldType type) const {
  // Before Init there is no table, and the answer is null without a log line.
  if (!worldsInfo) return nullptr;
  if (SO_WorldInfo* info = worldsInfo->GetAsset(type)) return info;
  // The fallback can be null as well, so callers have to check the result.
  SO_WorldInfo* fallback = worldsInfo->GetAsset(WorldType::Default);
  engine::LogError("No world info for world type " + std::to_string(static_cast<int>(type)) +
                   (fallback ? "; using the Default world" : " and none for the Default world"));
  return fallback;
}
