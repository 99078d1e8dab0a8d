/*
 * Tracks the enabled cameras and maps points between world, screen and viewport. The conversions
 * all go through ViewFor, whose matrix has y growing downwards from the top; the screen functions
 * flip y so that callers see it growing upwards.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {
// The list does not own its cameras. Being a function-local static, it is built on first use,
// whatever the order of static initialisation.
std::vector<Camera*>& cameras() {
  static std::vector<Camera*> c;
  return c;
}
}  // namespace

Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : cameras()) {
    if (!c->isActiveAndEnabled()) continue;
    // A tagged camera wins wherever it stands in the list; the fallback is the earliest enabled,
    // since OnEnable appends.
    if (c->gameObject()->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

const std::vector<Camera*>& Camera::allCameras() { return cameras(); }

void Camera::OnEnable() {
  if (!registered_) cameras().push_back(this);
  registered_ = true;
}

void Camera::OnDisable() {
  auto& c = cameras();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
  registered_ = false;
}

Camera::~Camera() {
  // Destroying a camera that is still listed would otherwise leave a dangling pointer in the list.
  if (registered_) OnDisable();
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

RenderView Camera::ViewFor(int width, int height) const {
  RenderView v;
  v.width = width;
  v.height = height;
  // The floor keeps the scale finite and the matrix invertible for a zero or negative size.
  float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
  v.pixelsPerUnit = static_cast<float>(height) / (2 * size);
  Transform* t = transform();
  // Unit scale is used so that scaling the camera's object does not zoom the picture.
  Mat4 view = Mat4::TRS(t->position(), t->rotation(), Vec3::one()).inverse();
  Mat4 proj;
  proj.at(0, 0) = v.pixelsPerUnit;
  proj.at(0, 3) = width * 0.5f;
  // At 800x600 and size 5 there are 60 pixels per unit, so a point one unit above the camera's
  // centre lands at y = 240, which WorldToScreenPoint reports as 360.
  proj.at(1, 1) = -v.pixelsPerUnit;
  proj.at(1, 3) = height * 0.5f;
  v.worldToScreen = proj * view;
  return v;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  RenderView v = ViewFor(pixelWidth(), pixelHeight());
  Vec3 s = v.worldToScreen.MultiplyPoint(world);
  return {s.x, static_cast<float>(v.height) - s.y, s.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  RenderView v = ViewFor(pixelWidth(), pixelHeight());
  Vec3 s{screen.x, static_cast<float>(v.height) - screen.y, screen.z};
  return v.worldToScreen.inverse().MultiplyPoint(s);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  Vec3 s = WorldToScreenPoint(world);
  return {s.x / pixelWidth(), s.y / pixelHeight(), s.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
  return ScreenToWorldPoint({viewport.x * pixelWidth(), viewport.y * pixelHeight(), viewport.z});
}

void Camera::Describe(Fields<Camera> f) {
  f("orthographicSize", &Camera::orthographicSize)("backgroundColor", &Camera::backgroundColor)(
      "orthographic", &Camera::orthographic)("depth", &Camera::depth)("cullingMask", &Camera::cullingMask)("clearFlags", &Camera::clearFlags);
}

TUMBLER_COMPONENT(Camera);

}  // namespace engine
