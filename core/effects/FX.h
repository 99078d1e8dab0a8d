#pragma once
// Entry point for blood decals, blood splatters and named one-off particles.
#include <string>
#include <vector>

#include "core/effects/Decal.h"
#include "core/seams/IGameSystem.h"
#include "engine/Component.h"

namespace engine {
class MeshRenderer;
class MeshFilter;
}  // namespace engine

class FX : public engine::Component, public IGameSystem {
 public:
  static inline FX* inst = nullptr;
  std::vector<Decal*> decalTemplates;
  std::vector<MyParticle*> particleTemplates;

  void Init() override;
  void Tick() override;
  // Null (logged) when there is no decal template.
  Decal* CreateDecal(engine::Vec2 position, float scale);
  void BloodSplatter(engine::Vec2 position, float scale);
  void Particle(const std::string& name, engine::Vec2 position, float rotation);
  // A burst of pooled "glass_debris" over the shard's mesh, sized by its area.
  static void GlassBreak(engine::MeshRenderer* glas_mesh_rend, engine::MeshFilter* mesh_filter, float area);
  void OnDestroy() override {
    if (inst == this) inst = nullptr;
  }
};
