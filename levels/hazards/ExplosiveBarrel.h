#pragma once
// The red barrel: a plain explosive that fire zones also set off.
#include "levels/hazards/Explosive.h"

class ExplosiveBarrel : public Explosive {};
