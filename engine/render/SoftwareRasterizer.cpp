#include "engine/render/SoftwareRasterizer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cmath>
#include <cstring>
#include <filesystem>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {
namespace {

struct Shade {
  int r, g, b, a;          // vertex colour 0..255
  int lr, lg, lb, lamt;    // blend colour and amount 0..256
  bool plain;              // white, no blend: texel as is
};

inline int Mul255(int a, int b) { return (a * b + 128 + ((a * b + 128) >> 8)) >> 8; }

// Sixteen bytes a store where the processor has them.
void FillPixels(uint32_t* p, size_t n, uint32_t v) {
#ifdef __SSE2__
  __m128i four = _mm_set1_epi32(static_cast<int>(v));
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), four);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 4), four);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 8), four);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 12), four);
  }
  for (; i < n; ++i) p[i] = v;
#else
  std::fill(p, p + n, v);
#endif
}

[[gnu::always_inline]] inline void Put(uint32_t& dst, uint32_t texel, const Shade& s, bool opaqueTex) {
  int ta = static_cast<int>(texel >> 24);
  if (s.plain && opaqueTex) {
    dst = texel | 0xFF000000u;
    return;
  }
#ifdef __SSE2__
  if (!s.plain && s.lamt == 0) {
    // Tint and blend on all channels at once, lane for lane the same sums.
    auto mul255 = [](__m128i x, __m128i m) {
      __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, m), _mm_set1_epi16(128));
      return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    __m128i zero = _mm_setzero_si128();
    __m128i src = mul255(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(texel)), zero),
                         _mm_set_epi16(0, 0, 0, 0, static_cast<short>(s.a), static_cast<short>(s.r),
                                       static_cast<short>(s.g), static_cast<short>(s.b)));
    int sa = _mm_extract_epi16(src, 3);
    if (sa == 0) return;
    if (sa != 255) {
      __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(dst)), zero);
      src = _mm_add_epi16(mul255(src, _mm_set1_epi16(static_cast<short>(sa))),
                          mul255(d, _mm_set1_epi16(static_cast<short>(255 - sa))));
    }
    dst = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(src, src))) | 0xFF000000u;
    return;
  }
#endif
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
  int64_t u = 0, v = 0, du = 0, dv = 0;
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

inline int FloorClamped(float v) {
  if (!(v > -1e7f)) return -10000000;
  if (v > 1e7f) return 10000000;
  int i = static_cast<int>(v);
  return static_cast<float>(i) > v ? i - 1 : i;
}

// Positions and values are 16.16 fixed point from here on: a value at a
// pixel is worked out in whole numbers, so it comes out the same to the bit
// whether stepped to or computed directly, whatever band or run reaches it.
constexpr int64_t kHalf = 1 << 15;

inline int64_t ToFixed(double v, double limit) {
  double f = v * 65536.0;
  if (!(f > -limit)) return static_cast<int64_t>(-limit);
  if (f > limit) return static_cast<int64_t>(limit);
  return std::llrint(f);
}
constexpr double kEdgeLimit = 70368744177664.0;   // 2^46: a billion pixels either way
constexpr double kPlaneLimit = 17592186044416.0;  // 2^44: three terms still fit

// First pixel whose centre is at or right of x (16.16).
inline int PixelCeil(int64_t x) { return static_cast<int>((x + kHalf - 1) >> 16); }

// Where an edge crosses row centres. Made from its two ends in y order only,
// so two triangles sharing the edge agree on it to the bit; kept within the
// edge's own x extent so rounding never carries it past its ends.
struct Edge {
  int yRef;
  int64_t x, step, lo, hi;
  int64_t At(int y) const {
    int64_t v = x + step * (y - yRef);
    return v < lo ? lo : v > hi ? hi : v;
  }
};

Edge MakeEdge(const Vertex& top, const Vertex& bot) {
  Edge e;
  double tx = top.x, ty = top.y, bx = bot.x, by = bot.y;
  double slope = by > ty ? (bx - tx) / (by - ty) : 0.0;
  e.yRef = std::max(0, CeilClamped(top.y - 0.5f));
  e.x = ToFixed(tx + (static_cast<double>(e.yRef) + 0.5 - ty) * slope, kEdgeLimit);
  e.step = ToFixed(slope, kEdgeLimit);
  e.lo = ToFixed(std::min(tx, bx), kEdgeLimit);
  e.hi = ToFixed(std::max(tx, bx), kEdgeLimit);
  return e;
}

// A linear value over a triangle: at the centre of pixel (xr, yr) and its
// steps per pixel right and down.
struct Plane {
  int64_t a0 = 0, ax = 0, ay = 0;
  int64_t At(int x, int y, int xr, int yr) const {
    return a0 + ax * static_cast<int64_t>(x - xr) + ay * static_cast<int64_t>(y - yr);
  }
  bool operator==(const Plane&) const = default;
};

// Corner values f0..f2 at p0..p2 (area: twice the signed area, as below).
Plane MakePlane(double f0, double f1, double f2, const Vertex& p0, const Vertex& p1, const Vertex& p2, double area,
                int xr, int yr, double bias) {
  double a = f1 - f0, b = f2 - f0;
  double dx = (a * (static_cast<double>(p2.y) - p0.y) - b * (static_cast<double>(p1.y) - p0.y)) / area;
  double dy = (b * (static_cast<double>(p1.x) - p0.x) - a * (static_cast<double>(p2.x) - p0.x)) / area;
  double v0 = f0 + bias + dx * (xr + 0.5 - p0.x) + dy * (yr + 0.5 - p0.y);
  return Plane{ToFixed(v0, kPlaneLimit), ToFixed(dx, kPlaneLimit), ToFixed(dy, kPlaneLimit)};
}

// What a triangle's pixels need, which picks the loop that draws them.
enum class Kind {
  None,        // nothing to draw
  Flat,        // one colour everywhere
  Sampled,     // texture, one vertex colour
  Blend,       // colours across the triangle over a white texture, no blend colour
  BlendSolid,  // the same with every vertex opaque
  General,     // texture and colours across
};

struct TriSetup {
  Kind kind = Kind::None;
  TexInfo t;
  Shade base;
  int xr = 0, yr = 0;  // reference pixel of the planes
  Plane pu, pv, pc[4];
  // Steep or far colours: runs check their ends stay in 0..255.
  bool checkColor = false;
  // Flat: the source pixel worked out once.
  int fr = 0, fg = 0, fb = 0, fa = 0;
  // Rows: [yBegin, yEnd) before band clipping; the long edge runs top to
  // bottom, the upper edge to the middle corner's row, the lower one after.
  int yBegin = 0, yEnd = 0, yMid = 0;
  bool longLeft = false;
  Edge longEdge, upper, lower;

  // The pixel run of row y, clipped to [0, w).
  void Span(int y, int w, int& x0, int& x1) const {
    int64_t a = longEdge.At(y), b = y < yMid ? upper.At(y) : lower.At(y);
    x0 = std::max(0, PixelCeil(longLeft ? a : b));
    x1 = std::min(w, PixelCeil(longLeft ? b : a));
  }
  // Same pixels whatever the triangle: one run can serve both halves of a quad.
  bool SamePixels(const TriSetup& o) const {
    if (kind != o.kind || xr != o.xr || yr != o.yr) return false;
    bool uv = (kind == Kind::Sampled || kind == Kind::General) && !t.single;
    bool col = kind == Kind::Blend || kind == Kind::BlendSolid || kind == Kind::General;
    if (uv && !(pu == o.pu && pv == o.pv)) return false;
    if (col && !(pc[0] == o.pc[0] && pc[1] == o.pc[1] && pc[2] == o.pc[2] && pc[3] == o.pc[3])) return false;
    return true;
  }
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

template <Kind K, UV M>
void PixelsOrClamped(uint32_t* dst, int n, const TriSetup& s, Run& r, const int64_t* c, bool clampColor) {
  if (!clampColor) return Pixels<K, M>(dst, n, s, r);
  // Rounding carries a hair past the ends: every pixel's colour is kept in
  // 0..255 on its own, so how a row is split into runs changes nothing.
  constexpr int64_t hi = (int64_t{256} << 16) - 1;
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 4; ++k) {
      r.c[k] = static_cast<int32_t>(std::clamp(c[k] + s.pc[k].ax * i, int64_t{0}, hi));
      r.dc[k] = 0;
    }
    Pixels<K, M>(dst + i, 1, s, r);
  }
}

// One run [x0, x1) of row y.
template <Kind K>
void DrawRun(const TriSetup& s, uint32_t* row, int y, int x0, int x1) {
  constexpr bool kUV = K == Kind::Sampled || K == Kind::General;
  constexpr bool kColor = K == Kind::Blend || K == Kind::BlendSolid || K == Kind::General;
  int n = x1 - x0;
  if constexpr (K == Kind::BlendSolid) {
    if (!s.checkColor) {
      // Gentle gradients (most lines and meshes): the same values, fewer steps.
      int64_t dx = x0 - s.xr, dy = y - s.yr;
      int32_t c0 = static_cast<int32_t>(s.pc[0].a0 + s.pc[0].ax * dx + s.pc[0].ay * dy);
      int32_t c1 = static_cast<int32_t>(s.pc[1].a0 + s.pc[1].ax * dx + s.pc[1].ay * dy);
      int32_t c2 = static_cast<int32_t>(s.pc[2].a0 + s.pc[2].ax * dx + s.pc[2].ay * dy);
      int32_t d0 = static_cast<int32_t>(s.pc[0].ax), d1 = static_cast<int32_t>(s.pc[1].ax),
              d2 = static_cast<int32_t>(s.pc[2].ax);
      uint32_t* dst = row + x0;
      for (int i = 0; i < n; ++i, c0 += d0, c1 += d1, c2 += d2) dst[i] = Pack(c0 >> 16, c1 >> 16, c2 >> 16);
      return;
    }
  }
  Run r;
  bool clamp = false, clampColor = false;
  int64_t c[4] = {0, 0, 0, 0};
  if constexpr (kUV) {
    if (!s.t.single) {
      r.u = s.pu.At(x0, y, s.xr, s.yr);
      r.v = s.pv.At(x0, y, s.xr, s.yr);
      r.du = s.pu.ax;
      r.dv = s.pv.ax;
      clamp = !s.t.wrap && !(Inside(r.u, r.du, n, s.t.w) && Inside(r.v, r.dv, n, s.t.h));
    }
  }
  if constexpr (kColor) {
    constexpr int kChannels = K == Kind::BlendSolid ? 3 : 4;  // solid: alpha is known
    constexpr int64_t hi = (int64_t{256} << 16) - 1;
    r.c[3] = 255 << 16;
    r.dc[3] = 0;
    for (int k = 0; k < kChannels; ++k) {
      c[k] = s.pc[k].At(x0, y, s.xr, s.yr);
      if (s.checkColor) {
        int64_t e = c[k] + s.pc[k].ax * (n - 1);
        if (c[k] < 0 || c[k] > hi || e < 0 || e > hi) clampColor = true;
      }
      r.c[k] = static_cast<int32_t>(c[k]);
      r.dc[k] = n > 1 ? static_cast<int32_t>(s.pc[k].ax) : 0;  // in range at both ends: fits
    }
    if constexpr (K == Kind::BlendSolid) c[3] = 255 << 16;
  }
  uint32_t* dst = row + x0;
  if (s.t.wrap) PixelsOrClamped<K, UV::Wrap>(dst, n, s, r, c, clampColor);
  else if (clamp) PixelsOrClamped<K, UV::Clamp>(dst, n, s, r, c, clampColor);
  else PixelsOrClamped<K, UV::Direct>(dst, n, s, r, c, clampColor);
}

// Works out a triangle's rows, planes and kind; kind None when it draws
// nothing. Rows are those of the whole picture (w x h), not of a band.
void Setup(const Vertex& q0, const Vertex& q1, const Vertex& q2, const DrawItem& it, int w, int h, TriSetup& s) {
  s.kind = Kind::None;
  float areaF = (q1.x - q0.x) * (q2.y - q0.y) - (q1.y - q0.y) * (q2.x - q0.x);
  if (areaF == 0 || !std::isfinite(areaF)) return;
  const Vertex* v[3] = {&q0, &q1, &q2};
  if (v[1]->y < v[0]->y) std::swap(v[0], v[1]);
  if (v[2]->y < v[1]->y) std::swap(v[1], v[2]);
  if (v[1]->y < v[0]->y) std::swap(v[0], v[1]);
  const Vertex &top = *v[0], &mid = *v[1], &bot = *v[2];
  s.yBegin = std::max(0, CeilClamped(top.y - 0.5f));
  s.yEnd = std::min(h, CeilClamped(bot.y - 0.5f));
  if (s.yBegin >= s.yEnd) return;
  s.yMid = CeilClamped(mid.y - 0.5f);
  float cross = (mid.x - top.x) * (bot.y - top.y) - (mid.y - top.y) * (bot.x - top.x);
  s.longLeft = cross > 0;
  s.longEdge = MakeEdge(top, bot);
  s.upper = MakeEdge(top, mid);
  s.lower = MakeEdge(mid, bot);

  s.t = MakeTexInfo(it);
  s.base = MakeShade(q0, it);
  s.xr = std::clamp(FloorClamped(q0.x), 0, w - 1);
  s.yr = std::clamp(FloorClamped(q0.y), 0, h - 1);
  bool sampled = !s.t.single;
  bool gouraud = std::memcmp(&q0.r, &q1.r, 4) || std::memcmp(&q0.r, &q2.r, 4);
  double area = (static_cast<double>(q1.x) - q0.x) * (static_cast<double>(q2.y) - q0.y) -
                (static_cast<double>(q1.y) - q0.y) * (static_cast<double>(q2.x) - q0.x);
  if (area == 0) return;
  if (sampled) {
    double tw = s.t.w, th = s.t.h;
    s.pu = MakePlane(q0.u * tw, q1.u * tw, q2.u * tw, q0, q1, q2, area, s.xr, s.yr, 0);
    s.pv = MakePlane(q0.v * th, q1.v * th, q2.v * th, q0, q1, q2, area, s.xr, s.yr, 0);
  }
  if (gouraud) {
    const uint8_t* c0 = &q0.r;
    const uint8_t* c1 = &q1.r;
    const uint8_t* c2 = &q2.r;
    double steep = 0;
    for (int k = 0; k < 4; ++k) {
      s.pc[k] = MakePlane(c0[k], c1[k], c2[k], q0, q1, q2, area, s.xr, s.yr, 0.5);  // rounds on the shift
      steep = std::max(steep, static_cast<double>(std::abs(s.pc[k].ax)));
    }
    // Corners hold 0..255, so values inside sit in 0.5..255.5 after the
    // rounding half. Counted pixel centres stray from the true edges by
    // under (h + 1) / 2^17 px across, and the whole numbers lose under
    // (w + h + 1) / 2^17 of a level: while both stay under a half level
    // no run can leave the range.
    // Corners a hundred million pixels out may have had their edges cut
    // short, so those always check.
    double stray = (steep / 65536.0) * (h + 2) / 131072.0 + (w + h + 2) / 131072.0;
    float far = std::max({std::fabs(q0.x), std::fabs(q1.x), std::fabs(q2.x), std::fabs(q0.y), std::fabs(q1.y),
                          std::fabs(q2.y)});
    s.checkColor = !(stray < 0.45) || !(far < 1e8f);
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
    s.kind = Kind::Flat;
  } else if (!gouraud) {
    s.kind = Kind::Sampled;
  } else if (!sampled && s.t.px[0] == 0xFFFFFFFFu && s.base.lamt == 0) {
    s.kind = q0.a == 255 && q1.a == 255 && q2.a == 255 ? Kind::BlendSolid : Kind::Blend;
  } else {
    s.kind = Kind::General;
  }
}

// Rows [y0, y1) of one triangle, or of two that share an edge and their
// pixel values (the halves of a quad): where the halves' runs meet in a row
// they are drawn as one run.
template <Kind K>
void DrawRows(const TriSetup& a, const TriSetup* b, Surface& target, int y0, int y1) {
  int W = target.width();
  uint32_t* out = target.data();
  int yb = std::max(y0, b ? std::min(a.yBegin, b->yBegin) : a.yBegin);
  int ye = std::min(y1, b ? std::max(a.yEnd, b->yEnd) : a.yEnd);
  for (int y = yb; y < ye; ++y) {
    uint32_t* row = out + static_cast<size_t>(y) * W;
    int ax0 = 0, ax1 = 0, bx0 = 0, bx1 = 0;
    if (y >= a.yBegin && y < a.yEnd) a.Span(y, W, ax0, ax1);
    if (b && y >= b->yBegin && y < b->yEnd) b->Span(y, W, bx0, bx1);
    bool ha = ax0 < ax1, hb = bx0 < bx1;
    if (ha && hb && (ax1 == bx0 || bx1 == ax0)) {
      DrawRun<K>(a, row, y, std::min(ax0, bx0), std::max(ax1, bx1));
      continue;
    }
    if (ha) DrawRun<K>(a, row, y, ax0, ax1);
    if (hb) DrawRun<K>(*b, row, y, bx0, bx1);
  }
}

void DrawSetup(const TriSetup& a, const TriSetup* b, Surface& target, int y0, int y1) {
  switch (a.kind) {
    case Kind::None: return;
    case Kind::Flat: return DrawRows<Kind::Flat>(a, b, target, y0, y1);
    case Kind::Sampled: return DrawRows<Kind::Sampled>(a, b, target, y0, y1);
    case Kind::Blend: return DrawRows<Kind::Blend>(a, b, target, y0, y1);
    case Kind::BlendSolid: return DrawRows<Kind::BlendSolid>(a, b, target, y0, y1);
    case Kind::General: return DrawRows<Kind::General>(a, b, target, y0, y1);
  }
}

// Rows a triangle or quad can touch, from its corners' heights.
inline bool MissesBand(const Vertex* const* v, int n, int y0, int y1) {
  float lo = v[0]->y, hi = v[0]->y;
  for (int i = 1; i < n; ++i) {
    lo = std::min(lo, v[i]->y);
    hi = std::max(hi, v[i]->y);
  }
  // Not-a-number corners fall through to the full setup, which drops them.
  return CeilClamped(hi - 0.5f) <= y0 || CeilClamped(lo - 0.5f) >= y1;
}

// Scanline triangle: each row's run lies exactly between its left and right
// edges (pixel centres on a left or top edge belong to the triangle, on a
// right or bottom edge to its neighbour), values stepped along the run.
void Triangle(const Vertex& q0, const Vertex& q1, const Vertex& q2, const DrawItem& it, Surface& target, int bandY0,
              int bandY1) {
  const Vertex* v[3] = {&q0, &q1, &q2};
  if (MissesBand(v, 3, bandY0, bandY1)) return;
  TriSetup s;
  Setup(q0, q1, q2, it, target.width(), target.height(), s);
  DrawSetup(s, nullptr, target, bandY0, bandY1);
}

// Quad abcd as triangles abc and acd; when both halves give every pixel the
// same values they are walked together, one run a row.
void Quad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d, const DrawItem& it, Surface& target,
          int bandY0, int bandY1) {
  const Vertex* v[4] = {&a, &b, &c, &d};
  if (MissesBand(v, 4, bandY0, bandY1)) return;
  int w = target.width(), h = target.height();
  TriSetup s0, s1;
  Setup(a, b, c, it, w, h, s0);
  Setup(a, c, d, it, w, h, s1);
  if (s0.kind != Kind::None && s0.SamePixels(s1)) {
    s0.checkColor = s1.checkColor = s0.checkColor || s1.checkColor;
    return DrawSetup(s0, &s1, target, bandY0, bandY1);
  }
  DrawSetup(s0, nullptr, target, bandY0, bandY1);
  DrawSetup(s1, nullptr, target, bandY0, bandY1);
}

// Axis-aligned quad with u along x and v along y, one colour: rows of runs,
// no edge walking. Its pixels are those the two triangles would give.
bool TryRect(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d, const DrawItem& it,
             Surface& target, int bandY0, int bandY1) {
  if (!(a.y == b.y && c.y == d.y && a.x == d.x && b.x == c.x)) return false;
  if (!(a.u == d.u && b.u == c.u && a.v == b.v && c.v == d.v)) return false;
  if (std::memcmp(&a.r, &b.r, 4) || std::memcmp(&a.r, &c.r, 4) || std::memcmp(&a.r, &d.r, 4)) return false;
  if (a.x == b.x || a.y == d.y) return true;  // nothing to draw
  if (!std::isfinite(a.x) || !std::isfinite(b.x) || !std::isfinite(a.y) || !std::isfinite(d.y)) return true;
  if (it.texture->width() == 1 && it.texture->height() == 1) return false;  // plain colour: the flat fill is as quick
  int W = target.width(), H = target.height();
  float y0 = std::min(a.y, d.y), y1 = std::max(a.y, d.y);
  int py0 = std::max({0, bandY0, CeilClamped(y0 - 0.5f)});
  int py1 = std::min({H, bandY1, CeilClamped(y1 - 0.5f)});
  if (py0 >= py1) return true;
  TriSetup s;
  Setup(a, b, c, it, W, H, s);
  if (s.kind != Kind::Sampled || s.pu.ay != 0 || s.pv.ax != 0) return false;
  int px0 = std::max(0, PixelCeil(ToFixed(std::min(a.x, b.x), kEdgeLimit)));
  int px1 = std::min(W, PixelCeil(ToFixed(std::max(a.x, b.x), kEdgeLimit)));
  if (px0 >= px1) return true;
  const TexInfo& t = s.t;
  const Shade& sh = s.base;
  uint32_t* out = target.data();
  int n = px1 - px0;
  // Texel columns once for the whole quad, then each row is a gather.
  thread_local std::vector<int> cols;
  cols.resize(static_cast<size_t>(n));
  int64_t u = s.pu.At(px0, s.yr, s.xr, s.yr);
  for (int i = 0; i < n; ++i, u += s.pu.ax)
    cols[static_cast<size_t>(i)] = t.wrap ? TexelAt<UV::Wrap>(u, t.w) : TexelAt<UV::Clamp>(u, t.w);
  const int* col = cols.data();
  for (int y = py0; y < py1; ++y) {
    int64_t vf = s.pv.At(s.xr, y, s.xr, s.yr);
    int ty = t.wrap ? TexelAt<UV::Wrap>(vf, t.h) : TexelAt<UV::Clamp>(vf, t.h);
    const uint32_t* row = t.px + static_cast<size_t>(ty) * t.w;
    uint32_t* dst = out + static_cast<size_t>(y) * W + px0;
    if (sh.plain && t.opaque) {
      for (int i = 0; i < n; ++i) dst[i] = row[col[i]] | 0xFF000000u;
    } else if (sh.plain) {
      for (int i = 0; i < n; ++i) {
        uint32_t texel = row[col[i]];
        uint32_t ta = texel >> 24;
        if (ta == 255) dst[i] = texel;
        else if (ta != 0) Put(dst[i], texel, sh, false);
      }
    } else {
      for (int i = 0; i < n; ++i) Put(dst[i], row[col[i]], sh, t.opaque);
    }
  }
  return true;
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
  FillPixels(pixels_.data(), pixels_.size(), PackColor(o));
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

namespace {

// Helpers that draw bands: started on first use and kept for the run, so a
// picture costs no thread start-up. The caller draws bands too, and does not
// wait for a helper that wakes after the work is gone.
class BandPool {
 public:
  static BandPool& Get() {
    static BandPool pool;
    return pool;
  }
  ~BandPool() {
    {
      std::lock_guard<std::mutex> lk(m_);
      stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }
  // Runs job(k) for every k in [0, count) on up to `helpers` helpers and the caller.
  template <class Job>
  void Run(int helpers, int count, const Job& job) {
    std::function<void(int)> fn = [&job](int k) { job(k); };
    std::lock_guard<std::mutex> one(runs_);  // pictures drawn from two threads take turns
    std::unique_lock<std::mutex> lk(m_);
    while (static_cast<int>(threads_.size()) < helpers) threads_.emplace_back([this] { Loop(); });
    job_ = &fn;
    count_ = count;
    next_.store(0, std::memory_order_relaxed);
    tickets_ = helpers;
    lk.unlock();
    wake_.notify_all();
    Work(fn, count);
    lk.lock();
    tickets_ = 0;  // late helpers find nothing left
    done_.wait(lk, [this] { return running_ == 0; });
    job_ = nullptr;
  }

 private:
  void Work(const std::function<void(int)>& fn, int count) {
    for (int k = next_.fetch_add(1, std::memory_order_relaxed); k < count;
         k = next_.fetch_add(1, std::memory_order_relaxed))
      fn(k);
  }
  void Loop() {
    std::unique_lock<std::mutex> lk(m_);
    for (;;) {
      wake_.wait(lk, [this] { return stop_ || tickets_ > 0; });
      if (stop_) return;
      --tickets_;
      ++running_;
      const std::function<void(int)>* fn = job_;
      int count = count_;
      lk.unlock();
      Work(*fn, count);
      lk.lock();
      if (--running_ == 0) done_.notify_all();
    }
  }
  std::mutex runs_, m_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> threads_;
  const std::function<void(int)>* job_ = nullptr;
  int count_ = 0, tickets_ = 0, running_ = 0;
  std::atomic<int> next_{0};
  bool stop_ = false;
};

void FillRows(Surface& target, int y0, int y1, uint32_t px) {
  FillPixels(target.data() + static_cast<size_t>(y0) * target.width(), static_cast<size_t>(y1 - y0) * target.width(),
             px);
}

}  // namespace

void SoftwareRasterizer::Draw(const DrawList& list, Surface& target, const RasterOptions& options) {
  const auto& idx = list.indices;
  const auto& vs = list.vertices;
  int H = target.height();
  bool sorted = list.order.size() == list.items.size();
  size_t itemCount = list.items.size();
  auto itemAt = [&](size_t k) -> const DrawItem& { return list.items[sorted ? list.order[k] : k]; };
  uint32_t background = options.background ? PackColor({options.background->r, options.background->g,
                                                         options.background->b, 1})
                                           : 0;
  int threads = options.threads;
  if (threads <= 0) {
    // Small pictures aren't worth waking helpers for.
    int64_t area = static_cast<int64_t>(target.width()) * H;
    threads = area < 256 * 256 || itemCount < 16
                  ? 1
                  : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  }
  threads = std::clamp(threads, 1, std::max(1, H / 16));
  // Rows each item can touch, so a band passes over the others at once.
  thread_local std::vector<std::pair<int, int>> itemRowsOfThisThread;
  std::vector<std::pair<int, int>>& itemRows = itemRowsOfThisThread;  // the helpers read the caller's
  itemRows.resize(itemCount);
  if (threads > 1) {
    for (size_t k = 0; k < itemCount; ++k) {
      const DrawItem& it = itemAt(k);
      float lo = 0, hi = 0;
      bool any = false, broken = false;
      uint32_t end = std::min<uint32_t>(it.firstIndex + it.indexCount, static_cast<uint32_t>(idx.size()));
      for (uint32_t i = it.firstIndex; i < end; ++i) {
        int vi = idx[i];
        if (vi < 0 || static_cast<size_t>(vi) >= vs.size()) continue;
        float y = vs[static_cast<size_t>(vi)].y;
        if (!(y == y)) broken = true;
        lo = any ? std::min(lo, y) : y;
        hi = any ? std::max(hi, y) : y;
        any = true;
      }
      itemRows[k] = broken || !any ? std::pair{0, H} : std::pair{CeilClamped(lo - 0.5f), CeilClamped(hi - 0.5f)};
    }
  }
  // Everything in [y0, y1) of the picture, in list order.
  auto drawBand = [&](int y0, int y1) {
    if (options.background) FillRows(target, y0, y1, background);
    auto drawItem = [&](const DrawItem& it) {
      if (!it.texture) return;
      uint32_t end = it.firstIndex + it.indexCount;
      for (uint32_t i = it.firstIndex; i + 2 < end + 0u && i + 2 < idx.size();) {
        bool quad = options.fastPaths && i + 5 < end && idx[i + 3] == idx[i] && idx[i + 4] == idx[i + 2] &&
                    idx[i + 1] == idx[i] + 1 && idx[i + 2] == idx[i] + 2 && idx[i + 5] == idx[i] + 3;
        if (quad) {
          const Vertex& a = vs[static_cast<size_t>(idx[i])];
          const Vertex& b = vs[static_cast<size_t>(idx[i] + 1)];
          const Vertex& c = vs[static_cast<size_t>(idx[i] + 2)];
          const Vertex& d = vs[static_cast<size_t>(idx[i] + 3)];
          if (!TryRect(a, b, c, d, it, target, y0, y1)) Quad(a, b, c, d, it, target, y0, y1);
          i += 6;
          continue;
        }
        Triangle(vs[static_cast<size_t>(idx[i])], vs[static_cast<size_t>(idx[i + 1])],
                 vs[static_cast<size_t>(idx[i + 2])], it, target, y0, y1);
        i += 3;
      }
    };
    for (size_t k = 0; k < itemCount; ++k) {
      if (threads > 1 && (itemRows[k].second <= y0 || itemRows[k].first >= y1)) continue;
      drawItem(itemAt(k));
    }
  };
  if (threads == 1) return drawBand(0, H);
  // Horizontal bands, handed out as helpers come free: every pixel is
  // written by one thread in list order, so the picture is the same as
  // drawn in one go. More bands than threads evens out busy and empty parts.
  int bands = std::min(threads * 4, std::max(1, H / 8));
  auto bandStart = [&](int k) { return static_cast<int>(static_cast<int64_t>(H) * k / bands); };
  BandPool::Get().Run(threads - 1, bands, [&](int k) { drawBand(bandStart(k), bandStart(k + 1)); });
}

}  // namespace engine
