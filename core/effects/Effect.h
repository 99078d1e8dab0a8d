#pragma once
// A pooled one-shot effect: shown on pop, back in the pool after push_time
// scaled seconds. The return timer runs on the effect itself, so stopping
// the shared delay host at level exit never strands it.
#include "core/pools/PoolObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"

class Effect : public PoolObject {
 public:
  float push_time = 3;
  engine::Ref<engine::Component> particle;
  float direction_angle = 0;

  void OnPop() override;
  void OnPush() override;
  void SetPositionAndDirection(engine::Vec2 position, engine::Vec2 direction);

  static void Describe(engine::Fields<Effect> f);

 private:
  engine::RoutineHandle returnTimer_;
};
