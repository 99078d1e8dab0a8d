/*
 * Builds small scenes from JSON and checks that the calls listed under a component's event reach
 * the right objects with the right arguments. Scene makes a tree whose Button carries the calls,
 * Load turns it into live objects, and Invoke makes the Door methods append lines to the shared
 * g_calls list, which the tests compare in order. That list is global, so it has to be emptied
 * before a new round of calls is judged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/SceneEvent.h"
#include "engine/SceneLoader.h"
#include "engine/Transform.h"
#include "engine/World.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

enum class Mode { closed = 0, open = 1, jammed = 2 };

class Door : public Component {
 public:
  SceneEvent onUse;
  void Open() { g_calls.push_back(gameObject()->name + ".Open"); }
  // std::to_string writes six decimals, so 2.5 becomes 2.500000 and the cut to four characters
  // leaves 2.50. Values of 10 and above would lose a decimal.
  void SetSpeed(float s) { g_calls.push_back(gameObject()->name + ".SetSpeed " + std::to_string(s).substr(0, 4)); }
  void Lock(bool on) { g_calls.push_back(gameObject()->name + (on ? ".Lock on" : ".Lock off")); }
  void Say(const std::string& s) { g_calls.push_back(gameObject()->name + ".Say " + s); }
  void SetMode(Mode m) { g_calls.push_back(gameObject()->name + ".SetMode " + std::to_string(static_cast<int>(m))); }
  void Hidden() { g_calls.push_back("hidden"); }  // not registered
  static void Describe(Fields<Door> f) { f("onUse", &Door::onUse); }
  static void Operations(SceneOperations<Door> o) {
    // These names are what the operation field of a call is matched against. A public method left
    // out here, such as Hidden, can't be called from scene data.
    o("Open", &Door::Open)("SetSpeed", &Door::SetSpeed)("Lock", &Door::Lock)("Say", &Door::Say)(
        "SetMode", &Door::SetMode);
  }
};
TUMBLER_COMPONENT(Door);
TUMBLER_OPERATIONS(Door);

// Object A carries this type, so a call that names Door has to find it through its base class. The
// reverse doesn't hold: a plain Door doesn't answer to SlidingDoor.
class SlidingDoor : public Door {};  // keeps Door's operations
TUMBLER_COMPONENT(SlidingDoor);
TUMBLER_OPERATIONS(SlidingDoor);

class Lamp : public Component {};  // a type with no operations
TUMBLER_COMPONENT(Lamp);

Json Call(const char* target, const char* type, const char* op, Json arg = nullptr) {
  Json c = {{"target", target}, {"type", type}, {"operation", op}};
  // A null argument leaves the key out, so the call reads as one that takes no argument.
  if (!arg.is_null()) c["argument"] = arg;
  return c;
}

// The order of the roots matters: Button, A and B become roots[0], roots[1] and roots[2], and the
// tests index them that way.
Json Scene(Json calls) {
  return Json{{"objects",
               Json::array({Json{{"name", "Button"}, {"components", Json::array({Json{{"type", "Door"}, {"onUse", calls}}})}},
                            Json{{"name", "A"}, {"components", Json::array({Json{{"type", "SlidingDoor"}}})}},
                            Json{{"name", "B"},
                                 {"components", Json::array({Json{{"type", "Door"}}, Json{{"type", "Lamp"}}})},
                                 {"children", Json::array({Json{{"name", "Inner"}}})}}})}};
}

class SceneEvents : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  // This overwrites roots without destroying the earlier objects, so a test that loads repeatedly
  // has to destroy them itself.
  Door* Load(Json calls) {
    roots = SceneLoader::BuildScene(Scene(std::move(calls)), "test scene");
    return roots.at(0)->GetComponent<Door>();
  }
  World world;
  std::vector<Object*> roots;
};

TEST_F(SceneEvents, CallsRunInFileOrderWithTheirArgumentsThenCodeListeners) {
  // Numbers are fitted to the parameter type: the integer 3 is accepted for a float and logged as
  // 3.00, and 2 is accepted for the Mode enum.
  Door* button = Load(Json::array({Call("B", "Door", "SetSpeed", 2.5), Call("A", "Door", "Open"),
                                   Call("A", "SlidingDoor", "Lock", true), Call("B", "Door", "Say", "hi"),
                                   Call("B", "Door", "SetMode", 2), Call("B", "Door", "SetSpeed", 3)}));
  button->onUse.AddListener([] { g_calls.push_back("code"); });
  button->onUse.Invoke();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"B.SetSpeed 2.50", "A.Open", "A.Lock on", "B.Say hi", "B.SetMode 2",
                                               "B.SetSpeed 3.00", "code"}));
}

// Each bad call is logged while the file is read and dropped; the good one stays.
TEST_F(SceneEvents, BadCallsAreLoggedAtLoadAndSkipped) {
  struct Case {
    Json call;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {Call("B", "NoSuchType", "Open"), "unknown type 'NoSuchType'"},
      {Call("B", "Door", "Hidden"), "unknown operation 'Door.Hidden'"},
      {Call("B", "Lamp", "Open"), "unknown operation 'Lamp.Open'"},
      {Call("Nowhere", "Door", "Open"), "unknown target 'Nowhere'"},
      {Call("B/Inner", "Door", "Open"), "no Door on 'B/Inner'"},
      {Call("B", "SlidingDoor", "Open"), "no SlidingDoor on 'B'"},
      {Call("B", "Door", "SetSpeed", "fast"), "does not fit 'Door.SetSpeed'"},
      {Call("B", "Door", "SetSpeed"), "does not fit 'Door.SetSpeed'"},
      {Call("B", "Door", "Open", 1), "does not fit 'Door.Open'"},
      {Call("B", "Door", "SetMode", 1.5), "does not fit 'Door.SetMode'"},
      {Json{{"type", "Door"}, {"operation", "Open"}}, "has no target"},
      {Json(3), "not an object"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.call.dump());
    g_calls.clear();
    LogCapture log;
    // The good call stands second, which shows that a dropped entry doesn't end the reading of the
    // list.
    Door* button = Load(Json::array({c.call, Call("A", "Door", "Open")}));
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_TRUE(log.Contains("test scene: scene event"));
    EXPECT_EQ(button->onUse.callCount(), 1);
    button->onUse.Invoke();
    EXPECT_EQ(g_calls, std::vector<std::string>{"A.Open"});
    for (auto* r : roots) Object::DestroyImmediate(r);
  }
}

TEST_F(SceneEvents, CopiesRebindInnerTargetsAndGoneTargetsAreSkipped) {
  Door* button = Load(Json::array({Call("B", "Door", "Open"), Call("A", "Door", "Open")}));
  // A copy of B that holds its own event bound to itself and to A outside it.
  Door* b = roots[2]->GetComponent<Door>();
  b->onUse = button->onUse;
  b->onUse.calls[0].target = roots[2];
  // Targets inside the copied tree move to their copies, while targets outside stay: calls[0] goes
  // to the new object and calls[1] still to A. The rename below tells the copy from B, since a
  // Door reads its object's name when called.
  Object* copy = Object::Instantiate(roots[2]);
  copy->name = "B2";
  copy->GetComponent<Door>()->onUse.Invoke();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"B2.Open", "A.Open"}));

  g_calls.clear();
  // The call to A stays in the list after its target is gone. Invoke passes over it, and saving
  // keeps its type and operation with a null target.
  Object::DestroyImmediate(roots[1]);
  button->onUse.Invoke();
  EXPECT_EQ(g_calls, std::vector<std::string>{"B.Open"});

  Json saved;
  FieldIO<SceneEvent>::Write(button->onUse, saved, SaveContext{});
  Json gone = Call("A", "Door", "Open");
  gone["target"] = nullptr;
  EXPECT_EQ(saved, Json::array({Call("B", "Door", "Open"), gone}));
}

TEST_F(SceneEvents, CodeCanBindOnlyRegisteredOperations) {
  Door* button = Load(Json::array());
  LogCapture log;
  EXPECT_TRUE(button->onUse.AddCall(roots[1], "Door", "Lock", false));
  EXPECT_FALSE(button->onUse.AddCall(roots[1], "Door", "Hidden"));
  EXPECT_FALSE(button->onUse.AddCall(roots[1], "Lamp", "Open"));
  // One log line for each refusal; a refused call isn't added, so Invoke below runs Lock alone.
  EXPECT_EQ(log.Count("call skipped"), 2);
  button->onUse.Invoke();
  EXPECT_EQ(g_calls, std::vector<std::string>{"A.Lock off"});
}

}  // namespace
