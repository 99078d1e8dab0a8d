#include <gtest/gtest.h>

#include "core/util/HingeJointSettings.h"
#include "core/util/HingeJointUtils.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

// A joint made from untouched settings must hold, not break on its first step.
TEST(HingeJointDefaults, DefaultSettingsMakeAnUnbreakableJoint) {
  World world;
  Object* o = Object::Create("bar");
  o->AddComponent<BoxCollider>()->size = {1, 0.2f, 0.2f};
  auto* rb = o->AddComponent<Rigidbody>();
  HingeJointSettings s;
  Ref<HingeJoint> joint(HingeJointUtils::GetJoint(rb, s));
  ASSERT_TRUE(joint);
  for (int i = 0; i < 20; ++i) world.Frame(0.02f);
  EXPECT_TRUE(joint);
}
