#pragma once
// Draws colliders, joints and the last step's contacts into the debug
// overlay while it is on; the physics world calls it when rendering.
namespace engine {

class PhysicsWorld;

class PhysicsDebugView {
 public:
  // Off by default even with the overlay on: the physics picture is busy.
  static bool enabled;
  static void Draw(PhysicsWorld& world);
  // Segments drawn by the last Draw, for tests and tools.
  static int lastLineCount();
};

}  // namespace engine
