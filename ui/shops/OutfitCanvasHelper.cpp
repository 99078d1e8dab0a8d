/*
 * Makes shop cards look like a sample card. For each target it finds the parts by child name,
 * creates a missing ad group or worn mark from a template, copies image and rect settings over,
 * and stores the parts in the card's fields. A part that can be neither found nor created is left
 * out.
 */
#include "ui/shops/OutfitCanvasHelper.h"

#include "core/uifx/UIUtils.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/shops/OutfitItemButton.h"

TUMBLER_COMPONENT(OutfitCanvasHelper);

namespace {
engine::Transform* Child(engine::Transform* t, const char* name) { return t ? t->Find(name) : nullptr; }
template <typename T>
T* On(engine::Transform* t) {
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}
void CopyLook(engine::Transform* from, engine::Transform* to) {
  if (!from || !to) return;
  UIUtils::CopyImageSettings(On<engine::Image>(from), On<engine::Image>(to));
  UIUtils::CopyRectTransformSettings(On<engine::RectTransform>(from), On<engine::RectTransform>(to));
}
}  // namespace

void OutfitCanvasHelper::ApplyAdsPurchaseGroup(OutfitItemButton* sample, const std::vector<OutfitItemButton*>& targets) {
  if (!sample) return;
  engine::Transform* st = sample->transform();
  for (OutfitItemButton* b : targets) {
    // The sample is the source of the copies, so it is not a target itself.
    if (!b || b == sample) continue;
    engine::Transform* bt = b->transform();
    engine::Transform* ad = Child(bt, "AdPurchase");
    if (!ad && adsPurchaseGroupSample) {
      ad = engine::Object::Instantiate(adsPurchaseGroupSample.get(), bt)->transform();
      // The new object gets the name searched for above, so a second run finds it instead of
      // adding another.
      ad->gameObject()->name = "AdPurchase";
    }
    if (ad) {
      UIUtils::CopyRectTransformSettings(adsPurchaseGroupSample ? adsPurchaseGroupSample->GetComponent<engine::RectTransform>() : nullptr,
                                         On<engine::RectTransform>(ad));
      ad->SetAsLastSibling();
      b->adPurhcaseGroup = ad->gameObject();
      b->adsCountText = ad->gameObject()->GetComponentInChildren<engine::Text>(true);
    }
    engine::Transform* lock = Child(bt, "LockIcon");
    // The price moves from the lock to the card itself. On a second run it is no longer under the
    // lock, so this step is skipped and the field keeps its value.
    if (engine::Transform* price = Child(lock, "PriceText")) {
      price->SetParent(bt, true);
      price->SetSiblingIndex(2);
      b->moneyPurchaseGroup = price->gameObject();
    }
    // A price moved above is no longer a child of the lock, so changing the lock's rect does not
    // carry it along.
    CopyLook(Child(st, "LockIcon"), lock);
    CopyLook(Child(st, "LockIcon/LockIconLock"), Child(lock, "LockIconLock"));
    engine::Transform* worn = Child(bt, "ItemEquipedIcon");
    if (!worn)
      if (engine::Transform* sw = Child(st, "ItemEquipedIcon")) {
        worn = engine::Object::Instantiate(sw->gameObject(), bt)->transform();
        worn->gameObject()->name = "ItemEquipedIcon";
        worn->SetAsLastSibling();
      }
    if (worn) {
      b->equipedImage = worn->gameObject();
      CopyLook(Child(st, "ItemEquipedIcon"), worn);
      CopyLook(Child(st, "ItemEquipedIcon/Image"), Child(worn, "Image"));
    }
    UIUtils::CopyImageSettings(On<engine::Image>(st), On<engine::Image>(bt));
  }
}
