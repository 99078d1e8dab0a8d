#pragma once
// Named debug shapes: each name shows its latest value. While the debug
// overlay is on, every frame at its late update, the lines are handed to the
// overlay in their colours and then the spheres (wire, or hatched when solid).
#include <string>
#include <vector>

#include "core/app/SinglentonComponent.h"
#include "engine/Math.h"

class GizmosHelper : public SinglentonComponent<GizmosHelper> {
 public:
  struct GizmosLine {
    std::string name;
    engine::Vec3 a, b;
    engine::Color color;
  };
  struct GizmosSphere {
    std::string name;
    engine::Vec3 center;
    float radius = 0;
    engine::Color color;
    bool isWired = true;
  };
  std::vector<GizmosLine> lines;
  std::vector<GizmosSphere> spheres;

  void DrawLine(engine::Vec3 a, engine::Vec3 b, engine::Color c, const std::string& _name);
  void DrawSphere(engine::Vec3 position, float radius, engine::Color _color, const std::string& _name,
                  bool _isWired = true);
  int LinesIndex(const std::string& _name) const;
  int SphereIndex(const std::string& _name) const;

  // Hands every shape to the overlay for the coming picture; nothing when the
  // overlay is off.
  void OnDrawGizmos() const;

  void LateUpdate() override { OnDrawGizmos(); }
};
