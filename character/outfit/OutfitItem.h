#pragma once
// One worn sprite piece, sitting on one named limb of a skeleton. Multi-limb
// pieces (chest, arms, feet) carry sub-pieces for the other limbs they cover;
// see the four kinds. Placement is relative to the limb's sprite holder (the
// limb's first child), which faces the same way on both skeletons, so one
// template fits the animated skeleton and the ragdoll.
#include <string>
#include <vector>

#include "character/outfit/EquipmentItem.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Transform;
class SpriteRenderer;
}  // namespace engine
class ISLimb;

class OutfitItem : public EquipmentItem {
 public:
  std::string targetLimbName;
  engine::Vec3 localPosition{0, 0, 0};
  engine::Quat localRotation = engine::Quat::identity();
  engine::Vec3 localScale{1, 1, 1};
  engine::Ref<engine::Transform> currentLimbParent;
  bool showParentGraphics = false;
  float positionModifier = 100;
  float scaleModifier = 0.01f;
  float rootScaleModifier = 720;

  // The skeleton it is on; null when it is on none or that skeleton is gone.
  ISLimbsHolder* currentLimbsHolder() const;

  void Unequip() override;
  void Equip(EquipTargetType target, ISLimbsHolder* skeleton, engine::RectTransform* rectTransform,
             SOrientation orientation) override;
  virtual void SaveConfiguration();
  virtual void SaveConfigurationAll();
  virtual void EquipAnimationTransform(engine::Transform* holderTransform);
  virtual void EquipUIImage(engine::RectTransform* rectT);
  virtual void EquipAnimation(ISLimbsHolder* skeleton, SOrientation orientation);
  virtual void EquipPhysics(ISLimbsHolder* skeleton, SOrientation orientation);
  virtual void ShowGraphics(bool show);
  // Shows or hides a skeleton's limb sprites with the pieces it wears; a
  // piece that covers its limb keeps that limb's sprite hidden.
  static void ShowSkeletonGraphics(const std::vector<engine::Ref<engine::SpriteRenderer>>& limbSprites,
                                   const std::vector<engine::Ref<OutfitItem>>& items, bool show);

  static void Describe(engine::Fields<OutfitItem> f);

 protected:
  // Main piece then sub-pieces, in table order; a plain piece is its own.
  virtual std::vector<OutfitItem*> SubItems() const { return {}; }

 private:
  // Places this piece alone; false when the limb is unknown (logged).
  bool PlaceOn(ISLimbsHolder* skeleton, SOrientation orientation, bool mirrorForLeft);
  ISLimb* TargetLimb() const;
  engine::SpriteRenderer* ParentSprite() const;

  ISLimbsHolder* holder_ = nullptr;
  engine::Ref<engine::Component> holderLife_;
};
