/*
 * An entry that keeps its map header and reports clicks with a pointer to itself, so the list's
 * owner can read info from the entry it receives.
 */
#pragma once
// One stored map in the map list.
#include <memory>

#include "editor/map/MapInfo.h"
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

class MapButton : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> rectT;
  engine::Ref<engine::Text> mapNameText;
  engine::Ref<engine::Image> mapIconImg;
  engine::UIEvent<MapButton*> OnClick;
  std::shared_ptr<MapInfo> info;

  void Draw(std::shared_ptr<MapInfo> header);

  static void Describe(engine::Fields<MapButton> f);

 private:
  // True once the click listener is attached.
  bool hooked_ = false;
};
