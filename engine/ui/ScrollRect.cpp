/*
 * Moves a content rect behind a view rect and limits or springs back its travel. Pointer and wheel
 * handlers write the content's anchored position through SetContentPosition; LateUpdate then
 * applies spring-back, inertia and clamping, samples the drag velocity and reports movement. The
 * edge limits come from CalculateOffset, which compares ContentBounds with ViewBounds in the
 * view's own units. OnBeginDrag must succeed before OnDrag does anything, as it records the start
 * points and sets dragging_.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

TUMBLER_COMPONENT(ScrollRect);

void ScrollRect::Describe(Fields<ScrollRect> f) {
  f("content", &ScrollRect::content)("viewport", &ScrollRect::viewport)("horizontal", &ScrollRect::horizontal)(
      "vertical", &ScrollRect::vertical)("movementType", &ScrollRect::movementType)(
      "elasticity", &ScrollRect::elasticity)("inertia", &ScrollRect::inertia)(
      "decelerationRate", &ScrollRect::decelerationRate)("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

RectTransform* ScrollRect::view() const {
  if (RectTransform* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

ScrollRect::Box ScrollRect::ViewBounds() const {
  RectTransform* v = view();
  if (!v) return {};
  const Rect& r = v->rect();
  return {{r.x, r.y}, {r.xMax(), r.yMax()}};
}

// Maps the content's four world corners into the view's units and takes their extremes, so scaled
// or rotated content still gives an upright box. An unset content, a missing view or a failed
// conversion gives a zero box.
ScrollRect::Box ScrollRect::ContentBounds() const {
  RectTransform* c = content.get();
  RectTransform* v = view();
  if (!c || !v) return {};
  Vec3 w[4];
  c->GetWorldCorners(w);
  Box b{{1e30f, 1e30f}, {-1e30f, -1e30f}};
  for (auto& p : w) {
    Vec2 l;
    if (!v->ScreenPointToLocal({p.x, p.y}, l)) return {};
    b.min = {std::min(b.min.x, l.x), std::min(b.min.y, l.y)};
    b.max = {std::max(b.max.x, l.x), std::max(b.max.y, l.y)};
  }
  // Content smaller than the view acts as view-sized, placed by its pivot.
  Box vb = ViewBounds();
  Vec2 pv = c->pivot();
  for (int a = 0; a < 2; ++a) {
    float cs = a == 0 ? b.size().x : b.size().y, vs = a == 0 ? vb.size().x : vb.size().y;
    // A view 300 high over content 100 high with pivot y 1 has an excess of 200: all of it is
    // added below, so the content stays pinned to the top.
    if (cs < vs) {
      float excess = vs - cs;
      float p = a == 0 ? pv.x : pv.y;
      if (a == 0) {
        b.min.x -= excess * p;
        b.max.x += excess * (1 - p);
      } else {
        b.min.y -= excess * p;
        b.max.y += excess * (1 - p);
      }
    }
  }
  return b;
}

// Returns the correction that brings the content, once moved by delta, back to the view's edges;
// zero means no gap. With a view from 0 to 100 and content from 0 to 300, a delta x of 20 opens a
// gap on the left and gives -20.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Box v = ViewBounds(), c = ContentBounds();
  Vec2 mn = c.min + delta, mx = c.max + delta;
  if (horizontal) {
    if (mn.x > v.min.x) offset.x = v.min.x - mn.x;
    else if (mx.x < v.max.x) offset.x = v.max.x - mx.x;
  }
  if (vertical) {
    if (mx.y < v.max.y) offset.y = v.max.y - mx.y;
    else if (mn.y > v.min.y) offset.y = v.min.y - mn.y;
  }
  return offset;
}

// Turns an overshoot into a shorter pull that grows ever more slowly and stays below viewSize. 100
// units over in a view of 200 gives (1 - 1 / 1.275) * 200, about 43. The sign of over is kept.
float ScrollRect::RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / ((std::fabs(over) * 0.55f / viewSize) + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

void ScrollRect::SetContentPosition(Vec2 pos) {
  RectTransform* c = content.get();
  if (!c) return;
  Vec2 cur = c->anchoredPosition();
  if (!horizontal) pos.x = cur.x;
  if (!vertical) pos.y = cur.y;
  if (pos != cur) {
    c->set_anchoredPosition(pos);
    // Children of the content follow at the next layout; the bounds only
    // need the content's own rect.
  }
}

float ScrollRect::horizontalNormalizedPosition() const {
  Box v = ViewBounds(), c = ContentBounds();
  float hidden = c.size().x - v.size().x;
  // With nothing hidden there is no range to divide by, so the answer is one end or the other.
  if (hidden <= 1e-4f) return v.min.x > c.min.x ? 1.0f : 0.0f;
  return (v.min.x - c.min.x) / hidden;
}

float ScrollRect::verticalNormalizedPosition() const {
  Box v = ViewBounds(), c = ContentBounds();
  float hidden = c.size().y - v.size().y;
  if (hidden <= 1e-4f) return v.min.y > c.min.y ? 1.0f : 0.0f;
  return (v.min.y - c.min.y) / hidden;
}

void ScrollRect::set_normalizedPosition(Vec2 v) {
  SetNormalized(0, v.x);
  SetNormalized(1, v.y);
}

// Solves the getters' formula for the content's lower edge: with the view starting at 0 and 200
// units hidden, 0.5 wants that edge at -100. The value isn't clamped, and the axis switches and
// movement type aren't consulted.
void ScrollRect::SetNormalized(int axis, float value) {
  RectTransform* c = content.get();
  if (!c) return;
  Box vb = ViewBounds(), cb = ContentBounds();
  float hidden = axis == 0 ? cb.size().x - vb.size().x : cb.size().y - vb.size().y;
  float viewMin = axis == 0 ? vb.min.x : vb.min.y, contentMin = axis == 0 ? cb.min.x : cb.min.y;
  float wantMin = viewMin - value * hidden;
  Vec2 pos = c->anchoredPosition();
  float move = wantMin - contentMin;
  if (std::fabs(move) < 0.01f) return;
  if (axis == 0) pos.x += move;
  else pos.y += move;
  c->set_anchoredPosition(pos);
  velocity_ = {};
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  RectTransform* v = view();
  if (!v || !v->ScreenPointToLocal(e.position, pointerStart_)) return;
  contentStart_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !isActiveAndEnabled() || !content) return;
  Vec2 local;
  if (!view()->ScreenPointToLocal(e.position, local)) return;
  // Measured from the drag's start, not from the last event, so the rubber resistance doesn't
  // build up on itself.
  Vec2 pos = contentStart_ + (local - pointerStart_);
  Vec2 offset = CalculateOffset(pos - content->anchoredPosition());
  pos += offset;
  if (movementType == MovementType::Elastic) {
    Box vb = ViewBounds();
    // The offset has already put pos on the edge; subtracting the shortened pull moves it past the
    // edge again, in the pointer's direction.
    if (offset.x != 0) pos.x -= RubberDelta(offset.x, vb.size().x);
    if (offset.y != 0) pos.y -= RubberDelta(offset.y, vb.size().y);
  }
  SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  Vec2 d = e.scrollDelta;
  // Wheel up shows what is above: the content moves down.
  d.y *= -1;
  if (vertical && !horizontal) {
    // The stronger direction wins, so a sideways wheel also scrolls a vertical-only view: d of (3,
    // -1) becomes (0, 3).
    if (std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
    d.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
    d.y = 0;
  }
  Vec2 pos = content->anchoredPosition() + d * scrollSensitivity;
  if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - content->anchoredPosition());
  SetContentPosition(pos);
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  float dt = Time::unscaledDeltaTime();
  Vec2 offset = CalculateOffset({});
  if (!dragging_ && dt > 0 && (offset != Vec2{} || velocity_ != Vec2{})) {
    Vec2 pos = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      float& v = a == 0 ? velocity_.x : velocity_.y;
      float& p = a == 0 ? pos.x : pos.y;
      float off = a == 0 ? offset.x : offset.y;
      if (movementType == MovementType::Elastic && off != 0) {
        float speed = v;
        float smooth = elasticity > 0 ? elasticity : 0.0001f;
        p = Mathf::SmoothDamp(p, p + off, speed, smooth, std::numeric_limits<float>::infinity(), dt);
        if (std::fabs(speed) < 1) speed = 0;
        v = speed;
      } else if (inertia) {
        // decelerationRate is the share of speed left after one second, whatever the frame rate:
        // 1000 becomes 135 at the default 0.135.
        v *= std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1) v = 0;
        p += v * dt;
      } else {
        v = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      Vec2 off = CalculateOffset(pos - c->anchoredPosition());
      pos += off;
    }
    SetContentPosition(pos);
  }
  if (dragging_ && inertia && dt > 0 && havePrev_) {
    Vec2 now = c->anchoredPosition();
    Vec2 fresh = (now - prevPosition_) / dt;
    // Blends towards the latest speed so one uneven frame doesn't decide the release: a dt of 0.02
    // moves it a fifth of the way.
    velocity_ = Vec2::Lerp(velocity_, fresh, dt * 10);
  }
  Vec2 now = c->anchoredPosition();
  // Compared with the previous pass, so dragging, the wheel and inertia are all reported from
  // here. The first pass only records the position.
  if (havePrev_ && now != prevPosition_) onValueChanged.Invoke(normalizedPosition());
  prevPosition_ = now;
  havePrev_ = true;
}

}  // namespace engine
