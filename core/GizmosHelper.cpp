/*
 * Keeps debug lines and spheres by name. Drawing under a known name replaces that shape in place,
 * and a new name appends one, so repeated drawing does not grow the lists. Lines and spheres are
 * searched separately, so one of each may share a name.
 */
#include "core/GizmosHelper.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(GizmosHelper);

void GizmosHelper::DrawLine(engine::Vec3 a, engine::Vec3 b, engine::Color c, const std::string& _name) {
  GizmosLine line{_name, a, b, c};
  int i = LinesIndex(_name);
  if (i >= 0) lines[static_cast<size_t>(i)] = line; else lines.push_back(line);
}

void GizmosHelper::DrawSphere(engine::Vec3 position, float radius, engine::Color _color, const std::string& _name,
                              bool _isWired) {
  GizmosSphere s{_name, position, radius, _color, _isWired};
  int i = SphereIndex(_name);
  if (i >= 0) spheres[static_cast<size_t>(i)] = s; else spheres.push_back(s);
}

// Linear search; -1 means not found, which the draw method takes as a request to append.
int GizmosHelper::LinesIndex(const std::string& _name) const {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].name == _name) return static_cast<int>(i);
  return -1;
}

int GizmosHelper::SphereIndex(const std::string& _name) const {
  for (size_t i = 0; i < spheres.size(); ++i)
    if (spheres[i].name == _name) return static_cast<int>(i);
  return -1;
}
