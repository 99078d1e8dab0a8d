/*
 * Runs the map editor as a game mode, hiding the level's root and passing Init and Tick on to the
 * MapEditor.
 */
#include "editor/GM_Editor.h"

#include "core/app/Game.h"
#include "core/util/Log.h"
#include "editor/MapEditor.h"
#include "engine/Registry.h"
#include "levels/game/MGame.h"

TUMBLER_COMPONENT(GM_Editor);

void GM_Editor::Describe(engine::Fields<GM_Editor> f) {
  GameMode::Describe(f);
  f("editor", &GM_Editor::editor);
}

void GM_Editor::Init() {
  Log::Info("GM_Editor Init!");
  // The level's camera and canvases stay out of the editor's view.
  if (auto* m = Game::inst ? dynamic_cast<MGame*>(Game::inst->mGame.get()) : nullptr) m->ActivateRoot(false);
  // An editor set in the scene data wins; the search is only for scenes that leave it empty.
  if (!editor) editor = engine::Object::FindObjectOfType<MapEditor>();
  if (editor) editor->Init();
  else Log::Error("GM_Editor: the scene has no MapEditor");
}

void GM_Editor::Tick() {
  // Stays idle if Init found no editor.
  if (editor) editor->Tick();
}

void GM_Editor::Stop() { Log::Info("GM_Editor Stop!"); }
