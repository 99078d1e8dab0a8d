#pragma once
// One IK chain of the animated skeleton and where its target rests.
#include <string>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/anim/IKChain2D.h"

class SAnimationLimb;

struct SAIKUnit {
  std::string ikUnitName;
  std::string connectedLimbName;
  engine::Ref<engine::IKChain2D> ikChain;  // its transform is the target
  engine::Ref<SAnimationLimb> connectedAnimationLimb;
  engine::Vec3 defaultLocalPosition;  // in the connected limb's frame
  bool rightOrientationFlip = false;

  static void Describe(engine::Fields<SAIKUnit> f);
};
