#pragma once
// One of the two stunt slots in the shop: its stunt, or its lock and price.
#include <functional>

#include "core/save/StuntSlotData.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class StuntSlot : public engine::Component, public engine::IPointerClickHandler, public engine::IBeginDragHandler,
                  public engine::IDragHandler {
 public:
  engine::Ref<engine::RectTransform> rootT;
  engine::Ref<engine::Image> stuntIcon;
  engine::Ref<engine::Text> slotPriceText;
  engine::Ref<engine::Text> stuntNameText;
  engine::Ref<engine::Object> lockIcon;
  StuntSlotData* data = nullptr;
  bool isDragged = false;
  std::function<void()> OnDragStartEvent, OnDragEndEvent, OnClickEvent;

  // A slot naming a stunt not in the catalogue draws empty.
  void Draw(StuntSlotData* slot);
  void Awake() override;
  void Update() override;
  void OnPointerClick(engine::PointerEventData&) override;
  void OnBeginDrag(engine::PointerEventData&) override;
  void OnDrag(engine::PointerEventData&) override {}

  static void Describe(engine::Fields<StuntSlot> f);
};
