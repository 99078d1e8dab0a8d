#pragma once
// An orthographic camera looking down +z from its position: orthographicSize
// is half the visible height in world units. The picture is the x-y plane
// seen along the depth axis, so turning an object about y mirrors it.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

class Camera : public Component {
 public:
  float orthographicSize = 5;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  bool orthographic = true;
  int depth = 0;  // lower draws first when several cameras show
  // Layers this camera draws (bit per object layer); every layer by default.
  int cullingMask = -1;
  // What a camera clears before it draws: its colour, or nothing (it draws
  // over the cameras below it). The lowest camera always fills its colour.
  enum class ClearFlags { SolidColor = 2, Depth = 3, Nothing = 4 };
  ClearFlags clearFlags = ClearFlags::SolidColor;

  // The camera tagged "MainCamera", else the first enabled one; null if none.
  static Camera* main();
  static const std::vector<Camera*>& allCameras();

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  // Screen points: pixels from the bottom-left, z = world distance from the camera.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  // Viewport: 0..1 across the picture.
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;

  // The mapping used to draw a picture of width x height pixels.
  RenderView ViewFor(int width, int height) const;

  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override;

  static void Describe(Fields<Camera> f);

 private:
  bool registered_ = false;
};

}  // namespace engine
