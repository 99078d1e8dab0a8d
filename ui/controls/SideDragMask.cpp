/*
 * Runs the base class's exit handling first, then may end the press through PointerUp without
 * event data.
 */
#include "ui/controls/SideDragMask.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(SideDragMask);

void SideDragMask::PointerExit(engine::PointerEventData* data) {
  CustomButton::PointerExit(data);
  if (data && data->pointerCurrentRaycast.gameObject.get() == gameObject()) PointerUp(nullptr);
}
