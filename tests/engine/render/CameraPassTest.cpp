// Several cameras: each draws the layers of its mask over the cameras below
// it in depth order, clearing to its colour or not; a camera-space canvas is
// drawn by its own camera, so a second camera can draw over it.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "RenderTestUtil.h"

using namespace engine;
using namespace render_test;

namespace {

// The mask has one bit per layer: 1 << 16 draws layer 16 alone, and 0 draws no layer. The cameras
// render into one picture, so depth decides which of them draws over which.
Camera* AddCamera(PictureScene& s, Vec3 pos, int depth, int mask, Camera::ClearFlags clear, Color bg = {0, 0, 0, 1}) {
  auto* o = Object::Create("Camera");
  o->transform()->set_position(pos);
  auto* c = o->AddComponent<Camera>();
  c->depth = depth;
  c->cullingMask = mask;
  c->clearFlags = clear;
  c->backgroundColor = bg;
  return c;
}

TEST(CameraPass, MasksDepthOrderAndClearFlags) {
  PictureScene s;
  const uint32_t red = Rgb(255, 0, 0), green = Rgb(0, 255, 0);
  // The main camera sees 20 units across, x -10 to 10, so a sprite at x = 100 lies outside its
  // view. The second camera stands at x = 100 and brings it to the picture's centre, onto the same
  // pixels as the near one.
  auto* far = s.AddSprite(SquareSprite("r", red, red), {100, 0, 0}, "Far");  // only the second camera looks there
  far->gameObject()->layer = 16;
  far->transform()->set_localScale({3, 3, 1});
  auto* near = s.AddSprite(SquareSprite("g", green, green), {0, 0, 0}, "Near");
  near->transform()->set_localScale({3, 3, 1});
  s.cam->cullingMask = ~(1 << 16);

  // Clearing depth only leaves the colours of the cameras below in place, which the check at pixel
  // (10, 10) relies on.
  Camera* second = AddCamera(s, {100, 0, -10}, 5, 1 << 16, Camera::ClearFlags::Depth);
  Surface pic = s.Picture();
  EXPECT_TRUE(Near(pic.At(100, 50), red)) << "the higher camera draws over the main one";
  EXPECT_TRUE(Near(pic.At(10, 10), Rgb(0, 0, 255))) << "and keeps what is below where it draws nothing";

  second->cullingMask = 0;
  pic = s.Picture();
  EXPECT_TRUE(Near(pic.At(100, 50), green)) << "a layer outside the mask is not drawn";

  second->clearFlags = Camera::ClearFlags::SolidColor;
  second->backgroundColor = {1, 1, 1, 1};
  pic = s.Picture();
  EXPECT_TRUE(Near(pic.At(10, 10), Rgb(255, 255, 255))) << "a clearing camera covers those below";

  second->depth = -5;  // now below the main camera: its clear is the picture's background
  pic = s.Picture();
  EXPECT_TRUE(Near(pic.At(100, 50), green));
}

TEST(CameraPass, CameraSpaceCanvasIsDrawnByItsCameraUnderAHigherOne) {
  PictureScene s;
  const uint32_t red = Rgb(255, 0, 0);
  // Its mask is 0, so it draws no sprites and whatever it adds to the picture comes from the
  // canvas. The preview camera's depth of 11 puts it just above this one's 10.
  Camera* canvasCam = AddCamera(s, {0, 0, -10}, 10, 0, Camera::ClearFlags::Depth);
  Camera* previewCam = AddCamera(s, {100, 0, -10}, 11, 1 << 16, Camera::ClearFlags::Depth);
  (void)previewCam;
  auto* sprite = s.AddSprite(SquareSprite("r2", red, red), {100, 0, 0}, "Preview");
  sprite->gameObject()->layer = 16;
  s.cam->cullingMask = ~(1 << 16);

  Object* hub = Object::Create("Hub");
  hub->AddComponent<RectTransform>();
  hub->AddComponent<Canvas>();  // an overlay hub
  Object* shop = Object::Create("Shop", hub->transform());
  auto* shopRect = shop->AddComponent<RectTransform>();
  // Corner to corner with no offsets fills the parent, so the white panel below reaches pixel (10,
  // 10) near the picture's edge.
  shopRect->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* canvas = shop->AddComponent<Canvas>();
  // The shop canvas is nested in an overlay hub but has its own mode and camera, and these must
  // decide where it is drawn.
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = canvasCam;
  canvas->overrideSorting = true;
  Object* panel = Object::Create("Panel", shop->transform());
  auto* pr = panel->AddComponent<RectTransform>();
  pr->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  panel->AddComponent<Image>()->color = {1, 1, 1, 1};

  Surface pic = s.Picture();
  EXPECT_TRUE(Near(pic.At(10, 10), Rgb(255, 255, 255))) << "the shop covers the level";
  EXPECT_TRUE(Near(pic.At(100, 50), red)) << "the preview shows over its shop";
  // With its camera off, the canvas must not fall back to being an overlay: the corner shows the
  // main camera's blue again.
  canvasCam->set_enabled(false);
  pic = s.Picture();
  EXPECT_TRUE(Near(pic.At(10, 10), Rgb(0, 0, 255))) << "no camera, no shop";
}

}  // namespace
