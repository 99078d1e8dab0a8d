/*
 * Connects engine callbacks to the game: Init finds or creates the Game, starts it and applies the
 * frame rate, after which updates are forwarded to it. Losing focus and destruction both save.
 */
#include "core/app/App.h"

#include "core/app/Game.h"
#include "core/util/Log.h"
#include "core/app/SO_App.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "core/save/GameData_v2.h"

TUMBLER_COMPONENT(App);

namespace {
// Runs during static initialisation; without the hook, inst would keep pointing at an App from the
// old world.
bool g_resetHook = [] {
  engine::World::OnReset([] { App::inst = nullptr; });
  return true;
}();

void SaveGame(bool wait) {
  GameData_v2::Save();
  if (wait) GameData_v2::WaitForPendingSave();
}
}  // namespace

void App::Init() {
  inst = this;
  engine::Object::DontDestroyOnLoad(gameObject());
  // A Game already in the scene takes precedence over the template.
  Game* found = engine::Object::FindObjectOfType<Game>();
  if (!found) {
    engine::Object* proto = engine::Resources::LoadTemplate("GameManager");
    if (engine::Object* copy = proto ? engine::Object::Instantiate(proto) : nullptr) found = copy->GetComponent<Game>();
  }
  game = found;
  if (!game) {
    Log::Error("No Game object and no \"GameManager\" template");
    return;
  }
  game->Init();
  InitSettings();
}

void App::InitSettings() {
  SO_App* cfg = SO_App::inst();
  if (!cfg) return;
  engine::Time::set_targetFrameRate(isEditor && cfg->enableTargetFpsInEditor ? cfg->targetFpsInEditor
                                                                              : cfg->targetFps);
}

void App::Stop() {
  if (game) game->Stop();
}

void App::Update() {
  // Ticks only while this Game is still the current instance.
  if (game && Game::inst == game.get()) game->Tick();
}

void App::FixedUpdate() {
  if (game && Game::inst == game.get()) game->FixedTick();
}

void App::OnApplicationFocus(bool hasFocus) {
  // Does not wait, so losing focus does not block on the write.
  if (!hasFocus) SaveGame(false);
}

void App::OnDestroy() {
  // The shut-down save must reach the disk before the process ends.
  SaveGame(true);
  if (game && Game::inst == game.get()) game->Stop();
  // Leaves inst alone if another App has taken it over.
  if (inst == this) inst = nullptr;
}
