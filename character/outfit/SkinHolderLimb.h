#pragma once
// One limb of an authoring skeleton: the scene object carrying the limb.
#include "core/seams/ISLimb.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

struct SkinHolderLimb {
  ISLimb* skeletonLimb = nullptr;  // taken from iSLimbHolder on first use
  engine::Ref<engine::Object> iSLimbHolder;

  static void Describe(engine::Fields<SkinHolderLimb> f) { f("iSLimbHolder", &SkinHolderLimb::iSLimbHolder); }
};
