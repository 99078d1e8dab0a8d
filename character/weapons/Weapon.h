#pragma once
// A weapon's ammunition and timing: a magazine with a reserve, a delay
// between shots and a reload, on game or real time. Also what menu previews
// need: showing, layering above a base order and stripping physics.
#include <map>
#include <string>
#include <typeindex>
#include <vector>

#include "character/control/SEvent.h"
#include "character/weapons/WeaponTypes.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

namespace engine {
class Renderer;
}

class Weapon : public engine::Component {
 public:
  WeaponState state = WeaponState::none;
  std::string weaponName;
  int maxAmmoCount = 10;
  int totalAmmoCount = 0;
  int ammoCount = 10;
  WeaponTimingType timingType = WeaponTimingType::gameTime;
  float shootDelay = 0.2f;
  float reloadDelay = 1;
  float kickBackForce = 1;
  std::string previewLimbName = "spine1";
  std::string sortingOrderPreviewLimb = "spine2";
  engine::Vec2 previewPosition;
  float previewRotation = 0;
  float previewScale = 1;
  float lastShootTime = 0, lastReloadTime = 0;
  SEvent<> OnShoot, OnReloadStart, OnReloadEnd;
  std::vector<engine::Ref<engine::Renderer>> rends;
  std::map<const engine::Renderer*, int> rendererLayers;

  // The weapon's clock: real time since start or game time.
  float Now() const;
  virtual bool Shoot();
  virtual bool Reload();
  // The ammunition state machine; concrete weapons call it from theirs.
  void Update() override;
  void Awake() override;

  void ShowGraphicsForPreview(bool show);
  void SetSortingOrder(int order);
  void RemovePhysicsAndColliders();
  // Builds rends and rendererLayers from the object and its children.
  void CollectRenderers();

  static void Describe(engine::Fields<Weapon> f);
};
