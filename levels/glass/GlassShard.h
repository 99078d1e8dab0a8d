#pragma once
// One pooled triangular piece of a broken pane: it breaks again into debris
// when hit harder than its own threshold.
#include "core/pools/PoolObject.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

class GlassShard : public PoolObject {
 public:
  // Another shard hits this hard a share only of its impulse.
  static constexpr float ShardOnShardFactor = 0.2f;

  engine::Ref<engine::MeshCollider> mesh_collider;
  engine::Ref<engine::MeshRenderer> mesh_rend;
  engine::Ref<engine::MeshFilter> mesh_filter;
  engine::Ref<engine::Rigidbody> rb;
  float break_damage = 0;
  float my_area = 0;

  void OnCollisionEnter(const engine::Collision& c) override;

  static void Describe(engine::Fields<GlassShard> f) {
    PoolObject::Describe(engine::Fields<PoolObject>(f));
    f("mesh_collider", &GlassShard::mesh_collider)("mesh_rend", &GlassShard::mesh_rend)(
        "mesh_filter", &GlassShard::mesh_filter)("rb", &GlassShard::rb);
  }
};
