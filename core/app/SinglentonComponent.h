#pragma once
// One component per type, found in the scene or created on demand under the
// persistent root "AutoSinglentons". Subclasses with their own Awake or
// OnDestroy call OnCreated / OnDestroyed first.
#include "core/app/ISinglentonComponent.h"
#include "core/app/SinglentonRegistry.h"
#include "engine/Component.h"

template <typename T>
class SinglentonComponent : public engine::Component, public ISinglentonComponent {
 public:
  bool isSinglentonObject() override { return true; }

  static T* instance() { return SinglentonRegistry<T>::GetSinglenton(true); }
  static T* InstanceIfExist() { return SinglentonRegistry<T>::GetSinglenton(false); }
  static void ActivateSinglentonInstance() { SinglentonRegistry<T>::GetSinglenton(true); }

  virtual void OnCreated() {
    if (isSinglentonObject()) SinglentonRegistry<T>::_Awake(static_cast<T*>(this));
  }
  virtual void OnDestroyed() {
    if (isSinglentonObject()) SinglentonRegistry<T>::_Destroy();
  }

  void Awake() override { OnCreated(); }
  void OnDestroy() override { OnDestroyed(); }
};
