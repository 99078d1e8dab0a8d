#pragma once
// Named shading inputs. Our pictures are flat, so a material is a set of
// values read when a renderer draws: "_MainTex" (texture), "_Color" (tint,
// multiplied in), "_LerpColor" + "_LerpAmount" (blend of the picture toward a
// colour). Other names are stored for the game to read back. Materials are
// data/<path>.json:
//   {"colors": {"_Color": "#FFFFFF"}, "floats": {...}, "textures": {"_MainTex": "Textures/x"}}
#include <map>
#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/Reflect.h"
#include "engine/render/Texture.h"

namespace engine {

class MaterialPropertyBlock {
 public:
  void SetColor(const std::string& name, const Color& c) { colors[name] = c; }
  void SetFloat(const std::string& name, float v) { floats[name] = v; }
  void SetInt(const std::string& name, int v) { floats[name] = static_cast<float>(v); }
  void SetTexture(const std::string& name, Texture* t) { textures[name] = t; }
  Color GetColor(const std::string& name) const;
  float GetFloat(const std::string& name) const;
  Texture* GetTexture(const std::string& name) const;
  bool HasColor(const std::string& name) const { return colors.count(name) > 0; }
  bool HasFloat(const std::string& name) const { return floats.count(name) > 0; }
  bool HasTexture(const std::string& name) const { return textures.count(name) > 0; }
  bool isEmpty() const { return colors.empty() && floats.empty() && textures.empty(); }
  void Clear() {
    colors.clear();
    floats.clear();
    textures.clear();
  }

  std::map<std::string, Color> colors;
  std::map<std::string, float> floats;
  std::map<std::string, Texture*> textures;
};

class Material : public MaterialPropertyBlock {
 public:
  std::string name;
  bool HasProperty(const std::string& n) const { return HasColor(n) || HasFloat(n) || HasTexture(n); }
  Color color() const { return HasColor("_Color") ? GetColor("_Color") : Color::white(); }
  void set_color(const Color& c) { SetColor("_Color", c); }
  Texture* mainTexture() const { return GetTexture("_MainTex"); }
  void set_mainTexture(Texture* t) { SetTexture("_MainTex", t); }

  // Shared materials by resource path, cached; null (logged) when missing.
  static Material* Load(const std::string& path);
  // The plain material every renderer starts with.
  static Material* Default();
};

// Global inputs every material can read ("_SnowIntensity", "_NoiseTexture").
class Shader {
 public:
  static void SetGlobalFloat(const std::string& name, float v) { globals().SetFloat(name, v); }
  static void SetGlobalColor(const std::string& name, const Color& c) { globals().SetColor(name, c); }
  static void SetGlobalTexture(const std::string& name, Texture* t) { globals().SetTexture(name, t); }
  static float GetGlobalFloat(const std::string& name) { return globals().GetFloat(name); }
  static Color GetGlobalColor(const std::string& name) { return globals().GetColor(name); }
  static Texture* GetGlobalTexture(const std::string& name) { return globals().GetTexture(name); }
  static void ClearGlobals() { globals().Clear(); }

 private:
  static MaterialPropertyBlock& globals() {
    static MaterialPropertyBlock g;
    return g;
  }
};

template <>
struct FieldIO<Material*> {
  static void Read(Material*& m, const Json& j, LoadContext& ctx);
  static void Write(Material* const& m, Json& j, const SaveContext&) { j = m ? Json(m->name) : Json(nullptr); }
  static void Copy(Material*& d, Material* const& s, CloneContext&) { d = s; }
};

}  // namespace engine
