#pragma once
// A data asset loaded once from the resource named after its type; Init runs
// right after it is stored, so Init may already read inst.
#include <mutex>

#include "core/app/InternalAsset.h"
#include "core/util/Log.h"
#include "core/app/Singleton.h"
#include "engine/Resources.h"
#include "engine/TypeName.h"
#include "engine/World.h"

template <typename T>
class SingletonAsset : public InternalAsset {
 public:
  static inline std::recursive_mutex m_Lock;
  static inline T* m_Inst = nullptr;

  static T* inst() {
    std::lock_guard lock(m_Lock);
    InitIfNeeded(nullptr);
    return m_Inst;
  }

  static void InitIfNeeded(T* given) {
    EnsureResetHook();
    if (m_Inst) return;
    m_Inst = given ? given : engine::Resources::Load<T>(engine::SimpleTypeName<T>());
    if (!m_Inst) {
      Log::Error("Unable to load singleton of type " + engine::SimpleTypeName<T>());
      singleton_detail::PauseEditor();
      return;
    }
    m_Inst->Init();
  }

 private:
  static void EnsureResetHook() {
    static bool registered = [] {
      engine::World::OnReset([] { m_Inst = nullptr; });
      return true;
    }();
    (void)registered;
  }
};
