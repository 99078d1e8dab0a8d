// Grab props, ropes, swings and the moving and pushing props on real physics,
// stepped on the manual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/RoleScene.h"
#include "core/camera/CameraFollow.h"
#include "core/events/EventManager.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "levels/events/OnInGameRestartEvent.h"
#include "levels/props/Beam.h"
#include "levels/props/Grab.h"
#include "levels/props/GrabRod.h"
#include "levels/props/MovingPlatform.h"
#include "levels/props/Piston.h"
#include "levels/props/PullUpBar.h"
#include "levels/props/Ressort.h"
#include "levels/props/RessortPlatform.h"
#include "levels/props/Rope.h"
#include "levels/props/RotatingBlade.h"
#include "levels/props/RunJumpDirectionArrow.h"
#include "levels/props/SpeedUp.h"
#include "levels/props/Swings.h"

namespace {

using engine::Object;
using engine::Vec3;
using role_test::Contact;
using role_test::RoleScene;

// The position is set after parenting and in world space, so a child lands at `at` wherever its
// parent stands. Gravity is off so that a body moves only by what the test or the prop does to it;
// tests that need a fall switch it on themselves.
engine::Rigidbody* BodyAt(const std::string& name, Vec3 at, bool kinematic, Object* parent = nullptr) {
  Object* o = Object::Create(name, parent ? parent->transform() : nullptr);
  o->transform()->set_position(at);
  o->AddComponent<engine::BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
  auto* rb = o->AddComponent<engine::Rigidbody>();
  rb->isKinematic = kinematic;
  rb->useGravity = false;
  return rb;
}

// Compares whole lines, where a substring search would also count longer messages. That matters
// for a text as short as "e ", which could occur inside many others.
int LinesExactly(const engine::LogCapture& log, const std::string& text) {
  int n = 0;
  for (auto& l : log.Lines()) n += l.text == text;
  return n;
}

// GoogleTest builds a new fixture for each TEST_F, so each test starts with its own scene and log.
// Cases looped over inside one test share them.
struct Props : ::testing::Test {
  RoleScene s;
};

// --- moving platform ---

// Waypoints visited in order (each arrival once), over `frames` frames.
std::vector<int> Visits(RoleScene& s, MovingPlatform* p, int frames) {
  std::vector<Vec3> points;
  // Waypoints are offsets from where the platform starts, so the start has to be read before the
  // first step moves it.
  const Vec3 start = p->transform()->position();
  for (auto& w : p->localWaypoints) points.push_back(start + w);
  std::vector<int> seen;
  for (int f = 0; f < frames; ++f) {
    s.Step(1);
    const Vec3 at = p->rb->position();
    // A waypoint counts again only after another one has been seen, so a pause of many frames
    // gives one entry while a return trip gives a new one. The tight tolerance relies on the
    // platform stopping exactly on the point for a frame.
    for (int i = 0; i < static_cast<int>(points.size()); ++i)
      if ((at - points[static_cast<size_t>(i)]).magnitude() < 1e-3f && (seen.empty() || seen.back() != i))
        seen.push_back(i);
  }
  return seen;
}

// Without loop the platform stops for good at the last waypoint. With loop alone it retraces its
// path, and with cyclic as well it goes straight from the last waypoint to the first.
TEST_F(Props, APlatformGoesThroughItsWaypointsStopsBacksUpOrCircles) {
  struct Case {
    bool loop, cyclic;
    std::vector<int> visits;
    bool stillMoving;
  };
  const std::vector<Case> cases = {
      {false, false, {0, 1, 2}, false},
      {true, false, {0, 1, 2, 1, 0, 1, 2}, true},
      {true, true, {0, 1, 2, 0, 1, 2, 0}, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string("loop ") + (c.loop ? "on" : "off") + ", cyclic " + (c.cyclic ? "on" : "off"));
    engine::Rigidbody* rb = BodyAt("platform", {10, 5, 0}, true);
    auto* p = rb->gameObject()->AddComponent<MovingPlatform>();
    p->rb = rb;
    p->localWaypoints = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
    p->speed = 5;
    p->loop = c.loop;
    p->cyclic = c.cyclic;
    p->easeAmount = 1;
    // A 2 m leg at 5 m/s takes 20 steps, so six legs back and forth need 120. Two full circles,
    // with a diagonal of about 2.83 m each, need about 137.
    std::vector<int> seen = Visits(s, p, 170);  // six legs and more
    // Visits beyond the expected list are cut off, since a looping platform goes on. A list that
    // is too short stays short and fails the comparison.
    seen.resize(std::min(seen.size(), c.visits.size()));
    EXPECT_EQ(seen, c.visits);
    EXPECT_EQ(p->moveEnabled, c.stillMoving);
    if (!c.stillMoving) {
      s.Step(30);
      EXPECT_NEAR((rb->position() - Vec3{12, 7, 0}).magnitude(), 0, 1e-3f) << "rests on the last waypoint";
    }
    // Removed at once, so that the next case starts at the same spot without this platform still
    // standing there.
    Object::DestroyImmediate(rb->gameObject());
  }
}

// The 1 s delay ends at step 50 and 1 m at 5 m/s takes 10 steps, so the platform arrives at step
// 60 and pauses until 85. The checks at 62 and 82 fall inside that pause, and the one at 102 comes
// after the next leg.
TEST_F(Props, APlatformPausesAtEachWaypointAndWaitsOutItsStartDelay) {
  engine::Rigidbody* rb = BodyAt("platform", {0, 5, 0}, true);
  auto* p = rb->gameObject()->AddComponent<MovingPlatform>();
  p->rb = rb;
  p->localWaypoints = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  p->speed = 5;
  p->waitTime = 0.5f;
  p->beforeStartDelay = 1;
  s.Step(50);
  EXPECT_NEAR(rb->position().x, 0, 1e-4f) << "still waiting to start";
  s.Step(12);  // 0.2 s reaches the first waypoint, then a pause
  EXPECT_NEAR(rb->position().x, 1, 1e-3f);
  s.Step(20);
  EXPECT_NEAR(rb->position().x, 1, 1e-3f) << "pausing";
  s.Step(20);
  EXPECT_GT(rb->position().x, 1.5f);
}

TEST_F(Props, APlatformWithoutTwoDistinctWaypointsStaysPut) {
  // No waypoint, a single one, and two at the same place: none of them gives a leg with a length.
  // A single waypoint away from the start must not pull the platform over to it either.
  const std::vector<std::vector<Vec3>> layouts = {{}, {{3, 0, 0}}, {{1, 1, 0}, {1, 1, 0}}};
  for (auto& l : layouts) {
    SCOPED_TRACE(l.size());
    engine::Rigidbody* rb = BodyAt("platform", {0, 5, 0}, true);
    auto* p = rb->gameObject()->AddComponent<MovingPlatform>();
    p->rb = rb;
    p->localWaypoints = l;
    p->speed = 3;
    s.Step(40);
    EXPECT_NEAR((rb->position() - Vec3{0, 5, 0}).magnitude(), 0, 1e-5f);
    EXPECT_EQ(p->percentBetweenWaypoints, 0);
    // Standing still for want of a path is not the same as having finished: moveEnabled stays true
    // here, while a platform at the end of a one-way trip clears it.
    EXPECT_TRUE(p->moveEnabled);
    Object::DestroyImmediate(rb->gameObject());
  }
}

// The values fit x^a / (x^a + (1-x)^a) with a = k + 1. For k = 1 and x = 0.25 that is 0.0625 /
// (0.0625 + 0.5625) = 0.1. With k = 0 the curve is a straight line, and both ends stay fixed for
// the larger k tried here.
TEST_F(Props, ThePlatformEaseTable) {
  struct Case {
    float k, x, eased;
  };
  auto* p = Object::Create("p")->AddComponent<MovingPlatform>();
  for (auto c : std::vector<Case>{{0, 0.25f, 0.25f}, {1, 0.25f, 0.1f}, {1, 0.5f, 0.5f}, {2, 1, 1}, {2, 0, 0}}) {
    p->easeAmount = c.k;
    EXPECT_NEAR(p->Ease(c.x), c.eased, 1e-5f) << c.k << " " << c.x;
  }
}

// --- piston ---

struct PistonRig {
  Piston* piston;
  engine::Rigidbody* head;
};

PistonRig MakePiston(Vec3 at) {
  // Builds a piston by hand: a kinematic base, a free head half a unit above it, and a joint
  // between them. At `at`.y = 20 the head therefore rests at 20.5, the height the tests measure
  // from.
  Object* root = Object::Create("Piston");
  root->SetActive(false);  // wired before it wakes, as a template is
  root->transform()->set_position(at);
  engine::Rigidbody* base = BodyAt("Base", at, true, root);
  engine::Rigidbody* head = BodyAt("Head", at + Vec3{0, 0.5f, 0}, false, root);
  Object* rod = Object::Create("Rod", root->transform());
  auto* rodCollider = rod->AddComponent<engine::BoxCollider>();
  // The rod lies between the base and the head, and as a trigger it does not push either of them
  // away.
  rodCollider->isTrigger = true;
  auto* j = head->gameObject()->AddComponent<engine::ConfigurableJoint>();
  j->connectedBody = base;
  j->axis = {1, 0, 0};
  // With x, z and all rotation locked, the head can only slide along y, the axis that the piston's
  // drive and target position work on.
  j->xMotion = j->zMotion = engine::ConfigurableJointMotion::Locked;
  j->angularXMotion = j->angularYMotion = j->angularZMotion = engine::ConfigurableJointMotion::Locked;
  auto* p = root->AddComponent<Piston>();
  p->pistonHead = head;
  p->pistonBase = base;
  p->pistonJoint = j;
  p->pistonHeadCollider = head->GetComponent<engine::Collider>();
  p->pistonBaseCollider = base->GetComponent<engine::Collider>();
  p->pistonRodCollider = rodCollider;
  p->pistonRodT = rod->transform();
  p->pistonBaseT = base->transform();
  p->pistonHeadT = head->transform();
  // Waking comes last, so that the piston's start-up code finds its joint, bodies and colliders
  // already assigned.
  root->SetActive(true);
  return {p, head};
}

TEST_F(Props, APistonPushesItsHeadOutOnceWithinHalfASecond) {
  PistonRig r = MakePiston({0, 20, 0});
  Piston* p = r.piston;
  // Keeps the head out until the test itself calls it back; otherwise the timed return would
  // interfere with the calls below.
  p->autoReturnAfterExtension = false;
  s.Step(1);
  // The rig sets no drive, so the spring value shows that the piston configured the joint during
  // its own start-up.
  EXPECT_EQ(r.piston->pistonJoint->yDrive.positionSpring, 750);
  EXPECT_EQ(p->pistonJoint->targetPosition.y, 0);
  p->OnPistonHeadCollision();
  EXPECT_EQ(p->pistonJoint->targetPosition.y, 3);
  s.Step(50);
  EXPECT_GT(r.head->position().y - 20.5f, 2.0f) << "the drive pushed the head out";
  // The rod is stretched along its local x to span the distance from base to head, so it has to
  // follow the head as it moves.
  EXPECT_NEAR(p->pistonRodT->localScale().x, (r.head->position() - p->pistonBaseT->position()).magnitude(), 1e-4f);

  p->ExtendPiston(false);
  s.Step(5);
  const float firstAt = p->lastExtendTime;
  p->StartUse();  // 1.1 s later: allowed
  EXPECT_TRUE(p->IsUsed());
  EXPECT_EQ(p->pistonJoint->targetPosition.y, 3);
  EXPECT_GT(p->lastExtendTime, firstAt);
  p->StopUse();
  // The half second counts from the last extension, here StartUse, and not from the retraction.
  // The hit at 0.2 s is refused; after 20 more steps, at 0.6 s, the next one is accepted.
  s.Step(10);  // 0.2 s
  p->OnPistonHeadCollision();
  EXPECT_EQ(p->pistonJoint->targetPosition.y, 0) << "a second hit within half a second is ignored";
  s.Step(20);
  p->OnPistonHeadCollision();
  EXPECT_EQ(p->pistonJoint->targetPosition.y, 3);
  p->activateOnCollision = false;
  p->ExtendPiston(false);
  // 0.6 s is past the half-second limit, so the refusal that follows can come only from
  // activateOnCollision.
  s.Step(30);
  p->OnPistonHeadCollision();
  EXPECT_EQ(p->pistonJoint->targetPosition.y, 0) << "hits switched off";
}

TEST_F(Props, AnExtendedPistonReturnsByItselfAndIgnoresHitsMeanwhile) {
  PistonRig r = MakePiston({0, 30, 0});
  Piston* p = r.piston;
  s.Step(1);
  p->OnPistonHeadCollision();
  EXPECT_TRUE(p->isAutoReturning);
  const float extendedAt = p->lastExtendTime;
  // While the return is pending, neither a hit nor StopUse has an effect. The unchanged
  // lastExtendTime shows that the countdown is not restarted, though this hit comes a full second
  // after the first.
  s.Step(50);
  p->OnPistonHeadCollision();
  p->StopUse();
  EXPECT_EQ(p->pistonJoint->targetPosition.y, 3) << "nothing while returning";
  EXPECT_EQ(p->lastExtendTime, extendedAt);
  // 148 steps are 2.96 s and 151 are 3.02 s, so the two checks close in on a return 3 s after the
  // extension.
  s.Step(98);  // 2.96 s after the hit
  EXPECT_TRUE(p->isAutoReturning);
  s.Step(3);
  EXPECT_FALSE(p->isAutoReturning);
  EXPECT_EQ(p->pistonJoint->targetPosition.y, 0);
  s.Step(100);
  EXPECT_LT(r.head->position().y - 30.5f, 0.3f) << "back in";
}

// --- spring launcher ---

TEST_F(Props, TheSpringLaunchesAfterItsDelayEasesBackAndRests) {
  Object* root = Object::Create("Ressort");
  engine::Rigidbody* plate = BodyAt("Plate", {0, 40, 0}, false, root);
  auto* hinge = plate->gameObject()->AddComponent<engine::HingeJoint>();
  hinge->axis = {0, 0, 1};
  auto* spring = root->AddComponent<Ressort>();
  spring->platformJoint = hinge;
  auto* pad = plate->gameObject()->AddComponent<RessortPlatform>();
  pad->ressortRoot = spring;
  // The mask holds one bit per layer, so the layer's number has to be shifted into place before it
  // can be matched.
  pad->playerMask = 1 << engine::Layers::NameToLayer("stickman");
  s.Step(1);

  pad->OnCollisionEnter(Contact(1, role_test::Body("ground")));
  EXPECT_FALSE(spring->activated) << "not a player layer";
  pad->OnCollisionEnter(Contact(1, role_test::Body("stickman")));
  EXPECT_TRUE(spring->activated);
  struct Mark {
    int frames;  // from the touch
    bool motor;
    float force, velocity;
  };
  // The marks lie on either side of each switch: launch about 0.75 s after the touch, return drive
  // about 1.5 s later, rest about 1 s after that. The return uses a quarter of the launch values
  // with the velocity reversed: 1750 / 4 = 437.5 and 450 / 4 = 112.5. The last row shows that the
  // motor's settings remain when it is switched off.
  const std::vector<Mark> marks = {{36, false, 0, 0},     {39, true, 1750, -450},     {111, true, 1750, -450},
                                   {114, true, 437.5f, 112.5f}, {161, true, 437.5f, 112.5f}, {166, false, 437.5f, 112.5f}};
  int at = 0;
  for (auto& m : marks) {
    SCOPED_TRACE(m.frames);
    // Marks count from the touch, so just the difference to the previous mark is stepped.
    s.Step(m.frames - at);
    at = m.frames;
    if (m.frames == 50) spring->ActivateSpring();
    EXPECT_EQ(hinge->useMotor, m.motor);
    if (m.force > 0) {
      EXPECT_FLOAT_EQ(hinge->motor.force, m.force);
      EXPECT_FLOAT_EQ(hinge->motor.targetVelocity, m.velocity);
    }
    // If this call restarted the sequence, the launch would begin anew and the later marks would
    // no longer match.
    if (m.frames == 39) spring->ActivateSpring();  // while armed: no second launch
  }
  EXPECT_FALSE(spring->activated);
}

// --- rope and swings ---

TEST_F(Props, RopePiecesWeighAlongTheCurveAndTheLastFallsShortOfTheTop) {
  Object* rope = Object::Create("Rope");
  rope->transform()->set_position({0, 50, 0});
  // A child without a rigidbody, as a fixing point is. The rope must pass over it and still
  // collect exactly five pieces.
  Object::Create("Fix", rope->transform());
  std::vector<engine::Rigidbody*> pieces;
  for (int i = 0; i < 5; ++i) pieces.push_back(BodyAt("piece", {0, 49.5f - 0.5f * i, 0}, true, rope));
  auto* r = rope->AddComponent<Rope>();
  r->minMaxPiecesMass = {1, 2};
  s.Step(1);
  ASSERT_EQ(r->ropePieces.size(), 5u);
  // Piece i sits at i/5 along the range from 1 to 2, and since i stops at 4 the maximum itself is
  // not reached.
  const float masses[] = {1, 1.2f, 1.4f, 1.6f, 1.8f};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(pieces[static_cast<size_t>(i)]->mass, masses[i], 1e-5f) << i;

  GrabLimb hand;
  // Grabbing one piece has to free all of them; a neighbour left kinematic would hold the rope
  // rigid at that point.
  r->OnGrab(hand, pieces[4]);
  EXPECT_TRUE(r->activated);
  for (auto* p : pieces) EXPECT_FALSE(p->isKinematic);
  s.Step(1);
  pieces[4]->set_velocity({3, 0, 0});
  s.Step(10);
  EXPECT_GT(pieces[4]->position().x, 0.2f);
  r->LevelReset();
  EXPECT_FALSE(r->activated);
  for (auto* p : pieces) EXPECT_TRUE(p->isKinematic);
  // Read from the transform with no step in between, so the reset has to take effect within the
  // call. The piece had drifted up to 0.6 along x by then.
  EXPECT_NEAR(pieces[4]->transform()->position().x, 0, 1e-4f);
  r->useLevelReset = false;
  r->ActivateRope();
  r->LevelReset();
  EXPECT_TRUE(r->activated) << "resets switched off";
}

// The event fires inside the loop over the pieces: three seats give 3 calls when switched on and 3
// more when switched off. A listener must therefore cope with being called repeatedly for a single
// switch.
TEST_F(Props, ASwingRunsItsEventOncePerPieceEachTimeItIsSwitched) {
  auto* sw = Object::Create("Swings")->AddComponent<Swings>();
  for (int i = 0; i < 3; ++i) sw->swingsPieces.emplace_back(BodyAt("seat", {float(i), 60, 0}, true));
  int calls = 0;
  sw->onActivateEvent.AddListener([&] { ++calls; });
  s.Step(1);
  sw->ActivateSwings(true);
  EXPECT_EQ(calls, 3);
  for (auto& p : sw->swingsPieces) EXPECT_FALSE(p->isKinematic);
  // Five steps at -5 carry this seat about half a unit down. Switching off freezes it there, and
  // it takes LevelReset to bring it back to 60.
  sw->swingsPieces[1]->set_velocity({0, -5, 0});
  s.Step(5);
  sw->ActivateSwings(false);
  EXPECT_EQ(calls, 6);
  for (auto& p : sw->swingsPieces) EXPECT_TRUE(p->isKinematic);
  sw->LevelReset();
  EXPECT_NEAR(sw->swingsPieces[1]->transform()->position().y, 60, 1e-4f);
}

// The view sets its own times and size but takes the target and the offset from the camera, so
// both have to be on the camera before the call.
TEST_F(Props, TheSwingsCameraViewWidensOnTheCamerasOwnTarget) {
  CameraFollow* cam = CameraFollow::inst();
  Object* target = Object::Create("Target");
  cam->set_target(target->transform());
  cam->followOffset = {1, 2, 0};
  auto* sw = Object::Create("Swings")->AddComponent<Swings>();
  sw->ActivateCameraViewOnParkourLevel9();
  // Stops the test here if no temporary follow is running, because the settings read below
  // describe that running follow.
  ASSERT_FALSE(cam->TempCoroutineStoped());
  const TempFollowSettings& f = cam->currentRunningSettings;
  EXPECT_EQ(f.target.get(), target->transform());
  EXPECT_EQ(f.delayBeforeFollow, 0);
  EXPECT_EQ(f.inTransitionTime, 2);
  EXPECT_EQ(f.followTime, 5);
  EXPECT_EQ(f.outTransitionTime, 2);
  EXPECT_EQ(f.targetCamSize, 20);
  EXPECT_EQ(f.offset, (Vec3{1, 2, 0}));
  // No time is stepped in this test, so the follow is still running and has to be ended by hand.
  cam->StopTempFollow();
}

// --- grab handle ---

TEST_F(Props, AGrabRodHangsUntilGrabbedOrTouchedAndGoesBackAtARestart) {
  Object* g = Object::Create("Grab");
  engine::Rigidbody* rod = BodyAt("Rod", {0, 70, 0}, false, g);
  auto* grab = g->AddComponent<Grab>();
  grab->rodRb = rod;
  auto* relay = rod->gameObject()->AddComponent<GrabRod>();
  relay->grab = grab;
  relay->touchMask = 1 << engine::Layers::NameToLayer("stickman");
  s.Step(1);
  // The rod was created free, so it is the Grab's own start-up that holds it.
  EXPECT_TRUE(rod->isKinematic) << "waits for a grab";

  relay->OnCollisionEnter(Contact(1, role_test::Body("ground")));
  EXPECT_TRUE(rod->isKinematic);
  relay->OnCollisionEnter(Contact(1, role_test::Body("stickman")));
  EXPECT_FALSE(rod->isKinematic) << "the player's touch lets it go";
  // BodyAt switched gravity off. With it on, 0.4 s of free fall is about 0.78, enough to pass
  // 69.5.
  rod->useGravity = true;
  s.Step(20);
  EXPECT_LT(rod->position().y, 69.5f);

  EventManager::instance()->TriggerEvent(OnInGameRestartEvent{});
  EXPECT_EQ(LinesExactly(s.log, "e "), 1) << "no initial stage: the bare prefix";
  EXPECT_TRUE(rod->isKinematic);
  EXPECT_NEAR(rod->transform()->position().y, 70, 1e-4f);

  // This flag governs touches alone: the rod now ignores the player's contact but still comes
  // loose on a grab. Letting go does not freeze it again.
  grab->waitForPlayerTouch = false;
  relay->OnCollisionEnter(Contact(1, role_test::Body("stickman")));
  EXPECT_TRUE(rod->isKinematic);
  GrabLimb hand;
  grab->OnGrab(hand, rod);
  EXPECT_FALSE(rod->isKinematic);
  grab->OnUngrab(hand);
  EXPECT_FALSE(rod->isKinematic);
  grab->resetToStart = false;
  EventManager::instance()->TriggerEvent(OnInGameRestartEvent{});
  EXPECT_FALSE(rod->isKinematic) << "left where it is";

  // A rod that never waits is put back still, not with the swing it had.
  grab->resetToStart = true;
  grab->waitForGrab = false;
  // Ten steps of falling give the rod close to 2 m/s. As it stays non-kinematic through the
  // restart, that speed has to be cleared or it would carry on from the start position.
  s.Step(10);
  EXPECT_GT(rod->velocity().magnitude(), 0.5f);
  EventManager::instance()->TriggerEvent(OnInGameRestartEvent{});
  EXPECT_FALSE(rod->isKinematic);
  EXPECT_NEAR(rod->transform()->position().y, 70, 1e-4f);
  EXPECT_EQ(rod->velocity(), (Vec3{0, 0, 0}));
}

TEST_F(Props, APropsRestartListenerGoesWithItsObject) {
  EventManager* bus = EventManager::instance();
  // Listeners are counted relative to this value, because the scene may have subscribed some of
  // its own to the same event.
  const size_t before = bus->ChainLength(typeid(OnInGameRestartEvent));
  Object* g = Object::Create("Grab");
  g->AddComponent<Grab>()->rodRb = BodyAt("Rod", {0, 80, 0}, true, g);
  s.Step(1);
  EXPECT_EQ(bus->ChainLength(typeid(OnInGameRestartEvent)), before + 1);
  Object::Destroy(g);
  // Destroy takes effect with the next step, and the prop's listener has to be gone by then. One
  // left behind would be called on a dead object.
  s.Step(1);
  bus->TriggerEvent(OnInGameRestartEvent{});
  EXPECT_EQ(LinesExactly(s.log, "e "), 0) << "a destroyed prop hears nothing";
  EXPECT_EQ(bus->ChainLength(typeid(OnInGameRestartEvent)), before);
}

// --- blades, boosters, arrows ---

TEST_F(Props, BladesTurnOnlyWhileInUse) {
  Object* o = Object::Create("Blade");
  // Kept inactive until the razors are assigned, since the blade sets up its razors when it wakes.
  o->SetActive(false);
  auto* blade = o->AddComponent<RotatingBlade>();
  engine::Rigidbody* a = BodyAt("RazorA", {0, 90, 0}, true);
  engine::Rigidbody* b = BodyAt("RazorB", {0, 90, 0}, true);
  blade->razorsRb = {a, b};
  blade->razorsColliders = {a->GetComponent<engine::Collider>(), b->GetComponent<engine::Collider>()};
  blade->rotationSpeed = 90;
  o->SetActive(true);
  s.Step(1);
  // Both razors sit at the same place, so without this they would push against each other while
  // turning.
  EXPECT_TRUE(engine::Physics::GetIgnoreCollision(a->GetComponent<engine::Collider>(), b->GetComponent<engine::Collider>()));
  s.Step(10);
  EXPECT_NEAR(a->rotation().eulerAngles().z, 0, 1e-3f);
  blade->StartUse();
  // 50 steps are one second, which at 90 degrees per second is a quarter turn. One step turns 1.8
  // degrees, so the tolerance of 2 allows for a step more or less.
  s.Step(50);
  EXPECT_NEAR(a->rotation().eulerAngles().z, 90, 2);
  EXPECT_NEAR(b->rotation().eulerAngles().z, 90, 2);
  blade->StopUse();
  EXPECT_FALSE(blade->IsUsed());
  const float z = a->rotation().eulerAngles().z;
  s.Step(10);
  EXPECT_NEAR(a->rotation().eulerAngles().z, z, 1e-3f);
}

TEST_F(Props, TheBoosterPushesSlowBodiesAlongItsRightAxisUpToTheCap) {
  Object* zone = Object::Create("Zone");
  zone->transform()->set_position({0, 100, 0});
  zone->transform()->set_localScale({4, 2, 2});
  // After the turn the zone's long side stands upright and its right axis points up, so a push
  // shows in y, while any sideways speed was given by the test.
  zone->transform()->set_rotation(engine::Quat::Euler(0, 0, 90));  // pushes up
  auto* box = zone->AddComponent<engine::BoxCollider>();
  box->isTrigger = true;
  auto* boost = zone->AddComponent<SpeedUp>();
  boost->zoneCollider = box;
  boost->force = 10;
  boost->maxRbVelocityMagnitude = 5;
  boost->forceMask = 1 << engine::Layers::NameToLayer("stickman");
  auto body = [](float x, const char* layer, Vec3 v) {
    engine::Rigidbody* rb = BodyAt("b", {x, 100, 0}, false);
    rb->gameObject()->layer = engine::Layers::NameToLayer(layer);
    rb->set_velocity(v);
    return rb;
  };
  engine::Rigidbody* slow = body(-0.5f, "stickman", {0, 0, 0});
  // The cap looks at the whole speed, not at the part along the push: 6 sideways already exceeds
  // 5, so no upward push is given.
  engine::Rigidbody* fast = body(0, "stickman", {6, 0, 0});
  engine::Rigidbody* other = body(0.5f, "ground", {0, 0, 0});
  s.Step(1);
  EXPECT_NEAR(slow->velocity().y, 10 * 0.02f, 1e-3f) << "acceleration mode: force times the step";
  EXPECT_NEAR(slow->velocity().x, 0, 1e-3f);
  EXPECT_NEAR(fast->velocity().y, 0, 1e-4f) << "already past the cap";
  EXPECT_NEAR(other->velocity().y, 0, 1e-4f) << "not on the mask";
  s.Step(40);
  // The cap is tested before a push and does not clip the result. A body just below 5 still gets
  // one full push of 10 * 0.02 = 0.2, so 5.2 is the limit.
  EXPECT_LT(slow->velocity().magnitude(), 5 + 10 * 0.02f + 1e-3f);
}

TEST_F(Props, BoosterArrowsLightUpInTurnOverTheShorterOfTheirCountAndList) {
  struct Case {
    int count, renderers;
  };
  const engine::Color c1{0.2f, 0.2f, 0.2f, 1}, c2{1, 1, 0, 1};
  // The pairs cover a count equal to the list, above it and below it, and zero on either side. An
  // index past the shorter of the two must not be touched.
  for (auto c : std::vector<Case>{{4, 4}, {4, 2}, {2, 4}, {0, 3}, {3, 0}}) {
    SCOPED_TRACE(std::to_string(c.count) + " of " + std::to_string(c.renderers));
    Object* o = Object::Create("Booster");
    auto* boost = o->AddComponent<SpeedUp>();
    boost->arrowsCount = c.count;
    boost->arrowColor1 = c1;
    boost->arrowColor2 = c2;
    boost->animationSpeed = 0.2f;
    boost->animationRepeatDelay = 1;
    for (int i = 0; i < c.renderers; ++i)
      boost->arrows.emplace_back(Object::Create("arrow", o->transform())->AddComponent<engine::SpriteRenderer>());
    const int lit = std::min(c.count, c.renderers);
    auto colour = [&](int i) { return boost->arrows[static_cast<size_t>(i)]->color; };
    // An arrow's turn lasts 0.2 s, or 10 steps. Starting at step 6 and moving on by 10 keeps each
    // check away from the moment of change.
    s.Step(6);  // mid-way through the first arrow's turn
    for (int step = 0; step < lit; ++step) {
      // An arrow goes from its untouched white to the second colour during its turn, then to the
      // first colour, where it stays while the later ones light up.
      for (int i = 0; i < c.renderers; ++i) {
        if (i == step) EXPECT_EQ(colour(i), c2) << "step " << step << " arrow " << i;
        else if (i < step) EXPECT_EQ(colour(i), c1) << "step " << step << " arrow " << i;
        else EXPECT_EQ(colour(i), engine::Color::white()) << "step " << step << " arrow " << i;
      }
      s.Step(10);
    }
    for (int i = 0; i < lit; ++i) EXPECT_EQ(colour(i), c1);
    // The round ends at step 10 * lit and the repeat delay lasts 50 more. The test is then at 10 *
    // lit + 56, again six steps into the first arrow's turn.
    s.Step(50);  // the repeat delay, then round again
    if (lit > 0) EXPECT_EQ(colour(0), c2);
    Object::DestroyImmediate(o);
  }
}

// --- bars, beams, arrow ---

engine::Sprite* SlicedSprite() {
  // Static because the renderers keep a pointer to it after this function returns. At 100 pixels
  // per unit the borders come to 0.2 at the bottom and 0.3 at the top.
  static engine::Sprite sprite;
  sprite.pixelsPerUnit = 100;
  sprite.rect = {0, 0, 40, 120};
  sprite.borderB = 20;
  sprite.borderT = 30;
  return &sprite;
}

// The post's length of 3 and the extra 0.1 are divided by the object's scale so that they keep
// their world length; the borders are not. At scale 2 the centre is 0.2 + 3.1 / 2 = 1.75 and the
// height 0.3 + 1.5 + 0.2 = 2.
TEST_F(Props, APullUpBarSizesItsPostAndPutsItsGrabColliderOnTop) {
  for (float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    Object* o = Object::Create("Bar");
    o->transform()->set_localScale({1, scale, 1});
    auto* sr = o->AddComponent<engine::SpriteRenderer>();
    sr->sprite = SlicedSprite();
    sr->drawMode = engine::SpriteDrawMode::Sliced;
    sr->size = {0.4f, 1};
    auto* grabBox = o->AddComponent<engine::BoxCollider>();
    auto* bar = o->AddComponent<PullUpBar>();
    bar->spriteRend = sr;
    bar->grabCollider = grabBox;
    bar->Refresh();
    EXPECT_NEAR(grabBox->center.y, 0.2f + (3 + 0.1f) / scale, 1e-5f);
    EXPECT_NEAR(sr->size.y, 0.3f + 3 / scale + 0.2f, 1e-5f);
    EXPECT_NEAR(sr->size.x, 0.4f, 1e-6f);
    EXPECT_FALSE(grabBox->isTrigger) << "set in Awake only";
  }
}

TEST_F(Props, APullUpBarsGrabColliderIsATriggerUnlessTheBarCollides) {
  for (bool solid : {false, true}) {
    Object* o = Object::Create("Bar");
    // The trigger flag is set in Awake, so the object has to stay inactive until both the collider
    // and enableBarCollider are in place.
    o->SetActive(false);
    auto* grabBox = o->AddComponent<engine::BoxCollider>();
    auto* bar = o->AddComponent<PullUpBar>();
    bar->grabCollider = grabBox;
    bar->enableBarCollider = solid;
    o->SetActive(true);
    EXPECT_EQ(grabBox->isTrigger, !solid);
  }
}

TEST_F(Props, ABeamLaysItsThreeCollidersOverItsSlicedSprite) {
  Object* o = Object::Create("Beam");
  auto* sr = o->AddComponent<engine::SpriteRenderer>();
  sr->sprite = SlicedSprite();
  sr->size = {5, 2};
  auto make = [&] { return Object::Create("c", o->transform())->AddComponent<engine::BoxCollider>(); };
  auto* beam = o->AddComponent<Beam>();
  beam->spriteRend = sr;
  beam->topCollider = make();
  beam->bottomCollider = make();
  beam->middleCollider = make();
  // This width differs from the sprite's 5 so that the check can tell a kept value from a copied
  // one: Refresh sets the middle's height but leaves its width alone.
  beam->middleCollider->size = {4.5f, 1, 1};
  beam->Refresh();
  EXPECT_EQ(beam->middleCollider->size.x, 4.5f);
  EXPECT_EQ(beam->middleCollider->size.y, 2);
  EXPECT_EQ(beam->topCollider->size.x, 5);
  EXPECT_NEAR(beam->topCollider->size.y, 0.3f, 1e-6f);
  // Each edge collider is as thick as its sprite border and lies flush with the outer edge. With a
  // half height of 1, that is 1 - 0.15 = 0.85 at the top and -1 + 0.1 = -0.9 at the bottom.
  EXPECT_NEAR(beam->topCollider->center.y, 0.85f, 1e-6f);
  EXPECT_NEAR(beam->bottomCollider->size.y, 0.2f, 1e-6f);
  EXPECT_NEAR(beam->bottomCollider->center.y, -0.9f, 1e-6f);
  EXPECT_EQ(beam->topCollider->size.z, 1) << "a box keeps its depth: one of none would touch nothing";
}

TEST_F(Props, TheRunJumpArrowShowsMovesAndPoints) {
  // The component sits on a holder apart from the arrow it controls, so hiding the arrow does not
  // deactivate the component.
  auto* a = Object::Create("ArrowHolder")->AddComponent<RunJumpDirectionArrow>();
  Object* arrow = Object::Create("Arrow");
  a->arrowObject = arrow->transform();
  a->ActivateArrow(false);
  EXPECT_FALSE(arrow->activeSelf());
  a->ActivateArrow(true);
  EXPECT_TRUE(arrow->activeSelf());
  a->SetArrowPosition({1, 2, 0});
  EXPECT_EQ(arrow->transform()->position(), (Vec3{1, 2, 0}));
  // The direction has length 3 while the arrow's right axis stays a unit vector: only where it
  // points matters. A zero vector points nowhere, so the previous rotation is kept.
  a->SetArrowDirection({0, 3, 0});
  EXPECT_NEAR(arrow->transform()->right().y, 1, 1e-5f);
  a->SetArrowDirection({0, 0, 0});
  EXPECT_NEAR(arrow->transform()->right().y, 1, 1e-5f) << "no direction keeps the old one";
}

}  // namespace
