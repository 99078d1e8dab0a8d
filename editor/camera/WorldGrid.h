#pragma once
// The build grid behind the map: a line every gridScale world units across
// the target camera's view. The material value "inverted_grid_scale" keeps
// 1 / gridScale for whatever draws the quad.
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

class WorldGrid : public engine::Component {
 public:
  engine::Ref<engine::MeshRenderer> meshRend;
  engine::Ref<engine::Camera> targetCamera;
  float gridScale = 1;
  int gridScalePropertyID = 0;
  engine::Color lineColor{1, 1, 1, 0.18f};

  void OnEnable() override;
  void LateUpdate() override;
  void SetGridSize(float s);
  // The grid's lines for this frame, drawn behind everything.
  void DrawLines() const;

  static int PropertyToID(const char* name);
  static void Describe(engine::Fields<WorldGrid> f);
};
