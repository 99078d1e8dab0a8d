#include <gtest/gtest.h>

#include <array>

#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/ui/RectTransform.h"
#include "support/GameFixture.h"
#include "ui/hub/CanvasController.h"

using namespace engine;

namespace {

// The run controls drawn on a phone-shaped screen and on a desktop window:
// the green run button sits whole near the bottom middle on both.
TEST(RunControlsPicture, RunButtonIsGreenAndOnScreenOnPhoneAndDesktop) {
  testing_support::GameFixture game;
  ASSERT_TRUE(game.booted()) << game.bootError();
  Object* root = Object::Instantiate(Resources::LoadTemplate("UI/CanvasController"));
  ASSERT_NE(root, nullptr);
  auto* hub = root->GetComponent<CanvasController>();
  hub->PreInitialize();
  hub->runStageCanvas->gameObject()->SetActive(true);
  hub->runStageCanvas->SetBeforeRunState();
  struct Screen {
    int w, h;
  };
  float lastWidth = 0;
  for (Screen s : {Screen{540, 960}, Screen{1280, 720}}) {
    SCOPED_TRACE(s.w);
    Input::SetScreenSize(s.w, s.h);
    engine::Screen::SetSize(s.w, s.h);
    game.Step(30);
    Surface pic;
    // The picture lays the canvases out at its own size.
    RenderSystem::current()->RenderToSurface(pic, s.w, s.h);
    auto* rt = hub->runStageCanvas->runStartButton->GetComponent<RectTransform>();
    Vec3 c[4];
    rt->GetWorldCorners(c);
    EXPECT_GE(c[0].x, 0);
    EXPECT_LE(c[2].x, s.w);
    EXPECT_GE(c[0].y, 0);
    EXPECT_LT(c[2].y, s.h / 2.0f);
    float midX = (c[0].x + c[2].x) / 2;
    EXPECT_NEAR(midX, s.w / 2.0f, 2);
    float width = c[2].x - c[0].x;
    EXPECT_GT(width, s.w * 0.15f);
    EXPECT_NE(width, lastWidth);  // the scaler follows the screen
    lastWidth = width;
    // Inside the button, clear of its caption; the empty progress ring draws nothing.
    float midY = (c[0].y + c[2].y) / 2;
    uint32_t p = pic.At(static_cast<int>(midX), s.h - static_cast<int>(midY + (c[2].y - c[0].y) * 0.3f));
    int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    EXPECT_GT(g, 120);
    EXPECT_GT(g, r + 40);
    EXPECT_GT(g, b + 40);
  }
  engine::Screen::SetSize(540, 960);
  Input::SetScreenSize(540, 960);
  Object::Destroy(root);
  game.Step();
}

}  // namespace
