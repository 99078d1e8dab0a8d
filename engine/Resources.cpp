/*
 * Loads content by path and caches it as parsed JSON, template objects and data assets. LoadJson
 * lies beneath the other two: LoadTemplate passes its result to SceneLoader, while LoadAsset
 * creates an instance through a registered AssetType and fills its fields. Both enter the path in
 * the cache before building the contents, which ends recursion when content refers back to itself.
 * An asset type must be registered before a file that needs it is loaded.
 */
#include "engine/Resources.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/TypeName.h"
#include "engine/World.h"

namespace engine {
namespace {

// Assets and JSON are owned here, whereas templates are plain pointers to objects that this cache
// does not delete.
struct Cache {
  std::unordered_map<std::string, Object*> templates;
  std::unordered_map<std::string, std::unique_ptr<Asset>> assets;
  std::unordered_map<std::string, std::unique_ptr<Json>> json;
};
Cache& C() {
  static Cache* c = new Cache();
  return *c;
}

struct AssetRegistry {
  std::vector<std::unique_ptr<AssetType>> types;
  std::unordered_map<std::string, AssetType*> byName;
  std::unordered_map<std::type_index, AssetType*> byType;
};
AssetRegistry& AR() {
  // Created on first use, so types can be registered during static initialisation whatever the
  // order of the files. It is never deleted, so it also stays usable during shutdown.
  static AssetRegistry* r = new AssetRegistry();
  return *r;
}

// "GameManager" is tried as GameManager.json and then, if templates is set, as
// templates/GameManager.json. The error_code overloads make a file system error count as not found
// instead of throwing.
std::optional<std::filesystem::path> FindFile(const std::string& path, bool templates) {
  std::error_code ec;
  auto a = Files::Content(path + ".json");
  if (std::filesystem::is_regular_file(a, ec)) return a;
  if (templates) {
    auto b = Files::Content("templates/" + path + ".json");
    if (std::filesystem::is_regular_file(b, ec)) return b;
  }
  return std::nullopt;
}

}  // namespace

const AssetType* FindAssetType(const std::string& name) {
  auto it = AR().byName.find(name);
  return it == AR().byName.end() ? nullptr : it->second;
}

const AssetType* FindAssetType(const std::type_info& type) {
  auto it = AR().byType.find(std::type_index(type));
  return it == AR().byType.end() ? nullptr : it->second;
}

const AssetType& RegisterAssetType(const std::string& name, const std::type_info& type, Asset* (*create)(),
                                   const TypeFields* fields) {
  auto& r = AR();
  // Registering the same C++ type again returns the first entry and ignores the new name, creator
  // and fields.
  if (auto it = r.byType.find(std::type_index(type)); it != r.byType.end()) return *it->second;
  auto at = std::make_unique<AssetType>();
  at->name = name;
  at->type = &type;
  at->create = create;
  at->fields = fields;
  // The maps keep raw pointers. They stay valid as types grows because the vector moves the
  // unique_ptrs, not the AssetTypes.
  AssetType* raw = at.get();
  r.types.push_back(std::move(at));
  r.byName[name] = raw;
  r.byType[std::type_index(type)] = raw;
  return *raw;
}

bool Resources::ValidPath(const std::string& path) {
  if (path.empty() || path.size() > 200 || path[0] == '/') return false;
  for (char c : path) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-' || c == '.' || c == '/' || c == ' ';
    if (!ok) return false;
  }
  // Single dots are allowed, so "ui/a.b" passes, but two in a row are refused anywhere, even in
  // "a..b".
  return path.find("..") == std::string::npos;
}

bool Resources::Exists(const std::string& path) {
  return ValidPath(path) && FindFile(path, true).has_value();
}

// Failures are not cached, so a file that appears later is found by the next call. The returned
// pointer stays valid until Clear, since map growth does not move the Json itself.
const Json* Resources::LoadJson(const std::string& path) {
  auto& c = C();
  if (auto it = c.json.find(path); it != c.json.end()) return it->second.get();
  if (!ValidPath(path)) {
    LogError("Bad resource path '" + path + "'");
    return nullptr;
  }
  auto file = FindFile(path, true);
  if (!file) return nullptr;
  auto text = Files::ReadText(*file);
  if (!text) return nullptr;
  try {
    auto j = std::make_unique<Json>(Json::parse(*text));
    auto* raw = j.get();
    c.json[path] = std::move(j);
    return raw;
  } catch (const std::exception& e) {
    LogError("Resource '" + path + "' is not valid JSON: " + e.what());
    return nullptr;
  }
}

Object* Resources::LoadTemplate(const std::string& path) {
  auto& c = C();
  if (auto it = c.templates.find(path); it != c.templates.end()) return it->second;
  // Returns before anything is cached, so the same path can still load once a world exists.
  if (!World::current()) return nullptr;
  const Json* j = LoadJson(path);
  if (!j) return nullptr;
  // Guard against a template that includes itself.
  c.templates[path] = nullptr;
  Object* root = SceneLoader::BuildTemplate(*j, path);
  // A null result is stored too, and the build is then not tried again until Clear.
  c.templates[path] = root;
  return root;
}

Asset* Resources::LoadAsset(const std::string& path, const std::type_info* type) {
  auto& c = C();
  if (auto it = c.assets.find(path); it != c.assets.end()) {
    Asset* a = it->second.get();
    if (type && a && FindAssetType(*type) && typeid(*a) != *type) {
      // A base type asked for a derived asset is fine; the caller casts.
    }
    return a;
  }
  const Json* j = LoadJson(path);
  if (!j) return nullptr;
  const AssetType* at = nullptr;
  // The file's own "type" wins over the class asked for, so a request for a base class can yield a
  // derived asset. The requested class is used when the file names no registered type.
  if (auto t = j->find("type"); t != j->end() && t->is_string()) at = FindAssetType(t->get<std::string>());
  if (!at && type) at = FindAssetType(*type);
  if (!at || !at->create) {
    LogError("Resource '" + path + "' has no known asset type");
    return nullptr;
  }
  std::unique_ptr<Asset> a(at->create());
  a->resourcePath = path;
  auto slash = path.find_last_of('/');
  a->name = slash == std::string::npos ? path : path.substr(slash + 1);
  Asset* raw = a.get();
  // Cached before its fields are read, so two assets that refer to each other do not load forever.
  // The inner one then receives a pointer to an asset that is still only partly filled.
  c.assets[path] = std::move(a);
  if (at->fields) {
    LoadContext ctx;
    ctx.where = "asset " + path;
    at->fields->Read(raw, *j, ctx);
    // Runs before OnLoaded so that it sees the final references. This context has no roots, so a
    // plain scene path ends as null with a warning, while "@" paths were already resolved during
    // the read.
    for (auto& fix : ctx.fixups) fix();
  }
  raw->OnLoaded();
  return raw;
}

// Ends the life of the cached assets and JSON, so pointers handed out earlier must no longer be
// used.
void Resources::Clear() {
  auto& c = C();
  c.templates.clear();
  c.assets.clear();
  c.json.clear();
}

}  // namespace engine
