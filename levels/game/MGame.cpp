#include "levels/game/MGame.h"

#include "core/camera/CameraFollow.h"
#include "core/effects/MGraphics.h"
#include "core/util/Log.h"
#include "core/routines/MCFuncExt.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "levels/game/GameController.h"
#include "levels/seams/ILevelScreens.h"
#include "levels/LevelController.h"
#include "levels/MapController.h"

TUMBLER_COMPONENT(MGame);

namespace {
const bool g_resetHook = [] {
  engine::World::OnReset([] { MGame::inst = nullptr; });
  return true;
}();
}  // namespace

void MGame::Init() {
  inst = this;
  stuntManager = nullptr;
  for (auto& c : gameObject()->components())
    if ((stuntManager = dynamic_cast<IStuntCatalogue*>(c.get()))) break;
  if (stuntManager) stuntManager->Init();
  ILevelScreens* screens = ILevelScreens::current();
  screens->PreInitialize();
  // The hub is created shown so it can register; it is shown again only
  // while a level runs.
  screens->ActivateCanvasObject(false);
  // The follow camera under the in-level root becomes the camera singleton
  // while that root is still shown.
  if (root && root->GetComponentInChildren<CameraFollow>()) CameraFollow::inst();
}

void MGame::ActivateRoot(bool value) {
  if (engine::Object* r = root.get()) r->SetActive(value);
}

void MGame::LaunchGameInCurrentScene() {
  LevelController* level = engine::Object::FindObjectOfType<LevelController>();
  GameController* game = engine::Object::FindObjectOfType<GameController>();
  MapController* map = engine::Object::FindObjectOfType<MapController>();
  if (!game) {
    Log::Error("LaunchGameInCurrentScene: no GameController in the scene");
    return;
  }
  game->levelController = level;
  game->mapController = map;
  game->InitGameController();
  ILevelScreens* screens = ILevelScreens::current();
  screens->Initialize();
  if (CameraFollow::hasInstanceSafe()) {
    CameraFollow* cam = CameraFollow::inst();
    cam->RandomizeParalax();
    cam->StopTempFollow();
  }
  engine::Ref<GameController> gameRef(game);
  MCFuncExt::Wait(
      this,
      [gameRef] {
        GameController* g = gameRef.get();
        if (!g) return;
        g->StartGameController();
        ILevelScreens* s = ILevelScreens::current();
        s->ShowBeforeGameCanvas();
        s->SetHealthBar(1.0f);
      },
      1);
}

void MGame::ActivateGameCanvas(bool value) {
  ILevelScreens* screens = ILevelScreens::current();
  if (value) {
    screens->ActivateCanvasObject(true);
    return;
  }
  // The pause menu and the hub go with the level; only the level menu waits
  // for the fade (the next scene's own fade-out may cancel it).
  screens->ActivatePauseMenu(false, false);
  screens->ActivateCanvasObject(false);
  screens->ActivateSceneTransition(false, [] { ILevelScreens::current()->ActivateLevelsMenu(false); });
}

void MGame::OnRemoteConfigFetched() {
  const bool newYear = remoteConfig.isNewYearTheme();
  if (MGraphics::inst) MGraphics::inst->EnableNewYear(newYear);
  if (CameraFollow::hasInstanceSafe()) CameraFollow::inst()->EnableNewYear(newYear);
}

void MGame::OnDestroy() {
  if (inst == this) inst = nullptr;
}
