/*
 * Turns a hard enough hit into a break effect and returns the shard to its pool.
 */
#include "levels/glass/GlassShard.h"

#include "core/effects/FX.h"
#include "core/util/MUtils.h"
#include "engine/Object.h"
#include "engine/Registry.h"

TUMBLER_COMPONENT(GlassShard);

void GlassShard::OnCollisionEnter(const engine::Collision& c) {
  if (inPool()) return;
  float d = MUtils::CollisionDamage(c);
  // A shard with threshold 15 needs more than 75 from another shard, since 75 * 0.2 is 15.
  if (c.gameObject && c.gameObject->GetComponent<GlassShard>()) d *= ShardOnShardFactor;
  if (d <= break_damage) return;
  FX::GlassBreak(mesh_rend.get(), mesh_filter.get(), my_area);
  Push();
}
