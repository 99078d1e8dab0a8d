#pragma once
// A rectangle of a texture with a pivot and a pixels-per-unit scale. By name:
//   "Sprites/test"               the whole of data/Sprites/test.png
//   "Sprites/Parallax#cloud_0"   the frame cloud_0 of the sheet
//                                data/Sprites/Parallax.json (+ its PNG)
// Sprites are cached for the run.
#include <string>

#include "engine/Math.h"
#include "engine/Reflect.h"
#include "engine/Bounds.h"
#include "engine/render/Texture.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

inline Bounds BoundsFromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
void Encapsulate(Bounds& b, const Vec3& p);

class Sprite {
 public:
  std::string name;
  Texture* texture = nullptr;
  Rect rect;               // texture pixels, y down from the top row
  Vec2 pivot{0.5f, 0.5f};  // 0..1 of the rect, y up
  float pixelsPerUnit = 100;
  // Slice borders in pixels: left, bottom, right, top.
  float borderL = 0, borderB = 0, borderR = 0, borderT = 0;

  // Size in world units.
  Vec2 size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
  Bounds bounds() const;

  // Cached; null (logged once) when unknown.
  static Sprite* Load(const std::string& name);
  // A sprite over a whole texture, owned by the cache under `name`.
  static Sprite* FromTexture(Texture* texture, const std::string& name, float pixelsPerUnit = 100);
  static void ClearCache();
};

template <>
struct FieldIO<Sprite*> {
  static void Read(Sprite*& s, const Json& j, LoadContext& ctx);
  static void Write(Sprite* const& s, Json& j, const SaveContext&) { j = s ? Json(s->name) : Json(nullptr); }
  static void Copy(Sprite*& d, Sprite* const& s, CloneContext&) { d = s; }
};

template <>
struct FieldIO<Texture*> {
  static void Read(Texture*& t, const Json& j, LoadContext& ctx);
  static void Write(Texture* const& t, Json& j, const SaveContext&) { j = t ? Json(t->name()) : Json(nullptr); }
  static void Copy(Texture*& d, Texture* const& s, CloneContext&) { d = s; }
};

}  // namespace engine
