/*
 * Creates the shared Escape handler on first request and passes the key press to the registered
 * closer.
 */
#include "core/input/KeyEventHandler.h"

#include "core/app/App.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/input/Input.h"

TUMBLER_COMPONENT(KeyEventHandler);

namespace {
bool g_resetHook = [] {
  engine::World::OnReset([] { KeyEventHandler::_instance.reset(); });
  return true;
}();
}  // namespace

KeyEventHandler* KeyEventHandler::instance() {
  if (_instance) return _instance.get();
  // Without a world there is nowhere to create the object, so callers must accept null.
  if (!engine::World::current()) return nullptr;
  engine::Object* go = engine::Object::Create("KeyEventsHandler");
  engine::Object::DontDestroyOnLoad(go);
  _instance = go->AddComponent<KeyEventHandler>();
  engine::Input::Install();
  return _instance.get();
}

void KeyEventHandler::Update() {
  if (!App::isEditor) return;
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  if (ICloseEventHandler* h = currentCloseHandler.get()) {
    // Cleared before the call, so CloseEvent can register a successor without having it wiped.
    currentCloseHandler.reset();
    h->CloseEvent();
  }
}
