#pragma once
// The simulation behind every body, collider and joint: one per World, made on
// first use and torn down with it. Each fixed step it pushes changed
// components into the simulation, steps it once, writes poses back, checks
// joint breaks and then delivers contacts and triggers to components.
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/System.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;

namespace engine {

class Collider;
class Rigidbody;
class Joint;
class WheelCollider;

class PhysicsWorld : public System {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // The world of World::current(), made and registered on first call.
  static PhysicsWorld& Get();
  // Null when none was made yet.
  static PhysicsWorld* Existing();

  int order() const override { return -100; }
  void FixedStep(float dt) override;
  void AfterUpdate() override;
  void Render() override;

  // Pushes pending component changes into the simulation; queries call it.
  void Sync();
  // For queries: applies added or removed components only; field and
  // transform changes reach the queries at the next step or SyncTransforms.
  void SyncForQuery() {
    if (topologyDirty_) Sync();
  }

  Vec3 gravity() const { return gravity_; }
  void set_gravity(const Vec3& g);
  bool queriesHitTriggers = true;
  int solverIterations = 10;

  // Layer collision matrix.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;
  // Per collider pair; undone with ignore = false.
  void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
  bool GetIgnoreCollision(const Collider* a, const Collider* b) const;
  // Whether two colliders may touch at all (matrix, pair ignores, same body).
  bool CanCollide(const Collider* a, const Collider* b) const;

  // ---- used by the components ----
  void Add(Collider* c);
  void Remove(Collider* c);
  void Add(Rigidbody* b);
  void Remove(Rigidbody* b);
  void Add(Joint* j);
  void Remove(Joint* j);
  void Add(WheelCollider* w);
  void Remove(WheelCollider* w);
  void MarkTopologyDirty() { topologyDirty_ = true; }
  btDiscreteDynamicsWorld* bt() { return world_.get(); }
  float lastStep() const { return lastDt_; }
  uint64_t stepCount() const { return steps_; }
  const std::vector<Collider*>& colliders() const { return colliders_; }
  const std::vector<Rigidbody*>& bodies() const { return bodies_; }
  const std::vector<Joint*>& joints() const { return joints_; }

  // Contact points of the last step, for the debug view.
  struct DebugContact {
    Vec3 point, normal;
  };
  const std::vector<DebugContact>& lastContacts() const { return debugContacts_; }

 private:
  struct Bt;
  void RebuildTopology();
  void RefreshPairs(btCollisionObject* o);
  void CollectAndDeliver();
  uint64_t PairKey(const Collider* a, const Collider* b) const;

  std::unique_ptr<Bt> bt_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Joint*> joints_;
  std::vector<Rigidbody*> rebuildBodies_;
  std::vector<WheelCollider*> wheels_;
  Vec3 gravity_{0, -9.81f, 0};
  uint32_t layerMask_[32];
  std::set<std::pair<uint32_t, uint32_t>> ignoredPairs_;
  bool topologyDirty_ = true;
  float lastDt_ = 0.02f;
  uint64_t steps_ = 0;

  struct PairState {
    Collider* a;
    Collider* b;
    bool trigger;
    uint64_t lastSeen;
  };
  std::unordered_map<uint64_t, PairState> pairs_;
  std::vector<DebugContact> debugContacts_;
  struct ContactScratch;
  std::unique_ptr<ContactScratch> scratch_;
  std::vector<float> scratchKey_;
  std::vector<Joint*> brokenScratch_;
  friend class Collider;
  friend class Rigidbody;
};

}  // namespace engine
