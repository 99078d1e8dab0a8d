/*
 * Finds, creates and tracks one component per type T. Lookups go through GetSinglenton, which
 * tries the stored reference, then the scene, then creation; components report their own life
 * through _Awake and _Destroy. Both paths share the static state and end in _AwakeSinglenton,
 * which sends the start message once until the state is cleared. Each entry point that stores a
 * reference first makes sure a world reset will clear it.
 */
#pragma once
// Per-type state behind SinglentonComponent<T>: the registered instance, the
// live count, and the persistent root of auto-created objects.
#include <string>
#include <typeindex>

#include "core/util/Log.h"
#include "engine/Object.h"
#include "engine/TypeName.h"
#include "engine/World.h"

template <typename T>
class SinglentonRegistry {
 public:
  static inline engine::Ref<T> _instance;
  static inline std::type_index _myType = std::type_index(typeid(T));
  // Counts _Awake calls not yet matched by _Destroy, duplicates included.
  static inline int _GlobalInstanceCount = 0;
  // True once the start message has gone out; cleared when the count falls to zero or the world
  // resets.
  static inline bool _awakeSinglentonCalled = false;
  static inline std::string autocreateRoomName = "AutoSinglentons";
  static inline engine::Ref<engine::Transform> autoCreateRoot;

  static engine::Transform* AutocreateRoot() {
    EnsureResetHook();
    if (!autoCreateRoot) {
      // Each T has its own autoCreateRoot but the room name is the same, so a second type finds
      // the root made by the first instead of adding another.
      engine::Object* root = engine::Object::Find(autocreateRoomName);
      if (!root) {
        root = engine::Object::Create(autocreateRoomName);
        engine::Object::DontDestroyOnLoad(root);
      }
      autoCreateRoot = root ? root->transform() : nullptr;
    }
    return autoCreateRoot.get();
  }

  // With autoCreate false this never creates anything and may return null. With true it still
  // returns null when there is no world.
  static T* GetSinglenton(bool autoCreate) {
    EnsureResetHook();
    if (_instance) return _instance.get();
    for (T* candidate : engine::Object::FindObjectsOfType<T>()) {
      if (candidate->isSinglentonObject()) {
        // A candidate found before its own Awake gets the start message here; its later _Awake
        // then finds the flag set and does not send it again.
        _AwakeSinglenton(candidate);
        _instance = candidate;
        return candidate;
      }
    }
    if (!autoCreate) return nullptr;
    if (!engine::World::current()) return nullptr;
    engine::Object* go = engine::Object::Create(engine::SimpleTypeName<T>());
    go->AddComponent<T>();
    engine::Object::DontDestroyOnLoad(go);
    go->transform()->SetParent(AutocreateRoot());
    engine::LogWarning("Create singlenton : " + engine::FullTypeName<T>());
    T* comp = go->GetComponent<T>();
    if (!comp) {
      Log::Error("Auto created object does not have component " + engine::SimpleTypeName<T>());
      return nullptr;
    }
    _instance = comp;
    return comp;
  }

  // The first instance wins. When a second one wakes, the count goes from 1 to 2, an error is
  // logged and _instance keeps pointing at the first.
  static void _Awake(T* instance) {
    EnsureResetHook();
    _GlobalInstanceCount += 1;
    if (_GlobalInstanceCount > 1) {
      Log::Error("More than one instance of SinglentonComponent" + engine::SimpleTypeName<T>());
    } else {
      _instance = instance;
    }
    _AwakeSinglenton(instance);
  }

  // With two live instances the count drops from 2 to 1 and the state stays; only the last one
  // clears it, so a later instance can register afresh. The zero check keeps an unmatched call
  // from going negative.
  static void _Destroy() {
    if (_GlobalInstanceCount > 0) {
      _GlobalInstanceCount -= 1;
      if (_GlobalInstanceCount == 0) {
        _awakeSinglentonCalled = false;
        _instance.reset();
      }
    }
  }

  // The flag is set before the message is sent, so a handler that asks for the singleton again
  // cannot trigger a second send.
  static void _AwakeSinglenton(T* instance) {
    if (_awakeSinglentonCalled) return;
    _awakeSinglentonCalled = true;
    if (!instance) {
      Log::Info("IT'S A TRAP");
      return;
    }
    instance->SendMessage("AwakeSinglenton", false);
  }

 private:
  // The local static registers one hook per T, on first use, however many calls follow.
  static void EnsureResetHook() {
    static bool registered = [] {
      engine::World::OnReset([] {
        _instance.reset();
        _GlobalInstanceCount = 0;
        _awakeSinglentonCalled = false;
        autoCreateRoot.reset();
      });
      return true;
    }();
    (void)registered;
  }
};
