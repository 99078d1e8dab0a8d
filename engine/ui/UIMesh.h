#pragma once
// Collects a canvas's geometry into the frame's draw list: quads and
// triangles in a graphic's own units, placed by its world matrix (UI world
// space is screen pixels, y up), clipped to the current mask rectangle and
// batched by texture.
#include "engine/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"

namespace engine {

class UIMesh {
 public:
  UIMesh(DrawList& list, const DrawItem& proto, float screenHeight)
      : list_(list), proto_(proto), screenHeight_(screenHeight) {}

  void SetMatrix(const Mat4& localToWorld) { m_ = localToWorld; }
  // Clip rectangle in screen pixels (y up); off when `on` is false.
  void SetClip(bool on, const Rect& clip) {
    clipOn_ = on;
    clip_ = clip;
  }
  void SetTexture(Texture* tex);
  // A quad from lo to hi; uvLo is the texture point at lo, uvHi at hi.
  void Quad(Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi, const Color& c);
  void Triangle(const Vec2 p[3], const Vec2 uv[3], const Color& c);
  // Ends the last batch (drops it when empty).
  void Finish() { if (begun_) list_.EndIfEmpty(); }
  int quadCount() const { return quads_; }

 private:
  void Ensure();
  Vertex V(const Vec3& world, Vec2 uv, const Color& c) const {
    return MakeVertex({world.x, screenHeight_ - world.y, 0}, uv.x, uv.y, c);
  }
  DrawList& list_;
  DrawItem proto_;
  float screenHeight_;
  Mat4 m_;
  bool clipOn_ = false;
  Rect clip_;
  Texture* tex_ = nullptr;
  bool begun_ = false;
  int quads_ = 0;
};

}  // namespace engine
