/*
 * Holds the settings and the used mark of a contact event filtered by layer. detectionType picks
 * which of the two engine callbacks counts, and the accepted one leads to Send.
 */
#pragma once
// Runs a scene event when a body on collisionMask touches (or enters, as a
// trigger) its object; a single-use sender fires once.
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/SceneEvent.h"

class ColliderEventSender : public engine::Component {
 public:
  enum class ColliderEventType { reusable = 0, single = 1 };
  enum class ColliderEventDetectionType { collision = 0, trigger = 1 };
  enum class ColliderEventProgress { none = 0, used = 1 };

  ColliderEventType eventType = ColliderEventType::reusable;
  ColliderEventDetectionType detectionType = ColliderEventDetectionType::collision;
  // Reusable senders are marked used too, but the mark is checked for single ones only.
  ColliderEventProgress progress = ColliderEventProgress::none;
  // The default 0 admits no layer, so nothing fires until a mask is set.
  int collisionMask = 0;
  engine::SceneEvent collisionEvent;

  void OnCollisionEnter(const engine::Collision& c) override;
  void OnTriggerEnter(engine::Collider* other) override;
  void Send(int layer);

  static void Describe(engine::Fields<ColliderEventSender> f) {
    f("eventType", &ColliderEventSender::eventType)("detectionType", &ColliderEventSender::detectionType)(
        "progress", &ColliderEventSender::progress)("collisionMask", &ColliderEventSender::collisionMask)(
        "collisionEvent", &ColliderEventSender::collisionEvent);
  }
};
