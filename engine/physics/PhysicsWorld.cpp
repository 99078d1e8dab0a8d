/*
 * Runs the rigid body simulation and ties it to the engine's components. Components register
 * themselves in lists; a sync turns them into Bullet shapes, bodies and joints, rebuilding only
 * what differs from a stored key. A fixed step then syncs, applies joints and wheels, steps
 * Bullet, writes poses back to the transforms, handles broken joints and finally delivers contact
 * calls. Between steps, interpolated bodies are shown between their last two poses. Transform
 * versions, remembered after the world's own writes, tell those apart from moves made by code.
 * Touching pairs persist across steps, which is how enter, stay and exit are told apart.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/Files.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/physics/PhysicsDebugView.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/WheelCollider.h"

namespace engine {
namespace {

// Made on first use by Get, and cleared by the destructor or by the reset hook.
PhysicsWorld* g_world = nullptr;
bool g_hookInstalled = false;

// Solid contacts count while the surfaces are this close; triggers need overlap.
constexpr float kSolidTouch = 0.005f;
// A trigger point counts at distance 0 or less, and triggers do not get the wider keep distance
// below.
constexpr float kTriggerTouch = 0.0f;
// A touching pair stays touching until the surfaces part by this much, so a
// resting body does not flicker between enter and exit.
constexpr float kKeepTouch = 0.02f;

// Gives the colliders behind a simulation object in one of two forms: `single` for an object that
// stands for one collider, or the returned list for a body's solids. Callers must look at `single`
// first, because the list is empty in that case. The list is the body's own and changes when the
// body is rebuilt.
const std::vector<Collider*>& CollidersOf(const btCollisionObject* o, Collider*& single) {
  static const std::vector<Collider*> empty;
  single = nullptr;
  auto* owner = static_cast<PhysicsOwner*>(o->getUserPointer());
  if (!owner) return empty;
  if (owner->collider) {
    single = owner->collider;
    return empty;
  }
  if (owner->body && owner->body->built()) return owner->body->built()->solids;
  return empty;
}

// Maps a contact's child index to a collider. This relies on a body's solids being listed in the
// order of its compound's children. An index outside the list is resolved only when the body has
// exactly one solid; otherwise the result is null and the contact pass drops the point.
Collider* ColliderAt(const btCollisionObject* o, int childIndex) {
  Collider* single = nullptr;
  auto& list = CollidersOf(o, single);
  if (single) return single;
  if (childIndex >= 0 && childIndex < static_cast<int>(list.size())) return list[static_cast<size_t>(childIndex)];
  return list.size() == 1 ? list[0] : nullptr;
}

// Number of ancestors: 0 for a root, 2 for a grandchild.
int DepthOf(const Transform* t) {
  int d = 0;
  for (auto* p = t->parent(); p; p = p->parent()) ++d;
  return d;
}

}  // namespace

// The Bullet parts that the dynamics world points to but does not own, so they must outlive it. It
// is also the filter that the pair cache asks before it lets two objects form a pair.
struct PhysicsWorld::Bt : btOverlapFilterCallback {
  PhysicsWorld* self = nullptr;
  btDefaultCollisionConfiguration config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;

  // After the usual group and mask test in both directions, the pair is admitted if at least one
  // collider of the first object may collide with one of the second. A body without solids
  // therefore pairs with nothing, even if its groups match.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    Collider* s0 = nullptr;
    Collider* s1 = nullptr;
    auto& l0 = CollidersOf(o0, s0);
    auto& l1 = CollidersOf(o1, s1);
    // Runs `fn` on the single collider or along the list, stopping at the first true.
    auto each = [](Collider* s, const std::vector<Collider*>& l, auto&& fn) {
      if (s) return fn(s);
      for (auto* c : l)
        if (fn(c)) return true;
      return false;
    };
    return each(s0, l0, [&](Collider* a) {
      return each(s1, l1, [&](Collider* b) { return self->CanCollide(a, b); });
    });
  }
};

// Per-step scratch of the contact pass, kept so the step allocates nothing
// once the scene has settled into its usual number of contacts.
struct PhysicsWorld::ContactScratch {
  // One contact point between two colliders. `a` is the collider with the lower id, so points of a
  // pair agree on the side whichever way Bullet ordered the objects.
  struct Point {
    uint64_t key;
    Collider* a;
    Collider* b;
    bool trigger;
    ContactPoint cp;  // seen from a
  };
  // One call to make for a pair. The colliders are held weakly because a handler for an earlier
  // event may destroy them before this one is sent.
  struct Event {
    Ref<Collider> a, b;
    bool trigger;
    // 0 is enter, 1 is stay, 2 is exit.
    int kind;
    // An exit has no points this step, so both are 0.
    size_t first, count;  // into points
    Vec3 relVel;
  };
  std::vector<Point> points;
  std::vector<Event> events;
  std::vector<uint64_t> gone;
  std::vector<Ref<Component>> listeners;
  Collision collision;
};

PhysicsWorld::PhysicsWorld() : bt_(std::make_unique<Bt>()) {
  bt_->self = this;
  bt_->dispatcher = std::make_unique<btCollisionDispatcher>(&bt_->config);
  world_ = std::make_unique<btDiscreteDynamicsWorld>(bt_->dispatcher.get(), &bt_->broadphase, &bt_->solver,
                                                     &bt_->config);
  // Installed while the world is still empty, so no pair can form without passing the filter.
  world_->getPairCache()->setOverlapFilterCallback(bt_.get());
  // All bits set: until told otherwise, all 32 layers collide with one another.
  for (auto& m : layerMask_) m = 0xffffffffu;

  // Matrix and settings from data/physics.json; the defaults stand without it.
  if (auto text = Files::ReadText(Files::Content("physics.json"))) {
    try {
      auto j = Json::parse(*text);
      if (j.contains("gravity")) {
        auto& g = j["gravity"];
        // The third number is optional: [0, -5] gives (0, -5, 0), while fewer than two numbers
        // throw and end up in the handler below.
        gravity_ = {g.at(0).get<float>(), g.at(1).get<float>(), g.size() > 2 ? g.at(2).get<float>() : 0.0f};
      }
      queriesHitTriggers = j.value("queriesHitTriggers", true);
      solverIterations = j.value("solverIterations", 10);
      if (j.contains("ignoreLayerCollisions")) {
        for (auto& pair : j["ignoreLayerCollisions"]) {
          int a = Layers::NameToLayer(pair.at(0).get<std::string>());
          int b = Layers::NameToLayer(pair.at(1).get<std::string>());
          // An unknown name costs only its own entry; the pairs after it are still read.
          if (a < 0 || b < 0) {
            LogWarning("physics.json: unknown layer in " + pair.dump());
            continue;
          }
          IgnoreLayerCollision(a, b, true);
        }
      }
    } catch (const std::exception& e) {
      // Settings read before the error stay in force and the others keep their defaults, so a bad
      // file does not stop the world from being made.
      LogError(std::string("physics.json: ") + e.what());
    }
  }
  world_->setGravity(ToBt(gravity_));
  world_->getSolverInfo().m_numIterations = solverIterations;
}

PhysicsWorld::~PhysicsWorld() {
  // Joints go first because their constraints point at the bodies taken down below. The loop walks
  // a copy, so it does not depend on the list staying unchanged during Release.
  for (auto* j : std::vector<Joint*>(joints_)) j->Release();
  for (auto* c : colliders_) {
    // Objects leave the world before their memory is freed, since Bullet holds plain pointers to
    // them.
    if (c->built_ && c->built_->object) world_->removeCollisionObject(c->built_->object.get());
    c->built_.reset();
    c->registered_ = false;
  }
  for (auto* b : bodies_) {
    if (b->built_ && b->built_->body) world_->removeRigidBody(b->built_->body.get());
    b->built_.reset();
    b->registered_ = false;
  }
  // Destroyed here rather than with the members, while the dispatcher, broadphase and solver in
  // `bt_` are still alive.
  world_.reset();
  if (g_world == this) g_world = nullptr;
}

PhysicsWorld* PhysicsWorld::Existing() { return g_world; }

// Creates the world on first use and hands it to the current World as a system. The result is
// valid until the next reset, which deletes it; a later call then makes a new one, so the
// reference should not be kept across resets.
PhysicsWorld& PhysicsWorld::Get() {
  if (!g_world) {
    g_world = new PhysicsWorld();
    if (auto* w = World::current()) w->AddSystem(g_world);
    // The hook is installed once per process, not once per world. It reads g_world when it runs,
    // so it also covers worlds made after an earlier reset, and deleting null does nothing.
    if (!g_hookInstalled) {
      g_hookInstalled = true;
      World::OnReset([] {
        delete g_world;
        g_world = nullptr;
      });
    }
  }
  return *g_world;
}

void PhysicsWorld::set_gravity(const Vec3& g) {
  // One NaN or infinity here would spread into the velocity of the falling bodies, so the old
  // value is kept instead.
  if (!g.IsFinite()) {
    LogWarning("Physics: gravity must be finite; kept");
    return;
  }
  gravity_ = g;
  world_->setGravity(ToBt(g));
  for (auto* b : bodies_)
    if (b->built_ && b->built_->body && b->useGravity && !b->isKinematic) {
      b->built_->body->setGravity(ToBt(g));
      // A sleeping body is not integrated and would hang where it is, so it is woken to feel the
      // new gravity.
      b->built_->body->activate();
    }
}

// ---------------- layers and ignores ----------------
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) {
    LogWarning("Physics: layer out of range in IgnoreLayerCollision");
    return;
  }
  if (ignore) {
    // Both directions are written to keep the table symmetric, which lets CanCollide test just one
    // of them. Ignoring layers 8 and 9 clears bit 9 in row 8 and bit 8 in row 9.
    layerMask_[a] &= ~(1u << b);
    layerMask_[b] &= ~(1u << a);
  } else {
    layerMask_[a] |= 1u << b;
    layerMask_[b] |= 1u << a;
  }
  topologyDirty_ = true;
  for (auto* c : colliders_) {
    // With -1 in place of the real layer, the rebuild finds the collider changed and creates it
    // again, which sends its pairs through the filter once more.
    if (c->built_) c->built_->layer = -1;  // re-filter pairs on next sync
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
  return !(layerMask_[a] & (1u << b));
}

void PhysicsWorld::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b) {
    LogWarning("Physics: IgnoreCollision needs two colliders");
    return;
  }
  // The lower id goes first, so the order of the arguments does not matter: ids 7 and 3 give (3,
  // 7) either way.
  std::pair<uint32_t, uint32_t> key{std::min(a->colliderId(), b->colliderId()),
                                    std::max(a->colliderId(), b->colliderId())};
  // True only if the set really changed; repeating a call thus avoids the cost of taking objects
  // out of the world and putting them back.
  bool changed = ignore ? ignoredPairs_.insert(key).second : ignoredPairs_.erase(key) > 0;
  if (!changed) return;
  for (Collider* c : {a, b}) {
    if (!c->built_) continue;
    // A static collider or a trigger has its own object, while a solid on a body is part of the
    // body's. If neither exists yet there is nothing to refresh, and the filter sees the rule when
    // the pair forms.
    btCollisionObject* o = c->built_->object ? c->built_->object.get()
                           : (c->built_->body && c->built_->body->built() ? c->built_->body->built()->body.get()
                                                                          : nullptr);
    if (o) RefreshPairs(o);
  }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider* a, const Collider* b) const {
  if (!a || !b) return false;
  std::pair<uint32_t, uint32_t> key{std::min(a->colliderId(), b->colliderId()),
                                    std::max(a->colliderId(), b->colliderId())};
  return ignoredPairs_.count(key) > 0;
}

// The rule for two colliders: never with itself, never within one body, not across ignored layers,
// and not for an ignored pair. A layer outside 0 to 31 has no row in the table and skips the layer
// test.
bool PhysicsWorld::CanCollide(const Collider* a, const Collider* b) const {
  if (a == b) return false;
  Rigidbody* ba = a->built_ ? a->built_->body : nullptr;
  Rigidbody* bb = b->built_ ? b->built_->body : nullptr;
  if (ba && ba == bb) return false;
  int la = a->layer(), lb = b->layer();
  if (la >= 0 && la < 32 && lb >= 0 && lb < 32 && !(layerMask_[la] & (1u << lb))) return false;
  return !GetIgnoreCollision(a, b);
}

// Pairs are filtered when they form, so a changed rule re-enters the object.
void PhysicsWorld::RefreshPairs(btCollisionObject* o) {
  auto* proxy = o->getBroadphaseHandle();
  // No proxy means the object is not in the world, so it has no pairs yet.
  if (!proxy) return;
  // Read before the removal, which destroys the proxy that holds them.
  int group = proxy->m_collisionFilterGroup, mask = proxy->m_collisionFilterMask;
  // Rigid bodies need their own calls, because the dynamics world keeps them in a separate list
  // besides the general one.
  if (auto* rb = btRigidBody::upcast(o)) {
    world_->removeRigidBody(rb);
    world_->addRigidBody(rb, group, mask);
  } else {
    world_->removeCollisionObject(o);
    world_->addCollisionObject(o, group, mask);
  }
}

// ---------------- registration ----------------
void PhysicsWorld::Add(Collider* c) {
  // Only the registration happens here; the simulation side is made at the next sync. Adding a
  // collider twice leaves one entry.
  if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) colliders_.push_back(c);
  topologyDirty_ = true;
}

void PhysicsWorld::Remove(Collider* c) {
  auto it = std::find(colliders_.begin(), colliders_.end(), c);
  if (it == colliders_.end()) return;
  colliders_.erase(it);
  if (c->built_) {
    if (c->built_->object) world_->removeCollisionObject(c->built_->object.get());
    // The body loses a child, so it is queued to get a fresh compound at the next rebuild.
    if (Rigidbody* b = c->built_->body; b && b->built_) rebuildBodies_.push_back(b);
    // The compound still points at the shape until its body is rebuilt.
    if (c->built_->body && c->built_->body->built_ && c->built_->body->built_->compound) {
      auto* comp = c->built_->body->built_->compound.get();
      // Taken out of the compound now, because the reset below frees the shape while the compound
      // may still be in use.
      if (c->built_->shape) comp->removeChildShape(c->built_->shape.get());
      auto& s = c->built_->body->built_->solids;
      s.erase(std::remove(s.begin(), s.end(), c), s.end());
      auto& t = c->built_->body->built_->triggers;
      t.erase(std::remove(t.begin(), t.end(), c), t.end());
    }
  }
  c->built_.reset();
  // Pairs with this collider are forgotten at once. Later contact passes no longer meet it, and no
  // exit call is sent for them.
  for (auto it2 = pairs_.begin(); it2 != pairs_.end();) {
    if (it2->second.a == c || it2->second.b == c)
      it2 = pairs_.erase(it2);
    else
      ++it2;
  }
  topologyDirty_ = true;
}

void PhysicsWorld::Add(Rigidbody* b) {
  if (std::find(bodies_.begin(), bodies_.end(), b) == bodies_.end()) bodies_.push_back(b);
  topologyDirty_ = true;
}

void PhysicsWorld::Remove(Rigidbody* b) {
  auto it = std::find(bodies_.begin(), bodies_.end(), b);
  if (it == bodies_.end()) return;
  bodies_.erase(it);
  // The body may have been queued by a collider removed earlier; the queue must not keep a pointer
  // to it.
  rebuildBodies_.erase(std::remove(rebuildBodies_.begin(), rebuildBodies_.end(), b), rebuildBodies_.end());
  // Joints on or to this body go first: they point at its simulation body.
  for (auto* j : std::vector<Joint*>(joints_)) {
    if (j->built_ && (j->built_->connected == b || j->body() == b)) j->Release();
  }
  if (b->built_) {
    for (Collider* c : b->built_->solids)
      if (c->built_) c->built_->body = nullptr, c->built_->key.clear();
    for (Collider* c : b->built_->triggers) {
      if (c->built_ && c->built_->object) world_->removeCollisionObject(c->built_->object.get());
      if (c->built_) c->built_.reset();
    }
    // The body leaves the world before the shapes of its solids are freed, since its compound
    // points at them.
    if (b->built_->body) world_->removeRigidBody(b->built_->body.get());
    // Without built state the colliders count as changed, so the next rebuild makes them again,
    // either as static geometry or under another body further up the hierarchy.
    for (Collider* c : b->built_->solids)
      if (c->built_) c->built_.reset();
  }
  b->built_.reset();
  topologyDirty_ = true;
}

void PhysicsWorld::Add(Joint* j) {
  if (std::find(joints_.begin(), joints_.end(), j) == joints_.end()) joints_.push_back(j);
}

void PhysicsWorld::Remove(Joint* j) {
  // The constraint is released before the joint is dropped from the list, after which the world no
  // longer visits it.
  j->Release();
  joints_.erase(std::remove(joints_.begin(), joints_.end(), j), joints_.end());
}

void PhysicsWorld::Add(WheelCollider* w) {
  if (std::find(wheels_.begin(), wheels_.end(), w) == wheels_.end()) wheels_.push_back(w);
}

void PhysicsWorld::Remove(WheelCollider* w) { wheels_.erase(std::remove(wheels_.begin(), wheels_.end(), w), wheels_.end()); }

// ---------------- sync ----------------
namespace {
// Whether a collider's shape numbers, scale and centre are still `key`;
// checked for every collider each step, so small shapes compare on the stack.
bool SameKey(const Collider* c, const std::vector<float>& key, std::vector<float>& big) {
  // A key is the shape numbers followed by six floats, scale then centre. A key of 9 floats
  // therefore has 3 shape numbers, with the scale at index 3 and the centre at index 6.
  if (key.size() < 6) return false;
  size_t n = key.size() - 6;
  float buf[16];
  // The returned count is the full number of shape numbers even if it exceeds the buffer; larger
  // shapes are fetched again below into the shared vector.
  size_t have = c->ShapeKey(buf, 16);
  if (have != n) return false;
  if (n <= 16) {
    if (!std::equal(buf, buf + n, key.begin())) return false;
  } else {
    big.resize(n);
    c->ShapeKey(big.data(), n);
    if (!std::equal(big.begin(), big.end(), key.begin())) return false;
  }
  Vec3 s = c->transform()->lossyScale();
  const float* t = key.data() + n;
  return t[0] == s.x && t[1] == s.y && t[2] == s.z && t[3] == c->center.x && t[4] == c->center.y &&
         t[5] == c->center.z;
}
}  // namespace

// Brings the simulation objects in line with the components in two passes. The first recreates
// colliders whose key, owner, layer or trigger flag changed and queues the bodies concerned; the
// second gives those bodies a new compound. Colliders must come first, since compounds are put
// together from their shapes.
void PhysicsWorld::RebuildTopology() {
  topologyDirty_ = false;
  std::vector<float> key;
  std::vector<Rigidbody*> rebuild = std::move(rebuildBodies_);
  rebuildBodies_.clear();
  for (auto* c : colliders_) {
    Rigidbody* owner = nullptr;
    // The owner is the nearest registered body, starting at the collider's own object and going
    // up. With none on the way, the collider is static.
    for (Transform* t = c->transform(); t; t = t->parent()) {
      for (auto* b : t->gameObject()->GetComponents<Rigidbody>())
        if (b->registered_) {
          owner = b;
          break;
        }
      if (owner) break;
    }
    c->FullKey(key);
    Vec3 s = c->transform()->lossyScale();
    auto* built = c->built_.get();
    bool same = built && built->body == owner && built->trigger == c->isTrigger && built->key == key &&
                built->layer == c->layer() && (built->shape != nullptr);
    if (same) continue;
    // The former owner is queued as well as the new one, because a collider that moved between
    // bodies changes both compounds.
    if (built && built->body && built->body->built_) rebuild.push_back(built->body);
    if (built && built->object) world_->removeCollisionObject(built->object.get());
    // The old shape is freed when the built state is replaced below, so the old compound must let
    // go of it first.
    if (built && built->body && built->body->built_ && built->body->built_->compound && built->shape)
      built->body->built_->compound->removeChildShape(built->shape.get());
    c->built_ = std::make_unique<Collider::Built>();
    built = c->built_.get();
    built->key = key;
    built->body = owner;
    built->trigger = c->isTrigger;
    built->layer = c->layer();
    built->shape = c->MakeShape(s);
    built->shape->setUserPointer(c);
    if (owner) rebuild.push_back(owner);
    // A solid on a body lives only inside the body's compound. Static colliders and triggers get a
    // collision object of their own; a trigger needs one even on a body, because contact response
    // is switched off per object.
    if (!owner || c->isTrigger) {
      built->object = std::make_unique<btCollisionObject>();
      built->object->setCollisionShape(built->shape.get());
      built->owner.collider = c;
      built->object->setUserPointer(&built->owner);
      built->object->setFriction(c->material.dynamicFriction);
      built->object->setRestitution(c->material.bounciness);
      Vec3 p = c->transform()->TransformPoint(c->center);
      built->object->setWorldTransform(ToBt(p, c->transform()->rotation()));
      built->writtenVersion = c->transform()->version();
      int flags = 0;
      // Overlaps are still reported, but the solver does not push the objects apart.
      if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      if (owner) {
        // FixedStep moves this object along with its body, so it counts as kinematic. It may not
        // fall asleep, as Bullet skips pairs in which neither object is active.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        built->object->setActivationState(DISABLE_DEACTIVATION);
        world_->addCollisionObject(built->object.get(), btBroadphaseProxy::DefaultFilter,
                                   btBroadphaseProxy::AllFilter);
      } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        // The mask leaves out the static group, so static colliders do not pair with each other.
        world_->addCollisionObject(built->object.get(), btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      }
      built->object->setCollisionFlags(flags);
    }
  }
  // Bodies whose collider set changed, and new bodies.
  for (auto* b : bodies_)
    if (!b->built_ || !b->built_->body) rebuild.push_back(b);
  // A body is queued once per changed collider. Sorting by address brings the duplicates together
  // and allows the binary search below; the address order itself is not used for the simulation.
  std::sort(rebuild.begin(), rebuild.end());
  rebuild.erase(std::unique(rebuild.begin(), rebuild.end()), rebuild.end());
  // Keep creation order for the simulation, whatever order changes came in.
  std::vector<Rigidbody*> ordered;
  for (auto* b : bodies_)
    if (std::binary_search(rebuild.begin(), rebuild.end(), b)) ordered.push_back(b);
  for (auto* b : ordered) {
    if (!b->built_) b->built_ = std::make_unique<Rigidbody::Built>();
    auto* bb = b->built_.get();
    btVector3 lin(0, 0, 0), ang(0, 0, 0);
    bool had = bb->body != nullptr;
    // An existing body keeps its velocities across the rebuild and is out of the world while its
    // shape is exchanged.
    if (had) {
      lin = bb->body->getLinearVelocity();
      ang = bb->body->getAngularVelocity();
      world_->removeRigidBody(bb->body.get());
    }
    bb->solids.clear();
    bb->triggers.clear();
    bb->compound = std::make_unique<btCompoundShape>(true, 4);
    Transform* bt = b->transform();
    Vec3 startAt = bt->position();
    if (!startAt.IsFinite()) {
      LogError("Physics: non-finite position on '" + b->name() + "'; body placed at the origin");
      startAt = {};
      // The origin is written back to the transform too, so that component and simulation agree.
      bt->set_position(startAt);
    }
    btTransform bodyPose = ToBt(startAt, bt->rotation());
    float friction = 0.6f, restitution = 0;
    for (auto* c : colliders_) {
      if (!c->built_ || c->built_->body != b) continue;
      Vec3 sc = c->transform()->lossyScale();
      Vec3 off = Vec3::Scale(c->center, sc);
      if (c->transform() == bt) {
        // On the body's own object: exactly its centre offset, without the
        // rounding of a pose times its inverse.
        c->built_->offset = btTransform(btQuaternion::getIdentity(), ToBt(off));
      } else {
        btTransform childWorld = ToBt(c->transform()->position() + c->transform()->rotation() * off,
                                      c->transform()->rotation());
        // The collider's pose in the body's frame, so that body pose times offset gives the world
        // pose again. For an unrotated body at (10, 0, 0) and a child at (12, 1, 0) the offset is
        // (2, 1, 0).
        c->built_->offset = bodyPose.inverse() * childWorld;
      }
      if (c->isTrigger) {
        bb->triggers.push_back(c);
      } else {
        bb->compound->addChildShape(c->built_->offset, c->built_->shape.get());
        // A Bullet body has one friction and one restitution, so the first solid's material stands
        // for the whole body. With no solids the values 0.6 and 0 remain.
        if (bb->solids.empty()) {
          friction = c->material.dynamicFriction;
          restitution = c->material.bounciness;
        }
        // Appended together with the compound child, which keeps list index and child index equal
        // for ColliderAt.
        bb->solids.push_back(c);
      }
    }
    if (!bb->body) {
      // No motion state is given, so poses are read from and written to the body itself. The mass
      // of 1 is provisional, as the reset below has the real settings pushed.
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, bb->compound.get());
      bb->body = std::make_unique<btRigidBody>(info);
      bb->owner.body = b;
      bb->body->setUserPointer(&bb->owner);
      // Linear and angular speed under which the body may fall asleep.
      bb->body->setSleepingThresholds(0.1f, 0.15f);
      bb->body->setWorldTransform(bodyPose);
      bb->body->setInterpolationWorldTransform(bodyPose);
      // Both poses start equal, so interpolation has no distance to cover on a new body.
      bb->prev = bb->cur = bodyPose;
      bb->writtenVersion = bt->version();
    } else {
      bb->body->setCollisionShape(bb->compound.get());
    }
    bb->body->setFriction(friction);
    bb->body->setRestitution(restitution);
    bb->constraints = -1;  // forces settings to be pushed
    bb->mass = -1;
    bb->depth = DepthOf(bt);
    world_->addRigidBody(bb->body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (had) {
      bb->body->setLinearVelocity(lin);
      bb->body->setAngularVelocity(ang);
    }
  }
  // Parents are written before children so children keep their own poses.
  std::stable_sort(bodies_.begin(), bodies_.end(), [](Rigidbody* x, Rigidbody* y) {
    int dx = x->built_ ? x->built_->depth : 0, dy = y->built_ ? y->built_->depth : 0;
    return dx < dy;
  });
}

// Must run before a step. It rebuilds what changed, moves static colliders, then pushes body
// settings and builds joints. Joints come last because they connect simulation bodies, which exist
// only after the rebuild.
void PhysicsWorld::Sync() {
  // Collider fields are plain, so changes are noticed here.
  if (!topologyDirty_) {
    for (auto* c : colliders_) {
      auto* b = c->built_.get();
      // One difference is enough, since the rebuild compares all colliders by itself.
      if (!b || b->trigger != c->isTrigger || b->layer != c->layer() || !SameKey(c, b->key, scratchKey_)) {
        topologyDirty_ = true;
        break;
      }
    }
  }
  if (topologyDirty_) RebuildTopology();
  for (auto* c : colliders_) {
    auto* b = c->built_.get();
    // Colliders that belong to a body are skipped: solids move with the compound, and triggers are
    // placed in FixedStep.
    if (!b || !b->object || b->body) continue;
    if (b->writtenVersion != c->transform()->version()) {
      Vec3 p = c->transform()->TransformPoint(c->center);
      b->object->setWorldTransform(ToBt(p, c->transform()->rotation()));
      b->writtenVersion = c->transform()->version();
      // Gives the broadphase the new bounds right away instead of at the next step.
      world_->updateSingleAabb(b->object.get());
    }
    b->object->setFriction(c->material.dynamicFriction);
    b->object->setRestitution(c->material.bounciness);
  }
  for (auto* b : bodies_) b->PushSettings(lastDt_);
  for (auto* j : joints_) j->Build();
}

// ---------------- the step ----------------
void PhysicsWorld::FixedStep(float dt) {
  // Written as a negation so that NaN is rejected along with zero and negative steps.
  if (!(dt > 0) || !std::isfinite(dt)) return;
  lastDt_ = dt;
  Sync();
  for (auto* b : bodies_) {
    auto* bb = b->built_.get();
    if (!bb || !bb->body) continue;
    // Start pose of this step: the lower end for interpolation and the pose to return to if the
    // result is not finite.
    bb->prev = bb->body->getWorldTransform();
    // Kept because the solver changes velocities on impact, while an enter call should report the
    // speed before it.
    bb->preStepVelocity = bb->body->getLinearVelocity();
    btVector3 w = bb->body->getAngularVelocity();
    float maxW = std::max(0.0f, b->maxAngularVelocity);
    // Scales the spin down to the limit without turning its axis: at speed 14 with a limit of 7
    // the factor is 0.5. A negative limit counts as 0 and stops the spin.
    if (w.length2() > maxW * maxW && w.length2() > 0) bb->body->setAngularVelocity(w * (maxW / w.length()));
  }
  for (auto* j : joints_) j->Apply();
  for (auto* w : wheels_) w->Simulate(dt);
  // Triggers riding on bodies follow them.
  for (auto* b : bodies_) {
    auto* bb = b->built_.get();
    if (!bb || !bb->body) continue;
    for (Collider* c : bb->triggers)
      if (c->built_ && c->built_->object) c->built_->object->setWorldTransform(bb->body->getWorldTransform() * c->built_->offset);
  }
  // With 0 substeps Bullet advances once by exactly dt and does not collect leftover time itself;
  // the caller is in charge of the fixed rate.
  world_->stepSimulation(dt, 0, dt);
  ++steps_;
  for (auto* j : joints_) j->Project();

  // Poses back to the transforms; a NaN never leaves the simulation. Bodies
  // that did not move (asleep, or kinematic and left alone) keep theirs.
  for (auto* b : bodies_) {
    auto* bb = b->built_.get();
    if (!bb || !bb->body) continue;
    const btTransform& now = bb->body->getWorldTransform();
    Transform* t = b->transform();
    // Skipped only if nothing differs: no pending move target, the transform showing `cur` and
    // untouched by code, and the body exactly where it was. A body last shown at an interpolated
    // pose must be written even when it is at rest.
    if (!bb->hasMoveTarget && bb->shownCur && t->version() == bb->writtenVersion && now.getOrigin() == bb->cur.getOrigin() &&
        now.getBasis() == bb->cur.getBasis())
      continue;
    btTransform tr = now;
    const btVector3& o = tr.getOrigin();
    if (!std::isfinite(o.x()) || !std::isfinite(o.y()) || !std::isfinite(o.z()) ||
        !std::isfinite(tr.getRotation().w())) {
      LogError("Physics: body '" + b->name() + "' reached a non-finite pose; put back and stopped");
      // The pose from before the step replaces the bad one in both the simulation and the
      // transform, and the velocities are zeroed so the next step does not start from them.
      tr = bb->prev;
      bb->body->setWorldTransform(tr);
      bb->body->setLinearVelocity(btVector3(0, 0, 0));
      bb->body->setAngularVelocity(btVector3(0, 0, 0));
    }
    bb->cur = tr;
    bb->hasMoveTarget = false;
    bb->shownCur = true;
    t->SetPositionAndRotation(FromBt(tr.getOrigin()), FromBt(tr.getRotation()));
    bb->writtenVersion = t->version();
  }
  // Read again once all poses are written, so version changes left by this loop are not taken for
  // moves by code.
  for (auto* b : bodies_)
    if (b->built_) b->built_->writtenVersion = b->transform()->version();

  // Joint breaks, then contacts.
  brokenScratch_.clear();
  for (auto* j : joints_)
    if (j->AfterStep(dt)) brokenScratch_.push_back(j);
  if (!brokenScratch_.empty()) {
    // Held weakly, because a break handler may destroy other joints in this list.
    std::vector<Ref<Joint>> broken(brokenScratch_.begin(), brokenScratch_.end());
    for (auto& ref : broken) {
      Joint* j = ref.get();
      if (!j) continue;
      float force = j->breakForce;
      std::vector<Ref<Component>> comps;
      // The listeners are gathered first, then the constraint is removed, and only then are they
      // called. Handlers thus run with the joint already out of the simulation, and may destroy
      // one another.
      for (auto& c : j->gameObject()->components()) comps.emplace_back(c.get());
      Remove(j);
      for (auto& r : comps)
        if (auto* c = r.get()) c->OnJointBreak(force);
      if (!j->destroyed()) Object::Destroy(j);
    }
  }
  // Comes last, so handlers see the poses after the step and no longer meet broken joints.
  CollectAndDeliver();
}

// Shows interpolated bodies between the last two step poses. Only the transform is written; the
// simulation body stays at `cur`. With x going from 2 to 4 and an alpha of 0.25, the object
// appears at 2.5.
void PhysicsWorld::AfterUpdate() {
  float alpha = Time::fixedInterpolation();
  for (auto* b : bodies_) {
    auto* bb = b->built_.get();
    if (!bb || !bb->body || b->interpolation != RigidbodyInterpolation::Interpolate) continue;
    if (b->transform()->version() != bb->writtenVersion) continue;  // moved by code
    if (bb->prev.getOrigin() == bb->cur.getOrigin() && bb->prev.getBasis() == bb->cur.getBasis()) {
      if (bb->shownCur) continue;  // at rest and already shown there
      b->transform()->SetPositionAndRotation(FromBt(bb->cur.getOrigin()), FromBt(bb->cur.getRotation()));
      bb->shownCur = true;
      continue;
    }
    // Tells FixedStep that the transform is off `cur` and has to be written back.
    bb->shownCur = false;
    btVector3 p = bb->prev.getOrigin().lerp(bb->cur.getOrigin(), alpha);
    btQuaternion q = bb->prev.getRotation().slerp(bb->cur.getRotation(), alpha);
    b->transform()->SetPositionAndRotation(FromBt(p), FromBt(q));
  }
  for (auto* b : bodies_)
    if (b->built_ && b->interpolation == RigidbodyInterpolation::Interpolate)
      b->built_->writtenVersion = b->transform()->version();
}

void PhysicsWorld::Render() { PhysicsDebugView::Draw(*this); }

uint64_t PhysicsWorld::PairKey(const Collider* a, const Collider* b) const {
  // Lower id in the high half, higher id in the low half, so the order of the arguments does not
  // matter. Ids 3 and 7 give (3 << 32) | 7, and sorting by key sorts by lower id first.
  uint64_t x = std::min(a->colliderId(), b->colliderId()), y = std::max(a->colliderId(), b->colliderId());
  return (x << 32) | y;
}

namespace {
Rigidbody* BodyOf(Collider* c) { return c->built() ? c->built()->body : nullptr; }

// The engine's own transform and physics components never listen for
// contacts. The type compares can fall back to name compares across shared
// libraries, so the answer is cached per object (see ObjectListens).
bool MayListen(const Component* c) {
  // Gives the dynamic type and compares it exactly, so a class derived from one of these still
  // counts as a possible listener.
  const std::type_info& t = typeid(*c);
  return t != typeid(Transform) && t != typeid(Rigidbody) && t != typeid(BoxCollider) &&
         t != typeid(SphereCollider) && t != typeid(CapsuleCollider) && t != typeid(MeshCollider) &&
         t != typeid(HingeJoint) && t != typeid(FixedJoint) && t != typeid(ConfigurableJoint) &&
         t != typeid(WheelCollider);
}

bool ObjectListens(Object* o, ListenCache& cache) {
  uint64_t stamp = o->componentStamp();
  // The stamp changes with the component list, so the scan runs once per change rather than once
  // per contact.
  if (stamp != cache.stamp) {
    cache.stamp = stamp;
    cache.listens = false;
    for (auto& c : o->components())
      if (MayListen(c.get())) {
        cache.listens = true;
        break;
      }
  }
  return cache.listens;
}

// Calls go to the body's object and the collider's own object.
bool ColliderListens(Collider* c) {
  auto* built = c->built();
  if (!built) return false;
  Rigidbody* rb = built->body;
  bool listens = false;
  if (rb && rb->built()) listens = ObjectListens(rb->gameObject(), rb->built()->listen);
  // On the body's own object both questions are the same, so the second scan is skipped.
  if (rb && rb->gameObject() == c->gameObject()) return listens;
  return listens || ObjectListens(c->gameObject(), built->listen);
}

// Whether any collider of a simulation object takes contact calls.
bool ObjectMayListen(const btCollisionObject* o) {
  Collider* single = nullptr;
  auto& list = CollidersOf(o, single);
  if (single) return ColliderListens(single);
  for (Collider* c : list)
    if (ColliderListens(c)) return true;
  return false;
}

// Listeners of an object, held weakly so a handler may destroy the others.
void ListenersOf(Object* o, std::vector<Ref<Component>>& out) {
  out.clear();
  for (auto& c : o->components())
    if (MayListen(c.get())) out.emplace_back(c.get());
}

template <typename Fn>
void SendTo(Collider* self, std::vector<Ref<Component>>& scratch, Fn&& call) {
  Rigidbody* rb = BodyOf(self);
  Object* first = rb ? rb->gameObject() : self->gameObject();
  // The body's object is called first, then the collider's own if it is a different one; with both
  // the same, no component is called twice.
  Object* targets[2] = {first, self->gameObject() != first ? self->gameObject() : nullptr};
  for (Object* o : targets) {
    if (!o) continue;
    ListenCache* cache = (o == first && rb && rb->built()) ? &rb->built()->listen
                                                          : (self->built() ? &self->built()->listen : nullptr);
    if (cache && !ObjectListens(o, *cache)) continue;
    ListenersOf(o, scratch);
    // A reference reads null once its component is gone, so listeners destroyed by an earlier
    // handler are passed over.
    for (size_t i = 0; i < scratch.size(); ++i)
      if (Component* c = scratch[i].get()) call(c);
  }
}
}  // namespace

// Works in two halves: first it turns Bullet's contact points into a list of enter, stay and exit
// events, then it calls the handlers. No handler runs while the manifolds or the pair table are
// being read, so handlers are free to add or remove colliders.
void PhysicsWorld::CollectAndDeliver() {
  if (!scratch_) scratch_ = std::make_unique<ContactScratch>();
  auto& sc = *scratch_;
  debugContacts_.clear();
  sc.points.clear();
  sc.events.clear();
  sc.gone.clear();
  bool debug = PhysicsDebugView::enabled;
  auto* disp = world_->getDispatcher();
  int n = disp->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = disp->getManifoldByIndexInternal(i);
    int count = m->getNumContacts();
    if (count == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // Most manifolds join objects nobody listens to: skip them whole.
    if (!debug && !ObjectMayListen(o0) && !ObjectMayListen(o1)) continue;
    bool trig = !o0->hasContactResponse() || !o1->hasContactResponse();
    float touch = trig ? kTriggerTouch : kSolidTouch;
    for (int k = 0; k < count; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      Collider* c0 = ColliderAt(o0, pt.m_index0);
      Collider* c1 = ColliderAt(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      bool listened = ColliderListens(c0) || ColliderListens(c1);
      if (!listened && !debug) continue;
      uint64_t key = PairKey(c0, c1);
      // A point 0.01 apart is too far to start a solid contact, whose limit is 0.005, but it keeps
      // a known pair touching up to 0.02.
      float limit = (!trig && pairs_.count(key)) ? kKeepTouch : touch;
      if (pt.getDistance() > limit) continue;
      // Points are seen from the collider with the lower id.
      bool flip = c0->colliderId() > c1->colliderId();
      ContactPoint cp;
      cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      // Bullet's normal points from the second object towards the first. It is turned round when
      // the sides are swapped, so that it runs from the other collider towards this one.
      cp.normal = FromBt(pt.m_normalWorldOnB) * (flip ? -1.0f : 1.0f);
      cp.separation = pt.getDistance();
      cp.impulse = pt.getAppliedImpulse();
      cp.thisCollider = flip ? c1 : c0;
      cp.otherCollider = flip ? c0 : c1;
      if (debug) debugContacts_.push_back({cp.point, cp.normal});
      if (listened) sc.points.push_back({key, cp.thisCollider, cp.otherCollider, trig, cp});
    }
  }
  // Pairs in key order, points of a pair in manifold order.
  std::stable_sort(sc.points.begin(), sc.points.end(),
                   [](const ContactScratch::Point& x, const ContactScratch::Point& y) { return x.key < y.key; });

  // Linear velocity of the collider's body, before or after the step; zero for static colliders.
  auto velocityAt = [&](Collider* c, bool pre) {
    Rigidbody* rb = BodyOf(c);
    if (!rb || !rb->built() || !rb->built()->body) return Vec3{};
    return FromBt(pre ? rb->built()->preStepVelocity : rb->built()->body->getLinearVelocity());
  };
  // Takes one run of equal keys at a time: keys 5, 5, 9 give an event with first 0 and count 2,
  // then one with first 2 and count 1. A pair not yet in the table is an enter, otherwise a stay.
  for (size_t i = 0; i < sc.points.size();) {
    size_t j = i;
    while (j < sc.points.size() && sc.points[j].key == sc.points[i].key) ++j;
    auto& p = sc.points[i];
    auto it = pairs_.find(p.key);
    int kind = it == pairs_.end() ? 0 : 1;
    if (it == pairs_.end()) pairs_.emplace(p.key, PairState{p.a, p.b, p.trigger, steps_});
    else it->second.lastSeen = steps_;
    Vec3 rel = velocityAt(p.b, kind == 0) - velocityAt(p.a, kind == 0);
    sc.events.push_back({p.a, p.b, p.trigger, kind, i, j - i, rel});
    i = j;
  }
  // Pairs not stamped in this step have parted. They are collected first and erased afterwards, as
  // erasing would upset the loop over the table.
  for (auto& [key, st] : pairs_)
    if (st.lastSeen != steps_) sc.gone.push_back(key);
  std::sort(sc.gone.begin(), sc.gone.end());
  for (uint64_t key : sc.gone) {
    auto& st = pairs_[key];
    sc.events.push_back({st.a, st.b, st.trigger, 2, 0, 0, velocityAt(st.b, false) - velocityAt(st.a, false)});
    pairs_.erase(key);
  }

  // Refills the one shared record from the receiver's side. Mirroring negates normals and relative
  // velocity and swaps the colliders; the total impulse is summed from the normals already turned,
  // so it matches the receiver's view too.
  auto sendCollision = [&](Collider* self, Collider* other, const ContactScratch::Event& e, bool mirrored) {
    Collision& col = sc.collision;
    col.collider = other;
    col.rigidbody = BodyOf(other);
    col.gameObject = other->gameObject();
    col.transform = other->transform();
    col.contacts.clear();
    col.impulse = {};
    for (size_t k = e.first; k < e.first + e.count; ++k) {
      ContactPoint cp = sc.points[k].cp;
      if (mirrored) {
        cp.normal = -cp.normal;
        std::swap(cp.thisCollider, cp.otherCollider);
      }
      col.impulse += cp.normal * cp.impulse;
      col.contacts.push_back(cp);
    }
    col.relativeVelocity = mirrored ? -e.relVel : e.relVel;
    int kind = e.kind;
    SendTo(self, sc.listeners, [&](Component* c) {
      if (kind == 0) c->OnCollisionEnter(col);
      else if (kind == 1) c->OnCollisionStay(col);
      else c->OnCollisionExit(col);
    });
  };
  auto sendTrigger = [&](Collider* self, Collider* other, int kind) {
    SendTo(self, sc.listeners, [&](Component* c) {
      if (kind == 0) c->OnTriggerEnter(other);
      else if (kind == 1) c->OnTriggerStay(other);
      else c->OnTriggerExit(other);
    });
  };
  for (size_t i = 0; i < sc.events.size(); ++i) {
    const auto& e = sc.events[i];
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) continue;
    if (e.trigger) {
      sendTrigger(a, b, e.kind);
      // Fetched again, because the first side's handlers may have destroyed either collider.
      if ((a = e.a.get()) && (b = e.b.get())) sendTrigger(b, a, e.kind);
      continue;
    }
    sendCollision(a, b, e, false);
    if (!(a = e.a.get()) || !(b = e.b.get())) continue;
    sendCollision(b, a, e, true);
  }
}

}  // namespace engine
