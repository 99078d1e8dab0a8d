/*
 * An entry that remembers its kind and tells listeners of clicks. It does not mark itself as
 * selected: the owner does so through SetSelected, since it must also unmark the others.
 */
#pragma once
// One kind in the editor's object panel.
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

class SO_MapObjectInfo;

class MapObjectButton : public engine::Component {
 public:
  engine::Ref<engine::Image> background;
  engine::Ref<engine::Image> icon;
  engine::Color selectedColor{0.98f, 0.75f, 0.18f, 1};
  engine::Color unselectedColor{0.22f, 0.25f, 0.32f, 1};
  // Not owned; set by Draw.
  SO_MapObjectInfo* info = nullptr;
  engine::UIEvent<> OnClick;

  void Start() override;
  void Draw(SO_MapObjectInfo* kind);
  void SetSelected(bool selected);

  static void Describe(engine::Fields<MapObjectButton> f);

 private:
  bool hooked_ = false;
  void Hook();
};
