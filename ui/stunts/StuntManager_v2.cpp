/*
 * Loads the stunt catalogue, sorts it by price and brings the save document in line with it. Init
 * does this in a fixed order: the list is filled first, then the default stunts are granted, then
 * paid goods are restored from the settings notes. The static lookups work on the save document
 * alone and need no manager instance.
 */
#include "ui/stunts/StuntManager_v2.h"

#include <algorithm>

#include "core/assets/ResourceFolder.h"
#include "core/save/GameData_v2.h"
#include "core/util/Log.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Settings.h"

TUMBLER_COMPONENT(StuntManager_v2);

namespace {
StuntManager_v2* g_instance = nullptr;
}

StuntManager_v2* StuntManager_v2::instance() { return g_instance; }

void StuntManager_v2::Awake() { g_instance = this; }

void StuntManager_v2::OnDestroy() {
  // The check keeps an older manager, destroyed late, from clearing a newer one.
  if (g_instance == this) g_instance = nullptr;
}

void StuntManager_v2::Init() {
  g_instance = this;
  // Clearing the list, and granting defaults only where no entry exists, lets Init run again
  // without duplicates.
  stuntInfos.clear();
  for (const std::string& path : ResourceFolder::List(ResourceFolderName))
    if (auto* info = engine::Resources::Load<SO_StuntInfo>(path)) stuntInfos.push_back(info);
  SortByPrice(stuntInfos);
  if (GameData_v2::data) {
    for (SO_StuntInfo* info : stuntInfos)
      if (info->unlockedByDefault && !GetData(info->stuntName()))
        GameData_v2::data->stunts.push_back({info->stuntName(), true});
    RestorePaidGoods();
  }
  std::string names;
  for (size_t i = 0; i < stuntInfos.size(); ++i) names += (i ? ";" : "") + stuntInfos[i]->stuntName();
  Log::Info("Stunts: " + names);
}

// Needs a loaded save document, which Init checks before the call.
void StuntManager_v2::RestorePaidGoods() {
  bool restored = false;
  for (SO_StuntInfo* info : stuntInfos)
    if (engine::Settings::GetInt(std::string(PurchasedStuntKey) + info->stuntName(), 0) == 1 &&
        !IsOwned(info->stuntName())) {
      GrantStunt(info->stuntName());
      restored = true;
    }
  auto& slots = GameData_v2::data->stuntSlots;
  // Notes are matched by position: "stunt-slot-unlocked-1" opens slots[1]. StuntUI_v2 writes them
  // by slot id, so ids have to equal positions.
  for (size_t i = 0; i < slots.size(); ++i)
    if (!slots[i].isUnlocked && engine::Settings::GetInt(std::string(UnlockedSlotKey) + std::to_string(i), 0) == 1) {
      slots[i].isUnlocked = true;
      restored = true;
    }
  // One save covers both loops, and a start with nothing to restore writes nothing.
  if (restored) {
    Log::Warning("Stunt purchases missing from the save file were restored");
    GameData_v2::Save();
  }
}

void StuntManager_v2::SortByPrice(std::vector<SO_StuntInfo*>& infos) {
  // The comparison has to stay a strict "less than"; the sort's behaviour is undefined with "<=".
  std::stable_sort(infos.begin(), infos.end(),
                   [](const SO_StuntInfo* a, const SO_StuntInfo* b) { return a->price < b->price; });
}

SO_StuntInfo* StuntManager_v2::GetInfo(const std::string& stuntName) const {
  for (SO_StuntInfo* i : stuntInfos)
    if (i->stuntName() == stuntName) return i;
  return nullptr;
}

// The result points into the saved vector, so do not keep it across a GrantStunt call, which may
// append and move the entries.
StuntData* StuntManager_v2::GetData(const std::string& stuntName) {
  if (!GameData_v2::data) return nullptr;
  for (StuntData& d : GameData_v2::data->stunts)
    if (d.stuntName == stuntName) return &d;
  return nullptr;
}

bool StuntManager_v2::IsOwned(const std::string& stuntName) {
  StuntData* d = GetData(stuntName);
  return d && d->purchased;
}

// Without a loaded save document the grant is dropped silently.
void StuntManager_v2::GrantStunt(const std::string& stuntName) {
  if (!GameData_v2::data) return;
  if (StuntData* d = GetData(stuntName))
    d->purchased = true;
  else
    GameData_v2::data->stunts.push_back({stuntName, true});
}
