/*
 * Declares a shop panel that holds its devices by value in one list and tracks the selected and
 * the equipped one through separate pointers. Choice and progress are kept under string keys,
 * built from a fixed prefix and a device name. Whether an ad is pending is private state that
 * other code can read but not set.
 */
#pragma once
// The device shop: none, hook, jetpack, parachute. A locked device is bought
// with money or a number of rewarded ads; buying equips it, pressing an owned
// one equips it. Stored: "current-special-equipment" (the chosen device),
// "special-equipment-purchase" + name (0 locked, 1 owned, 2 chosen),
// "special-equipment-left-ads" + name.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/shops/SpecialEquipmentMenuUnit.h"

class SpecialEquipmentMenu : public engine::Component {
 public:
  // Stored entries are found by these exact strings, so changing one cuts off whatever was saved
  // under the old text.
  static constexpr const char* CurrentKey = "current-special-equipment";
  static constexpr const char* PurchaseKey = "special-equipment-purchase";
  static constexpr const char* LeftAdsKey = "special-equipment-left-ads";
  static constexpr const char* DefaultEquipment = "parachute";
  static constexpr const char* AdPlacement = "equipment";
  static constexpr float FadeDuration = 0.3f;

  static inline SpecialEquipmentMenu* instance = nullptr;
  // The units live inside the vector itself, so a pointer to one of them holds only until the
  // vector grows or is rebuilt.
  std::vector<SpecialEquipmentMenuUnit> equipmentUnits;
  SpecialEquipmentMenuUnit* currentSelectedUnit = nullptr;
  SpecialEquipmentMenuUnit* currentEquipedUnit = nullptr;
  engine::Ref<engine::Object> canvasRoot;
  engine::Ref<engine::Object> closeButton;
  engine::Ref<engine::RectTransform> selectionFrame;
  engine::Ref<engine::Text> moneyText;
  engine::Ref<engine::Text> equipmentNameText;
  engine::Ref<engine::Text> equipmentPriceText;
  engine::Ref<engine::Text> equipmentLeftAdsText;
  engine::Ref<engine::Object> purchaseButton;
  engine::Ref<engine::Object> moneyPurchaseButton;
  engine::Ref<engine::Object> rewardedPurchaseButton;
  bool initialized = false;

  void Show(bool show);
  void InitializeStart();
  void InitializeUpdate();
  void LoadData();
  void SaveData();
  SpecialEquipmentMenuUnit* GetSpecialEquipmentUnit(const std::string& unitName);
  void WeaponButtonClick(SpecialEquipmentButton* b);
  void SelectButton(SpecialEquipmentButton* b);
  void UpdateInfo();
  void PurchaseButtonClick();
  void UpdateMoneyText();
  bool adPending() const { return adPending_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  static void Describe(engine::Fields<SpecialEquipmentMenu> f);

 private:
  void Equip(SpecialEquipmentMenuUnit* u);
  // Joins without a separator: PurchaseKey and "parachute" give
  // "special-equipment-purchaseparachute".
  static std::string Key(const char* prefix, const std::string& name) { return prefix + name; }
  bool adPending_ = false;
};
