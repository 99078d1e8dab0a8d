#pragma once
// One frame's geometry in screen pixels (y down), in the order renderers gave
// it, plus the items that say how to draw each run of triangles. Both
// backends (software surface, window) draw from the same list.
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// Same layout as the window backend's vertex, so it is handed over as is.
struct Vertex {
  float x = 0, y = 0;
  uint8_t r = 255, g = 255, b = 255, a = 255;
  float u = 0, v = 0;
};

struct DrawItem {
  int pass = 0;       // camera pass: every item of a pass draws over the passes before
  int layer = 0;      // sorting layer value
  int order = 0;      // order in layer
  float depth = 0;    // distance along the view; farther draws first
  uint32_t seq = 0;   // submission order, the last tie-break
  Texture* texture = nullptr;
  uint32_t firstIndex = 0, indexCount = 0;
  Color lerpColor{0, 0, 0, 0};
  float lerpAmount = 0;
  bool wrap = false;  // texture coordinates repeat
};

// A world-to-screen mapping for one camera and target size.
struct RenderView {
  Mat4 worldToScreen;  // rows: screen x, screen y (pixels, y down), depth
  int width = 0, height = 0;
  float pixelsPerUnit = 1;
  // Screen point and depth of a world point under `m` (= worldToScreen * model).
  static Vec3 Apply(const Mat4& m, const Vec3& p) { return m.MultiplyPoint(p); }
};

inline Vertex MakeVertex(const Vec3& screen, float u, float v, const Color& c) {
  auto b = [](float f) { return static_cast<uint8_t>(f <= 0 ? 0 : f >= 1 ? 255 : f * 255.0f + 0.5f); };
  Vertex out;
  out.x = screen.x;
  out.y = screen.y;
  out.r = b(c.r);
  out.g = b(c.g);
  out.b = b(c.b);
  out.a = b(c.a);
  out.u = u;
  out.v = v;
  return out;
}

class DrawList {
 public:
  std::vector<Vertex> vertices;
  std::vector<int> indices;
  std::vector<DrawItem> items;
  // Item indices in draw order, filled by Sort().
  std::vector<uint32_t> order;
  // Stamped on every item begun from now on.
  int currentPass = 0;

  void Clear() {
    vertices.clear();
    indices.clear();
    items.clear();
    order.clear();
    currentPass = 0;
  }
  // Starts an item; the geometry added until the next Begin belongs to it.
  DrawItem& Begin(const DrawItem& proto) {
    items.push_back(proto);
    DrawItem& it = items.back();
    it.pass = currentPass;
    it.seq = static_cast<uint32_t>(items.size() - 1);
    it.firstIndex = static_cast<uint32_t>(indices.size());
    it.indexCount = 0;
    return it;
  }
  // Corners in order around the quad (a, b, c, d): triangles abc, acd.
  void AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
    int base = static_cast<int>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    vertices.push_back(d);
    int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices.insert(indices.end(), idx, idx + 6);
    items.back().indexCount += 6;
  }
  void AddTriangle(int a, int b, int c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
    items.back().indexCount += 3;
  }
  int AddVertex(const Vertex& v) {
    vertices.push_back(v);
    return static_cast<int>(vertices.size() - 1);
  }
  // Drops an item that got no geometry.
  void EndIfEmpty() {
    if (!items.empty() && items.back().indexCount == 0) items.pop_back();
  }
  void Sort();
};

}  // namespace engine
