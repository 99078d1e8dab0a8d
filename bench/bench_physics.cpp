// Step cost of ten 14-limb ragdolls on a ground, through our physics layer and
// built directly on Bullet in the same run, and raycast cost in that scene.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestSupport.h"
#include "tests/engine/physics/RagdollFixture.h"

using namespace physics_test;

namespace {

constexpr int kRagdolls = 10;
constexpr int kStepsPerScene = 250;  // drop, tumble and most of the settling

struct OurScene {
  std::unique_ptr<World> world = std::make_unique<World>();
  OurScene() {
    Ground(0, 80);
    for (int i = 0; i < kRagdolls; ++i) MakeRagdoll({-27.0f + 6.0f * i, 1.5f, 0}, 15.0f * i);
  }
  __attribute__((noinline)) void Step() { world->Frame(0.02f); }
};

// The same scene made directly on Bullet. Every pose, size and frame is
// computed with the same arithmetic our layer uses (transform matrices,
// quaternion products, capsule height less two radii), so both worlds start
// bit for bit alike and take the same trajectory; the difference in cost is
// then our layer's alone.
struct BareScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::unique_ptr<btCollisionObject> ground;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;

  static btVector3 Bt(const engine::Vec3& v) { return {v.x, v.y, v.z}; }
  static btQuaternion Bt(const engine::Quat& q) { return {q.x, q.y, q.z, q.w}; }
  static btTransform Pose(const engine::Vec3& p, const engine::Quat& q) { return btTransform(Bt(q.normalized()), Bt(p)); }

  BareScene() {
    world.setGravity({0, -9.81f, 0});
    // A static collision object, as our static colliders are.
    auto box = std::make_unique<btBoxShape>(btVector3(80 * 0.5f, 1 * 0.5f, 2 * 0.5f));
    ground = std::make_unique<btCollisionObject>();
    ground->setCollisionShape(box.get());
    ground->setFriction(0.6f);  // our default material
    ground->setRestitution(0);
    ground->setWorldTransform(Pose({0, -0.5f, 0}, engine::Quat::identity()));
    world.addCollisionObject(ground.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    ground->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    shapes.push_back(std::move(box));
    for (int r = 0; r < kRagdolls; ++r) Ragdoll({-27.0f + 6.0f * r, 1.5f, 0}, 15.0f * r);
  }

  void Ragdoll(engine::Vec3 at, float liftDeg) {
    using engine::Mat4;
    using engine::Quat;
    using engine::Vec3;
    Quat rootQ = Quat::Euler(0, 0, liftDeg).normalized();
    Mat4 rootM = Mat4::TRS(at, rootQ, Vec3::one());
    btRigidBody* made[14];
    for (size_t i = 0; i < 14; ++i) {
      const LimbSpec& l = Limbs()[i];
      float cx, cy, len, deg;
      LimbPose(l, cx, cy, len, deg);
      Quat localQ = Quat::Euler(0, 0, deg);
      Mat4 m = rootM * Mat4::TRS({cx, cy, 0}, localQ, Vec3::one());
      btTransform pose = Pose({m.m[12], m.m[13], m.m[14]}, (rootQ * localQ).normalized());
      float height = len + 2 * kLimbRadius;
      auto shape = std::make_unique<btCapsuleShape>(kLimbRadius, std::max(0.0f, height * 0.5f - kLimbRadius) * 2);
      auto compound = std::make_unique<btCompoundShape>(true, 4);
      compound->addChildShape(btTransform::getIdentity(), shape.get());
      btVector3 inertia;
      shape->calculateLocalInertia(l.mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(l.mass, nullptr, compound.get(), inertia);
      auto body = std::make_unique<btRigidBody>(info);
      body->setWorldTransform(pose);
      body->setInterpolationWorldTransform(pose);
      body->setLinearFactor({1, 1, 0});
      body->setAngularFactor({0, 0, 1});
      body->updateInertiaTensor();
      body->setDamping(0, 1 - std::pow(1 / (1 + 0.05f * 0.02f), 1 / 0.02f));
      body->setSleepingThresholds(0.1f, 0.15f);
      body->setFriction(0.6f);
      body->setRestitution(0);
      // Limbs skip each other, as the layer matrix makes them do in our scene.
      world.addRigidBody(body.get(), 0x40, btBroadphaseProxy::AllFilter & ~0x40);
      made[i] = body.get();
      shapes.push_back(std::move(shape));
      shapes.push_back(std::move(compound));
      bodies.push_back(std::move(body));
    }
    // Joints after all bodies, as our layer adds them.
    for (size_t i = 0; i < 14; ++i) {
      const LimbSpec& l = Limbs()[i];
      if (l.parent < 0) continue;
      float cx, cy, len, deg;
      LimbPose(l, cx, cy, len, deg);
      btRigidBody* body = made[i];
      btRigidBody* parent = made[l.parent];
      btTransform frameB(Bt(Quat::FromToRotation(Vec3::forward(), Vec3(0, 0, 1).normalized())),
                         Bt(Vec3::Scale({0, -len * 0.5f, 0}, Vec3::one())));
      btTransform frameA = parent->getWorldTransform().inverse() * (body->getWorldTransform() * frameB);
      auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*parent, *body, frameA, frameB, RO_XYZ);
      for (int a = 0; a < 5; ++a) c->setLimit(a, 0, 0);
      // The constraint measures the parent against the child: limits flip.
      c->setLimit(5, -l.hingeMax * engine::kDeg2Rad, -l.hingeMin * engine::kDeg2Rad);
      world.addConstraint(c.get(), true);
      joints.push_back(std::move(c));
    }
  }
  ~BareScene() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(ground.get());
  }
  __attribute__((noinline)) void Step() {
    // Bodies turn no faster than 7 rad/s, the default our layer applies too.
    for (auto& b : bodies) {
      btVector3 w = b->getAngularVelocity();
      if (w.length2() > 49.0f) b->setAngularVelocity(w * (7.0f / w.length()));
    }
    world.stepSimulation(0.02f, 0, 0.02f);
  }
};

template <typename Scene>
void BM_TenRagdolls(benchmark::State& state) {
  std::unique_ptr<Scene> scene;
  int steps = kStepsPerScene;
  for (auto _ : state) {
    if (steps == kStepsPerScene) {
      state.PauseTiming();
      scene.reset();
      scene = std::make_unique<Scene>();
      steps = 0;
      state.ResumeTiming();
    }
    scene->Step();
    ++steps;
  }
}
BENCHMARK(BM_TenRagdolls<OurScene>)->Name("BM_TenRagdolls/OurLayer")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TenRagdolls<BareScene>)->Name("BM_TenRagdolls/BareBullet")->Unit(benchmark::kMicrosecond);
// Exactly one scene each, for instruction counts under callgrind
// (--toggle-collect='*Scene::Step*') when the machine is too busy to time.
BENCHMARK(BM_TenRagdolls<OurScene>)->Name("BM_OneScene/OurLayer")->Iterations(kStepsPerScene);
BENCHMARK(BM_TenRagdolls<BareScene>)->Name("BM_OneScene/BareBullet")->Iterations(kStepsPerScene);

// Both in one loop, interleaved, so the ratio sees the same machine state.
void BM_TenRagdollsRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  double ours = 0, bare = 0, awakeOurs = 0, awakeBare = 0, manifoldsOurs = 0, manifoldsBare = 0;
  for (auto _ : state) {
    OurScene a;
    BareScene b;
    auto t0 = Clock::now();
    for (int i = 0; i < kStepsPerScene; ++i) a.Step();
    auto t1 = Clock::now();
    for (int i = 0; i < kStepsPerScene; ++i) b.Step();
    auto t2 = Clock::now();
    ours += std::chrono::duration<double, std::micro>(t1 - t0).count();
    for (auto* rb : engine::PhysicsWorld::Get().bodies()) awakeOurs += rb->IsSleeping() ? 0 : 1;
    for (auto& rb : b.bodies) awakeBare += rb->isActive() ? 1 : 0;
    for (int k = 0; k < b.world.getDispatcher()->getNumManifolds(); ++k)
      manifoldsBare += b.world.getDispatcher()->getManifoldByIndexInternal(k)->getNumContacts();
    manifoldsOurs += 0;
    {
      auto* d = engine::PhysicsWorld::Get().bt()->getDispatcher();
      for (int k = 0; k < d->getNumManifolds(); ++k) manifoldsOurs += d->getManifoldByIndexInternal(k)->getNumContacts();
    }
    bare += std::chrono::duration<double, std::micro>(t2 - t1).count();
  }
  double n = static_cast<double>(state.iterations()) * kStepsPerScene;
  state.counters["ours_us_per_step"] = ours / n;
  state.counters["bare_us_per_step"] = bare / n;
  state.counters["ratio"] = ours / bare;
  state.counters["awake_ours"] = awakeOurs / static_cast<double>(state.iterations());
  state.counters["awake_bare"] = awakeBare / static_cast<double>(state.iterations());
  state.counters["points_ours"] = manifoldsOurs / static_cast<double>(state.iterations());
  state.counters["points_bare"] = manifoldsBare / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TenRagdollsRatio)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_RaycastInRagdollScene(benchmark::State& state) {
  OurScene scene;
  for (int i = 0; i < 100; ++i) scene.Step();
  int i = 0;
  int hits = 0;
  for (auto _ : state) {
    float x = -30.0f + static_cast<float>(i++ % 61);
    engine::RaycastHit hit;
    hits += engine::Physics::Raycast({x, 5, 0}, {0.1f, -1, 0}, hit, 20) ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RaycastInRagdollScene)->Unit(benchmark::kNanosecond);

void BM_RaycastAllAcrossScene(benchmark::State& state) {
  OurScene scene;
  for (int i = 0; i < 100; ++i) scene.Step();
  size_t n = 0;
  for (auto _ : state) n += engine::Physics::RaycastAll({-40, 0.3f, 0}, {1, 0, 0}, 80).size();
  benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_RaycastAllAcrossScene)->Unit(benchmark::kMicrosecond);

// The closest hit of that same ray across every ragdoll.
void BM_RaycastAcrossScene(benchmark::State& state) {
  OurScene scene;
  for (int i = 0; i < 100; ++i) scene.Step();
  size_t n = 0;
  for (auto _ : state) {
    engine::RaycastHit hit;
    n += engine::Physics::Raycast({-40, 0.3f, 0}, {1, 0, 0}, hit, 80) ? 1 : 0;
  }
  benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_RaycastAcrossScene)->Unit(benchmark::kMicrosecond);

// The same rays three ways on one settled ragdoll scene: our closest hit, the
// sorted list of every hit, and Bullet's own closest-hit ray on the very
// world our layer keeps.
enum class RayKind { Closest, All, BareBullet };
template <RayKind K>
void BM_RagdollSceneRays(benchmark::State& state) {
  OurScene scene;
  for (int i = 0; i < 100; ++i) scene.Step();
  engine::PhysicsWorld::Get().SyncForQuery();
  btCollisionWorld* bt = engine::PhysicsWorld::Get().bt();
  int i = 0;
  size_t hits = 0;
  for (auto _ : state) {
    const float x = -30.0f + static_cast<float>(i++ % 61);
    const engine::Vec3 from{x, 5, 0}, dir = engine::Vec3{0.1f, -1, 0}.normalized();
    if constexpr (K == RayKind::Closest) {
      engine::RaycastHit hit;
      hits += engine::Physics::Raycast(from, dir, hit, 20, engine::Physics::AllLayers) ? 1 : 0;
    } else if constexpr (K == RayKind::All) {
      auto all = engine::Physics::RaycastAll(from, dir, 20, engine::Physics::AllLayers);
      hits += all.empty() ? 0 : 1;
    } else {
      const btVector3 a(from.x, from.y, from.z), b(from.x + dir.x * 20, from.y + dir.y * 20, 0);
      btCollisionWorld::ClosestRayResultCallback cb(a, b);
      bt->rayTest(a, b, cb);
      hits += cb.hasHit() ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(hits);
  state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RagdollSceneRays<RayKind::Closest>)->Name("BM_RagdollSceneRays/Raycast")->Unit(benchmark::kNanosecond);
BENCHMARK(BM_RagdollSceneRays<RayKind::All>)->Name("BM_RagdollSceneRays/RaycastAll")->Unit(benchmark::kNanosecond);
BENCHMARK(BM_RagdollSceneRays<RayKind::BareBullet>)->Name("BM_RagdollSceneRays/BareBulletClosest")->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
