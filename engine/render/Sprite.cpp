/*
 * Turns sprite names into shared Sprite objects and reads sprite and texture references from JSON.
 * A name is looked up in one cache first, then built from a sheet frame or a whole texture. The
 * cache owns the sprites and callers hold plain pointers, which last until that entry is replaced
 * or the cache is cleared.
 */
#include "engine/render/Sprite.h"

#include <memory>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {
namespace {
std::unordered_map<std::string, std::unique_ptr<Sprite>>& cache() {
  static std::unordered_map<std::string, std::unique_ptr<Sprite>> c;
  return c;
}

std::unique_ptr<Sprite> FromSheet(const std::string& sheet, const std::string& frame, const std::string& full) {
  const Json* j = Resources::LoadJson(sheet);
  if (!j || !j->is_object()) {
    LogWarning("Sprite sheet '" + sheet + "' not found");
    return nullptr;
  }
  // Json's at() and get() throw on a missing key or wrong type, so one handler turns a malformed
  // sheet into a null result.
  try {
    // A sheet without a "texture" entry uses the texture that shares its own name.
    Texture* tex = Texture::Load(j->value("texture", sheet));
    if (!tex) return nullptr;
    const Json& frames = j->at("sprites");
    if (!frames.contains(frame)) {
      LogWarning("Sprite '" + frame + "' not in sheet '" + sheet + "'");
      return nullptr;
    }
    const Json& f = frames.at(frame);
    auto s = std::make_unique<Sprite>();
    s->name = full;
    s->texture = tex;
    const Json& r = f.at("rect");
    s->rect = {r.at(0).get<float>(), r.at(1).get<float>(), r.at(2).get<float>(), r.at(3).get<float>()};
    // The frame's value wins over the sheet's, and 100 applies when neither gives one.
    s->pixelsPerUnit = f.value("pixelsPerUnit", j->value("pixelsPerUnit", 100.0f));
    if (f.contains("pivot")) s->pivot = {f["pivot"].at(0).get<float>(), f["pivot"].at(1).get<float>()};
    if (f.contains("border")) {
      const Json& b = f["border"];
      s->borderL = b.at(0).get<float>();
      s->borderB = b.at(1).get<float>();
      s->borderR = b.at(2).get<float>();
      s->borderT = b.at(3).get<float>();
    }
    if (s->pixelsPerUnit <= 0) s->pixelsPerUnit = 100;
    return s;
  } catch (const std::exception& e) {
    LogWarning("Sprite sheet '" + sheet + "' is malformed: " + e.what());
    return nullptr;
  }
}
}  // namespace

void Encapsulate(Bounds& b, const Vec3& p) {
  Vec3 lo = b.min(), hi = b.max();
  lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
  hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  b = BoundsFromMinMax(lo, hi);
}

// Places the pivot at the origin: a 200x100 pixel rect at 100 pixels per unit with a centred pivot
// spans (-1, -0.5) to (1, 0.5).
Bounds Sprite::bounds() const {
  Vec2 s = size();
  Vec3 lo{-pivot.x * s.x, -pivot.y * s.y, 0};
  return BoundsFromMinMax(lo, lo + Vec3{s.x, s.y, 0});
}

Sprite* Sprite::Load(const std::string& name) {
  auto& c = cache();
  auto it = c.find(name);
  if (it != c.end()) return it->second.get();
  std::unique_ptr<Sprite> s;
  auto hash = name.find('#');
  if (hash != std::string::npos) {
    s = FromSheet(name.substr(0, hash), name.substr(hash + 1), name);
  } else if (Texture* tex = Texture::Load(name)) {
    s = std::make_unique<Sprite>();
    s->name = name;
    s->texture = tex;
    s->rect = {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
  }
  Sprite* raw = s.get();
  // A failed load is stored as null too, so later calls return at the lookup without trying or
  // logging again until the cache is cleared.
  c[name] = std::move(s);
  return raw;
}

// Reusing a name destroys the sprite cached under it, so pointers to the earlier one must be
// dropped first.
Sprite* Sprite::FromTexture(Texture* texture, const std::string& name, float pixelsPerUnit) {
  auto s = std::make_unique<Sprite>();
  s->name = name;
  s->texture = texture;
  s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  if (texture) s->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  Sprite* raw = s.get();
  cache()[name] = std::move(s);
  return raw;
}

void Sprite::ClearCache() { cache().clear(); }

// Null, non-string and empty values give a null sprite without a warning, which lets the null that
// Write emits load back quietly.
void FieldIO<Sprite*>::Read(Sprite*& s, const Json& j, LoadContext& ctx) {
  s = nullptr;
  if (!j.is_string() || j.get<std::string>().empty()) return;
  s = Sprite::Load(j.get<std::string>());
  if (!s) ctx.Warn("missing sprite '" + j.get<std::string>() + "'");
}

void FieldIO<Texture*>::Read(Texture*& t, const Json& j, LoadContext& ctx) {
  t = nullptr;
  if (!j.is_string() || j.get<std::string>().empty()) return;
  t = Texture::Load(j.get<std::string>());
  if (!t) ctx.Warn("missing texture '" + j.get<std::string>() + "'");
}

}  // namespace engine
