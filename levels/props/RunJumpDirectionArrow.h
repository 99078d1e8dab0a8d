#pragma once
// An arrow in the world showing a run-jump's way: shown or hidden, placed,
// and turned so its x axis points along the jump.
#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/SceneOperations.h"


class RunJumpDirectionArrow : public engine::Component {
 public:
  engine::Ref<engine::Transform> arrowObject;

  void ActivateArrow(bool activate);
  void SetArrowPosition(const engine::Vec3& position);
  void SetArrowDirection(const engine::Vec3& direction);

  static void Describe(engine::Fields<RunJumpDirectionArrow> f) {
    f("arrowObject", &RunJumpDirectionArrow::arrowObject);
  }
  static void Operations(engine::SceneOperations<RunJumpDirectionArrow> o) {
    o("ActivateArrow", &RunJumpDirectionArrow::ActivateArrow);
  }
};
