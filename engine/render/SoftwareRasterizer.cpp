#include "engine/render/SoftwareRasterizer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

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

[[gnu::always_inline]] inline int TexelIndex(float t, int size, bool wrap) {
  float f = t * static_cast<float>(size);
  int i = static_cast<int>(f);
  if (f < 0 && static_cast<float>(i) != f) --i;  // floor without the call
  if (wrap) {
    i %= size;
    return i < 0 ? i + size : i;
  }
  return i < 0 ? 0 : (i >= size ? size - 1 : i);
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

// Axis-aligned quad with u along x and v along y: a straight blit.
bool TryRect(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d, const DrawItem& it,
             Surface& target) {
  if (!(a.y == b.y && c.y == d.y && a.x == d.x && b.x == c.x)) return false;
  if (!(a.u == d.u && b.u == c.u && a.v == b.v && c.v == d.v)) return false;
  if (std::memcmp(&a.r, &b.r, 4) || std::memcmp(&a.r, &c.r, 4) || std::memcmp(&a.r, &d.r, 4)) return false;
  if (a.x == b.x || a.y == d.y) return true;  // nothing to draw
  const Texture* tex = it.texture;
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
  int px0 = std::max(0, static_cast<int>(std::ceil(x0 - 0.5f)));
  int px1 = std::min(W, static_cast<int>(std::ceil(x1 - 0.5f)));
  int py0 = std::max(0, static_cast<int>(std::ceil(y0 - 0.5f)));
  int py1 = std::min(H, static_cast<int>(std::ceil(y1 - 0.5f)));
  if (px0 >= px1 || py0 >= py1) return true;
  int tw = tex->width(), th = tex->height();
  thread_local std::vector<int> cols;
  cols.resize(static_cast<size_t>(px1 - px0));
  float du = (u1 - u0) / (x1 - x0), dv = (v1 - v0) / (y1 - y0);
  for (int x = px0; x < px1; ++x) cols[static_cast<size_t>(x - px0)] = TexelIndex(u0 + (x + 0.5f - x0) * du, tw, it.wrap);
  Shade s = MakeShade(a, it);
  bool opaque = tex->opaque();
  const uint32_t* tp = tex->pixels().data();
  uint32_t* out = target.data();
  for (int y = py0; y < py1; ++y) {
    int ty = TexelIndex(v0 + (y + 0.5f - y0) * dv, th, it.wrap);
    const uint32_t* row = tp + static_cast<size_t>(ty) * tw;
    uint32_t* dst = out + static_cast<size_t>(y) * W;
    if (s.plain && opaque) {
      for (int x = px0; x < px1; ++x) dst[x] = row[cols[static_cast<size_t>(x - px0)]] | 0xFF000000u;
    } else {
      for (int x = px0; x < px1; ++x) Put(dst[x], row[cols[static_cast<size_t>(x - px0)]], s, opaque);
    }
  }
  return true;
}

void Triangle(const Vertex& v0, const Vertex& v1_, const Vertex& v2_, const DrawItem& it, Surface& target) {
  const Vertex* p0 = &v0;
  const Vertex* p1 = &v1_;
  const Vertex* p2 = &v2_;
  float area = (p1->x - p0->x) * (p2->y - p0->y) - (p1->y - p0->y) * (p2->x - p0->x);
  if (area == 0 || !std::isfinite(area)) return;
  if (area < 0) {
    std::swap(p1, p2);
    area = -area;
  }
  int W = target.width(), H = target.height();
  float minx = std::min({p0->x, p1->x, p2->x}), maxx = std::max({p0->x, p1->x, p2->x});
  float miny = std::min({p0->y, p1->y, p2->y}), maxy = std::max({p0->y, p1->y, p2->y});
  int x0 = std::max(0, static_cast<int>(std::floor(minx))), x1 = std::min(W - 1, static_cast<int>(std::ceil(maxx)));
  int y0 = std::max(0, static_cast<int>(std::floor(miny))), y1 = std::min(H - 1, static_cast<int>(std::ceil(maxy)));
  if (x0 > x1 || y0 > y1) return;
  // Edge functions: e_i >= 0 inside (with y down and positive area).
  struct Edge {
    float a, b, c;
    bool topLeft;
  };
  auto edge = [](const Vertex* s, const Vertex* e) {
    Edge ed;
    ed.a = -(e->y - s->y);
    ed.b = e->x - s->x;
    ed.c = -(ed.a * s->x + ed.b * s->y);
    // Shared edges are owned by one triangle only, so a quad's diagonal isn't blended twice.
    ed.topLeft = (ed.a > 0) || (ed.a == 0 && ed.b < 0);
    return ed;
  };
  // Weight of p0 comes from edge p1->p2, and so on.
  Edge e0 = edge(p1, p2), e1 = edge(p2, p0), e2 = edge(p0, p1);
  float inv = 1.0f / area;
  const Texture* tex = it.texture;
  int tw = tex->width(), th = tex->height();
  bool opaque = tex->opaque();
  const uint32_t* tp = tex->pixels().data();
  bool single = tw == 1 && th == 1;  // plain colour: nothing to sample
  bool sameColor = !std::memcmp(&p0->r, &p1->r, 4) && !std::memcmp(&p0->r, &p2->r, 4);
  Shade base = MakeShade(*p0, it);
  uint32_t* out = target.data();
  const Edge* edges[3] = {&e0, &e1, &e2};
  float inva[3];
  for (int i = 0; i < 3; ++i) inva[i] = edges[i]->a != 0 ? 1.0f / edges[i]->a : 0.0f;
  for (int y = y0; y <= y1; ++y) {
    float py = y + 0.5f;
    // The span of this row inside all three edges (a pixel of slack; the
    // exact test below decides), so long thin triangles cost their area only.
    int sx0 = x0, sx1 = x1;
    bool empty = false;
    for (int i = 0; i < 3; ++i) {
      const Edge& e = *edges[i];
      float k = e.b * py + e.c;
      if (e.a > 0) {
        float lim = -k * inva[i] - 0.5f;
        if (lim > static_cast<float>(sx0)) sx0 = std::max(sx0, static_cast<int>(lim) - 1);
      } else if (e.a < 0) {
        float lim = -k * inva[i] - 0.5f;
        if (lim < static_cast<float>(sx1)) sx1 = std::min(sx1, lim < -1 ? -1 : static_cast<int>(lim) + 1);
      } else if (k < 0) {
        empty = true;
      }
    }
    if (empty || sx0 > sx1) continue;
    float px = sx0 + 0.5f;
    float w0 = e0.a * px + e0.b * py + e0.c;
    float w1 = e1.a * px + e1.b * py + e1.c;
    float w2 = e2.a * px + e2.b * py + e2.c;
    uint32_t* dst = out + static_cast<size_t>(y) * W;
    for (int x = sx0; x <= sx1; ++x, w0 += e0.a, w1 += e1.a, w2 += e2.a) {
      bool in0 = w0 > 0 || (w0 == 0 && e0.topLeft);
      bool in1 = w1 > 0 || (w1 == 0 && e1.topLeft);
      bool in2 = w2 > 0 || (w2 == 0 && e2.topLeft);
      if (!(in0 && in1 && in2)) continue;
      float b0 = w0 * inv, b1 = w1 * inv, b2 = w2 * inv;
      uint32_t texel = tp[0];
      if (!single) {
        float u = b0 * p0->u + b1 * p1->u + b2 * p2->u;
        float v = b0 * p0->v + b1 * p1->v + b2 * p2->v;
        texel = tp[static_cast<size_t>(TexelIndex(v, th, it.wrap)) * tw + TexelIndex(u, tw, it.wrap)];
      }
      if (sameColor) {
        Put(dst[x], texel, base, opaque);
      } else {
        Shade s = base;
        s.r = static_cast<int>(b0 * p0->r + b1 * p1->r + b2 * p2->r + 0.5f);
        s.g = static_cast<int>(b0 * p0->g + b1 * p1->g + b2 * p2->g + 0.5f);
        s.b = static_cast<int>(b0 * p0->b + b1 * p1->b + b2 * p2->b + 0.5f);
        s.a = static_cast<int>(b0 * p0->a + b1 * p1->a + b2 * p2->a + 0.5f);
        s.plain = false;
        Put(dst[x], texel, s, opaque);
      }
    }
  }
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

void SoftwareRasterizer::Draw(const DrawList& list, Surface& target) {
  const auto& idx = list.indices;
  const auto& vs = list.vertices;
  auto drawItem = [&](const DrawItem& it) {
    if (!it.texture) return;
    uint32_t end = it.firstIndex + it.indexCount;
    for (uint32_t i = it.firstIndex; i + 2 < end + 0u && i + 2 < idx.size();) {
      bool quad = i + 5 < end && idx[i + 3] == idx[i] && idx[i + 4] == idx[i + 2] && idx[i + 1] == idx[i] + 1 &&
                  idx[i + 2] == idx[i] + 2 && idx[i + 5] == idx[i] + 3;
      if (quad) {
        const Vertex& a = vs[static_cast<size_t>(idx[i])];
        if (TryRect(a, vs[static_cast<size_t>(idx[i] + 1)], vs[static_cast<size_t>(idx[i] + 2)],
                    vs[static_cast<size_t>(idx[i] + 3)], it, target)) {
          i += 6;
          continue;
        }
      }
      Triangle(vs[static_cast<size_t>(idx[i])], vs[static_cast<size_t>(idx[i + 1])], vs[static_cast<size_t>(idx[i + 2])],
               it, target);
      i += 3;
    }
  };
  if (list.order.size() == list.items.size()) {
    for (uint32_t k : list.order) drawItem(list.items[k]);
  } else {
    for (auto& it : list.items) drawItem(it);
  }
}

}  // namespace engine
