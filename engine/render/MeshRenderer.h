#pragma once
// Flat meshes built at run time (ropes, liquids, glass shards): vertices in
// the object's units with per-vertex colour and texture coordinates. A
// MeshFilter holds the mesh; the MeshRenderer on the same object draws it
// with its material's "_MainTex" and "_Color". A mesh that carries the
// four-value uv0 instead (s along the mesh, v 0 at the bottom and 1 on top,
// height above rest, world height) is drawn as water: darker towards the
// bottom, its raised crests lighter by the material's "_waveScale".
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

struct MeshUV4 {
  float x = 0, y = 0, z = 0, w = 0;
  bool operator==(const MeshUV4&) const = default;
};

class Mesh {
 public:
  std::string name;
  std::vector<Vec3> vertices;
  std::vector<Color> colors;  // empty: white
  std::vector<Vec2> uv;       // empty: zero
  std::vector<MeshUV4> uv4;   // the four-value uv0; when set it replaces uv
  std::vector<int> triangles;
  void Clear() {
    vertices.clear();
    colors.clear();
    uv.clear();
    uv4.clear();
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
