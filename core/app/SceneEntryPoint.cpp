/*
 * Boots the app on Awake by loading SO_App, unless it is already loaded.
 */
#include "core/app/SceneEntryPoint.h"

#include "core/app/SO_App.h"
#include "engine/Registry.h"

TUMBLER_COMPONENT(SceneEntryPoint);

void SceneEntryPoint::Awake() { SO_App::InitIfNeeded(nullptr); }
