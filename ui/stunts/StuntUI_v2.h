#pragma once
// The stunt shop: the catalogue on the left, the two slots and the info
// panel on the right, a ragdoll preview striking the selected pose. Owned
// stunts are dragged onto the right half into the nearest unlocked slot; a
// slot's stunt dragged to the left half leaves it.
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/render/AnimationCurve.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "levels/game/Economy.h"

class SController;
class SO_StuntInfo;
class StuntButton_v2;
class StuntSlot;

class StuntUI_v2 : public engine::Component {
 public:
  static constexpr float DragCopySmoothTime = 0.06f;
  static constexpr float TipDuration = 4;
  static constexpr int TipPasses = 6;
  static constexpr const char* SlotLKey = "stunt_slot";

  engine::Ref<engine::Object> canvas;
  engine::Ref<engine::Transform> stuntsContainerT;
  engine::Ref<engine::Text> stuntNameText, stuntDescriptionText, stuntPriceText;
  engine::Ref<engine::Object> buyStuntButton;
  engine::Ref<engine::Object> closeButton;
  engine::Ref<engine::Text> moneyText;
  engine::Ref<engine::Transform> stuntSlotsRoot;
  engine::Ref<engine::RectTransform> dragRectT;
  engine::Ref<engine::Image> dragStuntIcon;
  std::vector<engine::Sprite*> tipHandSprites;
  engine::AnimationCurve dragTipCurve;
  engine::Ref<engine::Image> dragTipImage;
  engine::Ref<engine::Object> stuntButtonTemplate;
  engine::Ref<engine::Object> previewGroup;
  engine::Ref<SController> controller;
  engine::Ref<engine::Transform> fan;
  float fanRotateSpeed = 90;
  std::vector<engine::Ref<StuntButton_v2>> stuntButtons;
  engine::Ref<StuntButton_v2> currentButton;
  engine::Ref<StuntButton_v2> dragedButton;
  engine::Ref<StuntSlot> dragedSlot;
  std::vector<engine::Ref<StuntSlot>> stuntSlots;
  bool didInit = false, isShown = false;
  int tipAnimationCycles = 0;
  engine::Vec2 dragCopySmoothDamp{0, 0};

  static StuntUI_v2* instance() { return instance_; }

  void Show(bool show);
  void Init();
  void Draw();
  void DrawSlots();
  void DrawStuntInfo(SO_StuntInfo* info);
  void InitPreview();
  void ActivatePreview(bool show);
  void TryPurchaseStunt(SO_StuntInfo* info);

  void StuntButton_OnClick(StuntButton_v2* b);
  void StuntButton_OnDragStart(StuntButton_v2* b);
  void StuntButton_OnDragEnd(StuntButton_v2* b);
  void BuyStuntButton_OnClick();
  void Slot_OnDragStartEvent(StuntSlot* s);
  void Slot_OnDragEndEvent(StuntSlot* s);
  void Slot_OnClickEvent(StuntSlot* s);
  void Economy_OnMoneyChanged(int prev, int next);

  // Where a drop at `pointer` lands: the nearest unlocked slot widget when on
  // the right half, else none.
  StuntSlot* DropTarget(engine::Vec2 pointer) const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  static void Describe(engine::Fields<StuntUI_v2> f);

 private:
  void ActivateDragCopy(engine::Sprite* icon);
  void Feedback(bool ok);
  engine::Routine DragTip();
  static engine::Vec2 ScreenPos(engine::Transform* t);

  static inline StuntUI_v2* instance_ = nullptr;
  Economy::MoneyChangedEvent::Id moneyListener_ = 0;
};
