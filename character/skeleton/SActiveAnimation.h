#pragma once
// Drives the ragdoll from the animated pose; holds the conversion table
// linking each animated limb to its ragdoll twin, in limb-table order.
#include <vector>

#include "character/ragdoll/SPtoAConvert.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

class SAController;
class SPController;

class SActiveAnimation : public engine::Component {
 public:
  engine::Ref<SAController> anim;
  SPController* phys = nullptr;
  std::vector<SPtoAConvert> pToAConvertions;

  // Authoring: with both skeletons laid over each other, builds the table
  // from each animated limb and its `physicsLimb`.
  void GenerateSPtoAConvertions();

  static void Describe(engine::Fields<SActiveAnimation> f);
};
