#pragma once
// The persistent game manager: brings the systems up in their fixed order,
// switches scenes and game modes, and forwards frames to the current mode
// and the shared systems.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GameMode.h"
#include "core/seams/IGameSystem.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/World.h"

class MInput;
class MGraphics;
class FX;
class CoroutineUtils;
class Pool;
class VelmorUtilsInstance;
class LevelManager;

class Game : public engine::Component {
 public:
  static inline Game* inst = nullptr;

  engine::Ref<engine::Component> network;
  engine::Ref<engine::Component> localNetwork;
  engine::Ref<MInput> mInput;
  std::unique_ptr<IGameSystem> mapManager;
  std::unique_ptr<LevelManager> levelManager;
  engine::Ref<engine::Component> mGame;
  engine::Ref<engine::Component> menuLevelsCanvas;
  engine::Ref<engine::Component> dialogWindow;
  engine::Ref<engine::Component> settingsUI;
  engine::Ref<FX> fx;
  engine::Ref<MGraphics> graphics;
  engine::Ref<CoroutineUtils> coroutineUtils;
  Pool* pool = nullptr;
  engine::Ref<VelmorUtilsInstance> velmorUtils;

  static inline const std::string GOOGLE_PLAY_STORE_URL = "market://details?id=com.ragline.tumbler.game";

  Game();
  ~Game() override;

  static GameMode* gameMode() { return s_gameMode.get(); }

  // Raised just before a scene load. Subscribing is safe against concurrent
  // subscribers: the list is replaced, never edited in place.
  using SceneLoadingHandler = std::function<void()>;
  static int AddOnBeforeSceneLoading(SceneLoadingHandler fn);
  static void RemoveOnBeforeSceneLoading(int id);
  static bool HasOnBeforeSceneLoading();

  void Init();
  void InitSystems();
  void Tick();
  void FixedTick();
  void Stop();

  static void LoadScene(const std::string& sceneName);
  static void ReloadScene();

  void SceneManager_activeSceneChanged(const engine::Scene& prev, const engine::Scene& next);

  static void Describe(engine::Fields<Game> f);

 private:
  static IGameSystem* AsSystem(const engine::Ref<engine::Component>& c, const char* field);
  static void RaiseOnBeforeSceneLoading();

  static inline engine::Ref<GameMode> s_gameMode;
  int sceneChangedId_ = 0;
  bool networkLibraryUp_ = false;
};
