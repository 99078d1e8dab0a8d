/*
 * Finds the object's MeshRenderer on waking and sets its sorting order once.
 */
#include "levels/objects/Liquid.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(Liquid);

void Liquid::Awake() {
  meshRend = GetComponent<engine::MeshRenderer>();
  if (meshRend) meshRend->sortingOrder = orderInLayer;
}
