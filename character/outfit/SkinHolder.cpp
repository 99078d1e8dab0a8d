/*
 * Dresses an authoring skeleton in a skin by hanging one new sprite object per skin item under the
 * first child of the limb that the item names. LoadSkin empties those holder children through
 * ClearHolder before adding sprites, so skins replace each other instead of piling up. Both depend
 * on the limb list that GetSkeletonLimbs resolves once and then keeps.
 */
#include "character/outfit/SkinHolder.h"

#include <algorithm>

#include "character/skeleton/SUtils.h"
#include "core/util/Log.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/render/SpriteRenderer.h"

TUMBLER_COMPONENT(SkinHolder);

void SkinHolder::Describe(engine::Fields<SkinHolder> f) {
  f("skinItemTag", &SkinHolder::skinItemTag)("skinLimbs", &SkinHolder::skinLimbs)("skins", &SkinHolder::skins)(
      "currentEditorSkinID", &SkinHolder::currentEditorSkinID);
}

// Resolves each scene object to its first ISLimb component on the first call only, so later edits
// to skinLimbs don't show. An entry without a limb stays in the list as null, and callers must
// check for it.
std::vector<ISLimb*> SkinHolder::GetSkeletonLimbs() const {
  if (!cachedBuilt_) {
    cachedBuilt_ = true;
    cached_.clear();
    for (auto& l : const_cast<std::vector<SkinHolderLimb>&>(skinLimbs)) {
      ISLimb* limb = nullptr;
      if (engine::Object* o = l.iSLimbHolder.get())
        for (auto& c : o->components())
          if ((limb = dynamic_cast<ISLimb*>(c.get()))) break;
      l.skeletonLimb = limb;
      cached_.push_back(limb);
    }
  }
  return cached_;
}

void SkinHolder::LoadSkin(const SkinOutfit& skin) {
  ClearHolder();
  for (const SkinItem& item : skin.items) {
    ISLimb* limb = SUtils::GetLimb(this, item.parentLimbName);
    engine::Transform* limbT = limb ? limb->GetTransform() : nullptr;
    engine::Transform* holderT = limbT && limbT->childCount() > 0 ? limbT->GetChild(0) : nullptr;
    if (!holderT) {
      Log::Error("LoadSkin: skin '" + skin.skinName + "' names no limb '" + item.parentLimbName + "'");
      continue;
    }
    engine::Object* o = engine::Object::Create("SkinItem", holderT);
    o->tag = skinItemTag;
    o->transform()->set_localScale(item.localScale);
    o->transform()->set_localRotation(item.localRotation);
    o->transform()->set_localPosition(item.localPosition);
    // This switches the holder's own sprites, so with several items on one limb the last item
    // decides.
    for (auto* sr : holderT->gameObject()->GetComponents<engine::SpriteRenderer>())
      sr->set_enabled(item.showParentGraphics);
    auto* sr = o->AddComponent<engine::SpriteRenderer>();
    sr->sprite = item.sprite;
    sr->color = item.color;
    sr->sortingOrder = item.sortingOrder;
  }
}

void SkinHolder::ClearHolder() {
  // Objects are gathered first and destroyed afterwards, because destroying them inside the loop
  // would change the child list being walked. The duplicate check covers two entries that share a
  // holder.
  std::vector<engine::Object*> found;
  for (ISLimb* limb : GetSkeletonLimbs()) {
    engine::Transform* limbT = limb ? limb->GetTransform() : nullptr;
    engine::Transform* holderT = limbT && limbT->childCount() > 0 ? limbT->GetChild(0) : nullptr;
    if (!holderT) continue;
    for (engine::Transform* c : holderT->children())
      if (std::find(found.begin(), found.end(), c->gameObject()) == found.end()) found.push_back(c->gameObject());
  }
  for (engine::Object* o : found) engine::Object::DestroyImmediate(o);
}
