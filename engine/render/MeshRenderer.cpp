/*
 * Draws the mesh held by the MeshFilter on the same object as one item of the draw list. Emit
 * copies the vertices to the list in screen pixels, coloured by tint and vertex colour, or by the
 * water shading when uv4 is filled, then adds the triangles that point at them. Without a filter
 * or a mesh nothing is drawn, and bounds falls back to the object's position.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/Registry.h"
#include "engine/Transform.h"

namespace engine {

Bounds Mesh::bounds() const {
  if (vertices.empty()) return Bounds{};
  Bounds b{vertices[0], {}};
  for (auto& v : vertices) Encapsulate(b, v);
  return b;
}

Bounds MeshRenderer::bounds() const {
  auto* f = GetComponent<MeshFilter>();
  if (!f || !f->sharedMesh || f->sharedMesh->vertices.empty()) return Bounds{transform()->position(), {}};
  const Mat4& m = transform()->localToWorldMatrix();
  Bounds b{m.MultiplyPoint(f->sharedMesh->vertices[0]), {}};
  for (auto& v : f->sharedMesh->vertices) Encapsulate(b, m.MultiplyPoint(v));
  return b;
}

void MeshRenderer::Emit(DrawList& list, const RenderView& view) {
  auto* f = GetComponent<MeshFilter>();
  if (!f || !f->sharedMesh || !isVisible) return;
  const Mesh& mesh = *f->sharedMesh;
  if (mesh.vertices.empty() || mesh.triangles.size() < 3) return;
  Mat4 m = view.worldToScreen * transform()->localToWorldMatrix();
  list.Begin(Proto(MaterialTexture(), m.MultiplyPoint(Vec3::zero()).z));
  Color tint = TintColor();
  // Mesh indices start at 0, but the list may already hold other geometry, so they are shifted by
  // this.
  int base = static_cast<int>(list.vertices.size());
  int count = static_cast<int>(mesh.vertices.size());
  if (!mesh.uv4.empty()) {
    const Material* mat = effectiveMaterial();
    const float waves = mat && mat->HasFloat("_waveScale") ? mat->GetFloat("_waveScale") : 1;
    for (int i = 0; i < count; ++i) {
      const MeshUV4 q = i < static_cast<int>(mesh.uv4.size()) ? mesh.uv4[static_cast<size_t>(i)] : MeshUV4{};
      const float shade = 0.55f + 0.45f * Mathf::Clamp01(q.y);
      // Only the upper half gets crests: z 0.1 with waves 1 gives 0.1 * 4 * 0.6 = 0.24, which
      // lifts a channel of 0.5 to 0.62.
      const float crest = q.y > 0.5f ? Mathf::Clamp01(q.z * 4 * waves) * 0.6f : 0;
      Color c = tint * Color{shade, shade, shade, 1};
      c = Color{c.r + (1 - c.r) * crest, c.g + (1 - c.g) * crest, c.b + (1 - c.b) * crest, c.a};
      list.AddVertex(MakeVertex(m.MultiplyPoint(mesh.vertices[static_cast<size_t>(i)]), q.x, 1 - q.y, c));
    }
  } else {
  for (int i = 0; i < count; ++i) {
    Color c = i < static_cast<int>(mesh.colors.size()) ? mesh.colors[static_cast<size_t>(i)] * tint : tint;
    Vec2 uv = i < static_cast<int>(mesh.uv.size()) ? mesh.uv[static_cast<size_t>(i)] : Vec2{};
    // Mesh uv has v up; textures are stored top row first.
    list.AddVertex(MakeVertex(m.MultiplyPoint(mesh.vertices[static_cast<size_t>(i)]), uv.x, 1 - uv.y, c));
  }
  }
  // The t + 2 test leaves out an incomplete triangle at the end.
  for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
    int a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;  // bad index: skip
    list.AddTriangle(base + a, base + b, base + c);
  }
  // The item goes if no triangle passed; the vertices added above stay in the list.
  list.EndIfEmpty();
}

TUMBLER_COMPONENT(MeshFilter);
TUMBLER_COMPONENT(MeshRenderer);

}  // namespace engine
