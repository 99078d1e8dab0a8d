#pragma once
// The stunt catalogue: every stunt asset of data/Stunts, cheapest first, and
// the free stunts granted to the save document at start.
//
// Purchases of stunts and slots are also noted in the settings store (in the
// transaction that takes the money), so a purchase whose save file was lost
// to a kill is given back at the next start.
#include <string>
#include <vector>

#include "core/save/StuntData.h"
#include "engine/Component.h"
#include "levels/seams/IStuntCatalogue.h"
#include "ui/stunts/SO_StuntInfo.h"

class StuntManager_v2 : public engine::Component, public IStuntCatalogue {
 public:
  static constexpr const char* ResourceFolderName = "Stunts";
  // Settings notes of paid goods: stunt name, slot index.
  static constexpr const char* PurchasedStuntKey = "stunt-purchased-";
  static constexpr const char* UnlockedSlotKey = "stunt-slot-unlocked-";

  std::vector<SO_StuntInfo*> stuntInfos;

  // The one on the persistent game object; null before it wakes.
  static StuntManager_v2* instance();

  void Init() override;
  const std::vector<SO_StuntInfo*>& GetAllStuntInfos() const { return stuntInfos; }
  SO_StuntInfo* GetInfo(const std::string& stuntName) const;
  static StuntData* GetData(const std::string& stuntName);
  static bool IsOwned(const std::string& stuntName);
  // Cheapest first; equal prices keep their order.
  static void SortByPrice(std::vector<SO_StuntInfo*>& infos);

  // Marks the stunt owned in the save document: an entry not purchased is
  // set, a missing one appended; never a second entry.
  static void GrantStunt(const std::string& stuntName);

  void Awake() override;
  void OnDestroy() override;
  static void Describe(engine::Fields<StuntManager_v2>) {}

 private:
  // Paid goods the save document lacks (the file was lost to a kill).
  void RestorePaidGoods();
};
