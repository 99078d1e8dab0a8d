/*
 * Decides whether a hit beats a threshold that grows with the pane's area, then replaces the pane
 * with shards. All three kinds of hit lead to BreakGlass, which picks a point on the nearest edge
 * and spans a fan of triangles from it to each of the other three edges. ShardsOf cuts each fan
 * into one to four slices and sets up a pooled shard for every slice big enough. The
 * created_shards flag lets this happen once per pane.
 */
#include "levels/glass/NewGlass.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "character/damage/BulletDamageArgs.h"
#include "character/damage/ExplosionDamageArgs.h"
#include "core/effects/EffectsManager.h"
#include "core/pools/Pool.h"
#include "core/util/MMath.h"
#include "core/util/MRandom.h"
#include "core/util/MUtils.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/DebugDraw.h"
#include "levels/glass/GlassShard.h"

TUMBLER_COMPONENT(NewGlass);

using engine::Vec2;
using engine::Vec3;

namespace {
// Slices thinner than this make no shard: a body of no mass and a hull of no volume.
constexpr float kMinShardArea = 1e-4f;

Vec3 Flat(Vec3 v) { return {v.x, v.y, 0}; }
}  // namespace

void NewGlass::Awake() {
  sprites.clear();
  for (auto* r : GetComponentsInChildren<engine::SpriteRenderer>(true)) sprites.emplace_back(r);
  box_collider = GetComponent<engine::BoxCollider>();
}

// A 1 by 2 pane of strength 3 gives 3 * 2 * 10 = 60. The first sprite alone sets the size, and
// fabs keeps mirrored scales positive. Without a sprite the threshold is 0.
float NewGlass::break_damage() const {
  const engine::SpriteRenderer* r = sprites.empty() ? nullptr : sprites.front().get();
  if (!r) return 0;
  Vec3 size = r->localBounds().size();
  Vec3 scale = r->transform()->lossyScale();
  return glassStrength * std::fabs(size.x * scale.x * size.y * scale.y) * 10;
}

void NewGlass::TakeDamage(DamageArgs* args) {
  if (created_shards || !args) return;
  if (auto* b = dynamic_cast<BulletDamageArgs*>(args)) {
    if (b->damage > break_damage()) BreakGlass(b->hit.point);
  } else if (auto* e = dynamic_cast<ExplosionDamageArgs*>(args)) {
    if (e->damage <= break_damage()) return;
    // A blast may be centred far away, so the break starts at the point of the box nearest to it.
    Vec3 p = box_collider ? box_collider->ClosestPoint(e->explosionPoint) : transform()->position();
    BreakGlass(Flat(p));
  }
}

void NewGlass::OnCollisionEnter(const engine::Collision& c) {
  if (created_shards) return;
  float d = MUtils::CollisionDamage(c);
  Vec3 at = c.contacts.empty() ? transform()->position() : c.contacts.front().point;
  // A hit equal to the threshold breaks the pane here, whereas bullets and blasts must exceed it.
  if (d < break_damage()) {
    if (d > 10) EffectsManager::PlaySound_SlightRandom("glass_no_break", Vec2(at), 1);
    return;
  }
  BreakGlass(at);
  // The body that broke through keeps its speed.
  if (c.rigidbody) c.rigidbody->set_velocity(c.relativeVelocity);
}

void NewGlass::BreakGlass(Vec3 break_point) {
  if (created_shards) return;
  // Set before any shard is made, so a further hit cannot break the pane twice.
  created_shards = true;
  MUtils::WorldCorners(sprites.empty() ? nullptr : sprites.front().get(), corners);
  const Vec3 p = Flat(break_point);
  float best = std::numeric_limits<float>::max();
  int e = 0;
  Vec3 centre = corners[0];
  for (int i = 0; i < 4; ++i) {
    Vec3 a = corners[static_cast<size_t>(i)], b = corners[static_cast<size_t>((i + 1) % 4)];
    // A break within 0.01 of a corner would put the centre on that corner and leave a neighbouring
    // fan without area. The centre is therefore moved 10 to 30 percent along the edge: 0.2 to 0.6
    // on an edge of length 2.
    if ((p - a).magnitude() < 0.01f || (p - b).magnitude() < 0.01f) {
      Vec3 on = MMath::ProjectOnSegment(a, b, p);
      float length = (b - a).magnitude();
      centre = Vec3::MoveTowards(on, (a + b) * 0.5f, length * MRandom::Range(0.1f, 0.3f));
      e = i;
      break;
    }
    float d = MMath::DistanceToSegment(a, b, p);
    if (d < best) {
      best = d;
      e = i;
      centre = MMath::ProjectOnSegment(a, b, p);
    }
  }
  breakPoint = p;
  breakCentre = centre;
  breakEdge = e;
  // The shards appear inside the pane's box, so it must stop colliding first.
  if (box_collider) box_collider->set_enabled(false);
  // Wraps the index both ways: -1 becomes 3 and 5 becomes 1.
  auto corner = [this](int i) { return corners[static_cast<size_t>(((i % 4) + 4) % 4)]; };
  // Edge e runs from corner e to e + 1 and contains the centre, so it needs no fan. For e = 0 the
  // fans cover edges 3, 1 and 2, which together fill the rectangle.
  ShardsOf(centre, corner(e - 1), corner(e));
  ShardsOf(centre, corner(e + 1), corner(e + 2));
  ShardsOf(centre, corner(e + 2), corner(e + 3));
  engine::DebugDraw::WireSphere(p, 0.1f, engine::Color::red(), 1);
  engine::DebugDraw::WireSphere(centre, 0.1f, engine::Color::yellow(), 1);
  EffectsManager::PlaySound_SlightRandom("glass_break_long", Vec2(p), 1);
  engine::Object::Destroy(gameObject());
}

void NewGlass::ShardsOf(Vec3 a, Vec3 b, Vec3 d) {
  const int n = MRandom::WeightedRandom<int>({0.5f, 1, 0.5f, 0.25f}, {1, 2, 3, 4});
  if (n <= 0) return;
  float t[5] = {0, 0, 0, 0, 0};
  t[n] = 1;
  // The jitter stays below half the spacing, so cuts never swap. With n = 4 the spacing is 0.25
  // and the jitter at most 1/15, about 0.067.
  const float jitter = 1.0f / (3.0f * static_cast<float>(n + 1));
  for (int k = 1; k < n; ++k) t[k] = static_cast<float>(k) / static_cast<float>(n) + MRandom::Range(-jitter, jitter);
  const engine::SpriteRenderer* pane = sprites.empty() ? nullptr : sprites.front().get();
  engine::Color colour = pane ? pane->color : engine::Color::white();
  colour.a *= 0.5f;
  for (int k = 0; k < n; ++k) {
    Vec3 q1 = b + (d - b) * std::clamp(t[k], 0.0f, 1.0f);
    Vec3 q2 = b + (d - b) * std::clamp(t[k + 1], 0.0f, 1.0f);
    const float area = MMath::TriangleArea(Vec2(a), Vec2(q1), Vec2(q2));
    // Written as a negation so that an area that is not a number is skipped too.
    if (!(area > kMinShardArea)) continue;
    GlassShard* shard = Pool::Get<GlassShard>();
    if (!shard) continue;
    auto mesh = Create_Mesh_Triangle(a, q1, q2, 0.5f);
    std::string name = "glass_" + std::to_string(std::min(9999, static_cast<int>(MRandom::Range(0.0f, 10000.0f))));
    mesh->name = name;
    shard->gameObject()->name = name;
    if (shard->mesh_filter) shard->mesh_filter->set_mesh(mesh);
    if (shard->mesh_collider) shard->mesh_collider->SetMesh(mesh->vertices);
    Vec3 centroid = (a + q1 + q2) / 3.0f;
    // The mesh vertices are relative to the centroid, so placing the shard there without rotation
    // puts its corners back where the pane had them.
    shard->transform()->SetPositionAndRotation(centroid, engine::Quat::identity());
    if (engine::Rigidbody* rb = shard->rb.get()) {
      // A shard back from the pool must not keep the speed of its last life.
      rb->set_velocity({});
      rb->set_angularVelocity({});
      rb->mass = 4 * area;
      rb->constraints |= engine::RigidbodyConstraints::FreezePositionZ;
      rb->set_inertiaTensor({0, 0, rb->mass * 0.25f});
    }
    if (shard->mesh_rend) {
      engine::MaterialPropertyBlock block;
      shard->mesh_rend->GetPropertyBlock(block);
      block.SetColor("_Color", colour);
      shard->mesh_rend->SetPropertyBlock(block);
    }
    // The same rule as for the pane: a shard of area 0.5 and strength 3 gets 15, so smaller shards
    // break more easily.
    shard->break_damage = area * 10 * glassStrength;
    shard->my_area = area;
    engine::DebugDraw::WireSphere(centroid, 0.05f, engine::Color::yellow(), 1);
  }
}

std::shared_ptr<engine::Mesh> NewGlass::Create_Mesh_Triangle(Vec3 a, Vec3 b, Vec3 c, float thickness) {
  auto mesh = std::make_shared<engine::Mesh>();
  const Vec3 m = (a + b + c) / 3.0f;
  const Vec3 f = Vec3::forward() * thickness;
  // Vertices 0 to 2 form one face and 3 to 5 the opposite one, in the same corner order; the index
  // list adds two caps and two triangles for each side.
  mesh->vertices = {a - m - f, b - m - f, c - m - f, a - m + f, b - m + f, c - m + f};
  mesh->triangles = {0, 1, 2, 5, 4, 3, 0, 3, 1, 3, 4, 1, 1, 4, 5, 1, 5, 2, 3, 0, 5, 0, 2, 5};
  return mesh;
}
