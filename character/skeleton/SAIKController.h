#pragma once
// The IK layer of an animated skeleton: four chains (arms and legs) that
// are solved after the animator each frame while enabled.
#include <map>
#include <string>
#include <vector>

#include "character/skeleton/SAIKUnit.h"
#include "character/control/SOrientation.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

class SAController;

class SAIKController : public engine::Component {
 public:
  engine::Ref<SAController> animationController;
  engine::Ref<engine::Transform> armsIKRoot;
  std::vector<SAIKUnit> ikUnits;
  SOrientation orientation = SOrientation::right;

  void Initialize(SOrientation o);
  // Every chain on or off; switching on sets the bend sides for `o` (none
  // keeps them) and solves each chain at once.
  void ActivateIK(bool activate, SOrientation o);
  // Only the weapon arms' chains on, flipped for `o` and solved.
  void ActivateShootIK(SOrientation o);
  void UpdateIKPositions(const std::map<std::string, engine::Vec3>& positions);
  void UpdateIKLocalPositions(const std::map<std::string, engine::Vec3>& positions);
  void LoadIKUnitsDefaultPositions();
  SAIKUnit* GetIKUnit(const std::string& name);

  static void Describe(engine::Fields<SAIKController> f);

 private:
  void ApplyFlip(SAIKUnit& unit, SOrientation o);
};
