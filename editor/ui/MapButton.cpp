/*
 * Shows one map header on a list entry and passes clicks on as OnClick with the entry itself as
 * argument. Draw does both: it connects the button on first use and then fills in the name and
 * picture state.
 */
#include "editor/ui/MapButton.h"

#include "engine/Object.h"
#include "engine/Registry.h"

TUMBLER_COMPONENT(MapButton);

void MapButton::Describe(engine::Fields<MapButton> f) {
  f("rectT", &MapButton::rectT)("mapNameText", &MapButton::mapNameText)("mapIconImg", &MapButton::mapIconImg);
}

void MapButton::Draw(std::shared_ptr<MapInfo> header) {
  // hooked_ is set only once a Button is found, so repeated draws add no second listener and a
  // missing Button is looked for again. A null header gives an empty name and a hidden picture.
  if (!hooked_) {
    if (auto* b = GetComponent<engine::Button>()) {
      hooked_ = true;
      b->onClick.AddListener([this] { OnClick.Invoke(this); });
    }
  }
  info = std::move(header);
  if (mapNameText) mapNameText->text = engine::Text::Escape(info ? info->mapName : std::string());
  bool picture = info && info->previewImage && !info->previewImage->empty();
  if (mapIconImg) mapIconImg->gameObject()->SetActive(picture);
}
