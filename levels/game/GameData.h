#pragma once
// Level look-ups, the win reward, money and level-number texts, the chosen
// weapon and the first-run stored defaults, shared by the levels and shops.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/assets/SO_LevelGroup.h"
#include "core/assets/SO_LevelInfo.h"
#include "core/app/SinglentonComponent.h"
#include "levels/game/StuntInfo.h"


class GameData : public SinglentonComponent<GameData> {
 public:
  static constexpr const char* ParachuteName = "parachute";
  static constexpr const char* HookName = "hook";
  static constexpr const char* JetpackName = "jetpack";
  static constexpr const char* NoneName = "none";
  static constexpr int outfitItemsPropertiesCount = 4;

  // Stored-setting keys.
  static constexpr const char* CurrentWeaponKey = "current-weapon-unit";
  static constexpr const char* AnyWeaponKey = "any-weapon";
  static constexpr const char* EquipmentPurchaseKey = "special-equipment-purchase";
  static constexpr const char* CurrentSpecialEquipmentKey = "current-special-equipment";
  static constexpr const char* CellKey = "cell_";

  struct WeaponStats {
    int ammoCount = 0;
    int damage = 0;
  };

  // Used by the doubled win reward.
  static float winAddRewardedModifier;
  static int moneyRoundPercistence;

  const std::array<std::string, outfitItemsPropertiesCount> outfitItemsPropertiesNames{
      "bulletProtection", "protection", "weight", "agility"};
  const std::map<std::string, WeaponStats> weaponStats{
      {"none", {0, 0}}, {"ak47", {30, 5}}, {"pistol", {7, 10}}};

  // The level-select's groups, in tab order; the catalogue's groups when the
  // scene sets none.
  std::vector<SO_LevelGroup*> levels;

  static const std::vector<StuntInfo>& GetStuntsInfo();

  // Registers the singleton, then makes sure the asset database is loaded.
  void Awake() override;

  // The level whose scene is the active one; null when none is.
  static SO_LevelInfo* GetCurrentLevelInfo();
  // The level after info in its group; null at the end or when the group
  // doesn't list it.
  static SO_LevelInfo* GetNextLevelInfo(const SO_LevelInfo* info);
  static int GetLevelReward(const SO_LevelInfo* level);
  static int GetLastReward();
  // The localised display name.
  static std::string GetLevelName(const SO_LevelInfo* levelInfo);
  // Locked levels of the group whose price the current money covers.
  static int GetAvailableToPurchaseLevels(const SO_LevelGroup* group);
  static int GetAvailableToPurchaseLevelsCount();
  static int GetMenuNotificationCount();

  // Reward for a win of a level whose base reward is levelReward, from its
  // saved progress (created when missing): the first win pays in full, every
  // later one half; 0 before the first win.
  static int GetLevelReward(std::string_view levelID, int levelReward);
  static void Describe(engine::Fields<GameData> f) { f("levels", &GameData::levels); }
  // The pure rule behind it.
  static int RewardForWins(int levelReward, int wins);

  // Set by the online layer: true while rewards need a connection that is
  // not known to be there. Unset means rewards never wait for one.
  static std::function<bool()> rewardBlockedOffline;

  // value rounded down (toward zero) to a multiple of step, halves to even.
  static int RoundToPercistence(float value, int step);
  static int RoundHalfToEven(float value);

  // "1,234 $"
  static std::string GetFormatedMoneyText(int amount);
  static std::string GetFormatedMoneyText();
  // "05", "12", "-1"
  static std::string GetFormatedLevelID(int id);

  static bool EquipmentIsUnlocked(std::string_view name);
  static std::string PPGetCurrentWeaponName();
  static void PPSetCurrentWeaponName(std::string_view name);
  static bool AnyWeaponBought();

  // First-run defaults: the two starting stunts owned and placed, the empty
  // device owned and chosen. Writes each only when missing.
  static void SetDefaultStoredValues();
};
