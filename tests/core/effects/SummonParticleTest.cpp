#include <gtest/gtest.h>

#include "core/effects/EffectsManager.h"
#include "core/effects/ParticleBase.h"
#include "engine/World.h"

using namespace engine;

TEST(SummonParticle, RegistryIsBuiltWithTheManagerAndThrottlesPerType) {
  World world;
  EffectsManager* fx = EffectsManager::instance();
  ASSERT_NE(fx, nullptr);
  ASSERT_EQ(fx->particleEffects.size(), 4u);
  auto* blood = fx->SummonParticle<BloodParticle>({1, 2, 0}, Quat::identity());
  ASSERT_NE(blood, nullptr);
  EXPECT_NEAR(blood->transform()->position().x, 1, 1e-5);
  // Inside the blood delay a second burst is refused; without the delay it goes.
  EXPECT_EQ(fx->SummonParticle<BloodParticle>({0, 0, 0}, Quat::identity()), nullptr);
  EXPECT_NE(fx->SummonParticle<BloodParticle>({0, 0, 0}, Quat::identity(), nullptr, false), nullptr);
  // Other types keep their own clock.
  EXPECT_NE(fx->SummonParticle<DustParticle>({0, 0, 0}, Quat::identity()), nullptr);
  for (int i = 0; i < 30; ++i) world.Frame(0.02f);  // 0.6 s
  EXPECT_NE(fx->SummonParticle<BloodParticle>({0, 0, 0}, Quat::identity()), nullptr);
}
