#pragma once
// Flat meshes built at run time (ropes, liquids, glass shards): vertices in
// the object's units with per-vertex colour and texture coordinates. A
// MeshFilter holds the mesh; the MeshRenderer on the same object draws it
// with its material's "_MainTex" and "_Color".
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class Mesh {
 public:
  std::vector<Vec3> vertices;
  std::vector<Color> colors;  // empty: white
  std::vector<Vec2> uv;       // empty: zero
  std::vector<int> triangles;
  void Clear() {
    vertices.clear();
    colors.clear();
    uv.clear();
    triangles.clear();
  }
  Bounds bounds() const;
};

class MeshFilter : public Component {
 public:
  // Shared between copies until one is given its own with set_mesh.
  std::shared_ptr<Mesh> sharedMesh;
  Mesh* mesh() {
    if (!sharedMesh) sharedMesh = std::make_shared<Mesh>();
    return sharedMesh.get();
  }
  void set_mesh(std::shared_ptr<Mesh> m) { sharedMesh = std::move(m); }
};

class MeshRenderer : public Renderer {
 public:
  Bounds bounds() const override;
  void Emit(DrawList& list, const RenderView& view) override;
  static void Describe(Fields<MeshRenderer> f) { Renderer::Describe(f); }
};

}  // namespace engine
