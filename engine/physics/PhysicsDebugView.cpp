/*
 * Draws the collision world and the last step's contacts as debug overlay lines, counting the
 * segments. Bullet produces the shapes and joints through a drawer that forwards its lines, and
 * the draw pass adds the contact strokes itself.
 */
#include "engine/physics/PhysicsDebugView.h"

#include "engine/render/DebugDraw.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

int g_lines = 0;

class Drawer : public btIDebugDraw {
 public:
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
    DebugDraw::Line(FromBt(from), FromBt(to), Color(color.x(), color.y(), color.z(), 1));
    ++g_lines;
  }
  void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
  void reportErrorWarning(const char*) override {}
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int mode) override { mode_ = mode; }
  int getDebugMode() const override { return mode_; }

 private:
  int mode_ = DBG_DrawWireframe | DBG_DrawConstraints | DBG_DrawConstraintLimits;
};

}  // namespace

bool PhysicsDebugView::enabled = false;

int PhysicsDebugView::lastLineCount() { return g_lines; }

void PhysicsDebugView::Draw(PhysicsWorld& world) {
  // Cleared before the early return, so the count reads 0 after a draw that was switched off.
  g_lines = 0;
  if (!enabled || !DebugDraw::enabled()) return;
  static Drawer drawer;
  world.bt()->setDebugDrawer(&drawer);
  world.bt()->debugDrawWorld();
  // The drawer is lent only for this call, so other calls on the world find none set.
  world.bt()->setDebugDrawer(nullptr);
  // Contacts: a short stroke along each normal.
  for (auto& c : world.lastContacts()) {
    DebugDraw::Line(c.point, c.point + c.normal * 0.2f, Color::yellow());
    ++g_lines;
  }
}

}  // namespace engine
