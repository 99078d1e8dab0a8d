/*
 * Moves field values between JSON and objects by running the closures in a TypeFields list, and
 * translates between objects and the path text that stands for them. PathOf builds a path by
 * climbing from the target to the root; ResolveObject goes back down from the roots, so roots must
 * be filled before it is called.
 */
#include "engine/Reflect.h"

#include "engine/Asset.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Transform.h"

namespace engine {

void LoadContext::Warn(const std::string& what) const {
  LogWarning((where.empty() ? std::string() : where + ": ") + what);
}

// For "Canvas/Panel", the root named "Canvas" is searched for "Panel". If that fails, the loop
// goes on, so a second root of the same name still gets its turn.
Object* LoadContext::ResolveObject(const std::string& path) const {
  if (roots.empty()) return nullptr;
  if (path == ".") return roots.front();
  auto slash = path.find('/');
  std::string first = path.substr(0, slash);
  for (auto* r : roots) {
    if (!r || r->name != first) continue;
    if (slash == std::string::npos) return r;
    if (Transform* t = r->transform()->Find(path.substr(slash + 1))) return t->gameObject();
  }
  // Templates: paths are relative to their root.
  if (Transform* t = roots.front()->transform()->Find(path)) return t->gameObject();
  return nullptr;
}

void TypeFields::Read(void* obj, const Json& j, LoadContext& ctx) const {
  if (!j.is_object()) return;
  // A field missing from the JSON keeps its present value. The try block sits inside the loop so
  // that one badly typed value costs only its own field.
  for (auto& f : fields) {
    auto it = j.find(f.name);
    if (it == j.end()) continue;
    try {
      f.read(obj, *it, ctx);
    } catch (const std::exception& e) {
      ctx.Warn("field '" + f.name + "': " + e.what());
    }
  }
}

void TypeFields::Write(const void* obj, Json& j, const SaveContext& ctx) const {
  for (auto& f : fields) {
    Json v;
    f.write(obj, v, ctx);
    j[f.name] = std::move(v);
  }
}

void TypeFields::Copy(void* dst, const void* src, CloneContext& ctx) const {
  for (auto& f : fields) f.copy(dst, src, ctx);
}

void FieldIO<Color>::Read(Color& c, const Json& j, LoadContext& ctx) {
  if (j.is_string()) {
    if (!Color::FromHex(j.get<std::string>().c_str(), c)) ctx.Warn("bad colour '" + j.get<std::string>() + "'");
    return;
  }
  c = {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>(), j.size() > 3 ? j.at(3).get<float>() : 1.0f};
}

namespace detail {

Object* ResolveResourceObject(const std::string& path) { return Resources::LoadTemplate(path); }

std::string PathOf(const Object* target, const Object* root) {
  if (!target) return {};
  if (target == root) return ".";
  std::string p = target->name;
  // For Text under Panel under Canvas, root Canvas gives "Panel/Text", while a null root gives
  // "Canvas/Panel/Text". ResolveObject accepts both forms.
  for (Transform* t = target->transform()->parent(); t; t = t->parent()) {
    if (root && t->gameObject() == root) return p;
    p = t->gameObject()->name + "/" + p;
  }
  return p;
}

Asset* LoadAssetUntyped(const std::string& path, const std::type_info& type) {
  return Resources::LoadAsset(path, &type);
}

std::string AssetPath(const Asset* a) { return a ? a->resourcePath : std::string(); }

}  // namespace detail
}  // namespace engine
