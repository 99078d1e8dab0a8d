/*
 * Checks the order in which Game starts, ticks and stops its systems, and what becomes of the
 * running mode when scenes change. The first tests wire a Game by hand in WiredGame, whose
 * recorders append to one shared trace that is compared with an exact list. The later tests boot
 * through GameFixture with a scene name and compare the positions of lines in the captured log.
 * Game::inst and the GameHooks functions are shared by the whole process, so each test makes its
 * own world or fixture, and replaced hooks are put back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/routines/CoroutineUtils.h"
#include "core/effects/FX.h"
#include "core/app/Game.h"
#include "core/seams/GameHooks.h"
#include "core/effects/MGraphics.h"
#include "core/input/MInput.h"
#include "core/app/App.h"
#include "core/save/GameData_v2.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "support/GameFixture.h"

using namespace engine;
using testing_support::GameFixture;

namespace {

// Shared by all the recorders below. WiredGame empties it on construction, and tests empty it
// again to measure just the calls that follow.
std::vector<std::string> g_trace;

// One type fills six of Game's slots, so the label is the only thing that tells their trace
// entries apart.
class RecSystem : public Component, public IGameSystem {
 public:
  std::string label;
  void Init() override { g_trace.push_back(label + ".Init"); }
  void Tick() override { g_trace.push_back(label + ".Tick"); }
  void Stop() override { g_trace.push_back(label + ".Stop"); }
};
class RecMInput : public MInput {
 public:
  void Init() override { g_trace.push_back("MInput.Init"); }
  void Tick() override { g_trace.push_back("MInput.Tick"); }
};
class RecMGraphics : public MGraphics {
 public:
  void Init() override { g_trace.push_back("MGraphics.Init"); }
  void Tick() override { g_trace.push_back("MGraphics.Tick"); }
};
class RecFX : public FX {
 public:
  void Init() override { g_trace.push_back("FX.Init"); }
  void Tick() override { g_trace.push_back("FX.Tick"); }
};
class RecMode : public GameMode {
 public:
  void Init() override { g_trace.push_back("Mode.Init"); }
  void Tick() override { g_trace.push_back("Mode.Tick"); }
  void Stop() override { g_trace.push_back("Mode.Stop"); }
};
struct RecMapManager : IGameSystem {
  void Init() override { g_trace.push_back("MapManager.Init"); }
};

// A Game wired to recording systems, outside the shipped templates.
struct WiredGame {
  // Declared first because the constructor body needs a world to create objects in, and because
  // members are destroyed in reverse order, so it goes last.
  World world;
  Game* game = nullptr;
  CoroutineUtils* routines = nullptr;

  // These initialisers copy the hooks before the constructor body replaces them, which is what
  // lets the destructor restore them.
  decltype(GameHooks::createMapManager) savedMap = GameHooks::createMapManager;
  decltype(GameHooks::initializeNetworkLibrary) savedInit = GameHooks::initializeNetworkLibrary;
  decltype(GameHooks::deinitializeNetworkLibrary) savedDeinit = GameHooks::deinitializeNetworkLibrary;

  WiredGame() {
    g_trace.clear();
    // The hooks must be in place before Init is called: Init reaches them between MGraphics and
    // LocalNetwork.
    GameHooks::createMapManager = [] { return std::make_unique<RecMapManager>(); };
    GameHooks::initializeNetworkLibrary = [] {
      g_trace.push_back("NetworkLibrary.Init");
      return true;
    };
    GameHooks::deinitializeNetworkLibrary = [] { g_trace.push_back("NetworkLibrary.Deinit"); };
    Object* go = Object::Create("GameManager");
    game = go->AddComponent<Game>();
    // Creates a child of the GameManager object with a recorder on it. The label is assigned after
    // AddComponent returns, so a call made during AddComponent would be recorded without its name.
    auto sys = [&](const char* label) {
      auto* r = Object::Create(label, go->transform())->AddComponent<RecSystem>();
      r->label = label;
      return r;
    };
    game->localNetwork = sys("LocalNetwork");
    game->network = sys("Network");
    game->dialogWindow = sys("DialogWindow");
    game->settingsUI = sys("SettingsUI");
    game->mGame = sys("MGame");
    game->menuLevelsCanvas = sys("MenuLevelsCanvas");
    game->mInput = Object::Create("MInput", go->transform())->AddComponent<RecMInput>();
    game->graphics = Object::Create("MGraphics", go->transform())->AddComponent<RecMGraphics>();
    game->fx = Object::Create("FX", go->transform())->AddComponent<RecFX>();
    routines = Object::Create("CoroutineUtils", go->transform())->AddComponent<CoroutineUtils>();
    game->coroutineUtils = routines;
  }
  // The body runs before the members are destroyed, so the world is torn down with the saved hooks
  // already back.
  ~WiredGame() {
    GameHooks::createMapManager = savedMap;
    GameHooks::initializeNetworkLibrary = savedInit;
    GameHooks::deinitializeNetworkLibrary = savedDeinit;
  }
};

// Comparing whole vectors also fails on an extra or repeated call. CoroutineUtils is the real
// component and records nothing, so its start is checked through inst.
TEST(Startup, SystemsComeUpInTheirFixedOrder) {
  WiredGame w;
  w.game->Init();
  EXPECT_EQ(Game::inst, w.game);
  EXPECT_EQ(CoroutineUtils::inst, w.routines);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"MInput.Init", "MGraphics.Init", "MapManager.Init",
                                               "NetworkLibrary.Init", "LocalNetwork.Init", "Network.Init",
                                               "DialogWindow.Init", "SettingsUI.Init", "MGame.Init",
                                               "MenuLevelsCanvas.Init", "FX.Init"}));
}

// The tick order differs from the start order: graphics start second but tick after the networks.
// RecMode could record a Stop, so its absence from the expected list means that Game's Stop does
// not reach the mode here.
TEST(Startup, FrameAndStopForwardingOrder) {
  WiredGame w;
  w.game->Init();
  Object::Create("mode")->AddComponent<RecMode>();
  w.game->SceneManager_activeSceneChanged(Scene{}, Scene{"x", 3, 9});
  g_trace.clear();
  w.game->Tick();
  w.game->FixedTick();  // the base FixedTick does nothing
  w.game->Stop();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"Mode.Tick", "MInput.Tick", "LocalNetwork.Tick", "Network.Tick",
                                               "MGraphics.Tick", "FX.Tick", "LocalNetwork.Stop", "Network.Stop",
                                               "NetworkLibrary.Deinit"}));
}

TEST(Startup, ASecondGameDestroysItself) {
  WiredGame w;
  w.game->Init();
  Object* second = Object::Create("second");
  Game* g2 = second->AddComponent<Game>();
  // Ref turns false once its object is destroyed, whereas the raw pointer would be left dangling
  // and could not be tested.
  Ref<Object> ref(second);
  g_trace.clear();
  g2->Init();
  EXPECT_TRUE(g_trace.empty());
  // One frame is run before the check, so destruction put off to the end of the frame counts too.
  w.world.Frame(0.016f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(Game::inst, w.game);
}

TEST(Startup, BootsFromTheMenuSceneInOrder) {
  GameFixture g("main_menu");
  ASSERT_TRUE(g.booted()) << g.bootError();
  auto& log = g.log();
  int init = log.IndexOf("InitGameManager");
  int changed = log.IndexOf("SceneManager_activeSceneChanged ''(-1) -> 'main_menu'(0)");
  int mode = log.IndexOf("GM_Menu Init!");
  // A line that is not found has a negative index. Once init is known to be at least 0, the two
  // greater-than checks also prove that their lines were logged.
  ASSERT_GE(init, 0);
  EXPECT_GT(changed, init);
  EXPECT_GT(mode, changed);
  EXPECT_NE(Object::Find("[App]"), nullptr);
  EXPECT_NE(Game::inst, nullptr);
  EXPECT_EQ(Time::targetFrameRate(), 60);
  EXPECT_NE(dynamic_cast<GameMode*>(Game::gameMode()), nullptr);
  // Every system of the shipped templates is wired: a clean boot logs no error.
  for (auto& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST(Startup, EveryShippedSceneBootsWithItsMode) {
  struct Case {
    const char* scene;
    const char* modeLog;
  };
  for (Case c : {Case{"main_menu", "GM_Menu Init!"}, Case{"map_editor", "GM_Editor Init!"},
                 Case{"map_play", "GM_Map Init!"}, Case{"level_0", "GM_Game Init!"}}) {
    // The fixture lives inside the loop body, so one scene's run has ended before the next one
    // boots.
    GameFixture g(c.scene);
    ASSERT_TRUE(g.booted()) << c.scene << ": " << g.bootError();
    EXPECT_TRUE(g.log().Contains(c.modeLog)) << c.scene;
    EXPECT_FALSE(g.log().Contains("GameMode not found!")) << c.scene;
  }
}

TEST(Startup, SceneSwitchStopsThenStartsModes) {
  GameFixture g("main_menu");
  ASSERT_TRUE(g.booted());
  int raised = 0;
  // The callback runs inside LoadScene, after the old mode has been let go, which is why
  // gameMode() is null there although the new scene is not loaded yet.
  int id = Game::AddOnBeforeSceneLoading([&] {
    ++raised;
    EXPECT_EQ(Game::gameMode(), nullptr);
  });
  g.log().Clear();
  Game::LoadScene("level_0");
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(g.log().Contains("GM_Menu Stop!"));
  EXPECT_FALSE(g.log().Contains("GM_Game Init!"));  // the load happens at the end of the frame
  g.Step();
  EXPECT_GT(g.log().IndexOf("GM_Game Init!"), g.log().IndexOf("GM_Menu Stop!"));
  EXPECT_TRUE(g.log().Contains("SceneManager_activeSceneChanged 'main_menu'(0) -> 'level_0'(3)"));

  // Emptied again so that the GM_Game Init line of the first load cannot satisfy the reload
  // checks.
  g.log().Clear();
  Game::ReloadScene();
  g.Step();
  EXPECT_GE(g.log().IndexOf("GM_Game Stop!"), 0);
  EXPECT_GT(g.log().IndexOf("GM_Game Init!"), g.log().IndexOf("GM_Game Stop!"));
  EXPECT_EQ(raised, 2);

  // A scene that does not exist leaves the running mode alone.
  GameMode* before = Game::gameMode();
  // The count stays at 2, so an unknown name is turned down before the callbacks run and before
  // the mode is dropped.
  Game::LoadScene("nosuch");
  g.Step();
  EXPECT_EQ(Game::gameMode(), before);
  EXPECT_EQ(raised, 2);
  // The callback holds a reference to the local raised, so it must be removed before the test
  // returns.
  Game::RemoveOnBeforeSceneLoading(id);
}

TEST(Startup, LaterSceneEntryPointsNeverBootAgain) {
  GameFixture g("main_menu");
  ASSERT_TRUE(g.booted());
  Game* game = Game::inst;
  Game::LoadScene("main_menu");
  g.Step();
  Game::LoadScene("level_0");
  g.Step();
  // Counted by walking the whole world, since Object::Find gives back one object and would not
  // reveal a second.
  int apps = 0;
  for (auto* o : g.world().objects())
    if (o && o->name == "[App]") ++apps;
  EXPECT_EQ(apps, 1);
  EXPECT_EQ(Game::inst, game);
  EXPECT_EQ(g.log().Count("InitGameManager"), 1);
}

}  // namespace

namespace {

TEST(Startup, SavesOnFocusLossAndShutDown) {
  // Declared outside the inner block so that it outlives the fixture that writes into it.
  testing_support::TempDir dir;
  std::filesystem::path saved = dir / "data.txt";
  {
    GameFixture g("main_menu", dir.path().string());
    ASSERT_TRUE(g.booted());
    g.Step();
    // The file is deleted before each trigger, so finding it again proves that this trigger wrote
    // it.
    std::filesystem::remove(saved);
    g.world().SetFocus(false);
    // A save on focus loss may still be pending, so it is waited for before the disk is checked.
    // Shutdown gets no such call here.
    EXPECT_TRUE(GameData_v2::WaitForPendingSave());
    EXPECT_TRUE(std::filesystem::exists(saved));
    std::filesystem::remove(saved);
    g.Shutdown();
    // The shut-down save was waited for: it is on disk when the run ends.
    EXPECT_TRUE(std::filesystem::exists(saved));
  }
}

}  // namespace

namespace {

// The map manager hook is not replaced here as it is in WiredGame, so the normal boot has to
// provide both the manager and its folder.
TEST(Startup, MakesTheMapManagerWithItsFolder) {
  GameFixture g("main_menu");
  ASSERT_TRUE(g.booted());
  ASSERT_NE(Game::inst->mapManager, nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(g.dataDir() / "maps"));
}

}  // namespace
