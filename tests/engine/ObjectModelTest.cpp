/*
 * Pins down the object model by recording lifecycle callbacks as strings and comparing their
 * order. Recorder components write through a global trace pointer that the fixture sets for each
 * test, while Linked supplies references and plain values for the cloning test. Tests create
 * objects, drive time by calling Frame with chosen deltas, and check what has happened after each
 * call. Creation and destruction differ in timing: waking happens at once, destruction at the end
 * of a frame. The last part checks systems that are added while a frame is running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/System.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"

using namespace engine;

namespace {

// Points at the running fixture's trace and is null otherwise. TearDown clears it before the
// fixture's members are destroyed, so callbacks fired while the world goes away are dropped.
std::vector<std::string>* g_trace = nullptr;
void Trace(const std::string& s) {
  if (g_trace) g_trace->push_back(s);
}

class Recorder : public Component {
 public:
  // A name assigned after AddComponent comes too late for Awake and OnEnable on an active object,
  // which are then recorded under "r".
  std::string tagName = "r";
  void Awake() override { Trace(tagName + ".Awake"); }
  void OnEnable() override { Trace(tagName + ".OnEnable"); }
  void Start() override { Trace(tagName + ".Start"); }
  void FixedUpdate() override { Trace(tagName + ".FixedUpdate"); }
  void Update() override { Trace(tagName + ".Update"); }
  void LateUpdate() override { Trace(tagName + ".LateUpdate"); }
  void OnDisable() override { Trace(tagName + ".OnDisable"); }
  void OnDestroy() override { Trace(tagName + ".OnDestroy"); }
};

class Linked : public Component {
 public:
  Ref<Object> other;
  Ref<Linked> peer;
  int value = 0;
  std::vector<float> list;
  static void Describe(Fields<Linked> f) {
    f("other", &Linked::other)("peer", &Linked::peer)("value", &Linked::value)("list", &Linked::list);
  }
};
TUMBLER_COMPONENT(Linked);

class ObjectModel : public ::testing::Test {
 protected:
  void SetUp() override { g_trace = &trace; }
  void TearDown() override { g_trace = nullptr; }
  std::vector<std::string> trace;
  World world;
};

TEST_F(ObjectModel, LifecycleRunsInFrameOrder) {
  Object* o = Object::Create("a");
  o->AddComponent<Recorder>();
  // On an active object both callbacks run inside AddComponent; Start waits for the first frame.
  EXPECT_EQ(trace, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  trace.clear();
  world.Frame(0.02f);  // one physics step exactly
  EXPECT_EQ(trace, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
  trace.clear();
  Object::Destroy(o);
  EXPECT_FALSE(o->destroyed());  // deferred
  world.Frame(0.01f);            // no physics step this frame
  // Start does not repeat, and the object still gets its Update and LateUpdate before the pending
  // destroy is carried out.
  EXPECT_EQ(trace, (std::vector<std::string>{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(ObjectModel, FixedStepsFollowScaledTimeWithCap) {
  Object::Create("a")->AddComponent<Recorder>();
  // Clears the trace after counting, so each call sees just the frames run since the previous one.
  auto fixedCount = [&] {
    int n = 0;
    for (auto& s : trace) n += s == "r.FixedUpdate";
    trace.clear();
    return n;
  };
  world.Frame(0.05f);
  EXPECT_EQ(fixedCount(), 2);  // 0.05 s: two steps, 0.01 s carried
  world.Frame(0.01f);
  // The carried 0.01 s plus this 0.01 s makes one full 0.02 s step.
  EXPECT_EQ(fixedCount(), 1);
  Time::set_timeScale(0);
  world.Frame(0.1f);
  // At scale 0 the frame adds no scaled time, so no step becomes due.
  EXPECT_EQ(fixedCount(), 0);
  Time::set_timeScale(1);
  world.Frame(10.0f);  // a stall: clamped to the maximum delta and the step cap
  EXPECT_LE(fixedCount(), Time::maxStepsPerFrame());
}

TEST_F(ObjectModel, InactiveObjectsWakeOnFirstActivation) {
  Object* parent = Object::Create("p");
  parent->SetActive(false);
  Object* child = Object::Create("c", parent->transform());
  child->AddComponent<Recorder>();
  // The child is active itself but its parent is not, so even Awake is held back.
  EXPECT_TRUE(trace.empty());
  parent->SetActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  trace.clear();
  parent->SetActive(false);
  EXPECT_EQ(trace, (std::vector<std::string>{"r.OnDisable"}));
  // Searches skip inactive objects unless true is passed.
  EXPECT_EQ(Object::FindObjectOfType<Recorder>(), nullptr);
  EXPECT_NE(Object::FindObjectOfType<Recorder>(true), nullptr);
}

TEST_F(ObjectModel, HandlesReadNullAfterDestroy) {
  Object* o = Object::Create("a");
  auto* r = o->AddComponent<Recorder>();
  Ref<Object> ro(o);
  Ref<Recorder> rc(r);
  // A handle converted to the base type must follow the same target and turn null with the others.
  Ref<Component> rbase(rc);
  Object::Destroy(o);
  // The destroy is still pending here, so the handle stays valid until the frame ends.
  EXPECT_TRUE(ro);
  world.Frame(0.01f);
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rc);
  EXPECT_FALSE(rbase);
  EXPECT_TRUE(ro.destroyed());
}

TEST_F(ObjectModel, DestroyingAParentTakesItsChildren) {
  Object* p = Object::Create("p");
  Object* c = Object::Create("c", p->transform());
  auto* rec = c->AddComponent<Recorder>();
  // Awake was already recorded as "r.Awake"; the new name marks the OnDestroy looked for below.
  rec->tagName = "child";
  Ref<Object> rp(p), rcObj(c);
  trace.clear();
  Object::Destroy(p);
  world.Frame(0.01f);
  EXPECT_FALSE(rp);
  EXPECT_FALSE(rcObj);
  EXPECT_NE(std::find(trace.begin(), trace.end(), "child.OnDestroy"), trace.end());
}

TEST_F(ObjectModel, SearchesInCreationOrder) {
  Object* a = Object::Create("same");
  Object* b = Object::Create("same");
  a->AddComponent<Recorder>()->tagName = "first";
  b->AddComponent<Recorder>()->tagName = "second";
  // With duplicate names the earliest created object wins.
  EXPECT_EQ(Object::Find("same"), a);
  EXPECT_EQ(Object::FindObjectOfType<Recorder>()->tagName, "first");
  EXPECT_EQ(Object::FindObjectsOfType<Recorder>().size(), 2u);
  Object* c = Object::Create("kid", a->transform());
  c->AddComponent<Linked>();
  EXPECT_EQ(a->GetComponentInChildren<Linked>(), c->GetComponent<Linked>());
  // The kid has no Recorder of its own, so the search climbs to its parent.
  EXPECT_EQ(c->GetComponentInParent<Recorder>()->tagName, "first");
  EXPECT_EQ(Object::Find("same/kid"), c);
}

TEST_F(ObjectModel, InstantiateCopiesFieldsAndRemapsInnerReferences) {
  Object* root = Object::Create("root");
  Object* kid = Object::Create("kid", root->transform());
  Object* outside = Object::Create("outside");
  auto* lr = root->AddComponent<Linked>();
  auto* lk = kid->AddComponent<Linked>();
  // References to the kid and its component lie inside the tree being cloned; the kid's reference
  // to outside does not. The copy must treat the two kinds differently.
  lr->other = kid;
  lr->peer = lk;
  lr->value = 7;
  lr->list = {1, 2};
  lk->other = outside;
  Object* copy = Object::Instantiate(root);
  auto* cr = copy->GetComponent<Linked>();
  Object* ckid = copy->transform()->Find("kid")->gameObject();
  EXPECT_EQ(cr->value, 7);
  EXPECT_EQ(cr->list, (std::vector<float>{1, 2}));
  // Inner references now lead to the cloned kid, not to the original one.
  EXPECT_EQ(cr->other.get(), ckid);
  EXPECT_EQ(cr->peer.get(), ckid->GetComponent<Linked>());
  EXPECT_EQ(ckid->GetComponent<Linked>()->other.get(), outside);  // outside refs stay
}

TEST_F(ObjectModel, SurvivesSceneLoadOnlyWhenPersistent) {
  Object* keep = Object::Create("keep");
  Object* keptChild = Object::Create("kid", keep->transform());
  // Only the root is marked; its child is expected to survive along with it.
  Object::DontDestroyOnLoad(keep);
  Ref<Object> gone(Object::Create("gone"));
  Ref<Object> kept(keep), kid(keptChild);
  ASSERT_TRUE(world.LoadSceneNow("map_play"));
  EXPECT_TRUE(kept);
  EXPECT_TRUE(kid);
  EXPECT_FALSE(gone);
}

}  // namespace

namespace {

struct CountingSystem : System {
  int frames = 0;
  void AfterUpdate() override { ++frames; }
};

// A system installed from inside a phase (a first sound starting audio) must
// not disturb the phase that is running.
struct InstallingSystem : System {
  // The world is handed raw pointers, so each system is held by unique_ptr: its address stays put
  // when the vector grows.
  std::vector<std::unique_ptr<CountingSystem>> made;
  void BeginFrame() override {
    for (int i = 0; i < 20; ++i) {
      made.push_back(std::make_unique<CountingSystem>());
      World::current()->AddSystem(made.back().get());
    }
  }
};

TEST(Systems, AddedDuringAPhaseJoinTheNextOne) {
  World world;
  InstallingSystem installer;
  world.AddSystem(&installer);
  world.Frame(0.016f);
  // Removed after one frame, so the installer makes exactly one batch of twenty.
  world.RemoveSystem(&installer);
  ASSERT_EQ(installer.made.size(), 20u);
  // The systems were added in BeginFrame, and AfterUpdate comes later in the same frame, so each
  // has counted once.
  for (auto& c : installer.made) EXPECT_EQ(c->frames, 1);
  // The installer owns these systems and is destroyed before the world, so they must be
  // unregistered first.
  for (auto& c : installer.made) world.RemoveSystem(c.get());
}

}  // namespace
