/*
 * Holds the settings and the frame-to-frame state of a background that needs only a camera and a
 * list of items. Awake fixes the reference size and start bounds, and LateUpdate derives the
 * current ones from them.
 */
#pragma once
// A self-contained parallax background for scenes without CameraFollow:
// items scroll against the camera's movement and wrap around the view box.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"

class ParallaxItem {
 public:
  engine::Ref<engine::Transform> root;
  float scrollFactor = 1;
  engine::Vec2 clampBoxBounds;
  engine::Vec2 clampBoxStartBounds;
  static void Describe(engine::Fields<ParallaxItem> f);
};

class CameraParallax : public engine::Component {
 public:
  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::Transform> itemsHolder;
  engine::Vec3 motion;
  float scrollSpeed = 10;
  float defaultCamOrthSize = 5;
  std::vector<ParallaxItem> items;
  engine::Vec3 lastPosition;
  engine::Transform* t = nullptr;
  float camSizeFactor = 1;
  engine::Vec3 maxLocalCorner, minLocalCorner;

  void Awake() override;
  void LateUpdate() override;

  static void Describe(engine::Fields<CameraParallax> f);

 private:
  void UpdateViewBox();
  // Without a camera the reference size is returned, so the zoom factor comes out as 1.
  float CamSize() const { return cam ? cam->orthographicSize : defaultCamOrthSize; }
};
