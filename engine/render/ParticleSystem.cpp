/*
 * Simulates and draws a pool of particles. Each Update runs Simulate, which ages and moves the
 * live particles, bounces them off colliders if collisions are on, reports the hits, and then
 * emits new ones from bursts and a steady rate while playing. Spawn places each new particle in
 * world space or in the object's own, and code that reads a position later has to follow that same
 * choice. The hits of one step stay in hits_ for GetCollisionEvents until the next step clears
 * them.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace engine {

float ParticleSystem::Random01() {
  // xorshift: cheap, and per system so bursts don't disturb the game's random numbers
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits divided by 2^24 give a value from 0 up to but not including 1, each one exact
  // in a float.
  return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

void ParticleSystem::Awake() {
  maxParticles = std::clamp(maxParticles, 0, 100000);
  particles_.reserve(static_cast<size_t>(maxParticles));
  rng_ ^= static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this) >> 4);
  // Zero would stay zero through every xorshift step, so it is replaced.
  if (rng_ == 0) rng_ = 1;
}

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  if (playOnAwake) Play();
}

void ParticleSystem::SetBurst(int index, const ParticleBurst& burst) {
  if (index < 0) return;
  // Slots opened between the old end and index hold default bursts. Play sorts the vector by time,
  // so an index may name a different burst after it.
  if (bursts.size() <= static_cast<size_t>(index)) bursts.resize(static_cast<size_t>(index) + 1);
  bursts[static_cast<size_t>(index)] = burst;
}

void ParticleSystem::Play() {
  if (playing_) return;
  playing_ = true;
  time_ = 0;
  emitDebt_ = 0;
  nextBurst_ = 0;
  // Simulate walks the bursts with one forward cursor and needs them in time order; equal times
  // keep their given order.
  std::stable_sort(bursts.begin(), bursts.end(),
                   [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
}

void ParticleSystem::Stop(bool clear) {
  // Without clear, particles already out live on, because Simulate moves them before it looks at
  // playing_.
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Spawn(const Mat4& toWorld, const Quat& rot) {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  // A randomness of 0.2 turns a value of 5 into something between 4 and 6.
  auto vary = [&](float v) { return randomness > 0 ? v * (1 + randomness * (Random01() * 2 - 1)) : v; };
  Particle p;
  float ang = (Random01() * 2 - 1) * shapeAngle * kDeg2Rad;
  Vec3 dir{-std::sin(ang), std::cos(ang), 0};
  Vec3 offset = shapeRadius > 0 ? Vec3{(Random01() * 2 - 1) * shapeRadius, 0, 0} : Vec3{};
  if (shapeMesh && shapeMesh->triangles.size() >= 3) {
    const auto& tris = shapeMesh->triangles;
    const auto& verts = shapeMesh->vertices;
    // Every triangle is equally likely, whatever its area. With 2 triangles a draw of 0.6 gives
    // 1.2, so triangle 1 and index 3; the min guards against the product rounding up to the count.
    size_t t = std::min(static_cast<size_t>(Random01() * static_cast<float>(tris.size() / 3)), tris.size() / 3 - 1) * 3;
    auto vertex = [&](size_t k) {
      int i = tris[t + k];
      return i >= 0 && static_cast<size_t>(i) < verts.size() ? verts[static_cast<size_t>(i)] : Vec3{};
    };
    float u = Random01(), v = Random01();
    // Folds the far half of the parallelogram back into the triangle: 0.8 and 0.6 become 0.2 and
    // 0.4.
    if (u + v > 1) u = 1 - u, v = 1 - v;
    Vec3 a = vertex(0), b = vertex(1), c = vertex(2);
    offset = Vec3::Scale(a + (b - a) * u + (c - a) * v, shapeMeshScale);
  }
  float speed = vary(startSpeed);
  if (simulationSpace == ParticleSystemSimulationSpace::World) {
    p.position = toWorld.MultiplyPoint(offset);
    // Velocity is only rotated, so the object's scale moves the start point but does not change
    // the speed.
    p.velocity = (rot * dir) * speed;
  } else {
    p.position = offset;
    p.velocity = dir * speed;
  }
  // Kept above zero because drawing divides age by lifetime.
  p.lifetime = std::max(0.001f, vary(startLifetime));
  p.size = vary(startSize);
  p.rotation = randomRotation ? Random01() * 360 : 0;
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  if (particles_.capacity() < static_cast<size_t>(maxParticles)) particles_.reserve(static_cast<size_t>(maxParticles));
  const Mat4& m = transform()->localToWorldMatrix();
  Quat rot = transform()->rotation();
  for (int i = 0; i < count; ++i) Spawn(m, rot);
}

// Where particles live relative to the world, for collision queries.
struct ParticleSystem::Space {
  bool local = false;
  Mat4 toWorld, toLocal;
  float radius = 0;  // per unit of particle size
};

// Moves one particle by a step in world space, stopping and bouncing it at the first surface in
// its path. Returns false when the hit has killed it. Position and velocity are converted back
// before they are stored, so p stays in its own space throughout.
bool ParticleSystem::MoveColliding(Particle& p, float dt, const Space& space) {
  Vec3 pos = space.local ? space.toWorld.MultiplyPoint(p.position) : p.position;
  Vec3 vel = space.local ? space.toWorld.MultiplyVector(p.velocity) : p.velocity;
  float speed = vel.magnitude();
  float step = speed * dt;
  float r = std::max(0.0f, p.size * space.radius);
  // Written so that a NaN step also lands here; a particle at rest has no direction to cast along.
  if (!(step > 0) || !std::isfinite(step) || !pos.IsFinite()) {
    p.position += p.velocity * dt;
    return true;
  }
  Vec3 dir = vel / speed;
  // The particle's leading point: its centre's path, reaching r further.
  // The physics' ray test is only exact for surfaces well inside the ray: one
  // starting right at a surface slips through it (and a drop resting on the
  // ground starts there every step), one ending just short of a surface can
  // still report it. So the ray starts a little behind and reaches well past,
  // and hits beyond the reach are dropped here.
  float back = std::max(0.05f, r);
  // With r, back and step all 0.1, reach is 0.3. A head-on hit at 0.25 then moves the centre 0.05
  // on, leaving it 0.1 from the surface.
  float reach = back + step + r;
  const RaycastHit* hit = nullptr;
  auto hits = Physics::RaycastAll(pos - dir * back, dir, reach + 0.5f + step, collidesWith,
                                  QueryTriggerInteraction::Ignore);
  for (auto& h : hits) {
    if (h.distance > reach) break;  // nearest first
    if (Vec3::Dot(dir, h.normal) < 0) {  // facing the particle; not one it is leaving
      hit = &h;
      break;
    }
  }
  if (!hit) {
    p.position += p.velocity * dt;
    return true;
  }
  Vec3 n = hit->normal;
  Vec3 at = pos + dir * std::max(0.0f, hit->distance - back - r);
  // Never closer to the surface than its radius.
  float lift = r - Vec3::Dot(at - hit->point, n);
  if (lift > 0) at += n * lift;
  float into = Vec3::Dot(vel, n);
  Vec3 out = vel;
  // Removes the inward speed and adds bounce times as much outward: -4 along n with bounce 0.5
  // becomes 2, and with bounce 0 the particle slides.
  if (into < 0) out -= n * (into * (1 + std::max(0.0f, bounce)));
  out *= 1 - Mathf::Clamp01(dampen);
  Hit h;
  h.other = hit->collider ? hit->collider->gameObject() : nullptr;
  h.event.intersection = hit->point;
  h.event.normal = n;
  h.event.velocity = vel;
  h.event.colliderComponent = hit->collider;
  hits_.push_back(std::move(h));
  p.position = space.local ? space.toLocal.MultiplyPoint(at) : at;
  p.velocity = space.local ? space.toLocal.MultiplyVector(out) : out;
  // The loss is a share of the full lifetime, so 0.25 ends a particle at its fourth hit at the
  // latest.
  p.age += Mathf::Clamp01(lifetimeLoss) * p.lifetime;
  return p.age < p.lifetime && !(out.magnitude() < minKillSpeed);
}

void ParticleSystem::Simulate(float dt) {
  if (!(dt > 0)) return;
  hits_.clear();
  // Age and move; dead ones are swapped out.
  Vec3 g{0, -9.81f * gravityModifier * dt, 0};
  bool local = simulationSpace == ParticleSystemSimulationSpace::Local;
  // Gravity points down in the world, so local particles need it turned into the object's frame.
  if (local) g = transform()->rotation().inverse() * g;
  Space space;
  if (collisionEnabled) {
    space.local = local;
    if (local) {
      space.toWorld = transform()->localToWorldMatrix();
      space.toLocal = transform()->worldToLocalMatrix();
    }
    space.radius = 0.5f * radiusScale * transform()->lossyScale().x;
  }
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    bool alive = p.age < p.lifetime;
    if (alive) {
      p.velocity += g;
      if (collisionEnabled) alive = MoveColliding(p, dt, space);
      else p.position += p.velocity * dt;
    }
    if (!alive) {
      p = particles_.back();
      particles_.pop_back();
      // No ++i here: the particle swapped in from the end has not been moved yet.
      continue;
    }
    ++i;
  }
  if (!hits_.empty() && sendCollisionMessages) DeliverHits();
  // Tested after the hits are delivered, so a listener that calls Stop prevents this step's
  // emission.
  if (!playing_) return;
  float before = time_;
  time_ += dt;
  if (emissionEnabled) {
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_) {
      if (bursts[nextBurst_].time >= before || before == 0) Emit(bursts[nextBurst_].count);
      ++nextBurst_;
    }
    emitDebt_ += rateOverTime * dt;
    // Fractions carry over: rate 10 at 0.016 s adds 0.16 a step, so the seventh step reaches 1.12,
    // emits 1 and keeps 0.12.
    int n = static_cast<int>(emitDebt_);
    if (n > 0) {
      emitDebt_ -= static_cast<float>(n);
      Emit(n);
    }
  }
  if (time_ >= duration) {
    if (loop && duration > 0) {
      time_ = std::fmod(time_, duration);
      nextBurst_ = 0;
      while (nextBurst_ < bursts.size() && bursts[nextBurst_].time < time_) ++nextBurst_;
    } else {
      // Also reached by a looping system of duration 0, which has no length to wrap around.
      playing_ = false;
    }
  }
}

int ParticleSystem::GetCollisionEvents(Object* other, std::vector<ParticleCollisionEvent>& out) const {
  out.clear();
  for (auto& h : hits_)
    if (other && h.other.get() == other) out.push_back(h.event);
  return static_cast<int>(out.size());
}

namespace {
// The enabled listeners on `o`, gathered first so a listener that adds or
// removes components doesn't upset the walk.
void Listeners(Object* o, std::vector<Ref<Component>>& out) {
  // Takes disabled components too; Tell checks enabled at the moment of the call, since an earlier
  // listener may have changed it.
  out.clear();
  for (auto& c : o->components())
    if (dynamic_cast<ParticleCollisionHandler*>(c.get())) out.emplace_back(c.get());
}
void Tell(const std::vector<Ref<Component>>& listeners, Object* other) {
  for (auto& c : listeners)
    if (Component* comp = c.get(); comp && comp->enabled())
      dynamic_cast<ParticleCollisionHandler*>(comp)->OnParticleCollision(other);
}
}  // namespace

void ParticleSystem::DeliverHits() {
  // Objects hit this step, each once, in the order first hit.
  std::vector<Ref<Object>> objects;
  for (auto& h : hits_)
    if (h.other && std::find(objects.begin(), objects.end(), h.other) == objects.end()) objects.push_back(h.other);
  Ref<Object> self(gameObject());
  std::vector<Ref<Component>> listeners;
  for (auto& other : objects) {
    if (!self || !other) continue;
    Listeners(self.get(), listeners);
    Tell(listeners, other.get());
    // The first round of calls may have destroyed either object, so both are tested again before
    // the second.
    if (!self || !other) continue;
    Listeners(other.get(), listeners);
    Tell(listeners, self.get());
  }
}

Bounds ParticleSystem::bounds() const {
  const Mat4& m = transform()->localToWorldMatrix();
  bool world = simulationSpace == ParticleSystemSimulationSpace::World;
  Bounds b{transform()->position(), {}};
  for (auto& p : particles_) Encapsulate(b, world ? p.position : m.MultiplyPoint(p.position));
  return b;
}

void ParticleSystem::Emit(DrawList& list, const RenderView& view) {
  if (particles_.empty() || !isVisible) return;
  Mat4 m = simulationSpace == ParticleSystemSimulationSpace::World
               ? view.worldToScreen
               : view.worldToScreen * transform()->localToWorldMatrix();
  Texture* tex = sprite ? sprite->texture : MaterialTexture();
  float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
  if (sprite && tex) {
    // The sprite's pixel rect becomes a 0 to 1 range: x 64 to 128 in a texture 256 wide gives 0.25
    // to 0.5.
    u0 = sprite->rect.x / tex->width();
    u1 = sprite->rect.xMax() / tex->width();
    v0 = sprite->rect.y / tex->height();
    v1 = sprite->rect.yMax() / tex->height();
  }
  list.Begin(Proto(tex, m.MultiplyPoint(Vec3::zero()).z));
  Color tint = TintColor();
  float scale = transform()->lossyScale().x;
  for (auto& p : particles_) {
    float t = p.age / p.lifetime;
    Color c = p.color * tint;
    if (useColorOverLifetime) c = c * colorOverLifetime.Evaluate(t);
    if (c.a <= 0) continue;
    float size = p.size * scale * (useSizeOverLifetime ? sizeOverLifetime.Evaluate(t) : 1.0f);
    float h = size * 0.5f * view.pixelsPerUnit;
    if (h <= 0) continue;
    Vec3 s = m.MultiplyPoint(p.position);
    if (p.rotation != 0) {
      // At 90 degrees the lower left corner (-h, h) lands on (h, h), the lower right, so positive
      // angles turn counterclockwise on screen.
      float a = p.rotation * kDeg2Rad, cs = std::cos(a) * h, sn = std::sin(a) * h;
      list.AddQuad(MakeVertex({s.x - cs + sn, s.y + sn + cs, 0}, u0, v1, c),
                   MakeVertex({s.x + cs + sn, s.y - sn + cs, 0}, u1, v1, c),
                   MakeVertex({s.x + cs - sn, s.y - sn - cs, 0}, u1, v0, c),
                   MakeVertex({s.x - cs - sn, s.y + sn - cs, 0}, u0, v0, c));
    } else {
      list.AddQuad(MakeVertex({s.x - h, s.y + h, 0}, u0, v1, c), MakeVertex({s.x + h, s.y + h, 0}, u1, v1, c),
                   MakeVertex({s.x + h, s.y - h, 0}, u1, v0, c), MakeVertex({s.x - h, s.y - h, 0}, u0, v0, c));
    }
  }
  list.EndIfEmpty();
}

void ParticleSystem::Describe(Fields<ParticleSystem> f) {
  Renderer::Describe(f);
  // shapeMesh and shapeMeshScale are not part of this description.
  f("duration", &ParticleSystem::duration)("loop", &ParticleSystem::loop)("playOnAwake", &ParticleSystem::playOnAwake)(
      "startLifetime", &ParticleSystem::startLifetime)("startSpeed", &ParticleSystem::startSpeed)(
      "startSize", &ParticleSystem::startSize)("startColor", &ParticleSystem::startColor)(
      "randomness", &ParticleSystem::randomness)("randomRotation", &ParticleSystem::randomRotation)(
      "gravityModifier", &ParticleSystem::gravityModifier)("maxParticles", &ParticleSystem::maxParticles)(
      "simulationSpace", &ParticleSystem::simulationSpace)("emissionEnabled", &ParticleSystem::emissionEnabled)(
      "rateOverTime", &ParticleSystem::rateOverTime)("bursts", &ParticleSystem::bursts)(
      "shapeAngle", &ParticleSystem::shapeAngle)("shapeRadius", &ParticleSystem::shapeRadius)(
      "useColorOverLifetime", &ParticleSystem::useColorOverLifetime)(
      "colorOverLifetime", &ParticleSystem::colorOverLifetime)(
      "useSizeOverLifetime", &ParticleSystem::useSizeOverLifetime)(
      "sizeOverLifetime", &ParticleSystem::sizeOverLifetime)("sprite", &ParticleSystem::sprite)(
      "collisionEnabled", &ParticleSystem::collisionEnabled)("collidesWith", &ParticleSystem::collidesWith)(
      "bounce", &ParticleSystem::bounce)("dampen", &ParticleSystem::dampen)(
      "lifetimeLoss", &ParticleSystem::lifetimeLoss)("minKillSpeed", &ParticleSystem::minKillSpeed)(
      "radiusScale", &ParticleSystem::radiusScale)("sendCollisionMessages", &ParticleSystem::sendCollisionMessages);
}

void ParticleCollisionEvent::Describe(Fields<ParticleCollisionEvent> f) {
  f("intersection", &ParticleCollisionEvent::intersection)("normal", &ParticleCollisionEvent::normal)(
      "velocity", &ParticleCollisionEvent::velocity)("colliderComponent", &ParticleCollisionEvent::colliderComponent);
}

TUMBLER_COMPONENT(ParticleSystem);

}  // namespace engine
