/*
 * Gives each type T one shared instance, held in static state. Both inst and InitIfNeeded lead to
 * the same path: take the given or an existing component, else create one, then name its object,
 * make it persistent and call Init. Quitting or destroying the instance calls Shutdown and sets a
 * flag that blocks inst, until a world reset clears the flag and the references.
 */
#pragma once
// A component created on demand on its own persistent object named
// "[Singleton] <Type>". After the application quits or the instance is
// destroyed, inst answers null for the rest of the run.
#include <mutex>

#include "core/InternalComponent.h"
#include "core/Log.h"
#include "engine/Object.h"
#include "engine/TypeName.h"
#include "engine/World.h"

namespace singleton_detail {
// Pauses the development environment after a failed load; nothing in a release build.
void PauseEditor();
}  // namespace singleton_detail

template <typename T>
class Singleton : public InternalComponent {
 public:
  static inline bool m_ShuttingDown = false;
  // Recursive because Init runs under this lock and may call inst on the same thread; m_Inst is
  // already set by then, so the nested call returns it.
  static inline std::recursive_mutex m_Lock;
  static inline engine::Ref<T> m_Inst;
  static inline engine::Ref<engine::Object> m_InstGO;

  static T* inst() {
    EnsureResetHook();
    if (m_ShuttingDown) {
      engine::LogWarning("[Singleton] Instance '" + engine::FullTypeName<T>() + "' already destroyed. Returning null.");
      return nullptr;
    }
    std::lock_guard lock(m_Lock);
    InitIfNeeded(nullptr);
    return m_Inst.get();
  }

  // Asks without creating an instance, unlike inst.
  static bool hasInstanceSafe() { return static_cast<bool>(m_Inst); }

  static void InitIfNeeded(T* given) {
    EnsureResetHook();
    if (!m_Inst) {
      m_Inst = given ? given : engine::Object::FindObjectOfType<T>();
      if (!m_Inst) {
        // Without a world nothing can be created; m_Inst stays empty and a later call tries again.
        if (!engine::World::current()) return;
        engine::Object* go = engine::Object::Create("New Object");
        m_InstGO = go;
        m_Inst = go->AddComponent<T>();
      } else {
        m_InstGO = m_Inst->gameObject();
      }
      if (!m_Inst) {
        Log::Error("Unable to load singleton of type " + engine::SimpleTypeName<T>());
        singleton_detail::PauseEditor();
        return;
      }
      m_InstGO->name = "[Singleton] " + engine::SimpleTypeName<T>();
      engine::Object::DontDestroyOnLoad(m_InstGO.get());
      m_Inst->Init();
    } else if (given && given != m_Inst.get()) {
      Log::Info("[Singleton] Destroying 2nd object of type " + engine::SimpleTypeNameOf(*given));
      // The duplicate's whole object goes, along with its other components.
      engine::Object::Destroy(given->gameObject());
    }
  }

  virtual void Shutdown() = 0;

  void OnApplicationQuit() override {
    if (!m_ShuttingDown) {
      Shutdown();
      m_ShuttingDown = true;
      Log::Info("[Singleton] OnApplicationQuit");
    }
  }

  void OnDestroy() override {
    // The comparison lets a duplicate be destroyed without shutting down the real instance; the
    // flag keeps Shutdown from running again after a quit.
    if (!m_ShuttingDown && m_Inst.unsafe_ptr() == this) {
      Shutdown();
      m_ShuttingDown = true;
      Log::Info("[Singleton] OnDestroy Shutting down");
    }
  }

 private:
  static void EnsureResetHook() {
    // The static local registers the hook once per T, however often this is called.
    static bool registered = [] {
      engine::World::OnReset([] {
        m_ShuttingDown = false;
        m_Inst.reset();
        m_InstGO.reset();
      });
      return true;
    }();
    (void)registered;
  }
};
