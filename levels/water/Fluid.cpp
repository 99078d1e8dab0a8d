/*
 * Simulates a water surface as a row of columns, each on a damped spring around baseHeight, and
 * rewrites its mesh on every Update. Bodies and random nudges only change column speeds; the next
 * Update turns speed into height and spreads it to neighbours. BuildColumns must run before
 * BuildMesh, because the vertex count is taken from points and WriteMesh relies on the two
 * agreeing.
 */
#include "levels/water/Fluid.h"

#include <algorithm>
#include <cmath>

#include "core/util/MRandom.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "levels/water/Water.h"

TUMBLER_COMPONENT(Fluid);
TUMBLER_COMPONENT(Water);

using engine::Vec2;
using engine::Vec3;

void Fluid::Describe(engine::Fields<Fluid> f) {
  f("previewSprite", &Fluid::previewSprite)("FluidCollider", &Fluid::FluidCollider)("waveScale", &Fluid::waveScale)(
      "noiseScale", &Fluid::noiseScale)("distortionTimeScale", &Fluid::distortionTimeScale)(
      "fluidMaterial", &Fluid::fluidMaterial)("meshFilter", &Fluid::meshFilter)(
      "enterBodyRadiusMul", &Fluid::enterBodyRadiusMul)("enterBodyVelocityMul", &Fluid::enterBodyVelocityMul)(
      "maxEnterBodyVelocity", &Fluid::maxEnterBodyVelocity)("baseHeight", &Fluid::baseHeight)("width", &Fluid::width)(
      "pointsPerUnit", &Fluid::pointsPerUnit)("spring", &Fluid::spring)("damping", &Fluid::damping)(
      "spread", &Fluid::spread)("spreadIterations", &Fluid::spreadIterations)("isGameStarted", &Fluid::isGameStarted);
}

float Fluid::FluidTopLevel() const { return transform()->TransformPoint({0, baseHeight, 0}).y; }

void Fluid::Start() {
  // The preview sprite's bounds override the configured width and height.
  if (previewSprite) {
    engine::Bounds b = previewSprite->bounds();
    width = b.size().x;
    baseHeight = b.size().y;
  }
  BuildColumns();
  BuildMesh();
  if (previewSprite) previewSprite->set_enabled(false);
  if (FluidCollider) {
    // Depth keeps bodies a little off the plane inside the trigger.
    float depth = FluidCollider->size.z > 0 ? FluidCollider->size.z : 1;
    FluidCollider->size = {width, baseHeight, depth};
    FluidCollider->center = {width / 2, baseHeight / 2, 0};
  }
  engine::Transform* t = transform();
  // Columns start at the local origin, the lower left corner, so the object moves back by half its
  // size to stay centred: 10 by 4 shifts it by (-5, -2).
  t->set_position(t->position() + Vec3{-width / 2, -baseHeight / 2, 0});
  Vec3 lossy = t->lossyScale(), local = t->localScale();
  // Cancels inherited scale so the size isn't scaled again: local 3 under a parent of 2 gives
  // lossy 6, local becomes 0.5, and 2 x 0.5 is 1. A zero scale falls back to 1.
  t->set_localScale({lossy.x != 0 ? local.x / lossy.x : 1, lossy.y != 0 ? local.y / lossy.y : 1, 1});
  nextNudge_ = engine::Time::time() + MRandom::Range(0.2f, 0.5f);
}

void Fluid::CreateFluid(float _width, float _height) {
  width = _width;
  baseHeight = _height;
  BuildColumns();
  BuildMesh();
}

void Fluid::BuildColumns() {
  // Width is rounded up to whole units: width 4.2 at 5 points per unit gives 5 x 5 + 1 = 26
  // columns.
  const int n = std::max(1, pointsPerUnit) * static_cast<int>(std::ceil(width)) + 1;
  points.assign(static_cast<size_t>(n), WaterPoint{});
  for (int i = 0; i < n; ++i) {
    WaterPoint& p = points[static_cast<size_t>(i)];
    // WriteMesh uses the same i / n spacing, so the distances in Push match the columns drawn.
    p.x = static_cast<float>(i) / static_cast<float>(n) * width;
    p.y = baseHeight;
  }
  leftDeltas.assign(static_cast<size_t>(n), 0);
  rightDeltas.assign(static_cast<size_t>(n), 0);
}

void Fluid::BuildMesh() {
  if (!mesh) mesh = std::make_shared<engine::Mesh>();
  const size_t n = points.size();
  mesh->Clear();
  mesh->vertices.resize(2 * n);
  mesh->uv4.resize(2 * n);
  // The test matters because n is unsigned and n - 1 would wrap when there are no columns.
  mesh->triangles.reserve(n > 1 ? (n - 1) * 6 : 0);
  for (size_t k = 0; k + 1 < n; ++k) {
    // Column k owns vertices 2k (bottom) and 2k + 1 (top), so k = 1 yields triangles 2, 3, 5 and
    // 2, 5, 4.
    int a = static_cast<int>(2 * k);
    mesh->triangles.insert(mesh->triangles.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
  }
  WriteMesh();
  if (meshFilter) meshFilter->set_mesh(mesh);
}

void Fluid::WriteMesh() {
  if (!mesh) return;
  const size_t n = points.size();
  const float count = static_cast<float>(n);
  const engine::Mat4& m = transform()->localToWorldMatrix();
  for (size_t i = 0; i < n; ++i) {
    const float s = static_cast<float>(i) / count;
    const float y = points[i].y;
    const float worldY = m.MultiplyPoint({0, y, 0}).y;
    mesh->vertices[2 * i] = {s * width, 0, 0};
    mesh->vertices[2 * i + 1] = {s * width, y, 0};
    // Carries the fraction along the width, 0 for bottom or 1 for top, the vertex's height from
    // the rest level, and the column's surface height in world space.
    mesh->uv4[2 * i] = {s, 0, -baseHeight, worldY};
    mesh->uv4[2 * i + 1] = {s, 1, y - baseHeight, worldY};
  }
}

void Fluid::Update() {
  const size_t n = points.size();
  for (auto& p : points) {
    // Height moves by the old speed before the speed changes: a still column 0.5 too high with
    // spring 0.02 keeps its height this time and leaves with speed -0.01.
    const float c = spring * (p.y - baseHeight) + damping * p.v;
    p.a = -c;
    p.y += p.v;
    p.v -= c;
  }
  // Heights stay fixed during the passes, so each adds the same amount: a difference of 0.2 at
  // spread 0.05 gives a neighbour 0.01 per pass, 0.08 over eight.
  for (int pass = 0; pass < spreadIterations; ++pass)
    for (size_t i = 0; i < n; ++i) {
      if (i > 0) {
        leftDeltas[i] = spread * (points[i].y - points[i - 1].y);
        points[i - 1].v += leftDeltas[i];
      }
      if (i + 1 < n) {
        rightDeltas[i] = spread * (points[i].y - points[i + 1].y);
        points[i + 1].v += rightDeltas[i];
      }
    }
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) points[i - 1].y += leftDeltas[i];
    if (i + 1 < n) points[i + 1].y += rightDeltas[i];
  }
  if (fluidMaterial) {
    fluidMaterial->SetFloat("_waveScale", waveScale);
    fluidMaterial->SetFloat("_noiseScale", noiseScale);
    fluidMaterial->SetFloat("_distortionTimeScale", distortionTimeScale);
  }
  WriteMesh();
  if (engine::Time::time() >= nextNudge_) {
    nextNudge_ = engine::Time::time() + MRandom::Range(0.2f, 0.5f);
    Nudge();
  }
}

void Fluid::Nudge() {
  if (points.empty()) return;
  // The clamp keeps the index valid should the draw reach the upper bound.
  auto i = std::min(points.size() - 1, static_cast<size_t>(MRandom::Range(0.0f, static_cast<float>(points.size()))));
  points[i].v += MRandom::SignedRange(0.2f, 0.4f) * 0.3f;
}

void Fluid::Push(Vec3 worldPos, Vec2 velocity, float radius) {
  if (!(radius > 0)) return;
  Vec3 p = transform()->InverseTransformPoint({worldPos.x, worldPos.y, 0});
  for (auto& c : points) {
    float d = Vec2::Distance({c.x, c.y}, {p.x, p.y});
    // Replaces the column's speed rather than adding to it, fading linearly with distance: a
    // vertical velocity of 1 gives 0.4 at the centre and 0.2 at half the radius. Sideways velocity
    // has no effect.
    if (d < radius) c.v = velocity.y * 0.4f * (1 - d / radius);
  }
}

void Fluid::OnBodyEnter(engine::Collider* collider) {
  engine::Rigidbody* rb = collider ? collider->attachedRigidbody() : nullptr;
  if (!rb) return;
  engine::Bounds b = collider->bounds();
  Vec3 point = FluidCollider ? FluidCollider->ClosestPoint(b.center) : b.center;
  Vec3 v = rb->velocity();
  Vec2 u = Vec2{v.x, v.y} * enterBodyVelocityMul;
  // The cap applies after the multiplier: speed 10 times 0.2 is 2, cut to 1 with its direction
  // kept.
  float speed = std::min(u.magnitude(), maxEnterBodyVelocity);
  Vec2 velocity = u.magnitude() > 1e-5f ? u.normalized() * speed : Vec2{};
  float maxSide = std::max(b.size().x, b.size().y);
  Push(point, velocity, maxSide * enterBodyRadiusMul);
  FluidBodyEnterInfo info;
  info.collider = collider;
  info.rb = rb;
  info.point = {point.x, point.y};
  info.velocity = velocity;
  info.maxSide = maxSide;
  OnBodyEnter(info);
}

void Fluid::OnTriggerEnter(engine::Collider* other) {
  if (isGameStarted) OnBodyEnter(other);
}

void Fluid::OnTriggerExit(engine::Collider* other) {
  // Leaving shares the entry path, so overrides of OnBodyEnter see both crossings.
  if (isGameStarted) OnBodyEnter(other);
}

void Fluid::OnTriggerStay(engine::Collider* other) {
  // Passes only in the first tenth of each second of game time: 7.05 does, 7.5 doesn't.
  if (isGameStarted && std::fmod(engine::Time::time(), 1.0f) < 0.1f) OnBodyStay(other);
}
