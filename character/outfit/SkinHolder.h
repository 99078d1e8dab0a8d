#pragma once
// An authoring skeleton that lays whole skins of plain sprites onto its
// named limbs. Reached only from authoring tools; it keeps no outfit items.
#include <string>
#include <vector>

#include "character/outfit/SkinHolderLimb.h"
#include "character/outfit/SkinOutfit.h"
#include "core/seams/ISLimbsHolder.h"
#include "engine/Component.h"

class SkinHolder : public engine::Component, public ISLimbsHolder {
 public:
  std::string skinItemTag = "SkinItem";
  std::vector<SkinHolderLimb> skinLimbs;
  std::vector<SkinOutfit> skins;
  int currentEditorSkinID = 0;

  std::vector<ISLimb*> GetLimbs() const override { return GetSkeletonLimbs(); }
  void SetCurrentEquipedItems(const ItemList&) override {}
  std::vector<engine::Transform*> GetGraphicsAnchors() const override { return {}; }
  ItemList GetCurrentEquipedItems() const override { return {}; }
  std::vector<ISLimb*> GetSkeletonLimbs() const;

  void LoadSkin(const SkinOutfit& skin);
  // Removes every object laid on the limbs' sprite holders.
  void ClearHolder();

  static void Describe(engine::Fields<SkinHolder> f);

 private:
  mutable std::vector<ISLimb*> cached_;
  mutable bool cachedBuilt_ = false;
};
