#pragma once
// A hinge joint's settings, copied out of one joint to re-create it later.
#include "engine/Math.h"
#include "engine/Ref.h"
#include "core/util/HingeJointSettingsHolder.h"

namespace engine {
class Rigidbody;
}

struct HingeJointSettings : HingeJointFields {
  engine::Ref<engine::Rigidbody> connectedBody;
};
