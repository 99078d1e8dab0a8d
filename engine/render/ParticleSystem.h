#pragma once
// Short-lived sprites spawned over time and in bursts, moved by their speed
// and gravity and faded over their lifetime. Particle storage is allocated
// once per system (maxParticles) and reused, so bursts allocate nothing.
// With collision on, particles meet physics colliders on the chosen layers:
// they bounce, slow down and age at each hit, and the hits of a step are
// handed to the components that listen for them.
#include <memory>
#include <vector>

#include "engine/Ref.h"
#include "engine/render/AnimationCurve.h"
#include "engine/render/Renderer.h"

namespace engine {

class Object;
class Mesh;

// A particle meeting a collider: the world point and surface normal of the
// hit, the particle's world velocity as it arrived, and the collider hit.
struct ParticleCollisionEvent {
  Vec3 intersection, normal, velocity;
  Ref<Component> colliderComponent;
  static void Describe(Fields<ParticleCollisionEvent> f);
};

// For components that want to hear of particle hits (sendCollisionMessages
// on): called after a step, on the particle system's object once per object
// hit (`other` is that object), and on each hit object with the particle
// system's object as `other`. ParticleSystem::GetCollisionEvents gives the
// hits themselves.
class ParticleCollisionHandler {
 public:
  virtual void OnParticleCollision(Object* other) = 0;

 protected:
  ~ParticleCollisionHandler() = default;
};

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };

struct ParticleBurst {
  float time = 0;
  int count = 10;
  static void Describe(Fields<ParticleBurst> f) { f("time", &ParticleBurst::time)("count", &ParticleBurst::count); }
};

class ParticleSystem : public Renderer {
 public:
  struct Particle {
    Vec3 position, velocity;
    float age = 0, lifetime = 1, size = 1, rotation = 0;
    Color color;
  };

  // ---- main ----
  float duration = 5;
  bool loop = true;
  bool playOnAwake = true;
  float startLifetime = 1;
  float startSpeed = 5;
  float startSize = 1;
  Color startColor = Color::white();
  // Each new particle picks lifetime, speed and size within +-randomness of the start values.
  float randomness = 0;
  bool randomRotation = false;
  float gravityModifier = 0;
  int maxParticles = 1000;
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::World;
  // ---- emission ----
  bool emissionEnabled = true;
  float rateOverTime = 10;
  std::vector<ParticleBurst> bursts;
  // ---- shape: a cone around the local up axis ----
  float shapeAngle = 25;   // degrees either side
  float shapeRadius = 0;   // spawn offset across the cone's base
  // Set at run time: particles start on a random point of a random triangle
  // of this mesh (its vertices scaled by shapeMeshScale) instead of the cone's
  // base; they still leave along the cone.
  std::shared_ptr<const Mesh> shapeMesh;
  Vec3 shapeMeshScale{1, 1, 1};
  // ---- over lifetime ----
  bool useColorOverLifetime = false;
  Gradient colorOverLifetime;
  bool useSizeOverLifetime = false;
  AnimationCurve sizeOverLifetime;
  Sprite* sprite = nullptr;  // null: the material's texture, else a square
  // ---- collision with physics colliders ----
  bool collisionEnabled = false;
  int collidesWith = -1;  // layer mask
  float bounce = 1;       // share of the speed into the surface sent back out
  float dampen = 0;       // share of the speed lost at a hit, 0..1
  float lifetimeLoss = 0; // share of its lifetime a particle loses at a hit, 0..1
  float minKillSpeed = 0; // slower than this after a hit: gone
  float radiusScale = 1;  // a particle's radius is half its size times this
  bool sendCollisionMessages = false;

  // This step's hits on `other` (an object hit, or its collider's object)
  // into `out`, replacing what it held; returns how many.
  int GetCollisionEvents(Object* other, std::vector<ParticleCollisionEvent>& out) const;
  int collisionEventCount() const { return static_cast<int>(hits_.size()); }

  // Replaces burst `index` (the list grows to reach it); takes effect from the next Play.
  void SetBurst(int index, const ParticleBurst& burst);
  void Play();
  // Stops emitting; `clear` also removes the live particles.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  void Emit(int count);
  // Advances by dt seconds (emission and motion).
  void Simulate(float dt);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emissionEnabled; }
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  Bounds bounds() const override;
  void Emit(DrawList& list, const RenderView& view) override;

  static void Describe(Fields<ParticleSystem> f);

 private:
  void Spawn(const Mat4& toWorld, const Quat& rot);
  struct Hit {
    Ref<Object> other;
    ParticleCollisionEvent event;
  };
  struct Space;
  // Moves p by dt against the colliders; false when the hit ends it.
  bool MoveColliding(Particle& p, float dt, const Space& space);
  void DeliverHits();
  std::vector<Hit> hits_;
  std::vector<Particle> particles_;
  bool playing_ = false;
  float time_ = 0;
  float emitDebt_ = 0;
  size_t nextBurst_ = 0;
  uint32_t rng_ = 0x9E3779B9u;
  float Random01();
};

}  // namespace engine
