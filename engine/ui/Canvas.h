#pragma once
// The root of a UI: lays out its rect transforms, collects its graphics in
// draw order and draws them through the render layer. UI world space is
// screen pixels with the origin at the bottom-left, y up; a root canvas is the
// screen divided by its scale factor (from a CanvasScaler on the same object).
// Overlay canvases draw above everything else, ordered by sortingOrder;
// camera-space canvases sort among the scene's renderers by sorting layer and
// order, at planeDistance. A nested canvas draws with its parent unless it
// overrides sorting.
#include <vector>

#include "engine/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {

class Graphic;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };

class Canvas : public Renderer {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  float planeDistance = 100;
  bool overrideSorting = false;

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The canvas whose render mode this one draws in: its root, or itself when
  // it sorts on its own in camera space (a shop drawn by its own camera).
  const Canvas* drawingCanvas() const;
  // Screen pixels per canvas unit, as of the last layout.
  float scaleFactor() const { return scaleFactor_; }
  // The graphics of this canvas in draw order, as of the last layout.
  const std::vector<Graphic*>& graphics() const { return graphics_; }
  // Lays the canvas out for a picture of width x height pixels.
  void Layout(int width, int height);

  void Emit(DrawList& list, const RenderView& view) override;
  void OnEnable() override;
  void OnDisable() override;
  ~Canvas() override;

  // Canvases that draw on their own (roots, and nested ones overriding
  // sorting), topmost first.
  static std::vector<Canvas*> DrawingCanvasesTopFirst();
  // Lays out every enabled canvas for the current screen size.
  static void ForceUpdateCanvases();
  static const std::vector<Canvas*>& All();
  // Sorting key: overlays above camera-space canvases.
  int64_t SortKey() const;

  static void Describe(Fields<Canvas> f);

 private:
  struct Pass;
  void Walk(Object* o, const Rect& parentRect, Pass st);
  std::vector<Graphic*> graphics_;
  std::vector<Ref<Graphic>> graphicRefs_;
  float scaleFactor_ = 1;
  int laidOutW_ = -1, laidOutH_ = -1;
  int64_t laidOutFrame_ = -1;
  bool listed_ = false;
};

// Matches the canvas to the screen: a constant pixel scale, or a scale that
// keeps a reference resolution, matching its width (0) or height (1) or a
// blend of both in log space; Expand/Shrink fit the whole reference in or out.
class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;
  Vec2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;
  float referencePixelsPerUnit = 100;

  float ComputeScale(float screenWidth, float screenHeight) const;
  static void Describe(Fields<CanvasScaler> f);
};

// Clips the graphics below it to its rectangle (axis-aligned on screen), for
// both drawing and pointer rays.
class RectMask2D : public Component {
 public:
  static void Describe(Fields<RectMask2D>) {}
};

}  // namespace engine
