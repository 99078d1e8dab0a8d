#pragma once
// Content by resource path, relative to data/ and without the extension:
//   Resources::LoadTemplate("GameManager")  -> the template's master object
//   Resources::Load<SO_App>("SO_App")       -> a data asset
//   Resources::Load<Game>("GameManager")    -> the component on a template's root
// Templates are looked up as data/<path>.json, then data/templates/<path>.json.
// Everything loaded is cached for the run.
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/Asset.h"
#include "engine/Object.h"
#include "engine/Reflect.h"

namespace engine {

class Resources {
 public:
  static Object* LoadTemplate(const std::string& path);
  // type: the asset class asked for (checked against the file's "type"), or null.
  static Asset* LoadAsset(const std::string& path, const std::type_info* type = nullptr);
  // Raw JSON of data/<path>.json (cached).
  static const Json* LoadJson(const std::string& path);
  static bool Exists(const std::string& path);

  template <typename T>
  static T* Load(const std::string& path) {
    if constexpr (std::is_base_of_v<Asset, T>) {
      return dynamic_cast<T*>(LoadAsset(path, &typeid(T)));
    } else if constexpr (std::is_same_v<T, Object>) {
      return LoadTemplate(path);
    } else {
      Object* o = LoadTemplate(path);
      return o ? o->GetComponent<T>() : nullptr;
    }
  }

  // Paths are checked: no "..", no absolute paths, only [A-Za-z0-9_-./ ].
  static bool ValidPath(const std::string& path);
  static void Clear();
};

}  // namespace engine
