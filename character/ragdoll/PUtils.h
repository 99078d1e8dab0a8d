#pragma once
// Small physics helpers shared by the ragdoll, weapons and level objects.
#include <functional>
#include <limits>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Object;
class HingeJoint;
class Collider;
struct Collision;
}  // namespace engine

class PUtils {
 public:
  // Limits (min, max) become (-max, -min).
  static void SwapHingeJointOrientation(engine::HingeJoint* hj);
  static engine::Vec2 SwapWeaponMinMaxAngleOrientation(float min, float max) { return {-max, -min}; }
  // Of the colliders' closest points to (x, y, 0), the one nearest in x-y;
  // (-max, -max) when there are none.
  static engine::Vec2 GetClosestColliderPoint(const std::vector<engine::Collider*>& colliders, engine::Vec2 point);
  // Same, also telling which collider it belongs to.
  static engine::Vec2 GetClosestColliderPoint(const std::vector<engine::Collider*>& colliders, engine::Vec2 point,
                                              engine::Collider*& which);
  static void EnableCollision(const std::vector<engine::Collider*>& a, const std::vector<engine::Collider*>& b,
                              bool enable);
  static bool LayerIsInLayerMask(int layer, int mask) { return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0; }
  // Relative velocity times the impulse's length, plus the other body's
  // momentum when it asks to count its mass.
  static engine::Vec3 GetCollisionDamage(const engine::Collision& c);
  // Whether an object (or an ancestor) asks for its mass to count in hit
  // damage; filled in by the level bodies that carry that flag.
  static inline std::function<bool(const engine::Object*)> usesMassInDamage;
};
