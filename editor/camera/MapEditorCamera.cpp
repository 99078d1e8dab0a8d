/*
 * Owns the camera position in pos and lets one controller per frame change it. Tick notes where a
 * press began, runs the controller for the current pointer type while the Hand tool is chosen,
 * adds its motion to pos and writes pos to the transform. Init must run first, since it builds the
 * controllers and reads the starting position.
 */
#include "editor/camera/MapEditorCamera.h"

#include "core/input/MInput.h"
#include "editor/EditorPointer.h"
#include "editor/camera/WorldGrid.h"
#include "editor/ui/MapEditorUI.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"

TUMBLER_COMPONENT(MapEditorCamera);

void MapEditorCamera::Describe(engine::Fields<MapEditorCamera> f) {
  f("camera", &MapEditorCamera::camera)("config", &MapEditorCamera::config)("worldGrid", &MapEditorCamera::worldGrid);
}

void MapEditorCamera::Init() {
  if (!camera) camera = GetComponent<engine::Camera>();
  controllers.clear();
  controllers[InputType::KeyboardMouse] = std::make_unique<MouseCameraController>(camera.get(), &config);
  controllers[InputType::Touch] = std::make_unique<TouchCameraControlller>(camera.get(), &config);
  // Without this the first Tick would move the camera to pos's default.
  if (camera) {
    engine::Vec3 p = camera->transform()->position();
    pos = {p.x, p.y};
  }
}

InputType MapEditorCamera::ActiveInputType() {
  // The game decides Touch everywhere; the wheel and mouse drags need the
  // mouse controller while the pointer really is the mouse.
  return engine::Input::pointerIsMouse() ? InputType::KeyboardMouse : InputType::Touch;
}

void MapEditorCamera::Tick() {
  // The flag holds until the next press, so a drag begun on the UI doesn't pan even after leaving
  // it.
  if (EditorPointer::pressed()) pressStartedOnUI = MInput::IsPointerOverUIObject(EditorPointer::position());
  else if (engine::Input::GetMouseButtonDown(0)) pressStartedOnUI = MInput::IsPointerOverUIObject();
  MapEditorUI* ui = MapEditorUI::inst;
  if (!pressStartedOnUI && ui && ui->currentTool == ToolType::Hand) {
    auto it = controllers.find(ActiveInputType());
    if (it != controllers.end() && it->second) {
      engine::Vec2 motion;
      it->second->Tick(motion);
      pos = pos + motion;
    }
  }
  // Runs whether or not a controller did, so an x or y set elsewhere is overwritten; z is kept.
  if (camera) {
    engine::Transform* t = camera->transform();
    t->set_position({pos.x, pos.y, t->position().z});
  }
}

engine::Vec2 MapEditorCamera::ScreenToWorld(engine::Vec2 screenPos) const {
  if (!camera) return screenPos;
  engine::Vec3 w = camera->ScreenToWorldPoint({screenPos.x, screenPos.y, 0});
  return {w.x, w.y};
}
