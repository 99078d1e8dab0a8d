/*
 * Runs the menu mode: Init prepares the canvas, turns the MGame root off, asks for the level menu
 * to close and then shows the main menu root, which Stop hides again.
 */
#include "ui/menu/GM_Menu.h"

#include "core/app/Game.h"
#include "core/util/Log.h"
#include "engine/Registry.h"
#include "levels/game/MGame.h"
#include "ui/menu/MainMenuCanvas.h"

TUMBLER_COMPONENT(GM_Menu);

void GM_Menu::Describe(engine::Fields<GM_Menu> f) {
  GameMode::Describe(f);
  f("mainMenuCanvas", &GM_Menu::mainMenuCanvas);
}

void GM_Menu::Init() {
  Log::Info("GM_Menu Init!");
  if (!mainMenuCanvas) {
    Log::Error("GM_Menu.mainMenuCanvas is not set");
    return;
  }
  mainMenuCanvas->Initialize();
  // The pointer is null when there is no game or it is not an MGame, and the step is skipped.
  if (auto* mGame = Game::inst ? dynamic_cast<MGame*>(Game::inst->mGame.get()) : nullptr) mGame->ActivateRoot(false);
  mainMenuCanvas->ActivateLevelsMenu(false);
  if (mainMenuCanvas->mainMenuRootGO) mainMenuCanvas->mainMenuRootGO->SetActive(true);
}

void GM_Menu::Stop() {
  if (mainMenuCanvas && mainMenuCanvas->mainMenuRootGO) mainMenuCanvas->mainMenuRootGO->SetActive(false);
  Log::Info("GM_Menu Stop!");
}
