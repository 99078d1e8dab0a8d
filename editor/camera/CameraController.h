#pragma once
// Turns pointer input into camera zoom (applied here) and a world motion by
// which the camera is to move this frame.
#include "editor/camera/CameraControllerConfig.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/render/Camera.h"

class CameraController {
 public:
  CameraController(engine::Camera* camera_, CameraControllerConfig* config_) : camera(camera_), config(config_) {}
  virtual ~CameraController() = default;

  engine::Ref<engine::Camera> camera;
  CameraControllerConfig* config;

  virtual void Tick(engine::Vec2& motion) = 0;

 protected:
  // The world point (x, y) at a screen point.
  engine::Vec2 WorldAt(engine::Vec2 screen) const;
  // Sets the orthographic size clamped to the configured range.
  void SetSize(float size);
  // A screen-pixel offset in world units at the current size.
  engine::Vec2 ScreenDeltaToWorld(engine::Vec2 delta) const;
};

class MouseCameraController : public CameraController {
 public:
  using CameraController::CameraController;
  engine::Vec2 prevMousePos;
  engine::Vec2 startPos;
  void Tick(engine::Vec2& motion) override;
};

class TouchCameraControlller : public CameraController {
 public:
  using CameraController::CameraController;
  void Tick(engine::Vec2& motion) override;
};
