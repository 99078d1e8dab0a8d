#pragma once
// One stunt of the shop's list: icon, name, price, lock and the badge that
// says it is affordable. Clicked to show it, dragged to slot it.
#include <functional>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class SO_StuntInfo;

class StuntButton_v2 : public engine::Component, public engine::IPointerClickHandler, public engine::IBeginDragHandler,
                       public engine::IDragHandler {
 public:
  engine::Ref<engine::Text> stuntNameText;
  engine::Ref<engine::Text> stuntPriceText;
  engine::Ref<engine::Image> stuntImage;
  engine::Ref<engine::Object> lockImage;
  engine::Ref<engine::Object> notification;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::RectTransform> rootT;
  bool isDragged = false;
  SO_StuntInfo* info = nullptr;
  std::function<void()> OnPointerClickEvent, OnDragStartEvent, OnDragEndEvent;

  void Draw();
  void Awake() override;
  void Update() override;
  void OnPointerClick(engine::PointerEventData& e) override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData&) override {}

  static void Describe(engine::Fields<StuntButton_v2> f);
};
