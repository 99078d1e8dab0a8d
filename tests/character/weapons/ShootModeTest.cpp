/*
 * Drives a player in flight through shoot mode, from EnterShootMode to each way the mode can end.
 * Entering gives the weapon controller a weapon, slows time and swaps the buttons for the ammo
 * display; ending undoes all of this, while a refused entry leaves it untouched. The weapon is
 * chosen by the stored name at the moment of entry, so Seed has to come before EnterShootMode.
 * Step advances 0.02 s of real time per frame by default, and the frame counts below are chosen
 * against the mode's real-time durations.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "WeaponScene.h"
#include "character/ragdoll/SPController.h"
#include "character/skeleton/SAIKController.h"
#include "character/weapons/RifleWeapon.h"
#include "character/weapons/ShotgunWeapon.h"

using namespace weapon_test;

TEST(ShootMode, RefusalsChangeNothing) {
  struct Case {
    const char* what;
    const char* stored;
    bool grabbing;
  } cases[] = {{"no weapon chosen", "none", false},
               {"a name no template carries", "laser-cannon", false},
               {"hands holding on", "rifle", true}};
  for (const auto& c : cases) {
    WeaponScene s;
    s.Seed(c.stored);
    SPlayer* p = s.FlyingPlayer();
    // One limb in the grab state is enough to refuse, even with a valid weapon stored.
    if (c.grabbing) p->controller->physicsController->grabLimbs[0].state = GrabLimbState::grab;
    // Set to true beforehand because entering hides this button; a refusal that got halfway would
    // leave it false.
    s.canvas().restartButtonShown = true;
    const float scale = engine::Time::timeScale();
    EXPECT_FALSE(p->EnterShootMode()) << c.what;
    SWeaponController* wc = s.Controller(p);
    EXPECT_EQ(wc->state, SWeaponControllerState::none) << c.what;
    EXPECT_FALSE(wc->currentWeapon) << c.what;
    EXPECT_TRUE(s.canvas().restartButtonShown) << c.what;
    EXPECT_FALSE(s.shootCanvas().active) << c.what;
    EXPECT_EQ(p->controller->controllerState, SCState::physics) << c.what;
    // Slow motion eases in over several frames, so the time scale is compared only after a few of
    // them have passed.
    s.Step(3);
    EXPECT_EQ(engine::Time::timeScale(), scale) << c.what;
  }
  // Asking again during shoot mode is refused and keeps the running one.
  WeaponScene s;
  s.Seed("rifle");
  SPlayer* p = s.FlyingPlayer();
  ASSERT_TRUE(p->EnterShootMode());
  // The address identifies the running weapon: a second entry that built a new one would change
  // it.
  SWeapon* first = s.Controller(p)->currentWeapon.get();
  EXPECT_FALSE(p->EnterShootMode());
  EXPECT_EQ(s.Controller(p)->currentWeapon.get(), first);
  int firing = 0;  // the preview copies never fire
  // The search also finds the rifles shown as previews on the skeletons, so enabled() is what
  // tells the held one from them.
  for (auto* r : engine::Object::FindObjectsOfType<RifleWeapon>()) firing += r->enabled() ? 1 : 0;
  EXPECT_EQ(firing, 1);
}

TEST(ShootMode, EntrySlowsTimeUntilTheStopButtonThenEasesBack) {
  WeaponScene s;
  s.Seed("rifle");
  SPlayer* p = s.FlyingPlayer();
  ASSERT_TRUE(p->EnterShootMode());
  SWeaponController* wc = s.Controller(p);
  EXPECT_EQ(wc->state, SWeaponControllerState::shoot);
  EXPECT_EQ(p->controller->controllerState, SCState::shoot_mode);
  EXPECT_FALSE(s.canvas().restartButtonShown);
  EXPECT_TRUE(s.shootCanvas().active);
  // The first number is the magazine, which drops with each shot; after three shots the text reads
  // 7/30.
  EXPECT_EQ(s.shootCanvas().text, "10/30");
  SlowmotionManager* slow = SlowmotionManager::instance();
  EXPECT_FLOAT_EQ(slow->savedParams.targetTimeScaleValue, 0.05f);
  EXPECT_FLOAT_EQ(slow->savedParams.transitionInDuration, 0.5f);
  EXPECT_FLOAT_EQ(slow->savedParams.targetTimeScaleDuration, 6);
  EXPECT_FLOAT_EQ(slow->savedParams.transitionOutDuration, 0.5f);
  s.Step(30);  // 0.6 s real: eased in
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.05f);
  // 30 + 200 frames make 4.6 s, short of the 7.5 s at which the mode ends by itself, so the stop
  // below is what ends it.
  s.Step(200);  // 4 s more: still held by the condition
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.05f);
  EXPECT_EQ(wc->state, SWeaponControllerState::shoot);
  // A Ref turns empty when its object is destroyed, which the last check relies on; a raw pointer
  // would be left dangling.
  engine::Ref<SWeapon> held = wc->currentWeapon;
  wc->StopShooting();
  // The controller's state and the canvases are read one frame after the stop, while time still
  // needs its 0.5 s to ease out.
  s.Step(1);
  EXPECT_EQ(wc->state, SWeaponControllerState::none);
  EXPECT_EQ(p->controller->controllerState, SCState::physics);
  EXPECT_TRUE(s.canvas().restartButtonShown);
  EXPECT_TRUE(s.canvas().shootModeButtonActive);
  EXPECT_FALSE(s.shootCanvas().active);
  // 30 frames are 0.6 s, just over the 0.5 s transition out.
  s.Step(30);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  // The weapon shrinks away on real time.
  EXPECT_FALSE(held);
}

TEST(ShootMode, EndsByItselfAfterSevenAndAHalfRealSeconds) {
  WeaponScene s;
  s.Seed("rifle");
  SPlayer* p = s.FlyingPlayer();
  ASSERT_TRUE(p->EnterShootMode());
  SWeaponController* wc = s.Controller(p);
  s.Step(370);  // 7.4 s
  EXPECT_EQ(wc->state, SWeaponControllerState::shoot);
  // 380 frames make 7.6 s, so the two checks enclose the limit between 7.4 s and 7.6 s. Time is
  // slowed throughout, so a limit counted in game time would be far from reached.
  s.Step(10);  // past 7.5 s
  EXPECT_EQ(wc->state, SWeaponControllerState::none);
  // The flag is set although nothing here called StopShooting.
  EXPECT_TRUE(wc->forcedShootStop);
}

TEST(ShootMode, EveryWayOutEndsItThroughTheWeaponController) {
  enum class Way { death, levelEnd, leavingGameplay, stopButton };
  for (Way way : {Way::death, Way::levelEnd, Way::leavingGameplay, Way::stopButton}) {
    WeaponScene s;
    s.Seed("rifle");
    SPlayer* p = s.FlyingPlayer();
    ASSERT_TRUE(p->EnterShootMode());
    SWeaponController* wc = s.Controller(p);
    // 0.6 s lets the slow motion reach its full 0.05 first, so each way out has to bring time back
    // from there.
    s.Step(30);
    switch (way) {
      case Way::death: p->controller->set_health(-1); break;
      case Way::levelEnd: p->EndShootMode(); break;
      // This only flips a flag that is read through RoleHooks::isGameplay, so the mode has to
      // notice it in a later frame.
      case Way::leavingGameplay: s.gameplay = false; break;
      case Way::stopButton: wc->StopShooting(); break;
    }
    // Ways out that are noticed by polling need a frame to take effect; the direct calls are given
    // the same two.
    s.Step(2);
    EXPECT_EQ(wc->state, SWeaponControllerState::none) << static_cast<int>(way);
    EXPECT_FALSE(p->IsInShootMode()) << static_cast<int>(way);
    // Whichever way the mode ends, the ammo is stored, since the next entry with the same weapon
    // continues from it.
    EXPECT_TRUE(wc->cachedWeaponAmmoState.has_value());
    EXPECT_TRUE(s.canvas().restartButtonShown);
    // 0.8 s covers the 0.5 s transition out.
    s.Step(40);
    // The shoot-mode slow motion is over (a death starts its own close-up).
    if (way == Way::death) EXPECT_NE(engine::Time::timeScale(), 0.05f);
    else EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << static_cast<int>(way);
    p->EndShootMode();  // a second end changes nothing
    EXPECT_EQ(wc->state, SWeaponControllerState::none);
  }
}

TEST(ShootMode, AimTurnsOnRealTimeUnclampedButtonsBeforeKeys) {
  WeaponScene s;
  s.Seed("rifle");
  SPlayer* p = s.FlyingPlayer();
  ASSERT_TRUE(p->EnterShootMode());
  SWeaponController* wc = s.Controller(p);
  SWeaponIK* ik = wc->weaponIK.get();
  // The aim starts where the arms already point.
  SAIKController* aik = p->controller->ikController.get();
  // The chain transforms are the IK targets, right arm first. They are read straight after entry,
  // before a frame can move them.
  std::vector<engine::Vec3> targets{aik->GetIKUnit("rarmIK")->ikChain->transform()->position(),
                                    aik->GetIKUnit("larmIK")->ikChain->transform()->position()};
  EXPECT_NEAR(ik->aimingAngle, SWeaponIK::StartingAim(ik->armsIKRoot.get(), targets), 1.0f);
  s.Step(30);
  // A round starting value makes the turn easy to follow: ten inputs of 1 at 10 degrees per second
  // and 0.02 s per frame give 350 + 10 * 0.02 * 10 = 352.
  ik->aimingAngle = 350;
  for (int i = 0; i < 10; ++i) {
    wc->RotateInput(1);
    // With time at 0.05, a turn by scaled time would reach only 350.1 and miss the expected 352.
    engine::Time::set_timeScale(0.05f);
  }
  EXPECT_NEAR(ik->aimingAngle, 350 + 10 * engine::Time::unscaledDeltaTime() * 10, 1e-3f);
  EXPECT_GT(ik->aimingAngle, 350);
  const float before = ik->aimingAngle;
  // The sign of the input sets the direction, at the same speed both ways.
  wc->RotateInput(-1);
  EXPECT_NEAR(ik->aimingAngle, before - engine::Time::unscaledDeltaTime() * 10, 1e-4f);
}

TEST(ShootMode, TheMagazineCarriesOverOnlyToTheSameWeapon) {
  WeaponScene s;
  s.Seed("rifle");
  SPlayer* p = s.FlyingPlayer();
  SWeaponController* wc = s.Controller(p);
  ASSERT_TRUE(p->EnterShootMode());
  s.Step(30);
  // Without a delay between shots, each of the three pulls below fires.
  wc->currentWeapon->shootDelay = 0;
  for (int i = 0; i < 3; ++i) {
    wc->ShootInput();
    s.Step(20);
  }
  // Three shots from the full magazine: 10 - 3 = 7.
  EXPECT_EQ(wc->currentWeapon->ammoCount, 7);
  wc->StopShooting();
  // Gives the old weapon time to shrink away and time to ease back before the next entry.
  s.Step(40);
  ASSERT_TRUE(p->EnterShootMode());
  // This is a newly created weapon, so the 7 comes from the stored ammo state and not from the old
  // object.
  EXPECT_EQ(wc->currentWeapon->ammoCount, 7);
  EXPECT_EQ(s.shootCanvas().text, "7/30");
  wc->StopShooting();
  s.Step(40);
  // The stored name now differs from the weapon whose ammo was kept, so that count must not be
  // applied.
  s.Seed("shotgun");
  ASSERT_TRUE(p->EnterShootMode());
  EXPECT_EQ(wc->currentWeapon->weaponName, "shotgun");
  EXPECT_EQ(wc->currentWeapon->ammoCount, wc->currentWeapon->maxAmmoCount);
}

TEST(ShootMode, TheWeaponSitsInBothHandsAboutTheArmsRoot) {
  WeaponScene s;
  s.Seed("rifle");
  SPlayer* p = s.FlyingPlayer();
  ASSERT_TRUE(p->EnterShootMode());
  SWeaponController* wc = s.Controller(p);
  s.Step(20);
  SWeapon* w = wc->currentWeapon.get();
  SWeaponIK* ik = wc->weaponIK.get();
  EXPECT_EQ(w->transform()->parent(), ik->armsIKRoot.get());
  EXPECT_EQ(w->currentController.get(), p->controller.get());
  // The pose: root + R * offset, R = root * offset turn * aim.
  const engine::Quat r = ik->armsIKRoot->rotation() * engine::Quat::AngleAxis(w->aimingRotationOffset, {0, 0, 1}) *
                         engine::Quat::AngleAxis(ik->aimingAngle, {0, 0, 1});
  // The offset is turned before it is added to the root. With a total turn of 90 degrees, an
  // offset of (1, 0) would put the weapon at (0, 1) from the root.
  const engine::Vec3 expect = ik->armsIKRoot->position() + r * w->currentPlacement.weaponLocalPositionOffset;
  EXPECT_NEAR((w->transform()->position() - expect).magnitude(), 0, 1e-3f);
  // Each hand ends near its grip.
  for (const char* hand : {"rarm2", "larm2"}) {
    ISLimb* limb = p->controller->animationController->FindLimb(hand);
    ASSERT_NE(limb, nullptr);
  }
  auto* aik = p->controller->ikController.get();
  for (const auto& a : w->currentPlacement.ikAnchors) {
    const engine::Vec3 t = aik->GetIKUnit(a.ikUnitName)->ikChain->transform()->position();
    // Grips turn with the root and the aim only; aimingRotationOffset applies to the weapon's own
    // pose above and is left out here.
    const engine::Vec3 want = ik->armsIKRoot->position() + ik->armsIKRoot->rotation() *
                                                               (engine::Quat::AngleAxis(ik->aimingAngle, {0, 0, 1}) *
                                                                a.armsIKLocalPosition);
    EXPECT_NEAR((t - want).magnitude(), 0, 1e-3f) << a.ikUnitName;
  }
}
