#include "engine/render/SoftwareRasterizer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>

namespace engine {
namespace {

struct Shade {
  int r, g, b, a;          // vertex colour 0..255
  int lr, lg, lb, lamt;    // blend colour and amount 0..256
  bool plain;              // white, no blend: texel as is
};

inline int Mul255(int a, int b) { return (a * b + 128 + ((a * b + 128) >> 8)) >> 8; }

[[gnu::always_inline]] inline void Put(uint32_t& dst, uint32_t texel, const Shade& s, bool opaqueTex) {
  int ta = static_cast<int>(texel >> 24);
  if (s.plain && opaqueTex) {
    dst = texel | 0xFF000000u;
    return;
  }
  int sa = s.plain ? ta : Mul255(ta, s.a);
  if (sa == 0) return;
  int sr = static_cast<int>((texel >> 16) & 0xFF), sg = static_cast<int>((texel >> 8) & 0xFF),
      sb = static_cast<int>(texel & 0xFF);
  if (!s.plain) {
    sr = Mul255(sr, s.r);
    sg = Mul255(sg, s.g);
    sb = Mul255(sb, s.b);
    if (s.lamt) {
      sr += ((s.lr - sr) * s.lamt) >> 8;
      sg += ((s.lg - sg) * s.lamt) >> 8;
      sb += ((s.lb - sb) * s.lamt) >> 8;
    }
  }
  if (sa == 255) {
    dst = 0xFF000000u | (static_cast<uint32_t>(sr) << 16) | (static_cast<uint32_t>(sg) << 8) |
          static_cast<uint32_t>(sb);
    return;
  }
  int ia = 255 - sa;
  int dr = static_cast<int>((dst >> 16) & 0xFF), dg = static_cast<int>((dst >> 8) & 0xFF),
      db = static_cast<int>(dst & 0xFF);
  dr = Mul255(sr, sa) + Mul255(dr, ia);
  dg = Mul255(sg, sa) + Mul255(dg, ia);
  db = Mul255(sb, sa) + Mul255(db, ia);
  dst = 0xFF000000u | (static_cast<uint32_t>(dr) << 16) | (static_cast<uint32_t>(dg) << 8) |
        static_cast<uint32_t>(db);
}

// float -> int for pixel bounds; huge or broken values end up far outside.
inline int CeilClamped(float v) {
  if (!(v > -1e7f)) return -10000000;
  if (v > 1e7f) return 10000000;
  int i = static_cast<int>(v);
  return static_cast<float>(i) < v ? i + 1 : i;
}

inline int32_t Fixed(float v) {  // 16.16, for colours
  float f = v * 65536.0f;
  if (!(f > -2e9f)) return -2000000000;
  return f > 2e9f ? 2000000000 : static_cast<int32_t>(f);
}

inline int64_t Fixed64(float v) {  // 16.16 with room, for texel positions
  float f = v * 65536.0f;
  if (!(f > -1e17f)) return -100000000000000000ll;
  return f > 1e17f ? 100000000000000000ll : static_cast<int64_t>(f);
}

Shade MakeShade(const Vertex& v, const DrawItem& it) {
  Shade s;
  s.r = v.r;
  s.g = v.g;
  s.b = v.b;
  s.a = v.a;
  auto b = [](float f) { return static_cast<int>(f <= 0 ? 0 : f >= 1 ? 255 : f * 255.0f + 0.5f); };
  s.lr = b(it.lerpColor.r);
  s.lg = b(it.lerpColor.g);
  s.lb = b(it.lerpColor.b);
  s.lamt = static_cast<int>(it.lerpAmount * 256.0f + 0.5f);
  s.plain = s.r == 255 && s.g == 255 && s.b == 255 && s.a == 255 && s.lamt == 0;
  return s;
}

struct TexInfo {
  const uint32_t* px;
  int w, h;
  bool wrap, opaque, single;
};

// How texel positions become indices along a run: straight (all inside),
// clamped at the edges, or repeating.
enum class UV { Direct, Clamp, Wrap };

template <UV M>
[[gnu::always_inline]] inline int TexelAt(int64_t fixedPos, int size) {
  int64_t i = fixedPos >> 16;
  if constexpr (M == UV::Wrap) {
    i %= size;
    return static_cast<int>(i < 0 ? i + size : i);
  } else if constexpr (M == UV::Clamp) {
    return static_cast<int>(i < 0 ? 0 : (i >= size ? size - 1 : i));
  } else {
    return static_cast<int>(i);
  }
}

// One row's run: values at its first pixel and their steps, 16.16.
struct Run {
  int64_t u, v, du, dv;
  int32_t c[4], dc[4];  // r, g, b, a with +0.5 folded in
};

TexInfo MakeTexInfo(const DrawItem& it) {
  const Texture* tex = it.texture;
  TexInfo t;
  t.px = tex->pixels().data();
  t.w = tex->width();
  t.h = tex->height();
  t.wrap = it.wrap;
  t.opaque = tex->opaque();
  t.single = t.w == 1 && t.h == 1;  // plain colour: nothing to sample
  return t;
}

// Whether a run's texel positions stay inside the texture from start to end.
inline bool Inside(int64_t start, int64_t step, int n, int size) {
  int64_t end = start + step * (n - 1);
  int64_t lim = static_cast<int64_t>(size) << 16;
  return start >= 0 && start < lim && end >= 0 && end < lim;
}

// Axis-aligned quad with u along x and v along y, one colour: rows of runs,
// no edge walking.
bool TryRect(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d, const DrawItem& it,
             Surface& target, int bandY0, int bandY1) {
  if (!(a.y == b.y && c.y == d.y && a.x == d.x && b.x == c.x)) return false;
  if (!(a.u == d.u && b.u == c.u && a.v == b.v && c.v == d.v)) return false;
  if (std::memcmp(&a.r, &b.r, 4) || std::memcmp(&a.r, &c.r, 4) || std::memcmp(&a.r, &d.r, 4)) return false;
  if (a.x == b.x || a.y == d.y) return true;  // nothing to draw
  int W = target.width(), H = target.height();
  float x0 = a.x, x1 = b.x, u0 = a.u, u1 = b.u;
  if (x1 < x0) {
    std::swap(x0, x1);
    std::swap(u0, u1);
  }
  float y0 = a.y, y1 = d.y, v0 = a.v, v1 = d.v;
  if (y1 < y0) {
    std::swap(y0, y1);
    std::swap(v0, v1);
  }
  if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return true;
  if (it.texture->width() == 1 && it.texture->height() == 1) return false;  // plain colour: the flat fill is as quick
  int px0 = std::max(0, CeilClamped(x0 - 0.5f));
  int px1 = std::min(W, CeilClamped(x1 - 0.5f));
  int py0 = std::max({0, bandY0, CeilClamped(y0 - 0.5f)});
  int py1 = std::min({H, bandY1, CeilClamped(y1 - 0.5f)});
  if (px0 >= px1 || py0 >= py1) return true;
  TexInfo t = MakeTexInfo(it);
  Shade s = MakeShade(a, it);
  uint32_t* out = target.data();
  int n = px1 - px0;
  // Texel columns once for the whole quad, then each row is a gather.
  float dudx = (u1 - u0) * static_cast<float>(t.w) / (x1 - x0);
  float dvdy = (v1 - v0) * static_cast<float>(t.h) / (y1 - y0);
  int64_t us = Fixed64(u0 * static_cast<float>(t.w) + dudx * (static_cast<float>(px0) + 0.5f - x0));
  int64_t du = Fixed64(dudx);
  UV mu = t.wrap ? UV::Wrap : Inside(us, du, n, t.w) ? UV::Direct : UV::Clamp;
  thread_local std::vector<int> cols;
  cols.resize(static_cast<size_t>(n));
  int64_t u = us;
  for (int i = 0; i < n; ++i, u += du)
    cols[static_cast<size_t>(i)] =
        mu == UV::Wrap ? TexelAt<UV::Wrap>(u, t.w) : mu == UV::Clamp ? TexelAt<UV::Clamp>(u, t.w) : TexelAt<UV::Direct>(u, t.w);
  const int* col = cols.data();
  for (int y = py0; y < py1; ++y) {
    int64_t vf = Fixed64(v0 * static_cast<float>(t.h) + dvdy * (static_cast<float>(y) + 0.5f - y0));
    int ty = t.wrap ? TexelAt<UV::Wrap>(vf, t.h) : TexelAt<UV::Clamp>(vf, t.h);
    const uint32_t* row = t.px + static_cast<size_t>(ty) * t.w;
    uint32_t* dst = out + static_cast<size_t>(y) * W + px0;
    if (s.plain && t.opaque) {
      for (int i = 0; i < n; ++i) dst[i] = row[col[i]] | 0xFF000000u;
    } else if (s.plain) {
      for (int i = 0; i < n; ++i) {
        uint32_t texel = row[col[i]];
        uint32_t ta = texel >> 24;
        if (ta == 255) dst[i] = texel;
        else if (ta != 0) Put(dst[i], texel, s, false);
      }
    } else {
      for (int i = 0; i < n; ++i) Put(dst[i], row[col[i]], s, t.opaque);
    }
  }
  return true;
}

// A linear value over the triangle: f(x, y) = f0 + dx (x - x0) + dy (y - y0).
struct Plane {
  float f0, dx, dy;
  float At(float x, float y, float x0, float y0) const { return f0 + dx * (x - x0) + dy * (y - y0); }
};

inline Plane MakePlane(float f0, float f1, float f2, const Vertex& p0, const Vertex& p1, const Vertex& p2,
                       float invArea) {
  float a = f1 - f0, b = f2 - f0;
  Plane p;
  p.f0 = f0;
  p.dx = (a * (p2.y - p0.y) - b * (p1.y - p0.y)) * invArea;
  p.dy = (b * (p1.x - p0.x) - a * (p2.x - p0.x)) * invArea;
  return p;
}

// Where an edge crosses a row centre. Always taken from the upper end so two
// triangles sharing the edge agree on it to the bit.
struct EdgeWalk {
  float x, y, slope;
  EdgeWalk(const Vertex& top, const Vertex& bottom)
      : x(top.x), y(top.y), slope(bottom.y != top.y ? (bottom.x - top.x) / (bottom.y - top.y) : 0.0f) {}
  float At(float yc) const { return x + (yc - y) * slope; }
};

// What a triangle's pixels need, which picks the loop that draws them.
enum class Kind {
  Flat,        // one colour everywhere
  Sampled,     // texture, one vertex colour
  Blend,       // colours across the triangle over a white texture, no blend colour
  BlendSolid,  // the same with every vertex opaque
  General,     // texture and colours across
};

struct TriSetup {
  TexInfo t;
  Shade base;
  float rx, ry;  // reference point of the planes
  Plane pu, pv, pc[4];
  int64_t du, dv;
  int32_t dc[4];
  bool checkColor;  // steep colour changes: keep an eye on the range
  // Flat: the source pixel worked out once.
  int fr, fg, fb, fa;
};

[[gnu::always_inline]] inline uint32_t Pack(int r, int g, int b) {
  return 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

// Straight-alpha source over dst, the same arithmetic as Put.
[[gnu::always_inline]] inline void Over(uint32_t& dst, int sr, int sg, int sb, int sa) {
  int ia = 255 - sa;
  int dr = static_cast<int>((dst >> 16) & 0xFF), dg = static_cast<int>((dst >> 8) & 0xFF),
      db = static_cast<int>(dst & 0xFF);
  dst = Pack(Mul255(sr, sa) + Mul255(dr, ia), Mul255(sg, sa) + Mul255(dg, ia), Mul255(sb, sa) + Mul255(db, ia));
}

template <Kind K, UV M>
[[gnu::always_inline]] inline void Pixels(uint32_t* dst, int n, const TriSetup& s, Run& r) {
  const TexInfo& t = s.t;
  if constexpr (K == Kind::Flat) {
    if (s.fa == 255) {
      std::fill(dst, dst + n, Pack(s.fr, s.fg, s.fb));
    } else if (s.fa > 0) {
      for (int i = 0; i < n; ++i) Over(dst[i], s.fr, s.fg, s.fb, s.fa);
    }
  } else if constexpr (K == Kind::Sampled) {
    const Shade& b = s.base;
    if (b.plain && t.opaque) {
      for (int i = 0; i < n; ++i, r.u += r.du, r.v += r.dv)
        dst[i] = t.px[static_cast<size_t>(TexelAt<M>(r.v, t.h)) * t.w + TexelAt<M>(r.u, t.w)] | 0xFF000000u;
    } else {
      for (int i = 0; i < n; ++i, r.u += r.du, r.v += r.dv)
        Put(dst[i], t.px[static_cast<size_t>(TexelAt<M>(r.v, t.h)) * t.w + TexelAt<M>(r.u, t.w)], b, t.opaque);
    }
  } else if constexpr (K == Kind::BlendSolid) {
    int32_t c0 = r.c[0], c1 = r.c[1], c2 = r.c[2];
    for (int i = 0; i < n; ++i, c0 += r.dc[0], c1 += r.dc[1], c2 += r.dc[2]) dst[i] = Pack(c0 >> 16, c1 >> 16, c2 >> 16);
  } else if constexpr (K == Kind::Blend) {
    for (int i = 0; i < n; ++i) {
      int a = r.c[3] >> 16;
      if (a == 255) dst[i] = Pack(r.c[0] >> 16, r.c[1] >> 16, r.c[2] >> 16);
      else if (a != 0) Over(dst[i], r.c[0] >> 16, r.c[1] >> 16, r.c[2] >> 16, a);
      for (int k = 0; k < 4; ++k) r.c[k] += r.dc[k];
    }
  } else {
    for (int i = 0; i < n; ++i) {
      uint32_t texel = t.px[0];
      if (!t.single) {
        texel = t.px[static_cast<size_t>(TexelAt<M>(r.v, t.h)) * t.w + TexelAt<M>(r.u, t.w)];
        r.u += r.du;
        r.v += r.dv;
      }
      Shade sh = s.base;
      sh.r = r.c[0] >> 16;
      sh.g = r.c[1] >> 16;
      sh.b = r.c[2] >> 16;
      sh.a = r.c[3] >> 16;
      sh.plain = false;
      for (int k = 0; k < 4; ++k) r.c[k] += r.dc[k];
      Put(dst[i], texel, sh, t.opaque);
    }
  }
}

struct Rows {
  int yBegin, yEnd, yMid;
  bool longLeft;
  EdgeWalk longEdge, upper, lower;
};

template <Kind K>
void DrawRows(const Rows& rows, const TriSetup& s, Surface& target) {
  constexpr bool kUV = K == Kind::Sampled || K == Kind::General;
  constexpr bool kColor = K == Kind::Blend || K == Kind::BlendSolid || K == Kind::General;
  int W = target.width();
  uint32_t* out = target.data();
  bool sampled = kUV && !s.t.single;
  for (int y = rows.yBegin; y < rows.yEnd; ++y) {
    float yc = static_cast<float>(y) + 0.5f;
    float xa = rows.longEdge.At(yc), xb = y < rows.yMid ? rows.upper.At(yc) : rows.lower.At(yc);
    float xl = rows.longLeft ? xa : xb, xr = rows.longLeft ? xb : xa;
    int x0 = std::max(0, CeilClamped(xl - 0.5f));
    int x1 = std::min(W, CeilClamped(xr - 0.5f));
    if (x0 >= x1) continue;
    int n = x1 - x0;
    float xc = static_cast<float>(x0) + 0.5f;
    Run r;
    bool clamp = false;
    if constexpr (kUV) {
      if (sampled) {
        r.u = Fixed64(s.pu.At(xc, yc, s.rx, s.ry));
        r.v = Fixed64(s.pv.At(xc, yc, s.rx, s.ry));
        r.du = s.du;
        r.dv = s.dv;
        clamp = !s.t.wrap && !(Inside(r.u, r.du, n, s.t.w) && Inside(r.v, r.dv, n, s.t.h));
      }
    }
    if constexpr (kColor) {
      constexpr int kChannels = K == Kind::BlendSolid ? 3 : 4;  // solid: alpha is known
      r.c[3] = 255 << 16;
      r.dc[3] = 0;
      for (int k = 0; k < kChannels; ++k) {
        r.c[k] = Fixed(s.pc[k].At(xc, yc, s.rx, s.ry));
        r.dc[k] = s.dc[k];
      }
      if (s.checkColor) {
        // Rounding can carry a hair past the ends; keep every pixel in 0..255.
        constexpr int32_t lo = 0, hi = (256 << 16) - 1;
        for (int k = 0; k < 4; ++k) {
          int32_t c = r.c[k], e = c + r.dc[k] * (n - 1);
          if (c < lo || c > hi || e < lo || e > hi) {
            int32_t cc = std::clamp(c, lo, hi), ec = std::clamp(e, lo, hi);
            r.c[k] = cc;
            r.dc[k] = n > 1 ? (ec - cc) / (n - 1) : 0;
          }
        }
      }
    }
    uint32_t* dst = out + static_cast<size_t>(y) * W + x0;
    if (s.t.wrap) Pixels<K, UV::Wrap>(dst, n, s, r);
    else if (clamp) Pixels<K, UV::Clamp>(dst, n, s, r);
    else Pixels<K, UV::Direct>(dst, n, s, r);
  }
}

// Scanline triangle: each row's run lies exactly between its left and right
// edges (pixel centres on a left or top edge belong to the triangle, on a
// right or bottom edge to its neighbour), values stepped along the run.
void Triangle(const Vertex& q0, const Vertex& q1, const Vertex& q2, const DrawItem& it, Surface& target, int bandY0,
              int bandY1) {
  float area = (q1.x - q0.x) * (q2.y - q0.y) - (q1.y - q0.y) * (q2.x - q0.x);
  if (area == 0 || !std::isfinite(area)) return;
  const Vertex* v[3] = {&q0, &q1, &q2};
  if (v[1]->y < v[0]->y) std::swap(v[0], v[1]);
  if (v[2]->y < v[1]->y) std::swap(v[1], v[2]);
  if (v[1]->y < v[0]->y) std::swap(v[0], v[1]);
  const Vertex &top = *v[0], &mid = *v[1], &bot = *v[2];
  int H = std::min(target.height(), bandY1);
  float cross = (mid.x - top.x) * (bot.y - top.y) - (mid.y - top.y) * (bot.x - top.x);
  Rows rows{std::max(std::max(0, bandY0), CeilClamped(top.y - 0.5f)), std::min(H, CeilClamped(bot.y - 0.5f)),
            CeilClamped(mid.y - 0.5f), cross > 0, EdgeWalk(top, bot), EdgeWalk(top, mid), EdgeWalk(mid, bot)};
  if (rows.yBegin >= rows.yEnd) return;

  TriSetup s;
  s.t = MakeTexInfo(it);
  s.base = MakeShade(q0, it);
  s.rx = q0.x;
  s.ry = q0.y;
  bool sampled = !s.t.single;
  bool gouraud = std::memcmp(&q0.r, &q1.r, 4) || std::memcmp(&q0.r, &q2.r, 4);
  float inv = 1.0f / area;
  if (sampled) {
    float tw = static_cast<float>(s.t.w), th = static_cast<float>(s.t.h);
    s.pu = MakePlane(q0.u * tw, q1.u * tw, q2.u * tw, q0, q1, q2, inv);
    s.pv = MakePlane(q0.v * th, q1.v * th, q2.v * th, q0, q1, q2, inv);
    s.du = Fixed64(s.pu.dx);
    s.dv = Fixed64(s.pv.dx);
  }
  if (gouraud) {
    const uint8_t* c0 = &q0.r;
    const uint8_t* c1 = &q1.r;
    const uint8_t* c2 = &q2.r;
    float steep = 0;
    for (int k = 0; k < 4; ++k) {
      s.pc[k] = MakePlane(c0[k], c1[k], c2[k], q0, q1, q2, inv);
      s.pc[k].f0 += 0.5f;  // rounds on the shift
      s.dc[k] = Fixed(s.pc[k].dx);
      steep = std::max(steep, std::fabs(s.pc[k].dx) + std::fabs(s.pc[k].dy));
    }
    // Pixel centres sit inside the triangle to well under a hundredth of a
    // pixel, so gentle gradients can't leave 0..255.
    s.checkColor = !(steep < 16) || std::max({std::fabs(q0.x), std::fabs(q1.x), std::fabs(q2.x), std::fabs(q0.y),
                                              std::fabs(q1.y), std::fabs(q2.y)}) > 16384;
  }
  if (!gouraud && !sampled) {
    // One texel, one colour: the source pixel is the same everywhere.
    uint32_t texel = s.t.px[0];
    const Shade& b = s.base;
    int ta = static_cast<int>(texel >> 24);
    int sr = static_cast<int>((texel >> 16) & 0xFF), sg = static_cast<int>((texel >> 8) & 0xFF),
        sb = static_cast<int>(texel & 0xFF);
    int sa = (b.plain && s.t.opaque) ? 255 : b.plain ? ta : Mul255(ta, b.a);
    if (!b.plain) {
      sr = Mul255(sr, b.r);
      sg = Mul255(sg, b.g);
      sb = Mul255(sb, b.b);
      if (b.lamt) {
        sr += ((b.lr - sr) * b.lamt) >> 8;
        sg += ((b.lg - sg) * b.lamt) >> 8;
        sb += ((b.lb - sb) * b.lamt) >> 8;
      }
    }
    s.fr = sr;
    s.fg = sg;
    s.fb = sb;
    s.fa = sa;
    return DrawRows<Kind::Flat>(rows, s, target);
  }
  if (!gouraud) return DrawRows<Kind::Sampled>(rows, s, target);
  if (!sampled && s.t.px[0] == 0xFFFFFFFFu && s.base.lamt == 0) {
    bool solid = q0.a == 255 && q1.a == 255 && q2.a == 255;
    return solid ? DrawRows<Kind::BlendSolid>(rows, s, target) : DrawRows<Kind::Blend>(rows, s, target);
  }
  DrawRows<Kind::General>(rows, s, target);
}

}  // namespace

uint32_t PackColor(const Color& c) {
  auto b = [](float f) { return static_cast<uint32_t>(f <= 0 ? 0 : f >= 1 ? 255 : f * 255.0f + 0.5f); };
  return (b(c.a) << 24) | (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
}

void Surface::Resize(int w, int h) {
  width_ = std::max(1, w);
  height_ = std::max(1, h);
  pixels_.assign(static_cast<size_t>(width_) * height_, 0xFF000000u);
}

void Surface::Fill(const Color& c) {
  Color o = c;
  o.a = 1;
  std::fill(pixels_.begin(), pixels_.end(), PackColor(o));
}

std::optional<std::string> Surface::SavePNG(const std::string& path) const {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels_.data()), width_, height_, 32,
                                                      width_ * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return std::string("can't make a picture: ") + SDL_GetError();
  std::string tmp = path + ".tmp";
  int rc = IMG_SavePNG(s, tmp.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    return std::string("can't write ") + path + ": " + IMG_GetError();
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) return "can't write " + path + ": " + ec.message();
  return std::nullopt;
}

bool Surface::LoadPNG(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return false;
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!conv) return false;
  Resize(conv->w, conv->h);
  SDL_LockSurface(conv);
  for (int y = 0; y < conv->h; ++y)
    std::memcpy(&pixels_[static_cast<size_t>(y) * width_], static_cast<uint8_t*>(conv->pixels) + y * conv->pitch,
                static_cast<size_t>(width_) * 4);
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
  return true;
}

void SoftwareRasterizer::Draw(const DrawList& list, Surface& target, const RasterOptions& options) {
  const auto& idx = list.indices;
  const auto& vs = list.vertices;
  // Everything in [y0, y1) of the picture, in list order.
  auto drawBand = [&](int y0, int y1) {
    auto drawItem = [&](const DrawItem& it) {
      if (!it.texture) return;
      uint32_t end = it.firstIndex + it.indexCount;
      for (uint32_t i = it.firstIndex; i + 2 < end + 0u && i + 2 < idx.size();) {
        bool quad = options.fastPaths && i + 5 < end && idx[i + 3] == idx[i] && idx[i + 4] == idx[i + 2] &&
                    idx[i + 1] == idx[i] + 1 && idx[i + 2] == idx[i] + 2 && idx[i + 5] == idx[i] + 3;
        if (quad) {
          const Vertex& a = vs[static_cast<size_t>(idx[i])];
          if (TryRect(a, vs[static_cast<size_t>(idx[i] + 1)], vs[static_cast<size_t>(idx[i] + 2)],
                      vs[static_cast<size_t>(idx[i] + 3)], it, target, y0, y1)) {
            i += 6;
            continue;
          }
        }
        Triangle(vs[static_cast<size_t>(idx[i])], vs[static_cast<size_t>(idx[i + 1])],
                 vs[static_cast<size_t>(idx[i + 2])], it, target, y0, y1);
        i += 3;
      }
    };
    if (list.order.size() == list.items.size()) {
      for (uint32_t k : list.order) drawItem(list.items[k]);
    } else {
      for (auto& it : list.items) drawItem(it);
    }
  };
  int H = target.height();
  int threads = options.threads;
  if (threads <= 0) {
    // Small pictures aren't worth waking helpers for.
    int64_t area = static_cast<int64_t>(target.width()) * H;
    threads = area < 256 * 256 || list.items.size() < 16
                  ? 1
                  : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  }
  threads = std::clamp(threads, 1, std::max(1, H / 16));
  if (threads == 1) return drawBand(0, H);
  // Horizontal bands, one per thread: every pixel is written by one thread
  // in list order, so the picture is the same as drawn in one go.
  std::vector<std::thread> helpers;
  helpers.reserve(static_cast<size_t>(threads - 1));
  auto bandStart = [&](int k) { return static_cast<int>(static_cast<int64_t>(H) * k / threads); };
  for (int k = 1; k < threads; ++k) helpers.emplace_back(drawBand, bandStart(k), bandStart(k + 1));
  drawBand(0, bandStart(1));
  for (auto& t : helpers) t.join();
}

}  // namespace engine
