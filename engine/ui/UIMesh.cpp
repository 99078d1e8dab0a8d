/*
 * Turns quads and triangles in a graphic's local units into vertices of the frame's draw list.
 * Each shape is moved by the matrix set beforehand and tested against the clip rectangle, and only
 * then does Ensure open a batch, so shapes that are invisible or wholly outside open none.
 * SetTexture merely marks the batch as closed; the next visible shape starts the new one.
 */
#include "engine/ui/UIMesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

void UIMesh::SetTexture(Texture* tex) {
  // Null is swapped for white before the comparison, so untextured shapes in a row share one
  // batch.
  if (!tex) tex = Texture::White();
  if (begun_ && tex == tex_) return;
  if (begun_) list_.EndIfEmpty();
  tex_ = tex;
  begun_ = false;
}

void UIMesh::Ensure() {
  if (begun_) return;
  DrawItem it = proto_;
  it.texture = tex_ ? tex_ : Texture::White();
  list_.Begin(it);
  begun_ = true;
}

void UIMesh::Quad(Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi, const Color& c) {
  if (c.a <= 0) return;
  Vec3 a = m_.MultiplyPoint({lo.x, lo.y, 0});
  Vec3 b = m_.MultiplyPoint({hi.x, lo.y, 0});
  Vec3 cc = m_.MultiplyPoint({hi.x, hi.y, 0});
  Vec3 d = m_.MultiplyPoint({lo.x, hi.y, 0});
  Vec2 uvB{uvHi.x, uvLo.y}, uvD{uvLo.x, uvHi.y};
  // Only an unrotated quad is fully described by one x range and one y range, which the cut below
  // needs.
  const bool aligned = std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.x - d.x) < 1e-3f;
  if (clipOn_) {
    float minX = std::min({a.x, b.x, cc.x, d.x}), maxX = std::max({a.x, b.x, cc.x, d.x});
    float minY = std::min({a.y, b.y, cc.y, d.y}), maxY = std::max({a.y, b.y, cc.y, d.y});
    if (maxX <= clip_.x || minX >= clip_.xMax() || maxY <= clip_.y || minY >= clip_.yMax()) return;
    if (aligned && (minX < clip_.x || maxX > clip_.xMax() || minY < clip_.y || maxY > clip_.yMax())) {
      // Cut the quad to the clip and move its texture points along.
      float x0 = a.x, x1 = b.x, y0 = a.y, y1 = d.y;
      // Clamps both ends of one axis and interpolates the texture coordinate: an edge from 0 to
      // 100 with u from 0 to 1, clipped at 25, starts at 25 with u 0.25. A mirrored edge works
      // too, its span being negative.
      auto cut = [](float p0, float p1, float lo, float hi, float u0, float u1, float& q0, float& q1, float& w0,
                    float& w1) {
        float span = p1 - p0;
        float n0 = std::clamp(p0, lo, hi), n1 = std::clamp(p1, lo, hi);
        w0 = span != 0 ? u0 + (u1 - u0) * (n0 - p0) / span : u0;
        w1 = span != 0 ? u0 + (u1 - u0) * (n1 - p0) / span : u1;
        q0 = n0;
        q1 = n1;
      };
      float nx0, nx1, ny0, ny1, u0, u1, v0, v1;
      cut(x0, x1, clip_.x, clip_.xMax(), uvLo.x, uvHi.x, nx0, nx1, u0, u1);
      cut(y0, y1, clip_.y, clip_.yMax(), uvLo.y, uvHi.y, ny0, ny1, v0, v1);
      if (nx0 == nx1 || ny0 == ny1) return;
      Ensure();
      list_.AddQuad(V({nx0, ny0, 0}, {u0, v0}, c), V({nx1, ny0, 0}, {u1, v0}, c), V({nx1, ny1, 0}, {u1, v1}, c),
                    V({nx0, ny1, 0}, {u0, v1}, c));
      ++quads_;
      return;
    }
  }
  Ensure();
  list_.AddQuad(V(a, uvLo, c), V(b, uvB, c), V(cc, uvHi, c), V(d, uvD, c));
  ++quads_;
}

void UIMesh::Triangle(const Vec2 p[3], const Vec2 uv[3], const Color& c) {
  if (c.a <= 0) return;
  Vec3 w[3];
  for (int i = 0; i < 3; ++i) w[i] = m_.MultiplyPoint({p[i].x, p[i].y, 0});
  if (clipOn_) {
    float minX = std::min({w[0].x, w[1].x, w[2].x}), maxX = std::max({w[0].x, w[1].x, w[2].x});
    float minY = std::min({w[0].y, w[1].y, w[2].y}), maxY = std::max({w[0].y, w[1].y, w[2].y});
    if (maxX <= clip_.x || minX >= clip_.xMax() || maxY <= clip_.y || minY >= clip_.yMax()) return;
  }
  Ensure();
  int i0 = list_.AddVertex(V(w[0], uv[0], c));
  int i1 = list_.AddVertex(V(w[1], uv[1], c));
  int i2 = list_.AddVertex(V(w[2], uv[2], c));
  list_.AddTriangle(i0, i1, i2);
}

}  // namespace engine
