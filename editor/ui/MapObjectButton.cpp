/*
 * Shows one kind's icon and its selected state, and passes button clicks on through OnClick. Start
 * and Draw both call Hook, so the entry works whichever comes first.
 */
#include "editor/ui/MapObjectButton.h"

#include "editor/map/SO_MapObjectInfo.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/render/Sprite.h"

TUMBLER_COMPONENT(MapObjectButton);

void MapObjectButton::Describe(engine::Fields<MapObjectButton> f) {
  f("background", &MapObjectButton::background)("icon", &MapObjectButton::icon)(
      "selectedColor", &MapObjectButton::selectedColor)("unselectedColor", &MapObjectButton::unselectedColor);
}

// Attaches the listener once. If no Button is found, hooked_ stays false and the next call tries
// again.
void MapObjectButton::Hook() {
  if (hooked_) return;
  if (auto* b = GetComponent<engine::Button>()) {
    hooked_ = true;
    b->onClick.AddListener([this] { OnClick.Invoke(); });
  }
}

void MapObjectButton::Start() { Hook(); }

// A null kind is stored as info but leaves the old icon in place.
void MapObjectButton::Draw(SO_MapObjectInfo* kind) {
  Hook();
  info = kind;
  if (icon && kind) icon->sprite = engine::Sprite::Load(kind->icon);
}

void MapObjectButton::SetSelected(bool selected) {
  if (background) background->color = selected ? selectedColor : unselectedColor;
}
