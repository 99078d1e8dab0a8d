#pragma once
// A map object placed as one piece (stick, cannon, flag, box).
#include "editor/map/MapObject.h"

class MO_Simple : public MapObject {
 public:
  static void Describe(engine::Fields<MO_Simple> f) { MapObject::Describe(f); }
};
