#pragma once
// Keeps short-lived scene objects for reuse. Objects are found by their exact
// component type and a subtype, and copied from the asset's templates.
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "core/pools/PoolObject.h"
#include "engine/Asset.h"
#include "engine/Ref.h"

namespace engine {
class Transform;
}

class Pool : public engine::Asset {
 public:
  static inline Pool* inst = nullptr;
  ~Pool() override;

  std::vector<engine::Ref<PoolObject>> templates;
  std::unordered_map<std::type_index, std::unordered_map<std::string, std::vector<engine::Ref<PoolObject>>>>
      free_objects;
  std::vector<engine::Ref<PoolObject>> taken_objects;

  void Init();
  static PoolObject* Get(const std::type_info& type, const std::string& subtype = "",
                         engine::Transform* parent = nullptr);
  template <typename T>
  static T* Get(const std::string& subtype = "", engine::Transform* parent = nullptr) {
    return static_cast<T*>(Get(typeid(T), subtype, parent));
  }
  void Push(PoolObject* obj);
  // Before a scene load: flagged objects still handed out come back.
  void OnBeforeSceneLoading();
  // Forgets every free and taken object.
  void ResetState();

  static void Describe(engine::Fields<Pool> f);

 private:
  PoolObject* GetImpl(const std::type_info& type, const std::string& subtype, engine::Transform* parent);
  using FreeList = std::vector<engine::Ref<PoolObject>>;
  // The free list for (type, subtype); made when `create`, else null when missing.
  FreeList* FindFreeList(const std::type_info& type, const std::string& subtype, bool create);
  // Last list found: map nodes never move, so the pointer stays valid until
  // free_objects is cleared (which resets it).
  const std::type_info* lastType_ = nullptr;
  std::string lastSubtype_;
  FreeList* lastList_ = nullptr;
  int sceneLoadingId_ = 0;
};
