/*
 * Places a piece on its limb, hides or shows the limb sprite beneath, and can redraw the piece as
 * UI images. Equip records the state and branches by target; both model paths go through PlaceOn,
 * which sets the holder and parent that later calls rely on, and then equip the sub-pieces. Each
 * sub-piece hangs from its own limb rather than from the main piece, so unequipping and visibility
 * changes walk SubItems instead of the transform tree. The saved local pose is what PlaceOn
 * applies.
 */
#include "character/outfit/OutfitItem.h"

#include <algorithm>

#include "character/skeleton/SUtils.h"
#include "core/seams/ISLimbsHolder.h"
#include "core/util/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

TUMBLER_COMPONENT(OutfitItem);

void OutfitItem::Describe(engine::Fields<OutfitItem> f) {
  EquipmentItem::Describe(f);
  f("targetLimbName", &OutfitItem::targetLimbName)("localPosition", &OutfitItem::localPosition)(
      "localRotation", &OutfitItem::localRotation)("localScale", &OutfitItem::localScale)(
      "showParentGraphics", &OutfitItem::showParentGraphics)("positionModifier", &OutfitItem::positionModifier)(
      "scaleModifier", &OutfitItem::scaleModifier)("rootScaleModifier", &OutfitItem::rootScaleModifier);
}

// holder_ is a bare pointer that can outlive its skeleton; holderLife_ refers to the same object
// as a component and tells whether it still exists. A skeleton that is not a component therefore
// counts as none.
ISLimbsHolder* OutfitItem::currentLimbsHolder() const { return holderLife_ ? holder_ : nullptr; }

ISLimb* OutfitItem::TargetLimb() const {
  ISLimbsHolder* h = currentLimbsHolder();
  return h ? h->FindLimb(targetLimbName) : nullptr;
}

engine::SpriteRenderer* OutfitItem::ParentSprite() const {
  engine::Transform* p = currentLimbParent.get();
  return p ? p->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void OutfitItem::Equip(EquipTargetType target, ISLimbsHolder* skeleton, engine::RectTransform* rectTransform,
                       SOrientation orientation) {
  // Marks the piece as worn even if placing it then fails; currentLimbsHolder tells whether it
  // really sits on a limb.
  EquipmentItem::Equip(target, skeleton, rectTransform, orientation);
  switch (target) {
    case EquipTargetType::animation_model:
      EquipAnimation(skeleton, orientation);
      break;
    case EquipTargetType::physics_model:
      EquipPhysics(skeleton, orientation);
      break;
    case EquipTargetType::ui_image:
      EquipUIImage(rectTransform);
      break;
    case EquipTargetType::none:
      break;
  }
}

bool OutfitItem::PlaceOn(ISLimbsHolder* skeleton, SOrientation orientation, bool mirrorForLeft) {
  ISLimb* limb = skeleton ? SUtils::GetLimb(skeleton, targetLimbName) : nullptr;
  engine::Transform* limbT = limb ? limb->GetTransform() : nullptr;
  // A limb without children has no sprite holder and fails just like an unknown limb name.
  engine::Transform* holderT = limbT && limbT->childCount() > 0 ? limbT->GetChild(0) : nullptr;
  if (!holderT) {
    Log::Error("Outfit piece '" + gameObject()->name + "' names no limb of the skeleton: '" + targetLimbName + "'");
    return false;
  }
  // Assigned only after every lookup has succeeded, so a failed first placement leaves the holder
  // null.
  holder_ = skeleton;
  holderLife_ = dynamic_cast<engine::Component*>(skeleton);
  currentLimbParent = holderT;
  // The world pose is not kept, since the local pose is overwritten below with the saved one.
  transform()->SetParent(holderT, false);
  // Drawn by the cameras that draw the limb.
  std::vector<engine::Object*> stack{gameObject()};
  while (!stack.empty()) {
    engine::Object* o = stack.back();
    stack.pop_back();
    o->layer = holderT->gameObject()->layer;
    for (engine::Transform* c : o->transform()->children()) stack.push_back(c->gameObject());
  }
  transform()->set_localPosition(localPosition);
  transform()->set_localRotation(localRotation);
  engine::Vec3 scale = localScale;
  // Mirrors across the local x axis: a saved scale of (1, 1, 1) becomes (-1, 1, 1). The animated
  // path passes false and is not mirrored.
  if (mirrorForLeft && orientation == SOrientation::left) scale.x = -scale.x;
  transform()->set_localScale(scale);
  // Needs currentLimbParent, set above, because ParentSprite looks there.
  if (auto* sr = ParentSprite()) sr->set_enabled(showParentGraphics);
  return true;
}

void OutfitItem::EquipAnimation(ISLimbsHolder* skeleton, SOrientation orientation) {
  if (!PlaceOn(skeleton, orientation, false)) return;
  for (OutfitItem* sub : SubItems())
    if (sub) sub->Equip(EquipTargetType::animation_model, skeleton, nullptr, SOrientation::right);
}

void OutfitItem::EquipPhysics(ISLimbsHolder* skeleton, SOrientation orientation) {
  if (!PlaceOn(skeleton, orientation, true)) return;
  // Sub-pieces are always sent facing right, so only the main piece is ever mirrored.
  for (OutfitItem* sub : SubItems())
    if (sub) sub->Equip(EquipTargetType::physics_model, skeleton, nullptr, SOrientation::right);
}

void OutfitItem::EquipAnimationTransform(engine::Transform* holderTransform) {
  // The first skeleton on it or up the chain.
  ISLimbsHolder* holder = nullptr;
  // The break leaves only the component loop; the test on holder is what ends the climb.
  for (engine::Transform* t = holderTransform; t && !holder; t = t->parent())
    for (auto& c : t->gameObject()->components())
      if ((holder = dynamic_cast<ISLimbsHolder*>(c.get()))) break;
  if (!holder) {
    Log::Error("EquipAnimationTransform: no skeleton on '" + (holderTransform ? holderTransform->gameObject()->name : std::string("none")) + "' or above");
    return;
  }
  Equip(EquipTargetType::animation_model, holder, nullptr, SOrientation::right);
}

// Sub-pieces go first and one by one: once equipped they are no longer children of this object, so
// destroying it would not remove them.
void OutfitItem::Unequip() {
  for (OutfitItem* sub : SubItems())
    if (sub) sub->Unequip();
  EquipmentItem::Unequip();
  // A hidden piece sits on a hidden skeleton: its limb sprite stays hidden
  // with the rest of that skeleton.
  if (auto* sr = ParentSprite(); sr && gameObject()->activeSelf()) sr->set_enabled(true);
  engine::Object::Destroy(gameObject());
}

// Hiding the piece uncovers its limb, so the limb sprite is turned on; showing it again returns
// that sprite to showParentGraphics.
void OutfitItem::ShowGraphics(bool show) {
  gameObject()->SetActive(show);
  if (ISLimb* limb = TargetLimb())
    if (auto* sr = limb->GetGraphics()) sr->set_enabled(show ? showParentGraphics : true);
  for (OutfitItem* sub : SubItems())
    if (sub) sub->ShowGraphics(show);
}

void OutfitItem::ShowSkeletonGraphics(const std::vector<engine::Ref<engine::SpriteRenderer>>& limbSprites,
                                      const std::vector<engine::Ref<OutfitItem>>& items, bool show) {
  // Limbs first when showing, pieces first when hiding: the pieces have the
  // last word on the limbs they cover.
  if (show)
    for (auto& sr : limbSprites)
      if (sr) sr->set_enabled(true);
  // Hiding a piece turns its limb sprite on, so the limb sprites can only be switched off after
  // this loop.
  for (auto& item : items)
    if (OutfitItem* i = item.get()) i->ShowGraphics(show);
  if (!show)
    for (auto& sr : limbSprites)
      if (sr) sr->set_enabled(false);
}

// Reads the pose relative to the current parent, so the piece must be sitting on its limb's sprite
// holder for the values to suit PlaceOn.
void OutfitItem::SaveConfiguration() {
  localPosition = transform()->localPosition();
  localRotation = transform()->localRotation();
  localScale = transform()->localScale();
}

void OutfitItem::SaveConfigurationAll() {
  SaveConfiguration();
  for (OutfitItem* sub : SubItems()) {
    if (!sub) continue;
    // Saved before the move below, which keeps the world pose and so changes the local values. As
    // children of the main piece, the sub-pieces are then within reach of EquipUIImage's sprite
    // search.
    sub->SaveConfiguration();
    sub->transform()->SetParent(transform(), true);
  }
}

// Builds a separate tree of images under the rectangle and leaves the piece's own sprites
// untouched. It sets no skeleton holder, and it draws a sub-piece only if that is a child of this
// object.
void OutfitItem::EquipUIImage(engine::RectTransform* rectT) {
  if (!rectT) return;
  std::vector<engine::SpriteRenderer*> sprites;
  for (auto* sr : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(false))
    if (sr->enabled() && sr->sprite) sprites.push_back(sr);

  engine::Object* root = engine::Object::Create("UIGenerated [" + gameObject()->name + "]", rectT->transform());
  auto* rootRect = root->AddComponent<engine::RectTransform>();
  root->transform()->set_localScale({1, 1, 1});
  rootRect->set_anchoredPosition({0, 0});
  rootRect->set_sizeDelta({1, 1});
  engine::Vec3 wp = root->transform()->position();
  // Flattens the root to world depth 0 while keeping its x and y.
  root->transform()->set_position({wp.x, wp.y, 0});

  const engine::Vec3 itemPos = transform()->position();
  const engine::Vec3 itemRight = transform()->right();
  struct Entry {
    engine::SpriteRenderer* sr;
    size_t order;
  };
  std::vector<Entry> entries;
  for (size_t k = 0; k < sprites.size(); ++k) entries.push_back({sprites[k], k});
  // Lower sorting order first (drawn behind); among equals the later sprite first.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.sr->sortingOrder != b.sr->sortingOrder) return a.sr->sortingOrder < b.sr->sortingOrder;
    // The collection index breaks ties, so no two entries compare equal.
    return a.order > b.order;
  });
  // Siblings are created in drawing order. Sprites 0, 1 and 2 with sorting orders 2, 0 and 0 come
  // out as 2, 1, 0, while each child's name keeps its original index.
  for (const Entry& e : entries) {
    engine::SpriteRenderer* s = e.sr;
    engine::Object* child = engine::Object::Create("Child_" + std::to_string(e.order), root->transform());
    auto* rt = child->AddComponent<engine::RectTransform>();
    auto* img = child->AddComponent<engine::Image>();
    img->sprite = s->sprite;
    img->color = s->color;
    img->raycastTarget = false;
    engine::Vec3 d = s->transform()->position() - itemPos;
    // World offsets become UI units: at the default modifier of 100, a sprite 0.1 to the right of
    // the piece lands at x = 10, before the root's scale.
    rt->set_anchoredPosition({positionModifier * d.x, positionModifier * d.y});
    // Measured from the piece's own right axis, so a sprite aligned with the piece gets no
    // rotation however the piece is turned.
    child->transform()->set_localRotation(engine::Quat::FromToRotation(itemRight, s->transform()->right()));
    engine::Vec3 ws = s->transform()->lossyScale();
    // Size is carried by scale: a sprite 64 wide at world scale 1 gets 64 * 0.01 = 0.64. The world
    // scale brings in that of all parents, which the new tree does not share.
    child->transform()->set_localScale({ws.x * s->sprite->rect.width * scaleModifier,
                                        scaleModifier * ws.y * s->sprite->rect.height, scaleModifier});
  }
  // Enlarges the whole picture through its root, so offsets and sizes grow together: at the
  // default 720, a child's 0.64 becomes 460.8.
  root->transform()->set_localScale({rootScaleModifier, rootScaleModifier, 1});
}
