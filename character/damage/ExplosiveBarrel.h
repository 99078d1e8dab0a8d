#pragma once
// The red barrel: a plain explosive that fire zones also set off.
#include "character/damage/Explosive.h"

class ExplosiveBarrel : public Explosive {};
