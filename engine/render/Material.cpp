/*
 * Looks up named colours, numbers and textures, and loads materials from JSON once per path. A
 * missing name gives a neutral value instead of an error: white, 0 or null. Load's cache owns its
 * materials, so the pointer it hands out is shared by the callers asking for the same path and
 * must not be deleted.
 */
#include "engine/render/Material.h"

#include <unordered_map>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {

Color MaterialPropertyBlock::GetColor(const std::string& name) const {
  auto it = colors.find(name);
  return it == colors.end() ? Color::white() : it->second;
}

float MaterialPropertyBlock::GetFloat(const std::string& name) const {
  auto it = floats.find(name);
  return it == floats.end() ? 0.0f : it->second;
}

Texture* MaterialPropertyBlock::GetTexture(const std::string& name) const {
  auto it = textures.find(name);
  return it == textures.end() ? nullptr : it->second;
}

Material* Material::Default() {
  static Material m = [] {
    Material d;
    d.name = "Default";
    return d;
  }();
  return &m;
}

Material* Material::Load(const std::string& path) {
  static std::unordered_map<std::string, std::unique_ptr<Material>> cache;
  auto it = cache.find(path);
  if (it != cache.end()) return it->second.get();
  std::unique_ptr<Material> m;
  const Json* j = Resources::LoadJson(path);
  if (j && j->is_object()) {
    m = std::make_unique<Material>();
    m->name = path;
    LoadContext ctx;
    ctx.where = path;
    try {
      // Values read before a throw stay set: a bad float leaves the colours in place and the
      // textures unread.
      if (j->contains("colors"))
        for (auto& [k, v] : (*j)["colors"].items()) {
          Color c;
          FieldIO<Color>::Read(c, v, ctx);
          m->SetColor(k, c);
        }
      if (j->contains("floats"))
        for (auto& [k, v] : (*j)["floats"].items()) m->SetFloat(k, v.get<float>());
      if (j->contains("textures"))
        for (auto& [k, v] : (*j)["textures"].items()) m->SetTexture(k, Texture::Load(v.get<std::string>()));
    } catch (const std::exception& e) {
      LogWarning("Material '" + path + "' is malformed: " + e.what());
    }
  } else {
    LogWarning("Material '" + path + "' not found");
  }
  Material* raw = m.get();
  // A failed load is cached as null as well, so a missing file is looked for and logged only once.
  cache[path] = std::move(m);
  return raw;
}

void FieldIO<Material*>::Read(Material*& m, const Json& j, LoadContext& ctx) {
  m = nullptr;
  // An empty or non-string value means no material and gives no warning.
  if (!j.is_string() || j.get<std::string>().empty()) return;
  m = Material::Load(j.get<std::string>());
  if (!m) ctx.Warn("missing material '" + j.get<std::string>() + "'");
}

}  // namespace engine
