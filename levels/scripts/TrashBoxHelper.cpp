/*
 * Each frame with a player and a body, turns the box about z, then calls Push, whose overrides get
 * a non-null body.
 */
#include "levels/scripts/TrashBoxHelper.h"

#include "character/roles/SPlayer.h"
#include "engine/Time.h"
#include "levels/objects/LevelCamera.h"

void TrashBoxHelper::Update() {
  if (!SPlayer::instance || !trashBoxRb) return;
  trashBoxRb->AddTorque({0, 0, controllTorque * engine::Time::deltaTime()});
  Push(trashBoxRb.get());
}

void TrashBoxHelper::OnGrabTrashBox() { LevelCamera::Follow(trashBox.get(), 0.2f, 1000000, 0.5f, 12, {0, 0, 0}); }
