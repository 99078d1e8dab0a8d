// Registration of the data-only level components.
#include "engine/Registry.h"
#include "levels/objects/BrickWall.h"
#include "levels/objects/EButton.h"
#include "levels/objects/EWire.h"
#include "levels/objects/LevelInteractable.h"

// These classes are complete in their headers, so this source file only has to register them.
TUMBLER_COMPONENT(BrickWall);
TUMBLER_COMPONENT(EButton);
TUMBLER_COMPONENT(EWire);
TUMBLER_COMPONENT(LevelInteractable);
