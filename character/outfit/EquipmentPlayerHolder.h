#pragma once
// Dresses a stickman's two skeletons. Each skeleton gets its own instances
// of the outfit's templates; the holder remembers what it put on each, so a
// re-dress always undresses first and a skeleton carries at most one set.
#include <map>
#include <vector>

#include "character/control/SOrientation.h"
#include "character/outfit/EquipTargetType.h"
#include "core/seams/ISLimbsHolder.h"
#include "engine/Component.h"
#include "engine/Ref.h"

class SPController;
class SAController;

class EquipmentPlayerHolder : public engine::Component {
 public:
  engine::Ref<SPController> physicsController;
  engine::Ref<SAController> animationController;
  std::map<ISLimbsHolder*, ISLimbsHolder::ItemList> currentEquipedItems;

  // The outfit shop's current choice.
  void EquipOutfitItems(EquipTargetType targetType, ISLimbsHolder* holder);
  void EquipAnimationController();
  void EquipPhysicsController();
  // The orientation is not applied: pieces go on facing right.
  void EquipCustomItems(EquipTargetType targetType, ISLimbsHolder* holder,
                        const std::vector<engine::Object*>& templates, SOrientation orientation);
  // Undresses `holder`; a skeleton this holder never dressed is left alone.
  void ClearStickman(ISLimbsHolder* holder);
  void LevelReset();
  void OnPlayerJump();

  static void Describe(engine::Fields<EquipmentPlayerHolder> f);

 private:
  void Dress(EquipTargetType targetType, ISLimbsHolder* holder, const std::vector<engine::Object*>& templates);
};
