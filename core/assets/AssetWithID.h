#pragma once
// A data asset carrying a persistent id. Ids are authored with the asset; at
// run time registration only guards against two assets sharing one id.
#include <cstdint>
#include <map>
#include <string>

#include "engine/Asset.h"
#include "engine/Reflect.h"

class AssetWithID : public engine::Asset {
 public:
  std::string internalId;
  std::int64_t createdAtTicks = 0;
  bool _internalIdWasUpdated = false;

  static std::map<const AssetWithID*, std::string> ObjectToString;
  static std::map<std::string, const AssetWithID*> StringToObject;

  ~AssetWithID() override;

  const std::string& InternalID() const { return internalId; }

  virtual void OnBeforeSerialize() { RegisterId(); }
  virtual void OnAfterDeserialize() { RegisterId(); }
  void OnLoaded() override;

  // Registers this asset under its id, making a new id when it has none or
  // when another asset already carries it.
  void RegisterId();

  // A random id in the 36-character lowercase form, and now in 100 ns ticks
  // since 1 January of year 1 (local time).
  static std::string NewGuid();
  static std::int64_t NowTicks();

  static void Describe(engine::Fields<AssetWithID> f) {
    f("internalId", &AssetWithID::internalId)("createdAtTicks", &AssetWithID::createdAtTicks);
  }

 private:
  void MakeNewId();
};
