#pragma once
// The two-floor level: the player starts with double health; a floor gives
// way once the player is on it with the matching joint stiffness.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/SceneOperations.h"

class Level07Helper : public engine::Component {
 public:
  engine::Ref<engine::Object> floor, floor2;
  int helperState = 0;
  bool floor1Entered = false;
  bool floor2Entered = false;

  void Start() override;
  void Update() override;
  void EnterFloor1() { floor1Entered = true; }
  void EnterFloor2() { floor2Entered = true; }

  static void Describe(engine::Fields<Level07Helper> f) {
    f("floor", &Level07Helper::floor)("floor2", &Level07Helper::floor2)("helperState", &Level07Helper::helperState);
  }
  static void Operations(engine::SceneOperations<Level07Helper> o) {
    o("EnterFloor1", &Level07Helper::EnterFloor1)("EnterFloor2", &Level07Helper::EnterFloor2);
  }

 private:
  void DoubleHealth();
  void Success();
};
