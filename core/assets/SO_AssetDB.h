#pragma once
// Every asset of one resource folder, also by key. A later asset with the
// same key replaces the earlier one.
#include <map>
#include <string>
#include <vector>

#include "core/assets/ResourceFolder.h"
#include "engine/Resources.h"

template <typename TObject, typename TKey>
class SO_AssetDB {
 public:
  std::map<TKey, TObject*> assetDict;
  std::vector<TObject*> assetList;

  SO_AssetDB() = default;
  explicit SO_AssetDB(const std::string& resourcesLoadPath) {
    for (const auto& path : ResourceFolder::List(resourcesLoadPath))
      if (TObject* asset = engine::Resources::Load<TObject>(path)) Add(asset);
  }

  void Add(TObject* asset) {
    assetList.push_back(asset);
    assetDict[asset->GetKey()] = asset;
  }

  // The stored asset, or null when the key has none.
  TObject* GetAsset(const TKey& key) const {
    auto it = assetDict.find(key);
    return it == assetDict.end() ? nullptr : it->second;
  }
};
