// Skyline played in-process with its win script on the manual clock: its
// props, map events, camera zone and grab relay in the running level.
#include <gtest/gtest.h>

#include <string>

#include "character/control/SController.h"
#include "character/ragdoll/GrabLimb.h"
#include "character/ragdoll/SPController.h"
#include "character/roles/SPlayer.h"
#include "core/camera/CameraFollow.h"
#include "core/events/EventManager.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "levels/LevelController.h"
#include "levels/events/OnInGameRestartEvent.h"
#include "levels/game/GameController.h"
#include "levels/glass/Glass.h"
#include "levels/glass/NewGlass.h"
#include "levels/objects/LevelCamera.h"
#include "levels/props/Piston.h"
#include "levels/props/RotatingBlade.h"
#include "levels/props/RunJumpDirectionArrow.h"
#include "levels/props/Swings.h"
#include "levels/wiring/GrabEventSender.h"
#include "levels/wiring/MapEvent.h"
#include "support/GameFixture.h"

namespace {

using testing_support::GameFixture;

// An object under the level's root, by path.
engine::Object* Find(const std::string& path) {
  // Paths are relative to the level controller's transform. With no running level or no match the
  // result is null, and the tests that chain GetComponent onto it rely on the path being present
  // in the level.
  LevelController* lc = LevelController::instance;
  engine::Transform* t = lc ? lc->transform()->Find(path) : nullptr;
  return t ? t->gameObject() : nullptr;
}

struct Skyline : ::testing::Test {
  GameFixture game{"level_12"};
  void SetUp() override {
    ASSERT_TRUE(game.booted()) << game.bootError();
    // The player may appear a few frames after boot, so up to 10 frames of 0.02 s are stepped, 0.2
    // s of game time, before its absence counts as a failure.
    for (int i = 0; i < 10 && !SPlayer::instance; ++i) game.Step(1, 0.02f);
    ASSERT_TRUE(SPlayer::instance);
  }
  // Script playback is static state outside the fixture, so it is stopped here even when an
  // assertion ended the test early.
  void TearDown() override { engine::ScriptedInput::Stop(); }
  static bool Won() { return GameController::instance && GameController::instance->gameResult == GameResult::win; }
};

TEST_F(Skyline, TheWinScriptFliesThroughTheCameraZoneWakesTheGapAndWins) {
  auto* blade = Find("Props/BladeA")->GetComponent<RotatingBlade>();
  auto* swing = Find("Props/SwingA")->GetComponent<Swings>();
  auto* piston = Find("Props/PistonA")->GetComponent<Piston>();
  auto* arrow = Find("Props/StartArrow")->GetComponent<RunJumpDirectionArrow>();
  ASSERT_TRUE(blade && swing && piston && arrow);
  EXPECT_FALSE(blade->IsUsed());
  ASSERT_TRUE(engine::ScriptedInput::StartFile("tests/e2e/scripts/level_12_win.json"));
  CameraFollow* cam = LevelCamera::Camera();
  ASSERT_TRUE(cam);
  // A broken pane goes, its shards stay.
  engine::Ref<NewGlass> paneA(Find("Glass/PaneA")->GetComponent<NewGlass>());
  // These references turn null when their object is destroyed, which may happen to a pane during
  // the flight. The checks after the loop therefore accept either a missing pane or one that made
  // shards.
  engine::Ref<NewGlass> paneB(Find("Glass/PaneB")->GetComponent<NewGlass>());
  engine::Ref<Glass> jointed(Find("Glass/JointedPaneB")->GetComponent<Glass>());
  ASSERT_TRUE(paneA && paneB && jointed);
  auto* landing = Find("Events/LandingB")->GetComponent<MapEvent>();
  ASSERT_TRUE(landing);
  bool zoneView = false;
  float enteredAt = -1, wokeAt = -1;
  // At 0.02 s a frame this allows 40 s of game time, and the loop ends as soon as the win is
  // recorded.
  for (int f = 0; f < 2000 && !Won(); ++f) {
    game.Step(1, 0.02f);
    // The view lasts for part of the flight, so the flag latches. The size counts only while a
    // temporary follow is running.
    if (!cam->TempCoroutineStoped() && cam->currentRunningSettings.targetCamSize == 16) zoneView = true;
    // Both times keep their first sighting; -1 means not seen yet.
    if (enteredAt < 0 && landing->triggerEnterEvent.currentEventState == MapEvent::EventState::used)
      enteredAt = engine::Time::time();
    if (wokeAt < 0 && blade->IsUsed()) wokeAt = engine::Time::time();
  }
  EXPECT_TRUE(Won());
  EXPECT_TRUE(zoneView) << "the camera zone over the first gap opened its view";
  ASSERT_GT(enteredAt, 0) << "the landing zone was entered";
  // Both times are sampled once a frame, so they can be off by about one 0.02 s step, which the
  // 0.03 tolerance covers. A blade that did not wake leaves -1 and fails here.
  EXPECT_NEAR(wokeAt - enteredAt, 0.3f, 0.03f) << "the gap wakes its delay after the landing";
  EXPECT_TRUE(piston->IsUsed());
  EXPECT_TRUE(!paneA || paneA->created_shards) << "crashed through the first pane";
  EXPECT_TRUE(!paneB || paneB->created_shards) << "and the second";
  int broken = 0;
  if (jointed)
    for (auto& p : jointed->glassPieces) broken += p.isBroken;
  EXPECT_TRUE(!jointed || broken > 0) << "the jointed pane came apart";
  for (auto& p : swing->swingsPieces) EXPECT_FALSE(p->isKinematic) << "the swing hangs free";
  EXPECT_FALSE(arrow->arrowObject->gameObject()->activeSelf()) << "hidden on the second flight";
}

TEST_F(Skyline, ThePlatformHandleGrabbedByThePlayerBringsTheCameraOntoItsTorso) {
  auto* relay = Find("Props/PlatformA/PlatformHandle")->GetComponent<GrabEventSender>();
  ASSERT_TRUE(relay);
  CameraFollow* cam = LevelCamera::Camera();
  // Ending a running follow first means the one found below was started by the grab.
  cam->StopTempFollow();
  GrabLimb hand = SPlayer::instance->controller->physicsController->grabLimbs.at(0);
  // The relay is called directly with a real hand, so no flight to the platform is needed.
  relay->OnGrab(hand, relay->GetComponentInParent<engine::Rigidbody>());
  ASSERT_FALSE(cam->TempCoroutineStoped());
  const TempFollowSettings& f = cam->currentRunningSettings;
  EXPECT_EQ(f.target.get(), LevelCamera::PlayerSpine());
  EXPECT_EQ(f.targetCamSize, 9);
  EXPECT_EQ(f.offset, (engine::Vec3{3, 3, 0}));
  EXPECT_FLOAT_EQ(f.inTransitionTime, 0.2f);
}

TEST_F(Skyline, AfterARestartOfTheLevelOnlyTheNewScenesPropsHearTheBus) {
  GameController* first = GameController::instance;
  ASSERT_TRUE(first);
  game.Step(30, 0.02f);
  first->RestartLevel();
  // The old controller's pointer is used here for comparison only. Reloading spans several frames,
  // during which the instance may be null or still the old one.
  for (int i = 0; i < 200 && (GameController::instance == first || !GameController::instance); ++i)
    game.Step(1, 0.02f);
  ASSERT_TRUE(GameController::instance && GameController::instance != first);
  game.Step(10, 0.02f);
  // Clearing just before the event leaves only lines written in response to it.
  game.log().Clear();
  EventManager::instance()->TriggerEvent(OnInGameRestartEvent{});
  int heard = 0;
  // Each comparison adds 0 or 1, so the sum is the number of listeners that answered with this
  // exact text.
  for (auto& l : game.log().Lines()) heard += l.text == "e ";
  EXPECT_EQ(heard, 1) << "the level's one grab rod, not the unloaded one too";
}

}  // namespace
