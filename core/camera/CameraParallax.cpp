/*
 * Moves background items against the camera's movement and carries those that leave the view box
 * to the opposite edge. Awake takes the reference zoom and scatters the items; each LateUpdate
 * then measures the camera's step, refits holder and bounds to the zoom, and shifts the items.
 * Until Awake has set the transform, LateUpdate does nothing.
 */
#include "core/camera/CameraParallax.h"

#include "core/util/MRandom.h"
#include "engine/Registry.h"
#include "engine/render/Screen.h"

using engine::Vec3;

void ParallaxItem::Describe(engine::Fields<ParallaxItem> f) {
  f("root", &ParallaxItem::root)("scrollFactor", &ParallaxItem::scrollFactor)(
      "clampBoxBounds", &ParallaxItem::clampBoxBounds)("clampBoxStartBounds", &ParallaxItem::clampBoxStartBounds);
}

void CameraParallax::UpdateViewBox() {
  float size = CamSize();
  camSizeFactor = defaultCamOrthSize > 0 ? size / defaultCamOrthSize : 1;
  float f = camSizeFactor > 0 ? camSizeFactor : 1;
  float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  // Dividing by the zoom factor cancels the zoom, matching the scale given to itemsHolder. With a
  // reference size of 5 and a current size of 10 the factor is 2, and the top edge is 10 / 2 = 5,
  // as before zooming.
  minLocalCorner = {-size * aspect / f, -size / f, 0};
  maxLocalCorner = {size * aspect / f, size / f, 0};
}

void CameraParallax::Awake() {
  t = transform();
  lastPosition = t->position();
  if (!cam) cam = GetComponent<engine::Camera>();
  // Must come before UpdateViewBox, so that the factor starts at 1. With a camera, its size
  // replaces any value set through Describe.
  defaultCamOrthSize = CamSize();
  UpdateViewBox();
  for (auto& item : items) {
    if (!item.root) continue;
    item.root->set_localScale(item.root->localScale() * 2);
    item.clampBoxBounds = item.clampBoxBounds * 2;
    item.clampBoxStartBounds = item.clampBoxBounds;
    Vec3 p = item.root->localPosition();
    const auto& s = item.clampBoxStartBounds;
    p.x = MRandom::Range(minLocalCorner.x - s.x, maxLocalCorner.x + s.x);
    // Halving keeps the starting heights near the middle, while x uses the full width.
    p.y = MRandom::Range(minLocalCorner.y - s.y, maxLocalCorner.y + s.y) * 0.5f;
    item.root->set_localPosition(p);
  }
}

void CameraParallax::LateUpdate() {
  if (!t) return;
  Vec3 pos = t->position();
  motion = lastPosition - pos;
  lastPosition = pos;
  UpdateViewBox();
  if (itemsHolder) itemsHolder->set_localScale({camSizeFactor, camSizeFactor, camSizeFactor});
  // Computed from the start bounds, so the factor does not compound from frame to frame: 4 at
  // factor 2 gives 8 every time.
  for (auto& item : items) item.clampBoxBounds = item.clampBoxStartBounds * camSizeFactor;
  for (auto& item : items) {
    if (!item.root) continue;
    Vec3 p = item.root->localPosition();
    float x = p.x + motion.x * scrollSpeed * item.scrollFactor;
    float y = p.y + motion.y * scrollSpeed * item.scrollFactor;
    float qx = item.clampBoxBounds.x * 0.25f, qy = item.clampBoxBounds.y * 0.25f;
    // Wraps only in the direction of motion, so an item just moved to the far edge is not sent
    // straight back. With a corner at 8 and bounds of 4, qx is 1: an item passing 9 jumps to -9.
    if (motion.x > 0 && x - qx > maxLocalCorner.x) x = minLocalCorner.x - qx;
    if (motion.x < 0 && x + qx < minLocalCorner.x) x = maxLocalCorner.x + qx;
    if (motion.y > 0 && y - qy > maxLocalCorner.y) y = minLocalCorner.y - qy;
    if (motion.y < 0 && y + qy < minLocalCorner.y) y = maxLocalCorner.y + qy;
    item.root->set_localPosition({x, y, 100});
  }
}

void CameraParallax::Describe(engine::Fields<CameraParallax> f) {
  f("cam", &CameraParallax::cam)("itemsHolder", &CameraParallax::itemsHolder)(
      "scrollSpeed", &CameraParallax::scrollSpeed)("defaultCamOrthSize", &CameraParallax::defaultCamOrthSize)(
      "items", &CameraParallax::items);
}

TUMBLER_COMPONENT(CameraParallax);
