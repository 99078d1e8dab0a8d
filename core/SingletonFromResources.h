#pragma once
// Like Singleton, but a missing instance is a copy of the template named
// after the type; quit and destruction log nothing.
#include <mutex>

#include "core/InternalComponent.h"
#include "core/Log.h"
#include "core/Singleton.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/TypeName.h"
#include "engine/World.h"

template <typename T>
class SingletonFromResources : public InternalComponent {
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

  static void InitIfNeeded(T* given) {
    EnsureResetHook();
    if (!m_Inst) {
      m_Inst = given ? given : engine::Object::FindObjectOfType<T>();
      if (!m_Inst) {
        engine::Object* proto = engine::Resources::LoadTemplate(engine::SimpleTypeName<T>());
        engine::Object* copy = proto ? engine::Object::Instantiate(proto) : nullptr;
        m_Inst = copy ? copy->GetComponent<T>() : nullptr;
        m_InstGO = copy;
      } else {
        m_InstGO = m_Inst->gameObject();
      }
      if (!m_Inst) {
        Log::Error("Unable to load singleton of type " + engine::SimpleTypeName<T>());
        singleton_detail::PauseEditor();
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
    }
  }

  void OnDestroy() override {
    if (!m_ShuttingDown && m_Inst.unsafe_ptr() == this) {
      Shutdown();
      m_ShuttingDown = true;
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
