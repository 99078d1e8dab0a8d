/*
 * Turns a sprite or a bare texture into quads and triangles for the canvas mesh, in the rect's own
 * units with y up. Populate sets the texture, takes the rect from DrawRect and passes it to the
 * builder for the image type. The alpha test in Raycast uses DrawRect too, so hits and drawing
 * agree on where the sprite sits. Texture rows run downwards, so a sprite's bottom edge gets the
 * larger v.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

namespace engine {

TUMBLER_COMPONENT(Image);
TUMBLER_COMPONENT(RawImage);

void Image::Describe(Fields<Image> f) {
  Graphic::Describe(f);
  f("sprite", &Image::sprite)("overrideSprite", &Image::overrideSprite)("imageType", &Image::type)(
      "preserveAspect", &Image::preserveAspect)("fillCenter", &Image::fillCenter)("fillMethod", &Image::fillMethod)(
      "fillAmount", &Image::fillAmount)("fillClockwise", &Image::fillClockwise)("fillOrigin", &Image::fillOrigin)(
      "alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold)(
      "pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
}

void RawImage::Describe(Fields<RawImage> f) {
  Graphic::Describe(f);
  f("texture", &RawImage::texture);
}

namespace {
struct SpriteUV {
  float u0 = 0, u1 = 1, vTop = 0, vBottom = 1;
};
// Without a sprite or texture the whole 0 to 1 range is used. A sprite at row 32, 32 high, in a
// 128-high texture gives vTop 0.25 and vBottom 0.5.
SpriteUV UVOf(const Sprite* s) {
  SpriteUV uv;
  if (!s || !s->texture) return uv;
  float tw = static_cast<float>(s->texture->width()), th = static_cast<float>(s->texture->height());
  uv.u0 = s->rect.x / tw;
  uv.u1 = s->rect.xMax() / tw;
  uv.vTop = s->rect.y / th;
  uv.vBottom = s->rect.yMax() / th;
  return uv;
}
}  // namespace

float Image::preferredWidth() const {
  Sprite* s = activeSprite();
  if (!s) return 0;
  // Sliced and tiled images ask only for their borders, since the middle can shrink to nothing;
  // the others ask for the full sprite.
  return type == Type::Sliced || type == Type::Tiled ? (s->borderL + s->borderR) / pixelsPerUnitMultiplier
                                                     : s->rect.width / pixelsPerUnitMultiplier;
}

float Image::preferredHeight() const {
  Sprite* s = activeSprite();
  if (!s) return 0;
  return type == Type::Sliced || type == Type::Tiled ? (s->borderB + s->borderT) / pixelsPerUnitMultiplier
                                                     : s->rect.height / pixelsPerUnitMultiplier;
}

void Image::SetNativeSize() {
  Sprite* s = activeSprite();
  RectTransform* rt = rectTransform();
  if (!s || !rt) return;
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, s->rect.width / pixelsPerUnitMultiplier);
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, s->rect.height / pixelsPerUnitMultiplier);
}

Rect Image::DrawRect() const {
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  Sprite* s = activeSprite();
  if (preserveAspect && s && s->rect.width > 0 && s->rect.height > 0 && r.width > 0 && r.height > 0 &&
      (type == Type::Simple || type == Type::Filled)) {
    float aspect = s->rect.width / s->rect.height;
    Vec2 pv = rt->pivot();
    // The rect is too wide, so height decides. A square sprite in a 200 x 100 rect becomes 100
    // wide, and a pivot of 0.5 puts half the spare 100 on each side.
    if (r.width / r.height > aspect) {
      float w = r.height * aspect;
      r.x += (r.width - w) * pv.x;
      r.width = w;
    } else {
      float h = r.width / aspect;
      r.y += (r.height - h) * pv.y;
      r.height = h;
    }
  }
  return r;
}

bool Image::Raycast(Vec2 screen) const {
  if (!Graphic::Raycast(screen)) return false;
  if (alphaHitTestMinimumThreshold <= 0) return true;
  Sprite* s = activeSprite();
  if (!s || !s->texture) return true;
  Vec2 l;
  if (!rectTransform()->ScreenPointToLocal(screen, l)) return false;
  Rect r = DrawRect();
  if (r.width <= 0 || r.height <= 0) return false;
  float fx = Mathf::Clamp01((l.x - r.x) / r.width), fy = Mathf::Clamp01((l.y - r.y) / r.height);
  int px = std::clamp(static_cast<int>(s->rect.x + fx * s->rect.width), 0, s->texture->width() - 1);
  // Local y rises while rows fall: in a 64-high sprite at row 0, fy = 0.25 reads row 48. At fy = 0
  // the result is one past the last row, hence the clamp.
  int py = std::clamp(static_cast<int>(s->rect.yMax() - fy * s->rect.height), 0, s->texture->height() - 1);
  float a = static_cast<float>(s->texture->GetPixel(px, py) >> 24) / 255.0f;
  return a >= alphaHitTestMinimumThreshold;
}

void Image::Populate(UIMesh& mesh) {
  Color c = FinalColor();
  Sprite* s = activeSprite();
  mesh.SetTexture(s ? s->texture : nullptr);
  Rect r = DrawRect();
  if (!s) {
    // No sprite: a plain coloured rect (filled types still fill).
    if (type == Type::Filled) Filled(mesh, r, c);
    else mesh.Quad({r.x, r.y}, {r.xMax(), r.yMax()}, {0, 1}, {1, 0}, c);
    return;
  }
  switch (type) {
    case Type::Simple: Simple(mesh, r, c); break;
    case Type::Sliced:
      if (s->borderL + s->borderR + s->borderT + s->borderB > 0) Sliced(mesh, r, c);
      else Simple(mesh, r, c);
      break;
    case Type::Tiled: Tiled(mesh, r, c); break;
    case Type::Filled: Filled(mesh, r, c); break;
  }
}

void Image::Simple(UIMesh& mesh, const Rect& r, const Color& c) {
  SpriteUV uv = UVOf(activeSprite());
  mesh.Quad({r.x, r.y}, {r.xMax(), r.yMax()}, {uv.u0, uv.vBottom}, {uv.u1, uv.vTop}, c);
}

void Image::Sliced(UIMesh& mesh, const Rect& r, const Color& c) {
  Sprite* s = activeSprite();
  SpriteUV uv = UVOf(s);
  float tw = static_cast<float>(s->texture->width()), th = static_cast<float>(s->texture->height());
  float m = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1;
  float L = s->borderL / m, R = s->borderR / m, B = s->borderB / m, T = s->borderT / m;
  // Borders wider than the rect shrink together.
  if (L + R > r.width && L + R > 0) {
    // Borders of 20 + 20 in a width of 30 scale by 0.75 to 15 each. The texture cuts below stay at
    // full border size, so corners are squeezed, not cropped, and the empty middle column is
    // skipped.
    float k = r.width / (L + R);
    L *= k;
    R *= k;
  }
  if (B + T > r.height && B + T > 0) {
    float k = r.height / (B + T);
    B *= k;
    T *= k;
  }
  float xs[4] = {r.x, r.x + L, r.xMax() - R, r.xMax()};
  float ys[4] = {r.y, r.y + B, r.yMax() - T, r.yMax()};
  float us[4] = {uv.u0, uv.u0 + s->borderL / tw, uv.u1 - s->borderR / tw, uv.u1};
  // Listed bottom to top to match ys, so v falls along the array.
  float vs[4] = {uv.vBottom, uv.vBottom - s->borderB / th, uv.vTop + s->borderT / th, uv.vTop};
  for (int yi = 0; yi < 3; ++yi)
    for (int xi = 0; xi < 3; ++xi) {
      if (xi == 1 && yi == 1 && !fillCenter) continue;
      if (xs[xi + 1] - xs[xi] <= 0 || ys[yi + 1] - ys[yi] <= 0) continue;
      mesh.Quad({xs[xi], ys[yi]}, {xs[xi + 1], ys[yi + 1]}, {us[xi], vs[yi]}, {us[xi + 1], vs[yi + 1]}, c);
    }
}

void Image::Tiled(UIMesh& mesh, const Rect& r, const Color& c) {
  Sprite* s = activeSprite();
  SpriteUV uv = UVOf(s);
  float m = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1;
  float tw = s->rect.width / m, th = s->rect.height / m;
  if (tw <= 0 || th <= 0) return;
  // Keep the quad count sane for tiny sprites in large rects.
  const int maxTiles = 4096;
  // Doubling both sides keeps the tile's shape and quarters the count: 1 x 1 tiles in 200 x 200 go
  // from 40000 to 10000 to 2500, ending at 4 x 4.
  while ((r.width / tw) * (r.height / th) > maxTiles) {
    tw *= 2;
    th *= 2;
  }
  for (float y = r.y; y < r.yMax() - 1e-4f; y += th) {
    float y1 = std::min(y + th, r.yMax());
    // The last row may be cut: 8 units left of a 32-unit tile show the bottom quarter of the
    // sprite.
    float fv = (y1 - y) / th;
    for (float x = r.x; x < r.xMax() - 1e-4f; x += tw) {
      float x1 = std::min(x + tw, r.xMax());
      float fu = (x1 - x) / tw;
      mesh.Quad({x, y}, {x1, y1}, {uv.u0, uv.vBottom},
                {uv.u0 + (uv.u1 - uv.u0) * fu, uv.vBottom + (uv.vTop - uv.vBottom) * fv}, c);
    }
  }
}

void Image::Filled(UIMesh& mesh, const Rect& r, const Color& c) {
  float a = Mathf::Clamp01(fillAmount);
  if (a <= 0) return;
  SpriteUV uv = UVOf(activeSprite());
  // Maps a point by its place in the full rect, so a partial fill uncovers the sprite instead of
  // squeezing it.
  auto uvAt = [&](Vec2 p) {
    float fx = r.width > 0 ? (p.x - r.x) / r.width : 0, fy = r.height > 0 ? (p.y - r.y) / r.height : 0;
    return Vec2{uv.u0 + (uv.u1 - uv.u0) * fx, uv.vBottom + (uv.vTop - uv.vBottom) * fy};
  };
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    Vec2 lo{r.x, r.y}, hi{r.xMax(), r.yMax()};
    // Origin 1 fills from the right or top, other values from the left or bottom. At 0.25 of a
    // 200-wide rect from x = 0, origin 1 covers 150 to 200.
    if (fillMethod == FillMethod::Horizontal) {
      if (fillOrigin == 1) lo.x = hi.x - r.width * a;
      else hi.x = lo.x + r.width * a;
    } else {
      if (fillOrigin == 1) lo.y = hi.y - r.height * a;
      else hi.y = lo.y + r.height * a;
    }
    mesh.Quad(lo, hi, uvAt(lo), uvAt(hi), c);
    return;
  }
  // Radial: a fan from the centre over the swept part of the rect's edge.
  Vec2 centre;
  float start = 0, range = 360;
  const float x0 = r.x, x1 = r.xMax(), y0 = r.y, y1 = r.yMax(), xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
  int o = std::clamp(fillOrigin, 0, 3);
  if (fillMethod == FillMethod::Radial90) {
    range = 90;
    // Centres and starts are matched pairs indexed by origin; angles are in degrees,
    // counter-clockwise from the right. Origin 0 pivots on the bottom-left corner and sweeps
    // clockwise from 90 (up) to 0 (right), staying inside the rect.
    const Vec2 centres[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    const float starts[4] = {90, 0, -90, 180};
    centre = centres[o];
    start = starts[o];
  } else if (fillMethod == FillMethod::Radial180) {
    range = 180;
    const Vec2 centres[4] = {{xm, y0}, {x0, ym}, {xm, y1}, {x1, ym}};
    const float starts[4] = {180, 90, 0, -90};
    centre = centres[o];
    start = starts[o];
  } else {
    range = 360;
    const float starts[4] = {-90, 0, 90, 180};
    centre = {xm, ym};
    start = starts[o];
  }
  float sweep = range * a;
  float dir = -1;  // clockwise: angles fall
  // Moving the start keeps the same area in reach: the bottom-left quarter turn now rises from 0
  // to 90. A full circle begins and ends at one angle, so its start stays.
  if (!fillClockwise) {
    // Counter-clockwise starts from the other end of the range.
    if (range < 360) start -= range;
    dir = 1;
  }
  // Follows a ray from the centre to the nearest side ahead of it. The small thresholds matter
  // when the centre lies on a side: cos of 90 degrees comes out slightly off zero, and dividing by
  // it would give t = 0 and collapse the point onto the centre.
  auto exitPoint = [&](float deg) {
    float rad = deg * kDeg2Rad;
    Vec2 d{std::cos(rad), std::sin(rad)};
    float t = 1e30f;
    if (d.x > 1e-6f) t = std::min(t, (x1 - centre.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (x0 - centre.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (y1 - centre.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (y0 - centre.y) / d.y);
    if (t > 1e29f || t < 0) t = 0;
    return centre + d * t;
  };
  std::vector<std::pair<float, Vec2>> pts;
  pts.push_back({0.0f, exitPoint(start)});
  const Vec2 corners[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
  // Corners inside the sweep become fan points of their own, otherwise a triangle spanning one
  // would cut it off.
  for (const Vec2& k : corners) {
    Vec2 d = k - centre;
    // A quarter fill is centred on a corner, which has no direction from itself.
    if (d.sqrMagnitude() < 1e-8f) continue;
    float ang = std::atan2(d.y, d.x) * kRad2Deg;
    float rel = (ang - start) * dir;
    // Wraps into 0 to 360 even for negative values. On a square filled clockwise from the top, the
    // top-right corner is at 45, while the top-left comes out as -45 and becomes 315, outside a
    // quarter sweep.
    rel = std::fmod(std::fmod(rel, 360.0f) + 360.0f, 360.0f);
    // Corners at either end are left out because exitPoint already supplies those points.
    if (rel > 1e-3f && rel < sweep - 1e-3f) pts.push_back({rel, k});
  }
  pts.push_back({sweep, exitPoint(start + dir * sweep)});
  // Corners were added in a fixed order, and the fan joins neighbours, so they must be sorted by
  // swept angle.
  std::sort(pts.begin(), pts.end(), [](auto& p, auto& q) { return p.first < q.first; });
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    Vec2 p[3] = {centre, pts[i].second, pts[i + 1].second};
    Vec2 t[3] = {uvAt(p[0]), uvAt(p[1]), uvAt(p[2])};
    mesh.Triangle(p, t, c);
  }
}

// ---------------- raw image ----------------
void RawImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!texture || !rt) return;
  // Sized to the part shown: a 256-wide texture with a uvRect width of 0.5 gives 128.
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, texture->width() * uvRect.width);
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, texture->height() * uvRect.height);
}

void RawImage::Populate(UIMesh& mesh) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  mesh.SetTexture(texture);
  // uvRect is y up (0 = bottom row); textures count rows from the top.
  mesh.Quad({r.x, r.y}, {r.xMax(), r.yMax()}, {uvRect.x, 1 - uvRect.y}, {uvRect.xMax(), 1 - uvRect.yMax()},
            FinalColor());
}

}  // namespace engine
