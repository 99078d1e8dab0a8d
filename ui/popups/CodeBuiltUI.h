#pragma once
// The few pieces the screens built in code are made of: an overlay canvas
// scaled from the portrait reference size, rects, images, texts, buttons.
#include <string>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class CodeBuiltUI {
 public:
  // An overlay canvas drawn above every canvas of a lower order; kept
  // across scene loads unless it has a parent.
  static engine::Canvas* Canvas(const std::string& name, int sortingOrder, engine::Transform* parent = nullptr);
  // A rect under parent, anchored between aMin and aMax, at pos with size.
  static engine::RectTransform* Rect(engine::Component* parent, const std::string& name, engine::Vec2 aMin,
                                     engine::Vec2 aMax, engine::Vec2 pos, engine::Vec2 size);
  static engine::Image* Image(engine::Component* parent, const std::string& name, engine::Vec2 aMin,
                              engine::Vec2 aMax, engine::Vec2 pos, engine::Vec2 size, engine::Color color);
  static engine::Text* Text(engine::Component* parent, const std::string& name, engine::Vec2 aMin, engine::Vec2 aMax,
                            engine::Vec2 pos, engine::Vec2 size, int fontSize, engine::Color color,
                            const std::string& text);
  // An image with a caption that is a button.
  static engine::Button* Button(engine::Component* parent, const std::string& name, engine::Vec2 anchor,
                                engine::Vec2 pos, engine::Vec2 size, engine::Color color, const std::string& caption);
};
