#pragma once
// A viewport over a larger content rect, moved by dragging (with inertia
// after release), by the wheel, or by setting the normalised position
// (0 = left/bottom, 1 = right/top). Elastic movement lets the content be
// pulled past its edges and springs back; clamped never leaves the edges.
// Velocities are content units per second; movement runs on real time.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // null: this object's rect
  bool horizontal = true, vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  // Content units per wheel line.
  float scrollSensitivity = 30;
  UIEvent<Vec2> onValueChanged;

  Vec2 velocity() const { return velocity_; }
  void set_velocity(Vec2 v) { velocity_ = v; }
  bool dragging() const { return dragging_; }
  Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void set_normalizedPosition(Vec2 v);
  float horizontalNormalizedPosition() const;
  void set_horizontalNormalizedPosition(float v) { SetNormalized(0, v); }
  float verticalNormalizedPosition() const;
  void set_verticalNormalizedPosition(float v) { SetNormalized(1, v); }
  void StopMovement() { velocity_ = {}; }

  void LateUpdate() override;
  void OnDisable() override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

  static void Describe(Fields<ScrollRect> f);

 private:
  struct Box {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
  };
  RectTransform* view() const;
  Box ViewBounds() const;
  Box ContentBounds() const;
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentPosition(Vec2 pos);
  void SetNormalized(int axis, float v);
  static float RubberDelta(float over, float viewSize);

  Vec2 velocity_;
  bool dragging_ = false;
  Vec2 pointerStart_, contentStart_;
  Vec2 prevPosition_;
  bool havePrev_ = false;
};

}  // namespace engine
