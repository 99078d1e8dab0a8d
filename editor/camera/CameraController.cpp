/*
 * Reads mouse or touch input once per Tick, applies zoom to the camera straight away and hands
 * back the world offset still to be added to its position. Both controllers zoom around a point by
 * comparing WorldAt before and after SetSize, so the camera must not move between the two calls.
 */
#include "editor/camera/CameraController.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/util/MUtils.h"
#include "engine/input/Input.h"

using engine::Input;
using engine::Vec2;

Vec2 CameraController::WorldAt(Vec2 screen) const {
  if (!camera) return {};
  engine::Vec3 w = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
  return {w.x, w.y};
}

void CameraController::SetSize(float size) {
  if (!camera || !config) return;
  // The configured pair may come in either order; std::clamp needs lo no greater than hi.
  float lo = std::min(config->minMaxCamSize.x, config->minMaxCamSize.y);
  float hi = std::max(config->minMaxCamSize.x, config->minMaxCamSize.y);
  camera->orthographicSize = std::clamp(size, lo, hi);
}

Vec2 CameraController::ScreenDeltaToWorld(Vec2 delta) const {
  if (!camera) return {};
  Vec2 screen = Input::screenSize();
  return MUtils::FromScreenToWorld(delta, camera->orthographicSize, screen.x, screen.y);
}

void MouseCameraController::Tick(Vec2& motion) {
  motion = {};
  if (!camera || !config) return;
  Vec2 mouse = Input::mousePosition();
  // A new press resets the reference, so a stale position from before can't make the view jump.
  if (Input::GetMouseButtonDown(0)) prevMousePos = startPos = mouse;
  Vec2 before = WorldAt(mouse);
  float d = Input::mouseScrollDelta().y;
  if (std::fabs(d) > FLT_MIN) {
    SetSize(camera->orthographicSize - d * config->zoomSpeed);
    motion = before - WorldAt(mouse);
  } else if (Input::GetMouseButton(0)) {
    motion = -ScreenDeltaToWorld(mouse - prevMousePos);
  }
  prevMousePos = mouse;
}

void TouchCameraControlller::Tick(Vec2& motion) {
  motion = {};
  if (!camera || !config) return;
  const auto& touches = Input::touches();
  if (touches.size() == 1) {
    motion = -ScreenDeltaToWorld(touches[0].deltaPosition);
  } else if (touches.size() == 2) {
    Vec2 p0 = touches[0].position, p1 = touches[1].position;
    Vec2 d0 = touches[0].deltaPosition, d1 = touches[1].deltaPosition;
    Vec2 mid = (p0 + p1) * 0.5f;
    Vec2 before = WorldAt(mid);
    float now = (p1 - p0).magnitude();
    float was = ((p1 - d1) - (p0 - d0)).magnitude();
    // Spreading fingers shrinks the size: going from 200 to 300 pixels apart at zoomSpeed 0.3
    // gives 100 * -0.05 * 0.3 = -1.5.
    SetSize(camera->orthographicSize + (now - was) * -0.05f * config->zoomSpeed);
    motion = before - WorldAt(mid);
  }
}
