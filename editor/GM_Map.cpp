/*
 * Plays the user map named by mapToLoadGUID as a level. Init loads its header and content through
 * MapManager, has Map rebuild the objects, opens the screen cover and launches the level; Stop
 * hides the canvas and root again. The GUID must be set before the scene starts, or Init returns
 * to the menu.
 */
#include "editor/GM_Map.h"

#include <fmt/format.h>

#include "core/app/Game.h"
#include "core/util/Log.h"
#include "editor/map/Map.h"
#include "editor/map/MapManager.h"
#include "engine/Registry.h"
#include "levels/game/MGame.h"
#include "ui/popups/SceneTransition.h"

TUMBLER_COMPONENT(GM_Map);

namespace {
MGame* TheMGame() { return Game::inst ? dynamic_cast<MGame*>(Game::inst->mGame.get()) : nullptr; }
}  // namespace

void GM_Map::Describe(engine::Fields<GM_Map> f) {
  GameMode::Describe(f);
  f("map", &GM_Map::map);
}

void GM_Map::Init() {
  Log::Info("GM_Map Init!");
  if (!map) map = engine::Object::FindObjectOfType<Map>();
  if (map) map->Init();
  if (mapToLoadGUID.empty()) {
    Log::Error("Map to load is not set!");
    // Nothing to play: back to the menu rather than a covered screen.
    SceneTransition* fader = SceneTransition::instance();
    // The scene change is handed to the fader as its callback; without a fader it happens
    // directly.
    if (fader) fader->Activate(false, [] { Game::LoadScene("main_menu"); });
    else Game::LoadScene("main_menu");
    return;
  }
  const std::string guid = mapToLoadGUID;
  MapManager* store = MapManager::inst;
  std::shared_ptr<MapInfo> info;
  MapContent content;
  // Both loads are tried even if the first fails, and the map is built only when both succeed.
  bool infoOk = store && store->LoadMapInfo(guid, info);
  bool contentOk = store && store->LoadMapContent(guid, content);
  if (infoOk && contentOk) {
    try {
      if (map) map->Deserialize(content.data);
    } catch (const std::exception& e) {
      Log::Error(fmt::format("Error deserializing map content!\n{}", e.what()));
    }
  } else {
    Log::Error("Can't load map file (" + guid + ")! ");
  }
  // Reached after a failed load as well, so the screen does not stay covered.
  if (SceneTransition* fader = SceneTransition::instance()) fader->Activate(false);
  if (MGame* m = TheMGame()) {
    // The objects are already built by now, so the launch starts with them in the scene.
    m->ActivateRoot(true);
    m->LaunchGameInCurrentScene();
    m->ActivateGameCanvas(true);
  } else {
    Log::Error("GM_Map: no MGame");
  }
}

void GM_Map::Stop() {
  if (MGame* m = TheMGame()) {
    m->ActivateGameCanvas(false);
    m->ActivateRoot(false);
  }
  Log::Info("GM_Map Stop!");
}
