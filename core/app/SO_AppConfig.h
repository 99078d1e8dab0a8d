#pragma once
#include "engine/Component.h"

// Marks the app configuration object; it has no fields and no behaviour.
class SO_AppConfig : public engine::Component {};
