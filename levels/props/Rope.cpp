/*
 * Collects the rope's bodies in Start, gives them masses along a curve and saves their poses. The
 * first grab frees all pieces at once, and LevelReset makes them kinematic and puts them back by
 * matching index.
 */
#include "levels/props/Rope.h"

#include <algorithm>

#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "levels/props/PropBodies.h"

TUMBLER_COMPONENT(Rope);
TUMBLER_OPERATIONS(Rope);

void Rope::Start() {
  ropePieces.clear();
  ropePiecesInfo.clear();
  engine::Transform* t = transform();
  // Child 0 is the fixing point, so it is never freed or given a mass.
  for (int i = 1; i < t->childCount(); ++i)
    if (auto* rb = t->GetChild(i)->GetComponent<engine::Rigidbody>()) ropePieces.emplace_back(rb);
  const float n = static_cast<float>(ropePieces.size());
  for (size_t i = 0; i < ropePieces.size(); ++i) {
    // Dividing by the count stops short of the curve's end: 4 pieces on the default curve weigh 1,
    // 1.25, 1.5 and 1.75.
    const float k = std::clamp(massCurve.Evaluate(static_cast<float>(i) / n), 0.0f, 1.0f);
    ropePieces[i]->mass = minMaxPiecesMass.x + (minMaxPiecesMass.y - minMaxPiecesMass.x) * k;
    ropePiecesInfo.emplace_back(ropePieces[i]->transform());
  }
}

void Rope::OnGrab(GrabLimb&, engine::Rigidbody*) { ActivateRope(); }

void Rope::OnUngrab(GrabLimb&) {}

void Rope::ActivateRope() {
  if (activated) return;
  activated = true;
  for (auto& p : ropePieces)
    if (p) p->isKinematic = false;
}

void Rope::LevelReset() {
  if (!useLevelReset) return;
  activated = false;
  for (size_t i = 0; i < ropePieces.size(); ++i) {
    engine::Rigidbody* p = ropePieces[i].get();
    if (!p) continue;
    p->isKinematic = true;
    if (i < ropePiecesInfo.size()) PropBodies::PutBack(p, ropePiecesInfo[i]);
  }
}
