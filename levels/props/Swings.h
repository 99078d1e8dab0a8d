/*
 * Keeps the pieces, their saved poses and the activation event together; Start must save the poses
 * before LevelReset can restore them.
 */
#pragma once
// A swing of bodies switched between hanging still and free; each piece
// switched runs the activation event once.
#include <vector>

#include "engine/Component.h"
#include "engine/physics/Rigidbody.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/SceneEvent.h"
#include "engine/SceneOperations.h"
#include "levels/props/TransformInfo.h"


class Swings : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Rigidbody>> swingsPieces;
  // Runs for switching off as well as on, but not for a level reset.
  engine::SceneEvent onActivateEvent;
  // Entry i belongs to swingsPieces[i], so reordering the pieces after Start would mix up their
  // poses.
  std::vector<TransformInfo> swingsPiecesInfo;

  void Start() override;
  void ActivateSwings(bool activate);
  void LevelReset();
  void ActivateCameraViewOnParkourLevel9();

  static void Describe(engine::Fields<Swings> f) {
    f("swingsPieces", &Swings::swingsPieces)("onActivateEvent", &Swings::onActivateEvent);
  }
  static void Operations(engine::SceneOperations<Swings> o) {
    o("ActivateSwings", &Swings::ActivateSwings)("LevelReset", &Swings::LevelReset)(
        "ActivateCameraViewOnParkourLevel9", &Swings::ActivateCameraViewOnParkourLevel9);
  }
};
