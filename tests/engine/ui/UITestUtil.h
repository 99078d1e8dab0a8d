/*
 * Builds small UI scenes and drives them frame by frame for tests. A UIScene resets input and the
 * event system before it gives the screen and the input the same size. Canvases and rects are then
 * made as objects, each with its RectTransform added first. The pointer helpers feed one event and
 * run a frame straight away, so a press and its release land in different frames. Centre gives the
 * point to hand to them.
 */
#pragma once
// A fresh world with a screen size, input installed, and helpers to build
// canvases and rects and to press the mouse on the manual clock.
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace ui_test {

struct UIScene {
  engine::World world;
  explicit UIScene(int w = 800, int h = 600) {
    engine::Input::Reset();
    engine::Input::Install();
    engine::EventSystem::Reset();
    Resize(w, h);
  }
  // Input state is static, so it is reset here too and the next test doesn't inherit a held
  // button.
  ~UIScene() { engine::Input::Reset(); }
  void Resize(int w, int h) {
    engine::Screen::SetSize(w, h);
    engine::Input::SetScreenSize(w, h);
  }
  engine::Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    engine::Object* o = engine::Object::Create(name);
    o->AddComponent<engine::RectTransform>();
    auto* c = o->AddComponent<engine::Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
  }
  // A rect under `parent` with the given anchors, position and size.
  engine::RectTransform* MakeRect(engine::Component* parent, const std::string& name, engine::Vec2 aMin,
                                  engine::Vec2 aMax, engine::Vec2 pos, engine::Vec2 size,
                                  engine::Vec2 pivot = {0.5f, 0.5f}) {
    engine::Object* o = engine::Object::Create(name, parent->transform());
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->Set(aMin, aMax, pivot, pos, size);
    return rt;
  }
  engine::Image* MakeImage(engine::Component* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size) {
    auto* rt = MakeRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    return rt->gameObject()->AddComponent<engine::Image>();
  }
  // 1/64 has an exact binary value, so 64 steps add up to exactly one second.
  void Step(float dt = 1.0f / 64.0f, int n = 1) {
    for (int i = 0; i < n; ++i) world.Frame(dt);
  }
  void Down(engine::Vec2 p) {
    engine::Input::FeedMouseButton(0, true, p);
    Step();
  }
  void MoveTo(engine::Vec2 p) {
    engine::Input::FeedMouseMove(p);
    Step();
  }
  void Up(engine::Vec2 p) {
    engine::Input::FeedMouseButton(0, false, p);
    Step();
  }
  void Tap(engine::Vec2 p) {
    Down(p);
    Up(p);
  }
};

// Screen-space centre of a rect.
inline engine::Vec2 Centre(engine::RectTransform* rt) {
  engine::Vec3 c[4];
  // Corners 0 and 2 are diagonal: (350, 250) and (450, 350) give (400, 300).
  rt->GetWorldCorners(c);
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

}  // namespace ui_test
