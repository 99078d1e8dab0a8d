/*
 * Builds object trees from JSON by recursion: BuildObject creates or clones an object, lays
 * fields, components and overrides over it, then builds its children the same way. One LoadContext
 * travels through the whole build and collects fixups, the bindings that depend on other objects.
 * BuildScene and BuildTemplate run them only after the tree stands and its roots are listed in the
 * context, so a reference may name an object that comes later in the file.
 */
#include "engine/SceneLoader.h"

#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/TypeName.h"
#include "engine/World.h"

namespace engine {
namespace {

// A missing field leaves the object's value as it is, which lets this fill a new object as well as
// lay an override over a cloned one.
void ApplyObjectFields(Object* o, const Json& j, LoadContext& ctx) {
  if (auto it = j.find("name"); it != j.end() && it->is_string()) o->name = it->get<std::string>();
  if (auto it = j.find("active"); it != j.end() && it->is_boolean()) o->SetActiveFlagOnly(it->get<bool>());
  if (auto it = j.find("tag"); it != j.end() && it->is_string()) o->tag = it->get<std::string>();
  if (auto it = j.find("layer"); it != j.end()) {
    if (it->is_number_integer()) {
      o->layer = it->get<int>();
    } else if (it->is_string()) {
      int l = Layers::NameToLayer(it->get<std::string>());
      if (l < 0) ctx.Warn("unknown layer '" + it->get<std::string>() + "' on '" + o->name + "'");
      else o->layer = l;
    }
  }
  Transform* t = o->transform();
  // One bad value ends the transform part but keeps what was already set: if reading rotation
  // throws, position stays applied and scale is not read.
  try {
    if (auto it = j.find("position"); it != j.end()) {
      Vec3 p;
      FieldIO<Vec3>::Read(p, *it, ctx);
      t->set_localPosition(p);
    }
    if (auto it = j.find("rotation"); it != j.end()) {
      Quat q;
      FieldIO<Quat>::Read(q, *it, ctx);
      t->set_localRotation(q);
    }
    if (auto it = j.find("scale"); it != j.end()) {
      Vec3 s;
      FieldIO<Vec3>::Read(s, *it, ctx);
      t->set_localScale(s);
    }
  } catch (const std::exception& e) {
    ctx.Warn("transform of '" + o->name + "': " + e.what());
  }
}

void ApplyComponents(Object* o, const Json& list, LoadContext& ctx, bool fromTemplate) {
  if (!list.is_array()) return;
  for (auto& cj : list) {
    auto tit = cj.find("type");
    if (tit == cj.end() || !tit->is_string()) {
      ctx.Warn("component without a type on '" + o->name + "'");
      continue;
    }
    std::string type = tit->get<std::string>();
    const ComponentType* ct = FindComponentType(type);
    if (!ct || !ct->create) {
      ctx.Warn("unknown component type '" + type + "' on '" + o->name + "'");
      continue;
    }
    Component* target = nullptr;
    // Only templated objects search for an existing component, and the type must match exactly, so
    // a derived component is not updated under its base's name. On other objects, two entries of
    // one type give two components.
    if (fromTemplate) {
      for (auto& c : o->components())
        if (typeid(*c) == *ct->type) {
          target = c.get();
          break;
        }
    }
    // An object has its transform from the start, so a Transform entry updates that one even
    // without a template.
    if (type == "Transform") target = o->transform();
    if (!target) {
      Component* c = ct->create();
      if (!c) {
        ctx.Warn("can't create '" + type + "'");
        continue;
      }
      // The object takes ownership here; target stays a plain pointer for setting the fields
      // below.
      o->AttachComponentNoCreation(std::unique_ptr<Component>(c), ct->handlers);
      target = c;
    }
    if (auto e = cj.find("enabled"); e != cj.end() && e->is_boolean()) target->set_enabled_flag_only(e->get<bool>());
    if (ct->fields) ct->fields->Read(target, cj, ctx);
  }
}

}  // namespace

Object* SceneLoader::BuildObject(const Json& j, Transform* parent, LoadContext& ctx, bool prototype) {
  if (!j.is_object()) {
    ctx.Warn("object entry is not an object");
    return nullptr;
  }
  Object* o = nullptr;
  bool fromTemplate = false;
  if (auto it = j.find("template"); it != j.end() && it->is_string()) {
    Object* proto = Resources::LoadTemplate(it->get<std::string>());
    if (!proto) {
      ctx.Warn("missing template '" + it->get<std::string>() + "'");
    } else {
      CloneContext cc;
      o = detail::CloneHierarchy(proto, parent, prototype, cc);
      fromTemplate = true;
    }
  }
  // Also reached when the template is missing: the entry then starts from a blank object, so its
  // own fields, components and children still load. A null result therefore means only that the
  // entry was not a JSON object.
  if (!o) {
    World* w = World::current();
    o = w->NewObject("New Object", parent, prototype);
  }
  ApplyObjectFields(o, j, ctx);
  if (auto it = j.find("components"); it != j.end()) ApplyComponents(o, *it, ctx, fromTemplate);
  // Overrides of a templated object's descendants: { "Child/Path": { components: [...] , ... } }.
  if (auto it = j.find("overrides"); it != j.end() && it->is_object()) {
    // Runs before the entry's own children are built, so the paths are matched against what the
    // template brought along.
    for (auto& [path, ov] : it->items()) {
      Transform* t = o->transform()->Find(path);
      if (!t) {
        ctx.Warn("override for missing child '" + path + "' of '" + o->name + "'");
        continue;
      }
      ApplyObjectFields(t->gameObject(), ov, ctx);
      if (auto c = ov.find("components"); c != ov.end()) ApplyComponents(t->gameObject(), *c, ctx, true);
    }
  }
  if (auto it = j.find("children"); it != j.end() && it->is_array())
    for (auto& cj : *it) BuildObject(cj, o->transform(), ctx, prototype);
  return o;
}

std::vector<Object*> SceneLoader::BuildScene(const Json& doc, const std::string& where) {
  LoadContext ctx;
  ctx.where = "scene " + where;
  std::vector<Object*> roots;
  auto it = doc.find("objects");
  if (it == doc.end() || !it->is_array()) {
    ctx.Warn("no \"objects\" list");
    return roots;
  }
  for (auto& oj : *it) {
    if (Object* o = BuildObject(oj, nullptr, ctx, false)) {
      roots.push_back(o);
      ctx.roots.push_back(o);
    }
  }
  // Must wait for the loop above: the first object may refer to the last one. The fixups may point
  // at ctx, so they cannot outlive this function.
  for (auto& fix : ctx.fixups) fix();
  return roots;
}

Object* SceneLoader::BuildTemplate(const Json& doc, const std::string& where) {
  LoadContext ctx;
  ctx.where = "template " + where;
  Object* root = BuildObject(doc, nullptr, ctx, true);
  if (!root) return nullptr;
  // The root has to be listed before the fixups run, since they resolve paths through the context.
  ctx.roots.push_back(root);
  for (auto& fix : ctx.fixups) fix();
  return root;
}

}  // namespace engine
