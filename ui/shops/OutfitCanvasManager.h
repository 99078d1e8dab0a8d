#pragma once
// The outfit shop: tabs of item cards by type, a preview stickman wearing
// what is looked at, purchases with money or rewarded ads. It also tells
// the rest of the game what the player wears (the templates) and dresses
// any stickman in it.
//
// Stored ints: "outfit_items_" + id (0 locked, 1 owned, 2 worn), "item-ads-"
// + id (ads still to watch), "type_item_" + type (id of the worn item).
// Item ids are type × 100 + index within the type; item 0 of a type means
// wearing nothing of it and is always owned.
#include <array>
#include <string>
#include <vector>

#include "character/seams/IOutfitChoice.h"
#include "core/seams/ISLimbsHolder.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/shops/OutfitItemTypeData.h"
#include "ui/shops/OutfitPropertyDisplayer.h"

class SAController;
class SController;
class OutfitItem;
class OutfitItemButton;

class OutfitCanvasManager : public engine::Component, public IOutfitChoice {
 public:
  static constexpr int PropertiesCount = 4;
  static constexpr const char* ItemStateKey = "outfit_items_";
  static constexpr const char* ItemAdsKey = "item-ads-";
  static constexpr const char* TypeItemKey = "type_item_";
  static constexpr const char* AdPlacement = "outfit";
  static constexpr const char* OwnedLabelKey = "outfit.owned";
  static constexpr float FadeDuration = 0.3f;

  engine::Ref<engine::Camera> canvasCamera;
  engine::Ref<engine::Camera> outfitCamera;
  engine::Ref<SAController> animationController;
  engine::Ref<engine::Text> itemNameText;
  engine::Ref<engine::Text> itemPriceText;
  engine::Ref<engine::Text> leftAdsCount;
  engine::Ref<engine::Text> moneyText;
  std::vector<engine::Ref<OutfitItemButton>> outfitItemButtons;
  std::vector<OutfitItemTypeData> items;
  ISLimbsHolder::ItemList currentModelEquipedItems;
  engine::Ref<engine::Object> unlockedItemBuyButton;
  engine::Ref<engine::Object> lockedItemBuyButton;
  engine::Ref<engine::Object> rewardedPurchaseButton;
  std::vector<engine::Ref<OutfitPropertyDisplayer>> propertyDisplayers;
  std::vector<engine::Ref<OutfitPropertyDisplayer>> totalPropertyDisplayers;
  std::array<float, PropertiesCount> maxPropertyValues{};
  std::vector<engine::Ref<engine::RectTransform>> selectionFrames;
  std::vector<engine::Ref<engine::ScrollRect>> scrollRects;
  std::vector<engine::Ref<engine::Object>> itemTypeGroups;
  std::vector<engine::Ref<engine::Image>> itemTypeSwitches;
  std::vector<engine::Ref<engine::RectTransform>> contentHolders;
  engine::Color switchOffColor{0.75f, 0.77f, 0.82f, 1};
  engine::Color switchOnColor{1, 0.76f, 0.2f, 1};
  int currentItemTypeID = 0;
  bool initialized = false;
  // The shop's faded root and its close button.
  engine::Ref<engine::Object> canvasRoot;
  engine::Ref<engine::Object> closeButton;

  static OutfitCanvasManager* instance() { return instance_; }
  // Puts a preview figure on the layer only the shops' preview cameras draw.
  static void MoveToPreviewLayer(engine::Object* root);

  void Show(bool activate);
  void Activate(bool activate);
  void ApplyOutfitToPlayer(SController* controller);
  std::vector<engine::Object*> PlayerCurrentEquipedItems() override;

  void Initialize();
  void UpdateData();
  void LoadData();
  void SaveData();
  void UpdateGraphics();
  void UpdateStickmanModel();
  void SwitchToItemType(int t);
  void HandleItemClick(int id, OutfitItemButton* button);
  void PurchaseSelectedItem();
  void PurchaseSelectedItemRewarded();

  OutfitItemData* GetItem(int id);
  OutfitItemButton* GetButton(int id) const;
  OutfitItemData GetItemByOrder(int orderID) const;
  std::map<int, float> GetWeights();
  float GetBulletProtectionPercent();
  float GetCollisionProtectionPercent();
  float GetAgilityPercent();
  std::array<float, PropertiesCount> CalculateMaxPropertyValues() const;
  std::array<float, PropertiesCount> CalculateCurrentItemsProperties();
  // Whether a rewarded ad of this shop is under way.
  bool adPending() const { return adPending_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  static void Describe(engine::Fields<OutfitCanvasManager> f);

 private:
  OutfitItemData* Selected();
  // The open tab's selected item when it is locked; an owned one is worn instead.
  OutfitItemData* LockedSelection();
  void DrawCard(OutfitItemButton* button);
  void Wear(int id);
  void PutSelectionFrame(int type, OutfitItemButton* button);
  void UndressPreview();
  void EnableCameras(bool on);
  float PercentOf(int k);
  // The stored worn id of type t, checked: it must name an item of t.
  int StoredWornID(int t);

  static inline OutfitCanvasManager* instance_ = nullptr;
  bool adPending_ = false;
  engine::RoutineHandle camerasOff_;
};
