// Trigger zones, relays, camera zones and hooks, set-up components and the
// level scripts, with the real stickman template and physics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/RoleScene.h"
#include "character/ragdoll/GrabLimb.h"
#include "character/ragdoll/PUtils.h"
#include "core/camera/CameraFollow.h"
#include "core/events/EventManager.h"
#include "engine/SceneLoader.h"
#include "engine/render/MeshRenderer.h"
#include "levels/LevelController.h"
#include "levels/events/GameStartEvent.h"
#include "levels/events/OnInGameRestartEvent.h"
#include "levels/objects/BrickWall.h"
#include "levels/objects/EButton.h"
#include "levels/objects/EWire.h"
#include "levels/objects/LevelInteractable.h"
#include "levels/objects/Liquid.h"
#include "levels/objects/PhysBody.h"
#include "levels/scripts/CameraLevelHelpers.h"
#include "levels/scripts/Level07Helper.h"
#include "levels/scripts/Level18Helper.h"
#include "levels/scripts/Level21Helper.h"
#include "levels/scripts/Level24Helper.h"
#include "levels/wiring/CameraTrigger.h"
#include "levels/wiring/ColliderEventSender.h"
#include "levels/wiring/DisableColliders.h"
#include "levels/wiring/EventOnTrigger.h"
#include "levels/wiring/FocusCameraOnEvent.h"
#include "levels/wiring/GrabEventSender.h"
#include "levels/wiring/ImpactSounder.h"
#include "levels/wiring/MapEvent.h"
#include "levels/wiring/PlayerCustomSetup.h"
#include "levels/wiring/TriggerEvent.h"

namespace {

using engine::Object;
using engine::Vec3;
using role_test::Body;
using role_test::Contact;
using role_test::LimbNamed;
using role_test::RoleScene;

int Layer(const char* name) { return engine::Layers::NameToLayer(name); }

// Each call makes another body. Tests that need two different objects on one layer rely on this.
engine::Collider* ColliderOn(const char* layer) { return Body(layer)->GetComponent<engine::Collider>(); }

struct Wiring : ::testing::Test {
  RoleScene s;
  CameraFollow* cam = nullptr;
  void SetUp() override {
    cam = CameraFollow::inst();
    // A fixed starting size, apart from the sizes the follows below ask for.
    cam->startCamSize = 7;
  }
};

// --- map events ---

struct Counter {
  int n = 0;
};

// A trigger box whose enter, stay and exit actions all add to the same counter. The listeners hold
// the counter by reference, so it must outlive the zone.
MapEvent* Zone(Counter& hits, int mask = 1 << Layer("stickman")) {
  Object* o = Object::Create("MapEvent");
  auto* box = o->AddComponent<engine::BoxCollider>();
  box->isTrigger = true;
  box->size = {2, 2, 2};
  auto* m = o->AddComponent<MapEvent>();
  m->triggerCollider = box;
  m->triggerMask = mask;
  for (MapEvent::MapEventTrigger* t : {&m->triggerEnterEvent, &m->triggerStayEvent, &m->triggerExitEvent})
    t->triggerEvent.actionEvent.AddListener([&hits] { ++hits.n; });
  return m;
}

TEST_F(Wiring, AMapEventTriggerFiresByItsStateRepeatRuleAndRest) {
  using R = MapEvent::EventRepeatType;
  using St = MapEvent::EventState;
  // In the case that rests a second, the entries at 0, 1.1 and 2.2 fire. Those at 0.5 and 0.96
  // come too soon after 0, and the one at 1.5 too soon after 1.1.
  struct Case {
    const char* what;
    R repeat;
    St state;
    float useDelay;
    const char* layer;
    std::vector<float> enters;  // game seconds from the start
    int fired;
  };
  const std::vector<Case> cases = {
      {"once fires one time", R::once, St::ready_to_use, 0, "stickman", {0, 0.5f, 3}, 1},
      {"none behaves as once", R::none, St::ready_to_use, 0, "stickman", {0, 0.5f, 3}, 1},
      {"multiple rests a second", R::multiple, St::ready_to_use, 1, "stickman", {0, 0.5f, 0.96f, 1.1f, 1.5f, 2.2f}, 3},
      {"multiple without rest", R::multiple, St::ready_to_use, 0, "stickman", {0, 0.1f, 0.2f}, 3},
      {"a trigger in state none never fires", R::multiple, St::none, 0, "stickman", {0, 1, 2}, 0},
      {"an already used once-trigger", R::once, St::used, 0, "stickman", {0, 1}, 0},
      {"an already used multiple-trigger", R::multiple, St::used, 0.5f, "stickman", {0, 1}, 1},
      {"a layer off the mask", R::multiple, St::ready_to_use, 0, "ground", {0, 1}, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Counter hits;
    MapEvent* m = Zone(hits);
    m->triggerEnterEvent.repeatType = c.repeat;
    m->triggerEnterEvent.currentEventState = c.state;
    m->triggerEnterEvent.useDelay = c.useDelay;
    // Puts the last use 0.25 s in the past. A ready trigger ignores this and fires at 0. The used
    // multiple-trigger with a rest of 0.5 is refused at 0 and fires at 1, when 1.25 s have gone
    // by.
    m->triggerEnterEvent.lastUseTime = engine::Time::time() - 0.25f;
    engine::Collider* other = ColliderOn(c.layer);
    const float t0 = engine::Time::time();
    for (float at : c.enters) {
      while (engine::Time::time() - t0 < at - 1e-4f) s.Step(1);
      // Called by hand at the listed times, so the rules are tested without physics deciding when
      // a body enters.
      m->OnTriggerEnter(other);
    }
    EXPECT_EQ(hits.n, c.fired);
    // Each case has its own zone and counter, so neither state nor hits carry over.
    Object::DestroyImmediate(m->gameObject());
  }
}

TEST_F(Wiring, ARestartMakesEveryTriggerOfAMapEventUsableAgain) {
  Counter hits;
  MapEvent* m = Zone(hits);
  engine::Collider* player = ColliderOn("stickman");
  m->OnTriggerEnter(player);
  m->OnTriggerStay(player);
  m->OnTriggerExit(player);
  // The enter trigger fires once by default and is used up, so the count stays at 3: one each for
  // enter, stay and exit.
  m->OnTriggerEnter(player);
  EXPECT_EQ(hits.n, 3);
  m->OnLevelRestart();
  for (auto* t : {&m->triggerEnterEvent, &m->triggerStayEvent, &m->triggerExitEvent})
    EXPECT_EQ(t->currentEventState, MapEvent::EventState::ready_to_use);
  m->OnTriggerEnter(player);
  EXPECT_EQ(hits.n, 4);
}

TEST_F(Wiring, ATriggerWithoutAnActionStaysReady) {
  Object* o = Object::Create("MapEvent");
  auto* m = o->AddComponent<MapEvent>();
  m->triggerMask = 1 << Layer("stickman");
  // With nobody listening there is nothing to run, and the trigger must not be used up by such an
  // entry.
  m->OnTriggerEnter(ColliderOn("stickman"));
  EXPECT_EQ(m->triggerEnterEvent.currentEventState, MapEvent::EventState::ready_to_use);
}

TEST_F(Wiring, ADelayedActionBlocksAllThreeTriggersUntilItRuns) {
  Counter hits;
  MapEvent* m = Zone(hits);
  // Only the enter action waits. The stay and exit triggers keep no delay of their own, so a call
  // that is let through counts at once.
  m->triggerEnterEvent.triggerEvent.invokeDelay = 2;
  m->triggerEnterEvent.repeatType = MapEvent::EventRepeatType::multiple;
  engine::Collider* player = ColliderOn("stickman");
  m->OnTriggerEnter(player);
  EXPECT_TRUE(m->isInvokingSomeEvent);
  EXPECT_EQ(hits.n, 0);
  // The trigger is marked used when the wait begins, not when the action runs two seconds later.
  EXPECT_EQ(m->triggerEnterEvent.currentEventState, MapEvent::EventState::used);
  for (int i = 0; i < 95; ++i) {  // 1.9 s
    s.Step(1);
    // Enter may repeat and has no rest, and stay and exit are still ready, so the pending action
    // alone is what turns these calls away.
    m->OnTriggerEnter(player);
    m->OnTriggerStay(player);
    m->OnTriggerExit(player);
  }
  EXPECT_EQ(hits.n, 0);
  EXPECT_EQ(m->triggerStayEvent.currentEventState, MapEvent::EventState::ready_to_use) << "never tried";
  // Ten more steps bring the time to 2.1 s, just past the delay, and the action runs once despite
  // the 95 tries.
  s.Step(10);
  EXPECT_EQ(hits.n, 1);
  EXPECT_FALSE(m->isInvokingSomeEvent);
  // With the pending action done, the stay trigger works again at its first call.
  m->OnTriggerStay(player);
  EXPECT_EQ(hits.n, 2);
}

TEST_F(Wiring, ABodyFallingThroughAMapEventZoneEntersAndLeavesOnce) {
  Counter enters, exits;
  Object* o = Object::Create("MapEvent");
  o->transform()->set_position({0, 5, 0});
  auto* box = o->AddComponent<engine::BoxCollider>();
  box->isTrigger = true;
  // The zone reaches from 4.5 to 5.5. The ball starts above it at 7, so it has left the zone for
  // good once its centre is under 4.3.
  box->size = {3, 1, 2};
  auto* m = o->AddComponent<MapEvent>();
  m->triggerMask = 1 << Layer("stickman");
  m->triggerEnterEvent.triggerEvent.actionEvent.AddListener([&] { ++enters.n; });
  m->triggerExitEvent.triggerEvent.actionEvent.AddListener([&] { ++exits.n; });
  Object* ball = Object::Create("Ball");
  // The layer has to be on the zone's mask, or physics would report the crossing and the map event
  // would ignore it.
  ball->layer = Layer("stickman");
  ball->transform()->set_position({0, 7, 0});
  ball->AddComponent<engine::SphereCollider>()->radius = 0.2f;
  ball->AddComponent<engine::Rigidbody>();
  s.Step(80);
  EXPECT_LT(ball->transform()->position().y, 3);
  EXPECT_EQ(enters.n, 1);
  EXPECT_EQ(exits.n, 1);
}

// --- relays ---

TEST_F(Wiring, ASingleUseContactSenderFiresOnceAReusableOneEachTime) {
  struct Case {
    ColliderEventSender::ColliderEventType type;
    std::vector<const char*> contacts;
    int fired;
  };
  using T = ColliderEventSender::ColliderEventType;
  // In the second case the contact off the mask comes first and must not use up the single shot:
  // the first stickman fires it and the next one does not.
  for (auto c : std::vector<Case>{{T::single, {"stickman", "stickman", "stickman"}, 1},
                                  {T::single, {"ground", "stickman", "stickman"}, 1},
                                  {T::reusable, {"stickman", "ground", "stickman"}, 2}}) {
    auto* sender = Object::Create("Sender")->AddComponent<ColliderEventSender>();
    sender->eventType = c.type;
    sender->collisionMask = 1 << Layer("stickman");
    int fired = 0;
    sender->collisionEvent.AddListener([&] { ++fired; });
    for (const char* layer : c.contacts) sender->OnCollisionEnter(Contact(1, Body(layer)));
    // The default sender listens to contacts, so a trigger on the right layer leaves the count as
    // it was, even for a reusable one.
    sender->OnTriggerEnter(ColliderOn("stickman"));  // contacts only
    EXPECT_EQ(fired, c.fired);
  }
}

TEST_F(Wiring, ATriggerSenderOnAPistonHeadSetsThePistonOff) {
  // The first call names an operation that does not exist, the second a real one. The bad entry
  // must be logged and dropped without costing the sender its good one, which leaves a call count
  // of 1.
  const char* doc = R"({ "objects": [
    { "name": "Head", "layer": "ground", "components": [
      { "type": "BoxCollider", "isTrigger": true },
      { "type": "ColliderEventSender", "detectionType": 1, "collisionMask": 256,
        "collisionEvent": [ { "target": "Relay", "type": "EventOnTrigger", "operation": "Nope" },
                            { "target": "Cam", "type": "FocusCameraOnEvent", "operation": "ActivateTempFocus" } ] } ] },
    { "name": "Relay", "components": [ { "type": "EventOnTrigger" } ] },
    { "name": "Cam", "children": [ { "name": "Spot" } ],
      "components": [ { "type": "FocusCameraOnEvent", "followSettings": { "target": "Cam/Spot", "targetCamSize": 11 } } ] }
  ] })";
  auto roots = engine::SceneLoader::BuildScene(engine::Json::parse(doc), "sender scene");
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_TRUE(s.log.Contains("Nope")) << "an unregistered operation is refused at load";
  auto* sender = roots[0]->GetComponent<ColliderEventSender>();
  EXPECT_EQ(sender->collisionEvent.callCount(), 1);
  sender->OnCollisionEnter(Contact(1, Body("stickman")));
  // TempCoroutineStoped is true while no temporary follow runs, so here it means that the contact
  // did not reach the camera.
  EXPECT_TRUE(cam->TempCoroutineStoped()) << "a trigger sender ignores contacts";
  // The whole chain runs from here: the trigger passes the mask, the sender calls
  // ActivateTempFocus by name, and the camera takes the settings loaded from the scene text.
  sender->OnTriggerEnter(ColliderOn("stickman"));
  EXPECT_FALSE(cam->TempCoroutineStoped());
  EXPECT_EQ(cam->currentRunningSettings.targetCamSize, 11);
  roots[2]->GetComponent<FocusCameraOnEvent>()->DeactivateTempFocus();
  EXPECT_TRUE(cam->TempCoroutineStoped());
}

TEST_F(Wiring, AGrabRelayCanListenToThePlayersHandsOnly) {
  SPlayer* p = s.Player({0, 0, 0});
  SEnemy* e = s.Enemy({5, 0, 0});
  ASSERT_TRUE(p && e);
  s.Step(1);  // the enemy's player role goes at the end of the frame
  for (bool playerOnly : {false, true}) {
    SCOPED_TRACE(playerOnly);
    auto* relay = Object::Create("Relay")->AddComponent<GrabEventSender>();
    relay->isPlayerOnly = playerOnly;
    int grabs = 0, lets = 0;
    relay->OnGrabEvent.AddListener([&] { ++grabs; });
    relay->OnUngrabEvent.AddListener([&] { ++lets; });
    GrabLimb playerHand = p->controller->physicsController->grabLimbs.at(0);
    GrabLimb enemyHand = e->controller->physicsController->grabLimbs.at(0);
    // A grab limb that belongs to no figure. It counts for an open relay, which makes 3, and has
    // no player behind it for the player-only one, which counts 1.
    GrabLimb loose;
    for (GrabLimb* h : {&playerHand, &enemyHand, &loose}) {
      relay->OnGrab(*h, nullptr);
      relay->OnUngrab(*h);
    }
    EXPECT_EQ(grabs, playerOnly ? 1 : 3);
    EXPECT_EQ(lets, playerOnly ? 1 : 3);
  }
}

TEST_F(Wiring, AnObjectTriggerAnswersItsObjectOnlyAndASourceTriggerOnlyClassifies) {
  auto* t = Object::Create("Trigger")->AddComponent<EventOnTrigger>();
  // Both bodies are on the same layer, so only the object itself can tell the awaited one from the
  // other.
  engine::Collider* awaited = ColliderOn("ground");
  engine::Collider* other = ColliderOn("ground");
  t->awaitedObject = awaited->gameObject();
  int fired = 0;
  t->OnEnterEvent.AddListener([&] { ++fired; });
  t->OnTriggerEnter(other);
  // A null collider has to be ignored without reading its object.
  t->OnTriggerEnter(nullptr);
  EXPECT_EQ(fired, 0);
  t->OnTriggerEnter(awaited);
  EXPECT_EQ(fired, 1);

  SPlayer* p = s.Player({0, 0, 0});
  ASSERT_TRUE(p);
  auto* source = Object::Create("Source")->AddComponent<TriggerEvent>();
  source->triggerSource = TriggerSource::Player;
  int ran = 0;
  source->OnEnterEvent.AddListener([&] { ++ran; });
  source->OnTriggerEnter(LimbNamed(p->controller.get(), "larm2")->GetComponent<engine::Collider>());
  EXPECT_TRUE(source->lastEnteredByPlayer);
  source->OnTriggerEnter(other);
  // The flag describes the latest entry only, so a body that is not the player's clears it again.
  EXPECT_FALSE(source->lastEnteredByPlayer);
  EXPECT_EQ(ran, 0) << "what it should run on is not settled";
}

// --- camera zone ---

TEST_F(Wiring, ACameraZoneAnswersThePlayersTorsoOnlyAndIsQuietAfterARestart) {
  auto* lc = Object::Create("Level")->AddComponent<LevelController>();
  // Set by hand because the zone reads the restart time from the current level. It is cleared at
  // the end so that no later test finds a level that is gone.
  LevelController::instance = lc;
  SPlayer* p = s.Player({0, 0, 0});
  ASSERT_TRUE(p);
  SEnemy* e = s.Enemy({5, 0, 0});
  Object* zoneObj = Object::Create("Zone");
  Object* spot = Object::Create("Spot");
  auto* zone = zoneObj->AddComponent<CameraTrigger>();
  zone->view.target = spot->transform();
  zone->view.targetCamSize = 14;
  engine::Collider* spine = LimbNamed(p->controller.get(), "spine0")->GetComponent<engine::Collider>();
  engine::Collider* hand = LimbNamed(p->controller.get(), "rarm2")->GetComponent<engine::Collider>();
  engine::Collider* enemySpine = LimbNamed(e->controller.get(), "spine0")->GetComponent<engine::Collider>();

  // The zone ignores entries just after it wakes: the torso is still refused at 0.4 s, and after
  // the ten further steps, at 0.6 s, it is answered.
  s.Step(20);  // 0.4 s after the zone woke
  zone->OnTriggerEnter(spine);
  EXPECT_TRUE(cam->TempCoroutineStoped()) << "too soon after the load";
  s.Step(10);
  zone->OnTriggerEnter(hand);
  zone->OnTriggerEnter(enemySpine);
  EXPECT_TRUE(cam->TempCoroutineStoped()) << "a hand or another figure does nothing";
  zone->OnTriggerEnter(spine);
  ASSERT_FALSE(cam->TempCoroutineStoped());
  EXPECT_EQ(cam->currentRunningSettings.targetCamSize, 14);
  // A hand leaving must not end the view while the torso is still inside; only the spine's exit
  // does.
  zone->OnTriggerExit(hand);
  EXPECT_FALSE(cam->TempCoroutineStoped());
  zone->OnTriggerExit(spine);
  EXPECT_TRUE(cam->TempCoroutineStoped());

  // Writes the restart time directly instead of restarting. The zone is quiet again: an entry 0.3
  // s later is refused, and one at 0.52 s, after 11 more steps, is taken.
  lc->inGameRestartTime = engine::Time::time();
  s.Step(15);  // 0.3 s after the restart
  zone->OnTriggerEnter(spine);
  EXPECT_TRUE(cam->TempCoroutineStoped()) << "the player is being put back";
  s.Step(11);
  zone->OnTriggerEnter(spine);
  EXPECT_FALSE(cam->TempCoroutineStoped());

  // Entering replaces a follow that was already running.
  FocusCameraOnEvent* other = Object::Create("Other")->AddComponent<FocusCameraOnEvent>();
  other->followSettings.target = spot->transform();
  other->followSettings.targetCamSize = 3;
  // The zone's own follow is ended first, so the size of 3 belongs to the other focus when the
  // zone is entered and puts its 14 in place.
  zone->OnTriggerExit(spine);
  other->ActivateTempFocus();
  EXPECT_EQ(cam->currentRunningSettings.targetCamSize, 3);
  zone->OnTriggerEnter(spine);
  EXPECT_EQ(cam->currentRunningSettings.targetCamSize, 14);
  LevelController::instance = nullptr;
}

// --- level scripts ---

TEST_F(Wiring, LevelScriptsCameraFollows) {
  SPlayer* p = s.Player({0, 0, 0});
  ASSERT_TRUE(p);
  engine::Transform* spineT = LimbNamed(p->controller.get(), "spine0")->GetTransform();
  Object* box = Object::Create("Box");
  box->AddComponent<engine::Rigidbody>()->useGravity = false;
  auto* l18 = Object::Create("L18")->AddComponent<Level18Helper>();
  l18->trashBox = box->transform();
  l18->trashBoxRb = box->GetComponent<engine::Rigidbody>();
  struct Case {
    const char* what;
    std::function<void()> start;
    engine::Transform* target;
    // The hold of 1000000 seconds is more than eleven days, so in play these follows last until
    // something stops them.
    float in, hold, out, size;
    Vec3 offset;
  };
  const std::vector<Case> cases = {
      {"trash box grabbed", [&] { l18->OnGrabTrashBox(); }, box->transform(), 0.2f, 1000000, 0.5f, 12, {0, 0, 0}},
      {"moving platform grabbed", [] { Object::Create("L20")->AddComponent<Level20Helper>()->OnGrabMovingPlatform(); },
       spineT, 0.2f, 1000000, 0.5f, 9, {3, 3, 0}},
      {"level 25 camera", [] { Object::Create("L25")->AddComponent<Level25Helper>()->SetCameraSettings(); }, spineT,
       0.2f, 1000000, 0.5f, 9, {3, 3, 0}},
      {"level 26 camera", [] { Object::Create("L26")->AddComponent<Level26Helper>()->SetCameraSettings(); }, spineT, 1,
       1000000, 0.5f, 9, {3, -3, 0}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Ends the follow of the case before, so the one found running below was started by this case.
    cam->StopTempFollow();
    c.start();
    ASSERT_FALSE(cam->TempCoroutineStoped());
    const TempFollowSettings& f = cam->currentRunningSettings;
    EXPECT_EQ(f.target.get(), c.target);
    EXPECT_EQ(f.delayBeforeFollow, 0);
    EXPECT_FLOAT_EQ(f.inTransitionTime, c.in);
    EXPECT_FLOAT_EQ(f.followTime, c.hold);
    EXPECT_FLOAT_EQ(f.outTransitionTime, c.out);
    EXPECT_FLOAT_EQ(f.targetCamSize, c.size);
    EXPECT_EQ(f.offset, c.offset);
  }
  // The follow running now is the last one from the table, not the trash box's, so letting go ends
  // whichever temporary follow is current.
  l18->OnUngrabTrashBox();
  EXPECT_TRUE(cam->TempCoroutineStoped());
}

TEST_F(Wiring, Level26SetsItsCameraAFifthOfASecondIn) {
  ASSERT_TRUE(s.Player({0, 0, 0}));
  Object::Create("L26")->AddComponent<Level26Helper>();
  // Eight steps are 0.16 s and the four after them make 0.24 s, so the 0.2 s lies between the two
  // checks. Nobody calls SetCameraSettings here: the helper does it by itself.
  s.Step(8);
  EXPECT_TRUE(cam->TempCoroutineStoped());
  s.Step(4);
  EXPECT_FALSE(cam->TempCoroutineStoped());
  EXPECT_EQ(cam->currentRunningSettings.offset, (Vec3{3, -3, 0}));
}

TEST_F(Wiring, TheTrashBoxTurnsWhileThePlayerLivesAndIsSteeredOnLevel24) {
  Object* box = Object::Create("Box");
  // High above the figure and without gravity, so only the helper moves the box.
  box->transform()->set_position({0, 30, 0});
  box->AddComponent<engine::BoxCollider>();
  auto* rb = box->AddComponent<engine::Rigidbody>();
  rb->useGravity = false;
  auto* h = Object::Create("L24")->AddComponent<Level24Helper>();
  h->trashBox = box->transform();
  h->trashBoxRb = rb;
  h->controllTorque = 50;
  // The helper must run without a player for these steps and leave the box still.
  s.Step(10);
  EXPECT_EQ(rb->angularVelocity().z, 0) << "no player, no spin";
  SPlayer* p = s.Player({0, 0, 0});
  ASSERT_TRUE(p);
  // The input -1 has to push the box toward -x, while its own turn goes the other way round,
  // toward +z.
  p->controller->SetTorqueInput(-1);
  s.Step(10);
  EXPECT_GT(rb->angularVelocity().z, 0);
  EXPECT_LT(rb->velocity().x, -1) << "pushed with the player's turn";
  p->controller->SetTorqueInput(0);
  s.Step(1);  // the last push lands in this step
  // Taken one step after the input went to 0. From then on the speed must hold, which shows that
  // the push ended with the input.
  const float vx = rb->velocity().x;
  s.Step(5);
  EXPECT_NEAR(rb->velocity().x, vx, 1e-3f);
}

TEST_F(Wiring, TheBridgeMotorStopsPastItsAngle) {
  Object* bridge = Object::Create("Bridge");
  bridge->transform()->set_position({0, 40, 0});
  bridge->AddComponent<engine::BoxCollider>()->size = {3, 0.2f, 1};
  auto* rb = bridge->AddComponent<engine::Rigidbody>();
  rb->useGravity = false;
  auto* hinge = bridge->AddComponent<engine::HingeJoint>();
  hinge->axis = {0, 0, 1};
  // The hinge sits at the left end of the 3-long bridge, so the motor swings the whole length
  // about that end.
  hinge->anchor = {-1.5f, 0, 0};
  hinge->useMotor = true;
  hinge->motor.force = 500;
  hinge->motor.targetVelocity = 90;
  auto* h = Object::Create("L21")->AddComponent<Level21Helper>();
  h->bridgeRb = rb;
  h->bridgeT = bridge->transform();
  h->bridgeHj = hinge;
  h->bridgeMinAnge = 30;
  // At 90 degrees a second, ten steps of 0.02 s turn the bridge by about 18 degrees, still short
  // of the 30 where the motor must stop.
  s.Step(10);
  EXPECT_TRUE(hinge->useMotor);
  // Ends on the step that switches the motor off, so the angle is read before the bridge coasts
  // further. The limit of 60 steps keeps the loop finite if the motor never stops.
  for (int i = 0; i < 60 && hinge->useMotor; ++i) s.Step(1);
  EXPECT_FALSE(hinge->useMotor);
  const float z = bridge->transform()->eulerAngles().z;
  EXPECT_GT(z, 30);
  // A step turns about 1.8 degrees, so the bridge passes 30 by a little; 40 leaves room for that.
  EXPECT_LT(z, 40);
}

TEST_F(Wiring, Level07DoublesHealthAndDropsEachFloorAtItsStiffness) {
  SPlayer* p = s.Player({0, 0, 0});
  ASSERT_TRUE(p);
  SController* c = p->controller.get();
  Object* floor1 = Object::Create("Floor1");
  Object* floor2 = Object::Create("Floor2");
  auto* h = Object::Create("L07")->AddComponent<Level07Helper>();
  h->floor = floor1;
  h->floor2 = floor2;
  const float max = c->maxHealth, health = c->health();
  // 45 steps are 0.9 s and the ten after them make 1.1 s, so the doubling comes between the two.
  // Health and its maximum are doubled together, which keeps a full bar full.
  s.Step(45);
  EXPECT_EQ(c->maxHealth, max);
  s.Step(10);
  EXPECT_EQ(c->maxHealth, max * 2);
  EXPECT_EQ(c->health(), health * 2);

  c->currentParamsState = JointsParamsState::weak_2_joint;
  s.Step(2);
  EXPECT_TRUE(floor1->activeSelf()) << "not on the floor yet";
  // Floor 2 is entered with the strong joints it needs but before floor 1 has dropped, so nothing
  // may happen yet.
  h->EnterFloor2();
  c->currentParamsState = JointsParamsState::strong_2_joint;
  s.Step(2);
  EXPECT_TRUE(floor2->activeSelf()) << "the first floor comes first";
  // The place is right now but the joints are strong, and floor 1 wants the weak ones. A floor
  // needs both the entry and its joint state.
  h->EnterFloor1();
  s.Step(2);
  EXPECT_TRUE(floor1->activeSelf()) << "needs the weak joints";
  c->currentParamsState = JointsParamsState::weak_2_joint;
  s.Step(1);
  EXPECT_FALSE(floor1->activeSelf());
  EXPECT_EQ(h->helperState, 1);
  EXPECT_TRUE(floor2->activeSelf());
  // EnterFloor2 is not called again: the entry made before floor 1 dropped still counts, so the
  // strong joints alone let the second floor go.
  c->currentParamsState = JointsParamsState::strong_2_joint;
  s.Step(1);
  EXPECT_FALSE(floor2->activeSelf());
  EXPECT_EQ(h->helperState, 3);
  EXPECT_GT(s.fx->soundsPlayDelays["success_0"], 0);
}

// --- set-up components ---

TEST_F(Wiring, DisabledCollidersNoLongerMeet) {
  Object* a = Object::Create("A");
  a->AddComponent<engine::BoxCollider>();
  Object* a2 = Object::Create("A2", a->transform());
  a2->AddComponent<engine::BoxCollider>();
  Object* b = Object::Create("B");
  Object* b2 = Object::Create("B2", b->transform());
  b2->AddComponent<engine::SphereCollider>();
  Object* holder = Object::Create("Holder");
  // Kept inactive while the two objects are assigned, because the component does its work when it
  // wakes and would find them unset.
  holder->SetActive(false);
  auto* d = holder->AddComponent<DisableColliders>();
  d->objectA = a;
  d->objectB = b;
  holder->SetActive(true);
  for (Object* x : {a, a2})
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(x->GetComponent<engine::Collider>(), b2->GetComponent<engine::Collider>()));
  // Pairs are switched off between the two sides only, children included. Colliders within one
  // side still meet each other.
  EXPECT_FALSE(engine::Physics::GetIgnoreCollision(a->GetComponent<engine::Collider>(), a2->GetComponent<engine::Collider>()));
}

TEST_F(Wiring, ThePlayersGrabMaskIsSetWhenTheLevelStartsForCodeZeroOnly) {
  SPlayer* p = s.Player({0, 0, 0});
  ASSERT_TRUE(p);
  // A reference to the live settings, so later reads see the change, while the old mask is kept as
  // a plain copy.
  auto& grab = p->controller->physicsController->grabSettings;
  const int before = grab.grabMask;
  auto* other = Object::Create("Other")->AddComponent<PlayerCustomSetup>();
  other->setupCodeID = 3;
  other->playerGrabMask = 1;
  EventManager::instance()->TriggerEvent(GameStartEvent{});
  EXPECT_EQ(grab.grabMask, before);
  // This one keeps the default code, 0. The component with code 3 hears the second event as well
  // and must not put its mask of 1 over this one.
  auto* setup = Object::Create("Setup")->AddComponent<PlayerCustomSetup>();
  setup->playerGrabMask = (1 << Layer("grabable")) | (1 << Layer("ground-dynamic"));
  EventManager::instance()->TriggerEvent(GameStartEvent{});
  EXPECT_EQ(grab.grabMask, setup->playerGrabMask);
}

TEST_F(Wiring, AHardEnoughHitOnTheMaskPlaysOneOfTheSoundsThrottledByTag) {
  auto* snd = Object::Create("Sounder")->AddComponent<ImpactSounder>();
  snd->soundsPull = {"impact_1", "impact_3"};
  snd->minImpactDamage = 5;
  snd->collisionMask = 1 << Layer("ground-dynamic");
  // Any sound of the pool may be picked, so the larger of the two values is taken. It reads 0
  // while neither has played.
  auto played = [&] {
    float last = 0;
    for (const char* n : {"impact_1", "impact_3"}) last = std::max(last, s.fx->soundsPlayDelays[n]);
    return last;
  };
  s.Step(20);  // past the first throttle window
  // Each of these two hits fails one condition: 4.9 is under the minimum on the right layer, and
  // 50 is hard enough on the wrong one.
  snd->HandleCollision(Contact(4.9f, Body("ground-dynamic")));
  snd->HandleCollision(Contact(50, Body("ground")));
  EXPECT_EQ(played(), 0);
  // Exactly the minimum is enough.
  snd->HandleCollision(Contact(5, Body("ground-dynamic")));
  EXPECT_GT(played(), 0);

  struct Case {
    const char* tag;
    bool across;
    bool ownTag;
  };
  // "null" is passed on as it is. A tag shared by all instances stays "crash", and an unshared one
  // becomes a tag of the instance's own, so two sounders do not hold each other back.
  for (auto c : std::vector<Case>{{"null", false, false}, {"crash", true, false}, {"crash", false, true}}) {
    snd->soundPlayTag = c.tag;
    snd->tagAcrossAllInstances = c.across;
    const std::string tag = snd->PlayTag();
    if (std::string(c.tag) == "null") EXPECT_EQ(tag, "null");
    else if (c.ownTag) EXPECT_NE(tag, "crash");
    else EXPECT_EQ(tag, "crash");
  }
  snd->soundsPull.clear();
  snd->HandleCollision(Contact(50, Body("ground-dynamic")));  // nothing to play, nothing breaks
}

TEST_F(Wiring, APhysBodyAddsItsMassAndSpeedToTheDamageOfItsHits) {
  struct Case {
    bool present, use;
    float expected;
  };
  // The contact alone gives 2. With the option on, mass times speed is added: 2 + 3 * 4 = 14. A
  // PhysBody with the option off changes nothing.
  for (auto c : std::vector<Case>{{false, false, 2}, {true, false, 2}, {true, true, 2 + 3 * 4}}) {
    Object* parent = Object::Create("Crate");
    Object* hit = Body("ground-dynamic");
    // The hit body is a child and PhysBody goes on the parent, so the damage code has to look up
    // the hierarchy to find it.
    hit->transform()->SetParent(parent->transform());
    auto* rb = hit->GetComponent<engine::Rigidbody>();
    rb->isKinematic = false;
    rb->useGravity = false;
    rb->mass = 3;
    if (c.present) parent->AddComponent<PhysBody>()->useMassInDamageCalculation = c.use;
    s.Step(1);
    // Set after the step and with gravity off, so the speed is exactly 4 when the damage is worked
    // out.
    rb->set_velocity({4, 0, 0});
    engine::Collision col = Contact(2, hit);
    EXPECT_NEAR(PUtils::GetCollisionDamage(col).magnitude(), c.expected, 1e-3f);
  }
}

TEST_F(Wiring, ALiquidSetsItsMeshsSortingOrder) {
  Object* o = Object::Create("Pool");
  // Inactive until the order is set, since the liquid passes it to the mesh when it wakes.
  o->SetActive(false);
  auto* mesh = o->AddComponent<engine::MeshRenderer>();
  o->AddComponent<Liquid>()->orderInLayer = 7;
  o->SetActive(true);
  EXPECT_EQ(mesh->sortingOrder, 7);
}

TEST_F(Wiring, TheEditorOnlyMarkersLoadFromASceneAndDoNothing) {
  const char* doc = R"({ "objects": [
    { "name": "Wall", "components": [ { "type": "SpriteRenderer" }, { "type": "BoxCollider" },
      { "type": "BrickWall", "spriteRenderer": "Wall", "mTransform": "Wall", "boxCollider": "Wall",
        "tileUnitSize": [0.5, 0.25], "transformCurrentSize": [4, 2, 1], "tileSize": { "x": 8, "y": 8 } } ] },
    { "name": "Button", "components": [ { "type": "EButton", "buttonPressedY": -0.1, "buttonUnpressedY": 0.05 } ] },
    { "name": "Wire", "components": [ { "type": "EWire" }, { "type": "LevelInteractable" } ] }
  ] })";
  auto roots = engine::SceneLoader::BuildScene(engine::Json::parse(doc), "markers");
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_FALSE(s.log.Contains("unknown")) << "every marker type is registered";
  auto* wall = roots[0]->GetComponent<BrickWall>();
  ASSERT_TRUE(wall);
  EXPECT_EQ(wall->tileSize.x, 8);
  // The scene names the object "Wall" for all three fields, and each must be resolved to the
  // component of its own type on that object.
  EXPECT_TRUE(wall->spriteRenderer && wall->boxCollider && wall->mTransform);
  EXPECT_FLOAT_EQ(roots[1]->GetComponent<EButton>()->buttonPressedY, -0.1f);
  EXPECT_TRUE(roots[2]->GetComponent<EWire>() && roots[2]->GetComponent<LevelInteractable>());
}

// --- scene lifetime ---

TEST_F(Wiring, ListenersOfAGoneLevelAreNeverCalledAfterItIsPlacedAgain) {
  const char* doc = R"({ "name": "Level", "children": [
    { "name": "Grab", "components": [ { "type": "Grab" } ] },
    { "name": "Setup", "components": [ { "type": "PlayerCustomSetup", "playerGrabMask": 5 } ] }
  ] })";
  SPlayer* p = s.Player({0, 0, 0});
  ASSERT_TRUE(p);
  // The template is not placed in the level itself, so its own components must not listen to
  // events either.
  Object* level = engine::SceneLoader::BuildTemplate(engine::Json::parse(doc), "level");
  Object* first = Object::Instantiate(level, {0, 0, 0}, engine::Quat::identity());
  s.Step(1);
  Object::Destroy(first);
  // Destroy takes effect during a step, so the first copy is gone only after this one.
  s.Step(1);
  Object* second = Object::Instantiate(level, {0, 0, 0}, engine::Quat::identity());
  // The template carries 5. Giving the second copy 9 tells in the last check whose listener set
  // the mask.
  second->transform()->Find("Setup")->GetComponent<PlayerCustomSetup>()->playerGrabMask = 9;
  s.Step(1);
  s.log.Clear();
  EventManager::instance()->TriggerEvent(OnInGameRestartEvent{});
  EventManager::instance()->TriggerEvent(GameStartEvent{});
  int restarts = 0;
  // Each handle that hears the restart logs one such line. A listener left over from the destroyed
  // copy would make it 2.
  for (auto& l : s.log.Lines()) restarts += l.text == "e ";
  EXPECT_EQ(restarts, 1) << "only the placed copy's handle hears the restart";
  EXPECT_EQ(p->controller->physicsController->grabSettings.grabMask, 9);
}

}  // namespace
