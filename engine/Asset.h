#pragma once
// A read-only data asset (configuration, catalogue records) loaded from a JSON
// file under data/ by resource path. Assets live for the whole run.
#include <string>
#include <typeinfo>

#include "engine/Reflect.h"

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;
  // File stem of the resource it came from.
  std::string name;
  // Resource path it was loaded from ("SO_App", "Levels/level_0").
  std::string resourcePath;
  // Runs once after the fields are read.
  virtual void OnLoaded() {}
};

struct AssetType {
  std::string name;
  const std::type_info* type = nullptr;
  Asset* (*create)() = nullptr;
  const TypeFields* fields = nullptr;
};
const AssetType* FindAssetType(const std::string& name);
const AssetType* FindAssetType(const std::type_info& type);
const AssetType& RegisterAssetType(const std::string& name, const std::type_info& type, Asset* (*create)(),
                                   const TypeFields* fields);

namespace detail {
template <typename T>
const AssetType& RegisterAsset(const char* name) {
  return RegisterAssetType(name, typeid(T), [] () -> Asset* { return new T(); }, DescribedFields<T>());
}
}  // namespace detail

}  // namespace engine

// Registers an asset type under its class name, in its .cpp file.
#define TUMBLER_ASSET(T) \
  static const ::engine::AssetType& tumbler_asset_reg_##T = ::engine::detail::RegisterAsset<T>(#T)
