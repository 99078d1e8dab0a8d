/*
 * Combines the asset catalogue, saved progress, stored settings and the wallet into answers for
 * levels and shops: which level is next, what a win pays, what the player can afford. The methods
 * apart from Awake are static, and only the purchase count looks for a GameData object, falling
 * back to the catalogue. A reward runs from the saved win count through RewardForWins to
 * RoundHalfToEven. Code that stores a weapon choice or the defaults saves the settings before
 * returning.
 */
#include "levels/game/GameData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/save/LevelManager.h"
#include "core/assets/MAssets.h"
#include "core/util/MFormat.h"
#include "engine/Registry.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "levels/game/Economy.h"

TUMBLER_COMPONENT(GameData);

float GameData::winAddRewardedModifier = 1.0f;
int GameData::moneyRoundPercistence = 25;
std::function<bool()> GameData::rewardBlockedOffline;

const std::vector<StuntInfo>& GameData::GetStuntsInfo() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const std::vector<StuntInfo> stuntsInfo{
      {"stunt_flip_0", "Flip", "", 250, 0},
      {"stunt_stretch_0", "Stretch", "", 500, 0},
      {"stunt_star_0", "Star", "", 10000, 0},
      {"stunt_half_0", "Half", "", 1000, 0},
      {"stunt_caterpillar_0", "Caterpillar", "", 5000, 0},
      {"stunt_ninja_0", "Ninja", "", 20000, 0},
      {"stunt_parachute_0", "Box Parachute", "", 1000, 0},
      {"stunt_parachute_1", "Fall Parachute", "", 2500, 0},
      {"stunt_rock_0", "Rock 1", "", 2000, 0},
      {"stunt_rock_1", "Rock 2", "", 2000, 0},
      {"stunt_solider_0", "Solider 1", "", 2000, 0},
      {"stunt_solider_1", "Solider 2", "", 2000, 0},
      {"stunt_student_0", "Crawl", "", 5000, 0},
      {"stunt_student_1", "Student 2", "", 1500, 0},
      {"stunt_stunned_0", "Stunned", "Super destructive stunt! Really dangerous!!!", 150000, 0},
      {"stunt_superman_0", "Superman", "", 50000, 0},
      {"stunt_twine_0", "Twine", "", 8000, 0},
      {"stunt_yoga_0", "Yoga", "", 3500, 0},
      {"stunt_climb_0", "Wall climb", "", 15000, 0},
      {"", "", "", 0, 0},
  };
  return stuntsInfo;
}

void GameData::Awake() {
  OnCreated();
  MAssets::inst();
}

SO_LevelInfo* GameData::GetCurrentLevelInfo() {
  engine::World* world = engine::World::current();
  MAssets* assets = MAssets::inst();
  if (!world || !assets) return nullptr;
  return assets->GetLevelInfoBySceneName(world->activeScene().name);
}

SO_LevelInfo* GameData::GetNextLevelInfo(const SO_LevelInfo* info) {
  if (!info || !info->levelGroup) return nullptr;
  const auto& list = info->levelGroup->levels;
  // Matches by pointer: info must be the very record the group lists, not a copy of it.
  auto it = std::find(list.begin(), list.end(), info);
  // The order matters: the iterator advances only once info is known to be in the list. For the
  // last of three levels the step reaches the end and gives null.
  if (it == list.end() || ++it == list.end()) return nullptr;
  return *it;
}

int GameData::GetLevelReward(const SO_LevelInfo* level) {
  if (!level) return 0;
  return GetLevelReward(level->levelID(), level->reward());
}

// Worked out from the current win count, so it matches the amount just paid only until another win
// is added.
int GameData::GetLastReward() { return GetLevelReward(GetCurrentLevelInfo()); }

std::string GameData::GetLevelName(const SO_LevelInfo* levelInfo) {
  return levelInfo ? MFormat::Localize(levelInfo->levelDisplayName) : std::string();
}

int GameData::GetAvailableToPurchaseLevels(const SO_LevelGroup* group) {
  if (!group) return 0;
  // Each level is compared with the full amount, so the count isn't how many could be bought
  // together. With 500, two levels priced 500 both count.
  int money = Economy::instance()->money();
  int count = 0;
  for (const SO_LevelInfo* level : group->levels)
    if (LevelManager::GetData(level->levelID()).state() == LevelState::Locked && money >= level->price()) ++count;
  return count;
}

int GameData::GetAvailableToPurchaseLevelsCount() {
  std::vector<SO_LevelGroup*> groups;
  if (engine::World::current())
    if (GameData* self = InstanceIfExist()) groups = self->levels;
  if (groups.empty())
    if (MAssets* assets = MAssets::inst()) groups = assets->levelGroups;
  // A level listed in two groups is counted in each.
  int total = 0;
  for (const SO_LevelGroup* group : groups) total += GetAvailableToPurchaseLevels(group);
  return total;
}

int GameData::GetMenuNotificationCount() { return GetAvailableToPurchaseLevelsCount(); }

int GameData::RoundHalfToEven(float value) {
  // NaN would slip past the range checks below, and converting it to int is undefined.
  if (std::isnan(value)) return 0;
  float r = std::round(value);  // halves away from zero
  // Halving first settles exact halves: 2.5 gives 2 * round(1.25) = 2, and 3.5 gives 2 *
  // round(1.75) = 4.
  if (std::fabs(value - std::trunc(value)) == 0.5f) r = 2.0f * std::round(value / 2.0f);
  // 2147483648 is the first float past the int range.
  if (r >= 2147483648.0f) return std::numeric_limits<int>::max();
  // The lower limit itself fits both float and int, so only values below it are clamped.
  if (r < -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

int GameData::RewardForWins(int levelReward, int wins) {
  if (wins <= 0) return 0;
  float factor = 1.0f / static_cast<float>(wins);
  // The floor stops the share shrinking further: one win gives 1, two give 0.5, and three would
  // give 0.33 but stay at 0.5. A base of 25 then pays 12, as 12.5 rounds to even.
  if (factor < 0.5f) factor = 0.5f;
  return RoundHalfToEven(static_cast<float>(levelReward) * factor);
}

int GameData::GetLevelReward(std::string_view levelID, int levelReward) {
  const LevelData& data = LevelManager::GetData(levelID);
  if (rewardBlockedOffline && rewardBlockedOffline()) return 0;
  return RewardForWins(levelReward, data.wins);
}

int GameData::RoundToPercistence(float value, int step) {
  // A step of 0 would make fmod return NaN, and so a result of 0; the value is just rounded
  // instead.
  if (step == 0) return RoundHalfToEven(value);
  // fmod keeps the sign of value, hence the rounding toward zero: with step 25, 1234 becomes 1225
  // and -30 becomes -25.
  return RoundHalfToEven(value - std::fmod(value, static_cast<float>(step)));
}

std::string GameData::GetFormatedMoneyText(int amount) { return MFormat::MoneyStr(amount); }

std::string GameData::GetFormatedMoneyText() { return GetFormatedMoneyText(Economy::instance()->money()); }

std::string GameData::GetFormatedLevelID(int id) {
  std::string text = std::to_string(id);
  // Counts characters, not digits, so the minus sign in -1 already makes two.
  return text.size() == 1 ? "0" + text : text;
}

bool GameData::EquipmentIsUnlocked(std::string_view name) {
  // Any positive number means owned, including the 2 that SetDefaultStoredValues writes for the
  // empty device. Name and key are joined with no separator.
  return engine::Settings::GetInt(std::string(EquipmentPurchaseKey) + std::string(name), 0) > 0;
}

std::string GameData::PPGetCurrentWeaponName() { return engine::Settings::GetString(CurrentWeaponKey, NoneName); }

void GameData::PPSetCurrentWeaponName(std::string_view name) {
  // Choosing "none" later doesn't clear the flag, so AnyWeaponBought stays true once a real weapon
  // has been chosen.
  if (name != NoneName) engine::Settings::SetInt(AnyWeaponKey, 1);
  engine::Settings::SetString(CurrentWeaponKey, name);
  engine::Settings::Save();
}

bool GameData::AnyWeaponBought() { return engine::Settings::GetInt(AnyWeaponKey, 0) == 1; }

void GameData::SetDefaultStoredValues() {
  using engine::Settings;
  // This one key stands for both starting stunts. StartGame calls this on every level start, so
  // without the check the first two cells would be overwritten each time.
  if (Settings::GetInt("purchase_stunt_stretch_0", 0) == 0) {
    Settings::SetInt("purchase_stunt_stretch_0", 1);
    Settings::SetString(std::string(CellKey) + "0", "stunt_stretch_0");
    Settings::SetInt("purchase_stunt_flip_0", 1);
    Settings::SetString(std::string(CellKey) + "1", "stunt_flip_0");
  }
  const std::string none = std::string(EquipmentPurchaseKey) + NoneName;
  if (Settings::GetInt(none, 0) == 0) Settings::SetInt(none, 2);
  Settings::Save();
}
