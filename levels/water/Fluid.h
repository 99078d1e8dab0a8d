#pragma once
// A rectangle of water whose top edge is a row of spring-driven columns:
// bodies falling in or climbing out push the columns near where they cross,
// and small random nudges keep the surface alive. The water pushes nothing back.
#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

struct WaterPoint {
  float x = 0;  // local
  float y = 0;  // local surface height
  float v = 0;  // vertical speed
  float a = 0;  // last acceleration
};

struct FluidBodyEnterInfo {
  engine::Collider* collider = nullptr;
  engine::Rigidbody* rb = nullptr;
  engine::Vec2 point;     // where it crossed the water's box
  engine::Vec2 velocity;  // the push used
  float maxSide = 0;      // the body's larger bounds side
};

class Fluid : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> previewSprite;
  engine::Ref<engine::BoxCollider> FluidCollider;
  float waveScale = 1, noiseScale = 1, distortionTimeScale = 1;
  engine::Material* fluidMaterial = nullptr;
  engine::Ref<engine::MeshFilter> meshFilter;
  float enterBodyRadiusMul = 0.3f;
  float enterBodyVelocityMul = 0.2f;
  float maxEnterBodyVelocity = 1;
  float baseHeight = 1;
  float width = 5;
  int pointsPerUnit = 5;
  float spring = 0.02f;
  float damping = 0.04f;
  float spread = 0.05f;
  int spreadIterations = 8;
  std::vector<WaterPoint> points;
  std::shared_ptr<engine::Mesh> mesh;
  std::vector<float> leftDeltas, rightDeltas;
  bool isGameStarted = false;

  int pointCount() const { return static_cast<int>(points.size()); }
  int segmentCount() const { return std::max(0, pointCount() - 1); }
  float FluidTopLevel() const;

  void CreateFluid(float _width, float _height);
  void Push(engine::Vec3 worldPos, engine::Vec2 velocity, float radius);

  virtual void OnBodyStay(engine::Collider*) {}
  virtual void OnBodyEnter(engine::Collider* collider);
  virtual void OnBodyEnter(const FluidBodyEnterInfo&) {}

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  void OnTriggerStay(engine::Collider* other) override;

  static void Describe(engine::Fields<Fluid> f);

 private:
  void BuildColumns();
  void BuildMesh();
  void WriteMesh();
  void Nudge();
  // The random waves start with the water.
  float nextNudge_ = std::numeric_limits<float>::max();
};
