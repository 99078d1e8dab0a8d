#pragma once
// A pane that shatters when hit hard enough, by a body, a shot or a blast,
// into pooled triangular shards that fill its rectangle exactly.
#include <memory>
#include <vector>

#include "character/damage/IDamagable.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

class NewGlass : public engine::Component, public IDamagable {
 public:
  float glassStrength = 3;
  std::vector<engine::Ref<engine::SpriteRenderer>> sprites;
  std::vector<engine::Vec3> corners = std::vector<engine::Vec3>(4);
  bool created_shards = false;
  engine::Ref<engine::BoxCollider> box_collider;
  // The last break, drawn for the level author.
  engine::Vec3 breakPoint, breakCentre;
  int breakEdge = -1;

  // The pane's area times 10 times its strength.
  float break_damage() const;

  void Awake() override;
  void TakeDamage(DamageArgs* args) override;
  void OnCollisionEnter(const engine::Collision& c) override;
  void BreakGlass(engine::Vec3 break_point);
  // A triangular prism around the triangle's centroid, `thickness` either side along depth.
  static std::shared_ptr<engine::Mesh> Create_Mesh_Triangle(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c,
                                                            float thickness);

  static void Describe(engine::Fields<NewGlass> f) { f("glassStrength", &NewGlass::glassStrength); }

 private:
  void ShardsOf(engine::Vec3 a, engine::Vec3 b, engine::Vec3 d);
};
