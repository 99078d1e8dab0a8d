/*
 * Shows, places and turns the arrow through arrowObject; the calls need no set order and do
 * nothing without one.
 */
#include "levels/props/RunJumpDirectionArrow.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"

TUMBLER_COMPONENT(RunJumpDirectionArrow);
TUMBLER_OPERATIONS(RunJumpDirectionArrow);

void RunJumpDirectionArrow::ActivateArrow(bool activate) {
  if (arrowObject) arrowObject->gameObject()->SetActive(activate);
}

void RunJumpDirectionArrow::SetArrowPosition(const engine::Vec3& position) {
  if (arrowObject) arrowObject->set_position(position);
}

// A vector of almost no length cannot define an axis, so anything up to 1e-6 is dropped.
void RunJumpDirectionArrow::SetArrowDirection(const engine::Vec3& direction) {
  // No direction: keep the way it points.
  if (arrowObject && direction.magnitude() > 1e-6f) arrowObject->set_right(direction);
}
