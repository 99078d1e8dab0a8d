/*
 * Checks an event bus that delivers each event to the listeners registered for its exact type.
 * Listeners are delegates made from an event type, a target object and a method, and a delivery
 * works through a snapshot of them. Events are triggered at once or queued and delivered by later
 * frames, where a time budget can spread them out. Listeners whose target has been destroyed are
 * dropped when an event of their type is next triggered. The tests share one log, in which the
 * order of entries shows who was called and when.
 */
#include "core/events/EventManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/World.h"

namespace {

class BaseEvent : public GameEvent {};
// Derives from the other event so that the tests can show that delivery ignores inheritance.
class DerivedEvent : public BaseEvent {};
class OtherEvent : public GameEvent {};

// A component, so its life ends with its engine object. That lets the tests destroy a target while
// the bus still holds a delegate to it.
class Listener : public engine::Component {
 public:
  std::vector<std::string>* log = nullptr;
  std::string tag;
  EventManager* bus = nullptr;
  void OnBase(const BaseEvent&) { log->push_back(tag + ":base"); }
  void OnDerived(const DerivedEvent&) { log->push_back(tag + ":derived"); }
  void OnOther(const OtherEvent&) { log->push_back(tag + ":other"); }
  // Removes itself while it is being called. The delegate is a new value, and it matches the
  // registered one because type, target and method are equal.
  void RemoveSelf(const BaseEvent&) {
    log->push_back(tag + ":remove");
    bus->RemoveListener(EventManager::EventDelegate<BaseEvent>(this, &Listener::RemoveSelf));
  }
  void AddOnceDuring(const BaseEvent&) {
    log->push_back(tag + ":addonce");
    bus->AddListenerOnce(EventManager::EventDelegate<BaseEvent>(this, &Listener::OnBase));
  }
};

// The world is declared before the bus pointer, so it exists when the bus is first asked for.
// Listeners write to the fixture's log through a pointer.
class EventManagerTest : public ::testing::Test {
 protected:
  Listener* Make(const std::string& tag) {
    auto* l = engine::Object::Create("L_" + tag)->AddComponent<Listener>();
    l->log = &log;
    l->tag = tag;
    l->bus = bus;
    return l;
  }
  template <typename T>
  static EventManager::EventDelegate<T> D(Listener* l, void (Listener::*m)(const T&)) {
    return EventManager::EventDelegate<T>(l, m);
  }
  engine::World world;
  EventManager* bus = EventManager::instance();
  std::vector<std::string> log;
};

TEST_F(EventManagerTest, DeliversToExactTypeOnlyInRegistrationOrder) {
  auto* a = Make("a");
  auto* b = Make("b");
  // The second object made is registered first, so the expected order shows that registration
  // decides and not creation.
  bus->AddListener(D<BaseEvent>(b, &Listener::OnBase));
  bus->AddListener(D<DerivedEvent>(a, &Listener::OnDerived));
  bus->AddListener(D<BaseEvent>(a, &Listener::OnBase));
  bus->AddListener(D<BaseEvent>(a, &Listener::OnBase));  // registered once only
  // The derived event reaches just the derived listener, although two listeners are registered for
  // its base type.
  bus->TriggerEvent(DerivedEvent());
  EXPECT_EQ(log, (std::vector<std::string>{"a:derived"}));
  log.clear();
  bus->TriggerEvent(BaseEvent());
  EXPECT_EQ(log, (std::vector<std::string>{"b:base", "a:base"}));

  EXPECT_EQ(std::type_index(typeid(DerivedEvent)), DerivedEvent().GetEventType());
  engine::LogCapture cap;
  bus->TriggerEvent(OtherEvent());
  EXPECT_TRUE(cap.Contains("Event: "));
  EXPECT_TRUE(cap.Contains("OtherEvent has no listeners"));
}

TEST_F(EventManagerTest, IdentityIsTypeTargetAndMethod) {
  auto* a = Make("a");
  auto* b = Make("b");
  bus->AddListener(D<BaseEvent>(a, &Listener::OnBase));
  bus->AddListener(D<DerivedEvent>(a, &Listener::OnDerived));
  EXPECT_TRUE(bus->HasListener(D<BaseEvent>(a, &Listener::OnBase)));
  EXPECT_FALSE(bus->HasListener(D<BaseEvent>(b, &Listener::OnBase)));
  // Same type and target but another method, so this is a different listener.
  EXPECT_FALSE(bus->HasListener(D<BaseEvent>(a, &Listener::RemoveSelf)));
  // A freshly made value removes the registered one.
  bus->RemoveListener(D<BaseEvent>(a, &Listener::OnBase));
  EXPECT_FALSE(bus->HasListener(D<BaseEvent>(a, &Listener::OnBase)));
  // Removing the last listener also removes the entry for the type, not just its contents.
  EXPECT_FALSE(bus->HasChain(typeid(BaseEvent)));
  EXPECT_TRUE(bus->HasListener(D<DerivedEvent>(a, &Listener::OnDerived)));
  bus->RemoveListener(D<BaseEvent>(a, &Listener::OnBase));  // not registered: ignored
}

TEST_F(EventManagerTest, OnceListenersAreCalledOnceAndCanReRegister) {
  auto* a = Make("a");
  auto* b = Make("b");
  bus->AddListenerOnce(D<BaseEvent>(a, &Listener::OnBase));
  bus->AddListener(D<BaseEvent>(b, &Listener::OnBase));
  // The listener is already registered as an ordinary one. The request neither adds a second entry
  // nor makes it one-time, so b is called by both triggers.
  bus->AddListenerOnce(D<BaseEvent>(b, &Listener::OnBase));  // stays ordinary
  bus->TriggerEvent(BaseEvent());
  bus->TriggerEvent(BaseEvent());
  EXPECT_EQ(log, (std::vector<std::string>{"a:base", "b:base", "b:base"}));
  EXPECT_FALSE(bus->HasListener(D<BaseEvent>(a, &Listener::OnBase)));
  EXPECT_TRUE(bus->HasListener(D<BaseEvent>(b, &Listener::OnBase)));
  bus->AddListenerOnce(D<BaseEvent>(a, &Listener::OnBase));
  EXPECT_TRUE(bus->HasListener(D<BaseEvent>(a, &Listener::OnBase)));
}

TEST_F(EventManagerTest, ChangesDuringDeliveryFollowTheSnapshot) {
  auto* a = Make("a");
  auto* b = Make("b");
  // Removing the last listener of the type mid-delivery: the delivery ends normally.
  bus->AddListener(D<BaseEvent>(a, &Listener::RemoveSelf));
  bus->TriggerEvent(BaseEvent());
  EXPECT_EQ(log, (std::vector<std::string>{"a:remove"}));
  EXPECT_FALSE(bus->HasChain(typeid(BaseEvent)));
  log.clear();

  // A one-time listener added during the delivery is neither called nor kept.
  bus->AddListener(D<BaseEvent>(b, &Listener::AddOnceDuring));
  bus->TriggerEvent(BaseEvent());
  EXPECT_EQ(log, (std::vector<std::string>{"b:addonce"}));
  // Ending the delivery discards the one-time entry added during it. A handler that needs another
  // one-time call has to register after the delivery is over.
  EXPECT_FALSE(bus->HasListener(D<BaseEvent>(b, &Listener::OnBase)));
  EXPECT_EQ(bus->ChainLength(typeid(BaseEvent)), 1u);
}

TEST_F(EventManagerTest, DestroyedTargetsAreNeverCalledAndAreDropped) {
  auto* a = Make("a");
  auto* b = Make("b");
  bus->AddListener(D<BaseEvent>(a, &Listener::OnBase));
  bus->AddListener(D<BaseEvent>(b, &Listener::OnBase));
  engine::Object::Destroy(a->gameObject());
  // Destroy is completed by the frame. DestroyImmediate further down needs none.
  world.Frame(0.016f);
  bus->TriggerEvent(BaseEvent());
  EXPECT_EQ(log, (std::vector<std::string>{"b:base"}));
  // The delivery itself removed the dead listener, so the chain has shrunk from 2 to 1.
  EXPECT_EQ(bus->ChainLength(typeid(BaseEvent)), 1u);
  // The same holds for listeners of a scene that is unloaded.
  engine::Object::DestroyImmediate(b->gameObject());
  log.clear();
  engine::LogCapture cap;
  bus->TriggerEvent(BaseEvent());
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(bus->HasChain(typeid(BaseEvent)));
}

TEST_F(EventManagerTest, ListenersOfAnUnloadedSceneAreDropped) {
  // The first load gives the listeners a scene to belong to. The second one unloads it, which
  // destroys the listener that was not marked to survive.
  ASSERT_TRUE(world.LoadSceneNow("build"));
  auto* inScene = Make("scene");
  auto* kept = Make("kept");
  engine::Object::DontDestroyOnLoad(kept->gameObject());
  bus = EventManager::instance();  // the auto-created bus survives scene loads
  bus->AddListener(D<BaseEvent>(inScene, &Listener::OnBase));
  bus->AddListener(D<BaseEvent>(kept, &Listener::OnBase));
  ASSERT_TRUE(world.LoadSceneNow("build"));
  ASSERT_EQ(EventManager::instance(), bus);
  bus->TriggerEvent(BaseEvent());
  EXPECT_EQ(log, (std::vector<std::string>{"kept:base"}));
  EXPECT_EQ(bus->ChainLength(typeid(BaseEvent)), 1u);
}

TEST_F(EventManagerTest, QueueDrainsPerFrameWithinItsBudget) {
  auto* a = Make("a");
  {
    engine::LogCapture cap;
    // An event with no listener is refused when it is queued, so it does not wait for one to
    // register later.
    EXPECT_FALSE(bus->QueueEvent(std::make_shared<BaseEvent>()));
    EXPECT_TRUE(cap.Contains("EventManager: QueueEvent failed due to no listeners for event: "));
  }
  bus->AddListener(D<BaseEvent>(a, &Listener::OnBase));
  // Each entry of perFrame is the number of events one frame should deliver. With a frame of 0.1
  // and a budget of 0.25, the counts give 0.1, 0.2 and 0.3, so the third event passes the budget
  // and two are left for the next frame. A budget of 0 is passed after one event. A budget of -1
  // is passed before the first, since 0 * 0.1 is already greater, so nothing is delivered.
  struct Case {
    bool limit;
    float budget;
    float dt;
    std::vector<size_t> perFrame;
  };
  // With the limit, records go until their count times the frame time exceeds the budget.
  for (const Case& c : {Case{false, 0, 0.1f, {5}}, Case{true, 0.25f, 0.1f, {3, 2}},
                        Case{true, 0.0f, 0.1f, {1, 1, 1, 1, 1}}, Case{true, -1.0f, 0.1f, {0}}}) {
    bus->LimitQueueProcesing = c.limit;
    bus->QueueProcessTime = c.budget;
    log.clear();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(bus->QueueEvent(std::make_shared<BaseEvent>()));
    for (size_t expected : c.perFrame) {
      size_t before = log.size();
      world.Frame(c.dt);
      EXPECT_EQ(log.size() - before, expected) << "budget " << c.budget;
    }
    // Lifting the limit empties the queue before the next case. After the negative budget all five
    // events are still waiting.
    bus->LimitQueueProcesing = false;
    world.Frame(c.dt);
    EXPECT_EQ(bus->QueuedCount(), 0u);
  }
}

TEST_F(EventManagerTest, QuitForgetsEverything) {
  auto* a = Make("a");
  bus->AddListener(D<BaseEvent>(a, &Listener::OnBase));
  bus->QueueEvent(std::make_shared<BaseEvent>());
  EXPECT_EQ(EventManager::s_Instance, bus);
  bus->OnApplicationQuit();
  EXPECT_FALSE(bus->HasListener(D<BaseEvent>(a, &Listener::OnBase)));
  EXPECT_EQ(bus->QueuedCount(), 0u);
  // Reads the static field directly, because instance() could create a new bus.
  EXPECT_EQ(EventManager::s_Instance, nullptr);
}

}  // namespace
