/*
 * Tests weapons apart from shoot mode: firing and reloading on either clock, draw order, recoil,
 * hand placements and the preview models. The ammo tests use a plain Weapon built in code with
 * short, known delays, while the others load real templates. Timed results depend on two separate
 * things, the frame length given to Step and the global time scale, so tests that slow time set it
 * back to 1 at the end.
 */
#include <gtest/gtest.h>

#include "WeaponScene.h"
#include "character/skeleton/SAController.h"
#include "character/weapons/RifleWeapon.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"

using namespace weapon_test;

namespace {
// Counts a weapon's events. The callbacks keep a pointer to this object, so it must stay in place
// as long as the weapon can raise them.
struct Counts {
  int shots = 0, starts = 0, ends = 0;
  void Watch(Weapon* w) {
    w->OnShoot.Add([this] { ++shots; });
    w->OnReloadStart.Add([this] { ++starts; });
    w->OnReloadEnd.Add([this] { ++ends; });
  }
};

// Builds a weapon without a template, its magazine full, with 0.1 s between shots and 0.5 s for a
// reload, both measured on the given clock.
Weapon* Bare(int magazine, int reserve, WeaponTimingType clock) {
  auto* w = engine::Object::Create("Gun")->AddComponent<Weapon>();
  w->maxAmmoCount = w->ammoCount = magazine;
  w->totalAmmoCount = reserve;
  w->shootDelay = 0.1f;
  w->reloadDelay = 0.5f;
  w->timingType = clock;
  return w;
}
}  // namespace

TEST(Weapon, MagazineReserveAndReloadOnEitherClockInSlowMotion) {
  for (auto clock : {WeaponTimingType::gameTime, WeaponTimingType::realTime}) {
    WeaponScene s;
    engine::Time::set_timeScale(0.04f);  // slow motion: only the real clock keeps pace
    const bool real = clock == WeaponTimingType::realTime;
    // The game clock gets longer frames, since 0.25 s at scale 0.04 is still only 0.01 s of game
    // time; the real clock counts its 0.02 s in full.
    const float step = real ? 0.02f : 0.25f;
    const float perFrame = real ? step : step * 0.04f;
    Weapon* w = Bare(10, 25, clock);
    Counts c;
    c.Watch(w);
    s.Step(1);
    for (int i = 0; i < 10; ++i) {
      ASSERT_TRUE(w->Shoot()) << i;
      // A second pull within the delay changes nothing.
      EXPECT_FALSE(w->Shoot());
      EXPECT_EQ(w->ammoCount, 9 - i);
      // Waits out the 0.1 s shot delay: about 7 frames of 0.02 s on the real clock, or 13 of 0.01
      // s on the game clock. The extra frame makes up for the cast rounding down.
      s.Step(static_cast<int>(0.12f / perFrame) + 1, step);
    }
    // The 11th pull starts the reload and does not fire.
    EXPECT_FALSE(w->Shoot());
    EXPECT_EQ(w->state, WeaponState::reload);
    EXPECT_EQ(c.starts, 1);
    EXPECT_EQ(w->ammoCount, 0);
    // The same sum for the 0.5 s reload, which gives about 27 or 53 frames.
    s.Step(static_cast<int>(0.52f / perFrame) + 1, step);
    EXPECT_EQ(w->state, WeaponState::none);
    EXPECT_EQ(w->ammoCount, 10);
    // The ten rounds come out of the reserve: 25 - 10 = 15.
    EXPECT_EQ(w->totalAmmoCount, 15);
    EXPECT_EQ(c.shots, 10);
    EXPECT_EQ(c.ends, 1);
    // The time scale is global and would carry over into the next clock's run.
    engine::Time::set_timeScale(1);
  }
}

TEST(Weapon, ShortAndEmptyReserves) {
  WeaponScene s;
  Weapon* w = Bare(10, 7, WeaponTimingType::gameTime);
  w->ammoCount = 0;
  EXPECT_FALSE(w->Shoot());
  // 30 frames are 0.6 s, past the 0.5 s reload.
  s.Step(30);
  // A reload moves no more than the reserve holds, so 7 rounds go into a magazine of 10 and the
  // reserve ends at 0, not below.
  EXPECT_EQ(w->ammoCount, 7);
  EXPECT_EQ(w->totalAmmoCount, 0);
  Weapon* empty = Bare(10, 0, WeaponTimingType::gameTime);
  empty->ammoCount = 0;
  Counts c;
  c.Watch(empty);
  // Repeated pulls with waits between them show that an empty reserve never starts a reload, not
  // even a later one.
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(empty->Shoot());
    s.Step(30);
  }
  EXPECT_EQ(empty->state, WeaponState::none);
  EXPECT_EQ(c.starts, 0);
  EXPECT_EQ(c.shots, 0);
}

TEST(Weapon, RendererLayersKeepTheInternalOrderAboveABase) {
  WeaponScene s;
  RifleWeapon* rifle = s.Loose<RifleWeapon>("Weapons/Rifle");
  ASSERT_NE(rifle, nullptr);
  s.Step(1);
  // With a single renderer there would be no internal order to keep.
  ASSERT_GE(rifle->rends.size(), 2u);
  int lowest = 1 << 30;
  for (auto& r : rifle->rends) lowest = std::min(lowest, r->sortingOrder);
  // Layers are stored relative to the lowest one: orders 3, 5 and 8 become 0, 2 and 5, and a base
  // of 40 then gives 40, 42 and 45.
  for (auto& r : rifle->rends) EXPECT_EQ(rifle->rendererLayers.at(r.get()), r->sortingOrder - lowest);
  rifle->SetSortingOrder(40);
  for (auto& r : rifle->rends) EXPECT_EQ(r->sortingOrder, 40 + rifle->rendererLayers.at(r.get()));
  rifle->ShowGraphicsForPreview(true);
  for (auto& r : rifle->rends)
    EXPECT_EQ(r->enabled(), dynamic_cast<engine::LineRenderer*>(r.get()) == nullptr) << r->gameObject()->name;
}

TEST(Weapon, RecoilRunsOnRealTimeAndEndsOnTheRestPoseWithinOneFrame) {
  WeaponScene s;
  RifleWeapon* rifle = s.Loose<RifleWeapon>("Weapons/Rifle");
  s.Step(1);
  rifle->totalAmmoCount = 5;
  engine::Time::set_timeScale(0.05f);
  ASSERT_TRUE(rifle->Shoot());
  EXPECT_TRUE(rifle->kickBackPlaying());
  // At scale 0.05 this frame is only 1 ms of game time, so a recoil on the game clock would still
  // be playing.
  s.Step(1, 0.02f);  // one frame is longer than the whole 10 ms recoil
  EXPECT_FALSE(rifle->kickBackPlaying());
  EXPECT_EQ(rifle->kickBackProgress(), 0);
  const auto& d = rifle->defaultPlacement.weaponLocalPositionOffset;
  const auto& c = rifle->currentPlacement.weaponLocalPositionOffset;
  // Exact equality, because the recoil must finish on the rest placement itself; a small remainder
  // would build up over many shots.
  EXPECT_EQ(c.x, d.x);
  EXPECT_EQ(c.y, d.y);
  // Halfway up the recoil the pose is part way to the kick-back placement.
  rifle->LerpKickBackPlacement(0.5f);
  const auto& k = rifle->kickbackPlacement.weaponLocalPositionOffset;
  // At 0.5 both the weapon offset and the hand anchors lie midway between rest and kick-back.
  EXPECT_NEAR(rifle->currentPlacement.weaponLocalPositionOffset.x, (d.x + k.x) / 2, 1e-5f);
  EXPECT_NEAR(rifle->currentPlacement.ikAnchors[1].armsIKLocalPosition.x,
              (rifle->defaultPlacement.ikAnchors[1].armsIKLocalPosition.x +
               rifle->kickbackPlacement.ikAnchors[1].armsIKLocalPosition.x) / 2,
              1e-5f);
  engine::Time::set_timeScale(1);
}

TEST(Weapon, AuthoredPlacementsAreWhatTheAnchorRecordingGives) {
  // The templates' rest placements reproduce from the hands' anchors.
  WeaponScene s;
  SPlayer* p = s.Player({0, 0, 0});
  for (const char* name : {"Weapons/Rifle", "Weapons/Shotgun", "Weapons/Sniper", "Weapons/Bazooka",
                           "Weapons/Flamethrower"}) {
    SWeapon* w = s.Loose<SWeapon>(name);
    ASSERT_NE(w, nullptr) << name;
    ASSERT_EQ(w->defaultPlacement.ikAnchors.size(), 2u);
    ASSERT_EQ(w->kickbackPlacement.ikAnchors.size(), 2u);
    WeaponPlacement got;
    w->GetAnchorsFromController(got);  // no controller yet: only the error
    EXPECT_TRUE(got.ikAnchors.empty());
    w->currentController = engine::Ref<SController>(p->controller.get());
    SWeaponIK* ik = p->controller->GetComponent<SWeaponIK>();
    engine::Transform* root = ik->armsIKRoot.get();
    // With no rotation on root or weapon, world offsets from the root equal the local ones stored
    // in the placement.
    root->set_rotation(engine::Quat::identity());
    w->transform()->set_position(root->position() + w->defaultPlacement.weaponLocalPositionOffset);
    w->transform()->set_rotation(engine::Quat::identity());
    // Works backwards from the authored pose: the weapon stands at its rest offset, and the
    // recorded anchors must match the authored ones in name, order, position and rotation.
    w->GetAnchorsFromController(got);
    ASSERT_EQ(got.ikAnchors.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(got.ikAnchors[i].ikUnitName, w->defaultPlacement.ikAnchors[i].ikUnitName);
      EXPECT_NEAR(got.ikAnchors[i].armsIKLocalPosition.x, w->defaultPlacement.ikAnchors[i].armsIKLocalPosition.x, 1e-4f);
      EXPECT_NEAR(got.ikAnchors[i].armsIKLocalPosition.y, w->defaultPlacement.ikAnchors[i].armsIKLocalPosition.y, 1e-4f);
      EXPECT_NEAR(engine::Quat::Angle(got.ikAnchors[i].armsIKLocalRotation,
                                      w->defaultPlacement.ikAnchors[i].armsIKLocalRotation), 0, 0.05f);
    }
  }
  // One error for each of the five templates, from the call made before a controller was set.
  EXPECT_EQ(s.log.Count("Select current controller"), 5);
}

TEST(PreviewWeapon, TheStoredWeaponOnBothSkeletonsShownOnTheAnimatedOne) {
  WeaponScene s;
  s.Seed("rifle");
  SPlayer* p = s.Player({0, 0, 0});
  SController* c = p->controller.get();
  Weapon* onAnim = c->animationController->currentModelWeapon.get();
  Weapon* onRagdoll = c->physicsController->currentModelEquipedWeapon.get();
  ASSERT_NE(onAnim, nullptr);
  ASSERT_NE(onRagdoll, nullptr);
  // A single update fills both skeletons.
  EXPECT_EQ(s.log.Count("UpdatePreviewWeapon rifle"), 1);
  EXPECT_EQ(onAnim->transform()->parent(), c->animationController->FindLimb("spine1")->GetGraphics()->transform());
  EXPECT_NEAR(onAnim->transform()->localPosition().x, onAnim->previewPosition.x, 1e-6f);
  EXPECT_NEAR(onAnim->transform()->localScale().x, onAnim->previewScale, 1e-6f);
  EXPECT_TRUE(onAnim->GetComponentsInChildren<engine::Collider>(true).empty());
  // The base comes from spine2's layer although the weapon hangs on spine1; each renderer then
  // adds its own relative layer.
  const int base = SUtils::limbsOrderLayers.at("spine2") + 5;
  for (auto& r : onAnim->rends) EXPECT_EQ(r->sortingOrder, base + onAnim->rendererLayers.at(r.get()));
  // One enabled renderer counts as shown, since a preview keeps its line renderers off.
  auto shown = [](Weapon* w) {
    for (auto& r : w->rends)
      if (r->enabled()) return true;
    return false;
  };
  EXPECT_TRUE(shown(onAnim));
  EXPECT_FALSE(shown(onRagdoll));
  c->ShowWeapon(StickModel::Physics);
  EXPECT_FALSE(shown(onAnim));
  EXPECT_TRUE(shown(onRagdoll));
  // "none" leaves both skeletons bare.
  s.Seed("none");
  // Changing the stored name does not touch the models by itself; this call reads it again.
  c->UpdatePreviewWeapon();
  // The old models are checked a frame later, when their removal has taken effect.
  s.Step(1);
  EXPECT_FALSE(c->animationController->currentModelWeapon);
  EXPECT_FALSE(c->physicsController->currentModelEquipedWeapon);
}
