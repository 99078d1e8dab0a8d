/*
 * Turns a sprite into textured quads in a DrawList and reports the rectangle those quads cover.
 * The rectangle is built in local units around the sprite's pivot, mirrored by the flip flags and
 * then carried by the object's matrix. Emit and localBounds() each work it out on their own, so a
 * change to pivot, size or flip handling has to be made in both. Nothing is kept between calls.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/Registry.h"
#include "engine/Transform.h"

namespace engine {

Vec2 SpriteRenderer::drawSize() const {
  if (!sprite) return {0, 0};
  return drawMode == SpriteDrawMode::Simple ? sprite->size() : size;
}

Bounds SpriteRenderer::localBounds() const {
  if (!sprite) return Bounds{};
  Vec2 s = drawSize();
  Vec3 lo{-sprite->pivot.x * s.x, -sprite->pivot.y * s.y, 0};
  Vec3 hi = lo + Vec3{s.x, s.y, 0};
  // Mirroring is about the pivot, so the edges swap as well as change sign, which keeps lo below
  // hi. With pivot.x 0.25 and width 4, -1..3 becomes -3..1.
  if (flipX) {
    float a = -hi.x, b = -lo.x;
    lo.x = a;
    hi.x = b;
  }
  if (flipY) {
    float a = -hi.y, b = -lo.y;
    lo.y = a;
    hi.y = b;
  }
  return BoundsFromMinMax(lo, hi);
}

Bounds SpriteRenderer::bounds() const {
  Bounds lb = localBounds();
  const Mat4& m = transform()->localToWorldMatrix();
  Vec3 lo = lb.min(), hi = lb.max();
  // The box starts as one point and grows over the other three corners, since any corner of a
  // rotated rectangle may be an extreme.
  Vec3 first = m.MultiplyPoint(lo);
  Bounds out{first, {}};
  Encapsulate(out, m.MultiplyPoint({hi.x, lo.y, 0}));
  Encapsulate(out, m.MultiplyPoint({hi.x, hi.y, 0}));
  Encapsulate(out, m.MultiplyPoint({lo.x, hi.y, 0}));
  return out;
}

void SpriteRenderer::Emit(DrawList& list, const RenderView& view) {
  if (!sprite || !sprite->texture || !isVisible) return;
  Color c = color * TintColor();
  if (c.a <= 0) return;
  Mat4 m = view.worldToScreen * transform()->localToWorldMatrix();
  Vec3 origin = m.MultiplyPoint(Vec3::zero());
  // From here on each way out goes through EndIfEmpty, because a draw may have been begun without
  // getting a quad.
  list.Begin(Proto(sprite->texture, origin.z));

  const Texture* tex = sprite->texture;
  float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
  const Rect& r = sprite->rect;
  float u0 = r.x / tw, u1 = r.xMax() / tw;
  float vTop = r.y / th, vBottom = r.yMax() / th;
  float sx = flipX ? -1.0f : 1.0f, sy = flipY ? -1.0f : 1.0f;
  Vec2 s = drawSize();
  float x0 = -sprite->pivot.x * s.x, y0 = -sprite->pivot.y * s.y;

  // One quad in local units with its texture rectangle.
  auto quad = [&](float ax, float ay, float bx, float by, float ua, float ub, float va, float vb) {
    // Rounding can put a tile's edge a hair past the texture; the window's
    // renderer refuses every draw of the frame over such a coordinate.
    auto unit = [](float t) { return std::clamp(t, 0.0f, 1.0f); };
    ua = unit(ua), ub = unit(ub), va = unit(va), vb = unit(vb);
    Vec3 p0 = m.MultiplyPoint({ax * sx, ay * sy, 0});
    Vec3 p1 = m.MultiplyPoint({bx * sx, ay * sy, 0});
    Vec3 p2 = m.MultiplyPoint({bx * sx, by * sy, 0});
    Vec3 p3 = m.MultiplyPoint({ax * sx, by * sy, 0});
    list.AddQuad(MakeVertex(p0, ua, va, c), MakeVertex(p1, ub, va, c), MakeVertex(p2, ub, vb, c),
                 MakeVertex(p3, ua, vb, c));
  };

  if (drawMode == SpriteDrawMode::Simple) {
    // Texture rows run from top to bottom, so the low y edge is paired with vBottom.
    quad(x0, y0, x0 + s.x, y0 + s.y, u0, u1, vBottom, vTop);
  } else if (drawMode == SpriteDrawMode::Sliced) {
    float ppu = sprite->pixelsPerUnit;
    float bl = sprite->borderL / ppu, br = sprite->borderR / ppu;
    float bb = sprite->borderB / ppu, bt = sprite->borderT / ppu;
    // Borders shrink together when the size is smaller than both of them.
    float kx = bl + br > s.x && bl + br > 0 ? s.x / (bl + br) : 1;
    float ky = bb + bt > s.y && bb + bt > 0 ? s.y / (bb + bt) : 1;
    // With borders of 1 and 1 on a width of 1, kx is 0.5 and both inner edges meet at x0 + 0.5. us
    // and vs stay unscaled, so the border picture is squeezed, not cropped.
    float xs[4] = {x0, x0 + bl * kx, x0 + s.x - br * kx, x0 + s.x};
    float ys[4] = {y0, y0 + bb * ky, y0 + s.y - bt * ky, y0 + s.y};
    float us[4] = {u0, u0 + sprite->borderL / tw, u1 - sprite->borderR / tw, u1};
    float vs[4] = {vBottom, vBottom - sprite->borderB / th, vTop + sprite->borderT / th, vTop};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
        quad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], us[i + 1], vs[j], vs[j + 1]);
      }
  } else {
    Vec2 tile = sprite->size();
    if (tile.x <= 0 || tile.y <= 0) return list.EndIfEmpty();
    // The 1e-4 keeps rounding from adding a sliver: 3.00001 tiles give 3, while 2.5 also give 3.
    // The cap limits a draw to 256 by 256 quads.
    int nx = std::min(256, static_cast<int>(std::ceil(s.x / tile.x - 1e-4f)));
    int ny = std::min(256, static_cast<int>(std::ceil(s.y / tile.y - 1e-4f)));
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        float ax = x0 + i * tile.x, ay = y0 + j * tile.y;
        float bx = std::min(ax + tile.x, x0 + s.x), by = std::min(ay + tile.y, y0 + s.y);
        // A tile cut short by the edge is cropped, not squashed: with 2.5 tiles the last has fu
        // 0.5 and shows half of u0..u1.
        float fu = (bx - ax) / tile.x, fv = (by - ay) / tile.y;
        quad(ax, ay, bx, by, u0, u0 + (u1 - u0) * fu, vBottom, vBottom + (vTop - vBottom) * fv);
      }
  }
  list.EndIfEmpty();
}

void SpriteRenderer::Describe(Fields<SpriteRenderer> f) {
  Renderer::Describe(f);
  f("sprite", &SpriteRenderer::sprite)("color", &SpriteRenderer::color)("flipX", &SpriteRenderer::flipX)(
      "flipY", &SpriteRenderer::flipY)("drawMode", &SpriteRenderer::drawMode)("size", &SpriteRenderer::size);
}

TUMBLER_COMPONENT(SpriteRenderer);

}  // namespace engine
