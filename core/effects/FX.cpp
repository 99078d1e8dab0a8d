/*
 * Loads decal and particle templates from resource folders and copies them into the scene on
 * request, asking EffectsManager for the blood and glass sounds. Init has to run before decals or
 * named particles are created, since it fills the lists they read; the glass burst depends on
 * neither the lists nor inst. Decals and named particles are fresh instances, while glass debris
 * comes from Pool and may carry settings from its last use.
 */
#include "core/effects/FX.h"

#include <cmath>

#include "core/effects/Effect.h"
#include "core/pools/Pool.h"
#include "engine/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

#include "core/effects/EffectsManager.h"
#include "core/save/GameData_v2.h"
#include "core/save/GameDataContainer.h"
#include "core/util/Log.h"
#include "core/util/MRandom.h"
#include "core/assets/ResourceFolder.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace {
// Missing save data counts as blood enabled, so only a loaded setting can turn it off.
bool BloodEnabled() { return !GameData_v2::data || GameData_v2::data->enableBlood; }
std::string RandomBloodClip() {
  // The cast truncates, so 2.7 gives blood_2. A draw of exactly 4.0 would give 4, which the clamp
  // below folds into blood_3.
  int n = static_cast<int>(MRandom::Range(0.0f, 4.0f));
  return "blood_" + std::to_string(n < 0 ? 0 : n > 3 ? 3 : n);
}
}  // namespace

void FX::Init() {
  inst = this;
  // Clearing first keeps a repeated Init from listing each template twice.
  decalTemplates.clear();
  particleTemplates.clear();
  for (auto& path : ResourceFolder::List("FX/Decals"))
    if (auto* d = engine::Resources::Load<Decal>(path)) decalTemplates.push_back(d);
  for (auto& path : ResourceFolder::List("FX/Particles"))
    if (auto* p = engine::Resources::Load<MyParticle>(path)) particleTemplates.push_back(p);
}

void FX::Tick() {
  // Development aid: the middle mouse button plays a blood sound at the camera.
  if (!engine::Input::GetMouseButtonDown(2)) return;
  auto* cam = engine::Camera::main();
  auto* fx = EffectsManager::InstanceIfExist();
  if (!cam || !fx) return;
  engine::Vec3 p = cam->transform()->position();
  EffectsManager::PlaySound_SlightRandom(RandomBloodClip(), {p.x, p.y}, 3);
}

Decal* FX::CreateDecal(engine::Vec2 position, float scale) {
  if (decalTemplates.empty() || !decalTemplates.front()) {
    Log::Error("No decal templates in FX/Decals");
    return nullptr;
  }
  // The random depth puts overlapping decals on different planes instead of one shared z.
  float z = MRandom::Range(-0.1f, 0.0f);
  Decal* d = engine::Object::Instantiate(decalTemplates.front());
  if (!d) return nullptr;
  d->transform()->SetPositionAndRotation({position.x, position.y, z}, engine::Quat::identity());
  // Scales relative to the template: one authored at 0.5 and asked for at 2 ends at 1.
  d->transform()->set_localScale(d->transform()->localScale() * scale);
  d->Init();
  return d;
}

void FX::BloodSplatter(engine::Vec2 position, float scale) {
  if (!BloodEnabled()) return;
  // A null result is ignored, so a missing template costs the decal but not the sounds.
  CreateDecal(position, scale);
  EffectsManager::PlaySound_SlightRandom(RandomBloodClip(), position, MRandom::Range(0.6f, 0.8f));
  if (auto* fx = EffectsManager::InstanceIfExist()) fx->PlayPlayerScream({position.x, position.y, 0}, 0.7f);
}

void FX::Particle(const std::string& name, engine::Vec2 position, float rotation) {
  for (MyParticle* t : particleTemplates) {
    if (!t || t->gameObject()->name != name) continue;
    engine::Object::Instantiate(t->gameObject(), {position.x, position.y, 0}, engine::Quat::Euler(0, 0, rotation));
    return;
  }
  Log::Error("No particle template named " + name);
}

void FX::GlassBreak(engine::MeshRenderer* glas_mesh_rend, engine::MeshFilter* mesh_filter, float area) {
  if (!glas_mesh_rend) return;
  Effect* e = Pool::Get<Effect>("glass_debris");
  if (!e) return;
  engine::Transform* shard = glas_mesh_rend->transform();
  e->transform()->SetPositionAndRotation(shard->position(), shard->rotation());
  auto* ps = dynamic_cast<engine::ParticleSystem*>(e->particle.get());
  if (!ps) ps = e->GetComponentInChildren<engine::ParticleSystem>();
  if (ps) {
    // The shape is overwritten on each use, even with null, so a reused effect can't emit from the
    // previous shard's mesh.
    ps->shapeMesh = mesh_filter ? mesh_filter->sharedMesh : nullptr;
    ps->shapeMeshScale = shard->lossyScale();
    engine::ParticleBurst burst;
    burst.time = 0;
    // An area of 2 draws between 200 and 300 pieces, rounded to the nearest whole number.
    burst.count = static_cast<int>(std::lround(MRandom::Range(100 * area, 150 * area)));
    ps->SetBurst(0, burst);
    ps->loop = false;
    // A pooled effect may still count as playing from its last burst.
    ps->Stop();
    ps->Play();
  }
  engine::Vec3 at = e->transform()->position();
  EffectsManager::PlaySound_SlightRandom("glass_break", {at.x, at.y}, 1);
}

TUMBLER_COMPONENT(FX);
