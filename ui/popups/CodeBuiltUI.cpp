/*
 * Builds UI objects step by step, each helper resting on the one before: Rect makes the object,
 * Image and Text add their component to it, and Button combines an Image with a Text child. The
 * returned component can serve as the parent of further pieces.
 */
#include "ui/popups/CodeBuiltUI.h"

engine::Canvas* CodeBuiltUI::Canvas(const std::string& name, int sortingOrder, engine::Transform* parent) {
  engine::Object* o = engine::Object::Create(name, parent);
  // Only a canvas without a parent is kept across loads by itself; one with a parent shares the
  // lifetime of that parent.
  if (!parent) engine::Object::DontDestroyOnLoad(o);
  o->AddComponent<engine::RectTransform>();
  auto* canvas = o->AddComponent<engine::Canvas>();
  canvas->sortingOrder = sortingOrder;
  auto* scaler = o->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1080, 1920};
  // 0.5 lies midway between matching the width and matching the height of the 1080 by 1920
  // reference, so both count equally on screens of another shape.
  scaler->matchWidthOrHeight = 0.5f;
  return canvas;
}

engine::RectTransform* CodeBuiltUI::Rect(engine::Component* parent, const std::string& name, engine::Vec2 aMin,
                                         engine::Vec2 aMax, engine::Vec2 pos, engine::Vec2 size) {
  engine::Object* o = engine::Object::Create(name, parent->transform());
  auto* rt = o->AddComponent<engine::RectTransform>();
  // The pivot is fixed at the centre, so pos places the middle of the rect and not a corner.
  rt->Set(aMin, aMax, {0.5f, 0.5f}, pos, size);
  return rt;
}

engine::Image* CodeBuiltUI::Image(engine::Component* parent, const std::string& name, engine::Vec2 aMin,
                                  engine::Vec2 aMax, engine::Vec2 pos, engine::Vec2 size, engine::Color color) {
  auto* image = Rect(parent, name, aMin, aMax, pos, size)->gameObject()->AddComponent<engine::Image>();
  image->color = color;
  return image;
}

engine::Text* CodeBuiltUI::Text(engine::Component* parent, const std::string& name, engine::Vec2 aMin,
                                engine::Vec2 aMax, engine::Vec2 pos, engine::Vec2 size, int fontSize,
                                engine::Color color, const std::string& text) {
  auto* t = Rect(parent, name, aMin, aMax, pos, size)->gameObject()->AddComponent<engine::Text>();
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = engine::TextAnchor::MiddleCenter;
  // The label ignores pointer hits, so that it does not take clicks meant for a button beneath it.
  t->raycastTarget = false;
  t->text = text;
  return t;
}

engine::Button* CodeBuiltUI::Button(engine::Component* parent, const std::string& name, engine::Vec2 anchor,
                                    engine::Vec2 pos, engine::Vec2 size, engine::Color color,
                                    const std::string& caption) {
  // Passing one anchor as both minimum and maximum makes size the button's actual size instead of
  // an addition to a stretched area.
  engine::Image* image = Image(parent, name, anchor, anchor, pos, size, color);
  auto* button = image->gameObject()->AddComponent<engine::Button>();
  // The caption stretches over the whole button: anchors from 0 to 1 with no extra size. Its font
  // size is 45% of the button height, cut to a whole number, so a height of 90 gives 40.
  Text(image, "Text", {0, 0}, {1, 1}, {0, 0}, {0, 0}, static_cast<int>(size.y * 0.45f), engine::Color::white(),
       caption);
  return button;
}
