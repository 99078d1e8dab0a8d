#pragma once
// Short-lived sprites spawned over time and in bursts, moved by their speed
// and gravity and faded over their lifetime. Particle storage is allocated
// once per system (maxParticles) and reused, so bursts allocate nothing.
#include <vector>

#include "engine/render/AnimationCurve.h"
#include "engine/render/Renderer.h"

namespace engine {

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
  // ---- over lifetime ----
  bool useColorOverLifetime = false;
  Gradient colorOverLifetime;
  bool useSizeOverLifetime = false;
  AnimationCurve sizeOverLifetime;
  Sprite* sprite = nullptr;  // null: the material's texture, else a square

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
  std::vector<Particle> particles_;
  bool playing_ = false;
  float time_ = 0;
  float emitDebt_ = 0;
  size_t nextBurst_ = 0;
  uint32_t rng_ = 0x9E3779B9u;
  float Random01();
};

}  // namespace engine
