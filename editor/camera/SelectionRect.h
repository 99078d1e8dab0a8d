#pragma once
// A rectangle outline on a line renderer. The editor keeps one in its scene
// but outlines its selection with MDraw instead.
#include <array>

#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/Ref.h"
#include "engine/render/LineRenderer.h"

class SelectionRect : public engine::Component {
 public:
  engine::Ref<engine::LineRenderer> lineRend;
  std::array<engine::Vec3, 4> points{};
  std::array<engine::Vec3, 4> corners{engine::Vec3{-1, -1, 0}, engine::Vec3{-1, 1, 0}, engine::Vec3{1, 1, 0},
                                      engine::Vec3{1, -1, 0}};

  void Enable(bool enable);
  void Draw(engine::Vec2 pos, float r, engine::Vec2 scale, float handleScale);

  static void Describe(engine::Fields<SelectionRect> f) { f("lineRend", &SelectionRect::lineRend); }
};
