/*
 * Instantiates outfit templates onto a skeleton and records the pieces per skeleton. The shop's
 * choice and custom lists both end in Dress, which clears the old set, places new copies, drops
 * those that fail and reports the rest to the skeleton. ClearStickman reverses this and reports an
 * empty list. The map is keyed by skeleton address, so the animated model and the ragdoll are
 * dressed independently.
 */
#include "character/outfit/EquipmentPlayerHolder.h"

#include "character/outfit/OutfitItem.h"
#include "character/ragdoll/SPController.h"
#include "character/seams/IOutfitChoice.h"
#include "character/skeleton/SAController.h"
#include "core/util/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"

TUMBLER_COMPONENT(EquipmentPlayerHolder);

void EquipmentPlayerHolder::Describe(engine::Fields<EquipmentPlayerHolder> f) {
  f("physicsController", &EquipmentPlayerHolder::physicsController)(
      "animationController", &EquipmentPlayerHolder::animationController);
}

void EquipmentPlayerHolder::EquipOutfitItems(EquipTargetType targetType, ISLimbsHolder* holder) {
  std::vector<engine::Object*> templates;
  // Without a current choice the list stays empty, and Dress then only undresses the skeleton.
  if (IOutfitChoice* choice = IOutfitChoice::current()) templates = choice->PlayerCurrentEquipedItems();
  Dress(targetType, holder, templates);
}

void EquipmentPlayerHolder::EquipAnimationController() {
  EquipOutfitItems(EquipTargetType::animation_model, animationController.get());
}

void EquipmentPlayerHolder::EquipPhysicsController() {
  EquipOutfitItems(EquipTargetType::physics_model, physicsController.get());
}

void EquipmentPlayerHolder::EquipCustomItems(EquipTargetType targetType, ISLimbsHolder* holder,
                                             const std::vector<engine::Object*>& templates, SOrientation) {
  Dress(targetType, holder, templates);
}

void EquipmentPlayerHolder::Dress(EquipTargetType targetType, ISLimbsHolder* holder,
                                  const std::vector<engine::Object*>& templates) {
  if (!holder) return;
  // Must come before the new pieces go on: unequipping turns limb sprites back on, and placing a
  // covering piece hides them again.
  if (currentEquipedItems.count(holder)) ClearStickman(holder);
  if (templates.empty()) return;
  ISLimbsHolder::ItemList& list = currentEquipedItems[holder];
  for (engine::Object* t : templates) {
    if (!t) continue;
    engine::Object* copy = engine::Object::Instantiate(t);
    OutfitItem* item = copy ? copy->GetComponent<OutfitItem>() : nullptr;
    if (!item) {
      Log::Error("Outfit template '" + t->name + "' carries no outfit piece; skipped");
      if (copy) engine::Object::Destroy(copy);
      continue;
    }
    item->Equip(targetType, holder, nullptr, SOrientation::right);
    // Equip returns nothing, so success is read from the holder, which is set only once the
    // piece's limb was found. A sub-piece that fails to fit is not noticed here.
    if (!item->currentLimbsHolder()) {
      Log::Error("Outfit template '" + t->name + "' fits no limb of the skeleton; skipped");
      engine::Object::Destroy(copy);
      continue;
    }
    list.emplace_back(item);
  }
  // Also reached when every template failed, in which case the skeleton is given an empty list.
  holder->SetCurrentEquipedItems(list);
}

void EquipmentPlayerHolder::ClearStickman(ISLimbsHolder* holder) {
  auto it = currentEquipedItems.find(holder);
  if (it == currentEquipedItems.end()) return;
  // The list is taken out and its entry erased before any piece is unequipped, so the map no
  // longer names pieces that are being destroyed.
  ISLimbsHolder::ItemList items = std::move(it->second);
  currentEquipedItems.erase(it);
  for (auto& item : items)
    if (OutfitItem* i = item.get()) i->Unequip();
  if (holder) holder->SetCurrentEquipedItems({});
}

// Undresses both skeletons without dressing them again.
void EquipmentPlayerHolder::LevelReset() {
  if (ISLimbsHolder* p = physicsController.get(); p && currentEquipedItems.count(p)) ClearStickman(p);
  if (ISLimbsHolder* a = animationController.get(); a && currentEquipedItems.count(a)) ClearStickman(a);
}

// Rebuilds the ragdoll's set from the current choice; the animated skeleton is not touched.
void EquipmentPlayerHolder::OnPlayerJump() {
  EquipOutfitItems(EquipTargetType::physics_model, physicsController.get());
}
