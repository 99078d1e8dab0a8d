/*
 * Runs the persistent manager that starts the shared systems and moves the game from scene to
 * scene. Init claims the static inst, hooks the world's scene-change event and brings the systems
 * up; Tick and FixedTick then forward to the current mode. A scene switch has two halves:
 * LoadScene stops and clears the old mode, raises the before-loading handlers and asks the world
 * to load, and the scene-change event later finds and starts the new mode. The handlers live in a
 * process-wide list behind a mutex, apart from any Game instance.
 */
#include "core/app/Game.h"

#include <mutex>

#include "core/routines/CoroutineUtils.h"
#include "core/effects/FX.h"
#include "core/seams/GameHooks.h"
#include "core/util/Log.h"
#include "core/assets/MAssets.h"
#include "core/effects/MGraphics.h"
#include "engine/input/ScriptedInput.h"
#include "core/input/MInput.h"
#include "core/pools/Pool.h"
#include "core/app/VelmorUtilsInstance.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "core/save/GameData_v2.h"
#include "core/save/LevelManager.h"

TUMBLER_COMPONENT(Game);

namespace {
// A published vector is const and is swapped for a new one on each change, so a raise in progress
// keeps walking the snapshot it took. The mutex guards the pointer and nextId, not the handler
// calls.
struct SceneLoadingSubscribers {
  std::mutex mutex;
  std::shared_ptr<const std::vector<std::pair<int, Game::SceneLoadingHandler>>> list =
      std::make_shared<const std::vector<std::pair<int, Game::SceneLoadingHandler>>>();
  int nextId = 1;
};
// Built on first use and never freed, so it stays usable during shutdown. A world reset empties
// the list but leaves nextId counting, so an id kept from before the reset does not match a newer
// subscriber.
SceneLoadingSubscribers& Subscribers() {
  static SceneLoadingSubscribers* s = [] {
    auto* p = new SceneLoadingSubscribers();
    engine::World::OnReset([p] {
      std::lock_guard l(p->mutex);
      p->list = std::make_shared<const std::vector<std::pair<int, Game::SceneLoadingHandler>>>();
    });
    return p;
  }();
  return *s;
}
// Registers its reset callback during static initialization. Without clearing inst, the next
// world's Game would compare itself with a leftover pointer in Init and destroy itself as a
// duplicate.
bool g_resetHook = [] {
  engine::World::OnReset([] {
    Game::inst = nullptr;
    engine::ScriptedInput::loadScene = nullptr;
  });
  return true;
}();
}  // namespace

// Ties each serialized reference to its name. mapManager and levelManager are absent because
// InitSystems creates them.
void Game::Describe(engine::Fields<Game> f) {
  f("network", &Game::network)("localNetwork", &Game::localNetwork)("mInput", &Game::mInput)(
      "mGame", &Game::mGame)("menuLevelsCanvas", &Game::menuLevelsCanvas)("dialogWindow", &Game::dialogWindow)(
      "settingsUI", &Game::settingsUI)("fx", &Game::fx)("graphics", &Game::graphics)(
      "coroutineUtils", &Game::coroutineUtils)("pool", &Game::pool)("velmorUtils", &Game::velmorUtils);
}

// Defined here because the header only forward-declares LevelManager, and the unique_ptr member
// needs the full type to delete it.
Game::Game() = default;
Game::~Game() = default;

// Copies the current list, appends and publishes the copy. With ids 1 and 2 taken, the next caller
// gets 3, which it must keep for RemoveOnBeforeSceneLoading.
int Game::AddOnBeforeSceneLoading(SceneLoadingHandler fn) {
  auto& s = Subscribers();
  std::lock_guard l(s.mutex);
  auto next = std::make_shared<std::vector<std::pair<int, SceneLoadingHandler>>>(*s.list);
  int id = s.nextId++;
  next->emplace_back(id, std::move(fn));
  s.list = std::move(next);
  return id;
}

// Publishes a list without the given id; an unknown id changes nothing. A raise that already holds
// the old list still calls the removed handler.
void Game::RemoveOnBeforeSceneLoading(int id) {
  auto& s = Subscribers();
  std::lock_guard l(s.mutex);
  auto next = std::make_shared<std::vector<std::pair<int, SceneLoadingHandler>>>();
  for (auto& p : *s.list)
    if (p.first != id) next->push_back(p);
  s.list = std::move(next);
}

bool Game::HasOnBeforeSceneLoading() {
  auto& s = Subscribers();
  std::lock_guard l(s.mutex);
  return !s.list->empty();
}

// The lock covers only the copy of the pointer. Handlers run outside it, so they may subscribe or
// unsubscribe without deadlocking on the non-recursive mutex; such changes take effect from the
// next raise.
void Game::RaiseOnBeforeSceneLoading() {
  std::shared_ptr<const std::vector<std::pair<int, SceneLoadingHandler>>> list;
  {
    auto& s = Subscribers();
    std::lock_guard l(s.mutex);
    list = s.list;
  }
  for (auto& p : *list) p.second();
}

// Casts across from the component to the system interface. An empty reference and a component that
// lacks the interface both give null and log the same message, so callers just skip the step.
IGameSystem* Game::AsSystem(const engine::Ref<engine::Component>& c, const char* field) {
  auto* s = dynamic_cast<IGameSystem*>(c.get());
  if (!s) Log::Error(std::string("Game.") + field + " is not set");
  return s;
}

void Game::Init() {
  // A second Game removes its own object and leaves before it registers any callback, so the first
  // one stays in charge.
  if (inst && inst != this) {
    engine::Object::Destroy(gameObject());
    return;
  }
  inst = this;
  engine::Object::DontDestroyOnLoad(gameObject());
  Log::Info("InitGameManager");
  // A scripted scene change goes the way a player's does.
  engine::ScriptedInput::loadScene = [](const std::string& name) { Game::LoadScene(name); };
  // The callback captures this, so the id is kept for Stop, which must unsubscribe before this
  // object goes away.
  if (auto* w = engine::World::current()) {
    sceneChangedId_ = w->AddActiveSceneChanged(
        [this](const engine::Scene& prev, const engine::Scene& next) { SceneManager_activeSceneChanged(prev, next); });
  }
  InitSystems();
}

// A missing required system is logged and skipped, so the later ones still start. An unset
// GameHooks function skips its step silently.
void Game::InitSystems() {
  // 1. the asset database
  MAssets::InitIfNeeded(nullptr);
  // 2. the routine host
  CoroutineUtils::inst = coroutineUtils.get();
  // 3. the object pool
  if (pool) pool->Init();
  else Log::Error("Game.pool is not set");
  // 4. input
  if (mInput) mInput->Init();
  else Log::Error("Game.mInput is not set");
  // 5. the save document, before any later system reads it
  GameData_v2::Load();
  // 6. graphics settings
  if (graphics) graphics->Init();
  else Log::Error("Game.graphics is not set");
  // 7. level progress
  levelManager = std::make_unique<LevelManager>();
  // The static pointer only borrows the object; levelManager owns it.
  LevelManager::inst = levelManager.get();
  // 8. user maps
  if (GameHooks::createMapManager) {
    // The hook may return null, which leaves the game without user maps.
    mapManager = GameHooks::createMapManager();
    if (mapManager) mapManager->Init();
  }
  // 9. the network library
  if (GameHooks::initializeNetworkLibrary) networkLibraryUp_ = GameHooks::initializeNetworkLibrary();
  // 10. local network
  if (auto* s = AsSystem(localNetwork, "localNetwork")) s->Init();
  // 11. master-server client
  if (auto* s = AsSystem(network, "network")) s->Init();
  // 12. dialog window
  if (auto* s = AsSystem(dialogWindow, "dialogWindow")) s->Init();
  // 13. settings popup
  if (auto* s = AsSystem(settingsUI, "settingsUI")) s->Init();
  // 14. the running-level manager
  if (auto* s = AsSystem(mGame, "mGame")) s->Init();
  // 15. the level menu
  if (auto* s = AsSystem(menuLevelsCanvas, "menuLevelsCanvas")) s->Init();
  // 16. effects
  if (fx) fx->Init();
  else Log::Error("Game.fx is not set");
  // 17. platform services
  if (velmorUtils) velmorUtils->Initialize();
  else Log::Error("Game.velmorUtils is not set");
}

// The mode goes first, so it ticks before input, networking, graphics and effects do in the same
// frame. The casts are made directly rather than through AsSystem, which would log a missing
// system on every frame.
void Game::Tick() {
  if (auto* mode = s_gameMode.get()) mode->Tick();
  if (mInput) mInput->Tick();
  if (auto* s = dynamic_cast<IGameSystem*>(localNetwork.get())) s->Tick();
  if (auto* s = dynamic_cast<IGameSystem*>(network.get())) s->Tick();
  if (graphics) graphics->Tick();
  if (fx) fx->Tick();
}

void Game::FixedTick() {
  if (auto* mode = s_gameMode.get()) mode->FixedTick();
}

// Both network systems stop while the library is still up. The flag and the zeroed id keep a
// second call from shutting the library down or unsubscribing twice.
void Game::Stop() {
  if (auto* s = dynamic_cast<IGameSystem*>(localNetwork.get())) s->Stop();
  if (auto* s = dynamic_cast<IGameSystem*>(network.get())) s->Stop();
  if (networkLibraryUp_ && GameHooks::deinitializeNetworkLibrary) {
    GameHooks::deinitializeNetworkLibrary();
    networkLibraryUp_ = false;
  }
  if (auto* w = engine::World::current(); w && sceneChangedId_) {
    w->RemoveActiveSceneChanged(sceneChangedId_);
    sceneChangedId_ = 0;
  }
}

// The order matters: the mode stops while its scene still exists, then the reference is cleared,
// so handlers see gameMode() as null, and only then does the load begin.
void Game::LoadScene(const std::string& sceneName) {
  auto* w = engine::World::current();
  if (!w) return;
  // A name that leads nowhere must not stop the running mode.
  if (!w->SceneExists(sceneName)) {
    Log::Error("Scene '" + sceneName + "' does not exist");
    return;
  }
  if (auto* mode = s_gameMode.get()) mode->Stop();
  s_gameMode.reset();
  if (HasOnBeforeSceneLoading()) RaiseOnBeforeSceneLoading();
  w->LoadScene(sceneName);
}

// Goes through LoadScene so that the mode is stopped and the handlers run, as for a change to
// another scene.
void Game::ReloadScene() {
  if (auto* w = engine::World::current()) LoadScene(w->activeScene().name);
}

// Second half of a scene switch. The mode is stored before its Init runs, so code called from Init
// can already reach it through gameMode().
void Game::SceneManager_activeSceneChanged(const engine::Scene& prev, const engine::Scene& next) {
  Log::Info(fmt::format("SceneManager_activeSceneChanged '{0}'({1}) -> '{2}'({3})", prev.name, prev.buildIndex,
                        next.name, next.buildIndex));
  GameMode* mode = engine::Object::FindObjectOfType<GameMode>();
  if (!mode) {
    engine::LogError("GameMode not found!");
    return;
  }
  s_gameMode = mode;
  mode->Init();
}
