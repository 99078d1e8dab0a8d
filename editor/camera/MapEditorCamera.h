#pragma once
// The editor's view: the hand tool pans it, the wheel and pinches zoom it.
// The mouse controller runs while the pointer is the mouse, the touch one
// for fingers.
#include <map>
#include <memory>

#include "core/input/InputType.h"
#include "editor/camera/CameraController.h"
#include "editor/camera/CameraControllerConfig.h"
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/Ref.h"
#include "engine/render/Camera.h"

class WorldGrid;

class MapEditorCamera : public engine::Component {
 public:
  engine::Ref<engine::Camera> camera;
  CameraControllerConfig config;
  engine::Ref<WorldGrid> worldGrid;
  engine::Vec2 pos;
  std::map<InputType, std::unique_ptr<CameraController>> controllers;
  bool pressStartedOnUI = false;

  void Init();
  void Tick();
  engine::Vec2 ScreenToWorld(engine::Vec2 screenPos) const;
  // The input type whose controller runs this frame.
  static InputType ActiveInputType();

  static void Describe(engine::Fields<MapEditorCamera> f);
};
