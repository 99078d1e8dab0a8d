#include "core/app/SO_App.h"

#include "engine/Registry.h"

TUMBLER_ASSET(SO_App);

void SO_App::Init() {
  if (!appTemplate) {
    Log::Error("SO_App has no appTemplate");
    return;
  }
  engine::Object* app = engine::Object::Instantiate(appTemplate.get());
  if (app) app->name = "[App]";
}
