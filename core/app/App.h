#pragma once
// The persistent application object: drives Game every frame and physics
// step, saves on focus loss and shut-down.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

class Game;

class App : public engine::Component {
 public:
  static inline App* inst = nullptr;
  engine::Ref<Game> game;

  // Whether the game runs inside the development environment (--dev).
  static inline bool isEditor = false;

  void Awake() override { Init(); }
  void Init();
  void InitSettings();
  void Stop();

  void Update() override;
  void FixedUpdate() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnDestroy() override;
};
