#pragma once
// Components created on demand on their own persistent object named
// "[Singleton] <Type>". After the application quits or the instance is
// destroyed, inst answers null for the rest of the run.
//   Singleton<T>: a missing instance is a new object with a T added.
//   SingletonFromResources<T>: a missing instance is a copy of the template
//   named after the type; quit and destruction log nothing.
#include <mutex>

#include "core/app/InternalComponent.h"
#include "core/util/Log.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/TypeName.h"
#include "engine/World.h"

namespace singleton_detail {
// Pauses the development environment after a failed load; nothing in a release build.
void PauseEditor();

template <typename T, bool FromResources>
class SingletonCore : public InternalComponent {
 public:
  static inline bool m_ShuttingDown = false;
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

  static bool hasInstanceSafe() { return static_cast<bool>(m_Inst); }

  static void InitIfNeeded(T* given) {
    EnsureResetHook();
    if (!m_Inst) {
      m_Inst = given ? given : engine::Object::FindObjectOfType<T>();
      if (!m_Inst) {
        if (!engine::World::current()) return;
        if constexpr (FromResources) {
          engine::Object* proto = engine::Resources::LoadTemplate(engine::SimpleTypeName<T>());
          engine::Object* copy = proto ? engine::Object::Instantiate(proto) : nullptr;
          m_Inst = copy ? copy->GetComponent<T>() : nullptr;
        } else {
          engine::Object* go = engine::Object::Create("New Object");
          m_Inst = go->AddComponent<T>();
        }
      }
      if (!m_Inst) {
        Log::Error("Unable to load singleton of type " + engine::SimpleTypeName<T>());
        PauseEditor();
        return;
      }
      m_InstGO = m_Inst->gameObject();
      m_InstGO->name = "[Singleton] " + engine::SimpleTypeName<T>();
      engine::Object::DontDestroyOnLoad(m_InstGO.get());
      m_Inst->Init();
    } else if (given && given != m_Inst.get()) {
      Log::Info("[Singleton] Destroying 2nd object of type " + engine::SimpleTypeNameOf(*given));
      engine::Object::Destroy(given->gameObject());
    }
  }

  virtual void Shutdown() = 0;

  void OnApplicationQuit() override {
    if (!m_ShuttingDown) {
      Shutdown();
      m_ShuttingDown = true;
      if constexpr (!FromResources) Log::Info("[Singleton] OnApplicationQuit");
    }
  }

  void OnDestroy() override {
    if (!m_ShuttingDown && m_Inst.unsafe_ptr() == this) {
      Shutdown();
      m_ShuttingDown = true;
      if constexpr (!FromResources) Log::Info("[Singleton] OnDestroy Shutting down");
    }
  }

 private:
  static void EnsureResetHook() {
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
}  // namespace singleton_detail

template <typename T>
class Singleton : public singleton_detail::SingletonCore<T, false> {};
