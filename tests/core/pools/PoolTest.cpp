/*
 * Tests two object pools. `Pool` makes copies of listed templates and finds them by exact type and
 * subtype, with separate records of free and taken objects. `ScenePoolManager` groups pushed
 * objects by the name of their game object and can also look them up by type. In both, Push
 * switches an object off and keeps it for the next request, and the tests follow objects through
 * that cycle, including double pushes, destroyed objects and a full pool.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/routines/CoroutineManager.h"
#include "core/effects/Effect.h"
#include "core/pools/Pool.h"
#include "core/pools/PoolObject.h"
#include "core/pools/ScenePoolManager.h"
#include "core/pools/ScenePoolObject.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/World.h"

namespace {

// Empty on purpose of the lookup: only the type itself tells the two apart, so a `SpecialShard`
// template must not answer a request for `Shard`.
class Shard : public PoolObject {};
class SpecialShard : public Shard {};

class PoolTest : public ::testing::Test {
 protected:
  // Builds an inactive template and lists it in the pool. The tests call it before `pool.Init()`,
  // so the pool sees the complete list.
  template <typename T>
  T* Template(const std::string& name, const std::string& subtype, bool pushBeforeScene = false) {
    auto* go = engine::Object::Create(name);
    auto* p = go->AddComponent<T>();
    p->pool_object_subtype = subtype;
    p->push_before_scene_change = pushBeforeScene;
    go->SetActive(false);
    pool.templates.push_back(p);
    return p;
  }
  engine::World world;
  // Declared after `world`, so it is destroyed first, while the world and its objects still exist.
  Pool pool;
};

TEST_F(PoolTest, GetMatchesExactTypeAndSubtypeAndReusesFreeObjects) {
  auto* tmpl = Template<Shard>("shard", "glass");
  tmpl->transform()->set_localPosition({1, 2, 3});
  Template<SpecialShard>("special", "");
  pool.Init();
  ASSERT_EQ(Pool::inst, &pool);

  auto* parent = engine::Object::Create("parent");
  parent->transform()->set_localPosition({10, 0, 0});
  Shard* a = Pool::Get<Shard>("glass", parent->transform());
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, tmpl);
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_EQ(a->transform()->parent(), parent->transform());
  // The template's local position is kept as it is under the new parent. In world space the copy
  // is therefore at x = 11, not at 1.
  EXPECT_EQ(a->transform()->localPosition(), engine::Vec3(1, 2, 3));
  EXPECT_EQ(pool.taken_objects.size(), 1u);

  // Push detaches the object and marks it persistent, so neither the end of its former parent nor
  // a scene change takes a free object along.
  a->Push();
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_EQ(a->transform()->parent(), nullptr);
  EXPECT_TRUE(a->gameObject()->persistent());
  EXPECT_TRUE(pool.taken_objects.empty());
  EXPECT_EQ(Pool::Get<Shard>("glass"), a);  // the free one comes back

  engine::LogCapture cap;
  // The subclass's template is not a match for its base type, nor a missing subtype.
  EXPECT_EQ(Pool::Get<Shard>(""), nullptr);
  EXPECT_TRUE(cap.Contains("Can't find PoolObject 'Shard:' prefab"));
  EXPECT_EQ(Pool::Get<Shard>("wood"), nullptr);
  EXPECT_TRUE(cap.Contains("Can't find PoolObject 'Shard:wood' prefab"));
  // Without an argument the subtype is empty, which is what the "special" template was given.
  EXPECT_NE(Pool::Get<SpecialShard>(), nullptr);
}

TEST_F(PoolTest, PushRefusesUnknownListsAndSecondPushes) {
  Template<Shard>("shard", "glass");
  pool.Init();
  engine::LogCapture cap;
  // The group for a type appears with the first Get, not with Init. So the first push of `stray`
  // fails on the missing group, and the second, after a Get of "glass", fails on the missing list
  // for "other".
  auto* stray = engine::Object::Create("stray")->AddComponent<Shard>();
  pool.Push(stray);
  EXPECT_TRUE(cap.Contains("Can't find PoolObject group!"));
  Shard* a = Pool::Get<Shard>("glass");
  stray->pool_object_subtype = "other";
  pool.Push(stray);
  EXPECT_TRUE(cap.Contains("Can't find PoolObject subtype list!"));

  a->Push();
  a->Push();
  EXPECT_TRUE(cap.Contains("is already in the pool!"));
  // The second push must not add another entry: with two, `b` and `c` below would be the same
  // object.
  EXPECT_EQ(pool.free_objects[typeid(Shard)]["glass"].size(), 1u);
  Shard* b = Pool::Get<Shard>("glass");
  Shard* c = Pool::Get<Shard>("glass");
  EXPECT_EQ(b, a);
  EXPECT_NE(c, a);  // never the same object to two users
}

TEST_F(PoolTest, BeforeSceneLoadReturnsFlaggedObjectsAndPrunesDestroyedOnes) {
  Template<Shard>("kept", "k", true);
  Template<Shard>("left", "l", false);
  pool.Init();
  auto* sceneParent = engine::Object::Create("scene_parent");
  Shard* kept = Pool::Get<Shard>("k", sceneParent->transform());
  Shard* left = Pool::Get<Shard>("l", sceneParent->transform());
  Shard* loose = Pool::Get<Shard>("l");
  ASSERT_EQ(pool.taken_objects.size(), 3u);
  pool.OnBeforeSceneLoading();
  EXPECT_FALSE(kept->gameObject()->activeSelf());
  EXPECT_EQ(kept->transform()->parent(), nullptr);
  // `kept` went back to the pool because of its flag, while `left` and `loose` stay taken.
  EXPECT_EQ(pool.taken_objects.size(), 2u);
  // The unflagged one goes down with its parent; the pool forgets it.
  engine::Object::DestroyImmediate(sceneParent);
  // Destroying an object doesn't update the pool, so its entry stays until the next scene load
  // prunes it. `left` points to a destroyed object from here on and is not dereferenced.
  EXPECT_EQ(pool.taken_objects.size(), 2u);
  pool.OnBeforeSceneLoading();
  ASSERT_EQ(pool.taken_objects.size(), 1u);
  EXPECT_EQ(pool.taken_objects[0].get(), loose);
  (void)left;
  EXPECT_EQ(Pool::Get<Shard>("k"), kept);
}

TEST_F(PoolTest, EffectReturnsAfterPushTimeEvenWhenSharedDelaysStop) {
  auto* tmpl = Template<Effect>("fx", "glass_debris");
  // Set on the template before the copy is made, so the copy starts with the same delay.
  tmpl->push_time = 0.5f;
  pool.Init();
  Effect* fx = Pool::Get<Effect>("glass_debris");
  ASSERT_NE(fx, nullptr);
  // The effect's timer must not depend on the shared manager, or stopping it would leave the
  // effect out of the pool. The two frames then add up to 0.3 and 0.6 s, either side of the 0.5 s
  // delay.
  CoroutineManager::instance()->Stop();  // a level exit
  world.Frame(0.3f);
  EXPECT_TRUE(fx->gameObject()->activeSelf());
  world.Frame(0.3f);
  EXPECT_FALSE(fx->gameObject()->activeSelf());
  EXPECT_TRUE(fx->inPool());
  EXPECT_TRUE(pool.taken_objects.empty());
  // A fresh pop restarts the timer; an early manual push cancels it.
  ASSERT_EQ(Pool::Get<Effect>("glass_debris"), fx);
  fx->Push();
  EXPECT_EQ(Pool::Get<Effect>("glass_debris"), fx);
  world.Frame(0.3f);
  EXPECT_TRUE(fx->gameObject()->activeSelf());

  fx->direction_angle = 90;
  fx->SetPositionAndDirection({1, 2}, {1, 0});
  EXPECT_EQ(fx->transform()->position(), engine::Vec3(1, 2, 0));
  // `direction_angle` is subtracted from the angle of the given direction: 0 - 90 = -90 degrees,
  // which turns the effect's up axis onto (1, 0, 0).
  engine::Vec3 dir = fx->transform()->rotation() * engine::Vec3(0, 1, 0);
  EXPECT_NEAR(dir.x, 1, 1e-5);
  EXPECT_NEAR(dir.y, 0, 1e-5);
}

// Two distinct types let the tests ask for the right group with the wrong type.
class Sound : public ScenePoolObject {};
class Spark : public ScenePoolObject {};

class ScenePoolTest : public ::testing::Test {
 protected:
  template <typename T>
  T* Template(const std::string& name) {
    auto* go = engine::Object::Create(name);
    return go->AddComponent<T>();
  }
  engine::World world;
  // Members are initialized in the order of declaration, so the world exists before the manager is
  // asked for.
  ScenePoolManager* pools = ScenePoolManager::instance();
};

TEST_F(ScenePoolTest, PopOrCreateCopiesUnderTheTemplateNameAndReuses) {
  auto* tmpl = Template<Sound>("SoundPlayer");
  Sound* a = pools->PopOrCreate(tmpl, {1, 2, 0}, engine::Quat());
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, tmpl);
  // The name is the group key. A copy with a changed name would be pushed into another group, and
  // the next request for this template would not find it.
  EXPECT_EQ(a->gameObject()->name, "SoundPlayer");
  EXPECT_EQ(a->transform()->position(), engine::Vec3(1, 2, 0));
  EXPECT_TRUE(a->gameObject()->persistent());
  a->Push();
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_TRUE(pools->Contains("SoundPlayer"));
  Sound* b = pools->PopOrCreate(tmpl, {5, 0, 0}, engine::Quat());
  EXPECT_EQ(b, a);
  EXPECT_TRUE(b->gameObject()->activeSelf());
  EXPECT_EQ(b->transform()->position(), engine::Vec3(5, 0, 0));
  EXPECT_FALSE(pools->Contains("SoundPlayer"));  // popped by group: key dropped
}

TEST_F(ScenePoolTest, ThirtyOneGroupsRefuseAnyFurtherPush) {
  std::vector<Spark*> sparks;
  for (int i = 0; i < 32; ++i) sparks.push_back(Template<Spark>("g" + std::to_string(i)));
  for (int i = 0; i < 31; ++i) sparks[i]->Push();
  EXPECT_EQ(pools->poolManager->InstanceCount(), 31);
  // The limit counts groups, and once 31 are in use even a push into an existing group is refused.
  EXPECT_FALSE(pools->CanPush());
  engine::LogCapture cap;
  // The references let the test ask whether the objects are gone. A refused object is destroyed,
  // and that is checked after a frame has passed.
  engine::Ref<Spark> extra = sparks[31];
  engine::Ref<Spark> again = Template<Spark>("g0");
  extra->Push();  // a 32nd group
  again->Push();  // an existing group
  EXPECT_EQ(cap.Count("Failed push!"), 2);
  world.Frame(0.016f);
  EXPECT_TRUE(extra.destroyed());
  EXPECT_TRUE(again.destroyed());
  // Still just the object pushed first, as the second "g0" was turned away.
  EXPECT_EQ(pools->poolManager->objects["g0"].size(), 1u);
}

TEST_F(ScenePoolTest, PopByTypeKeepsTheGroupKeyAndClearForgetsTheCache) {
  auto* s = Template<Sound>("s");
  auto* k = Template<Spark>("k");
  s->Push();
  k->Push();
  EXPECT_EQ(pools->Pop<Spark>("s"), nullptr);  // wrong type for the group
  EXPECT_EQ(pools->Pop<Spark>(), k);
  // Unlike PopOrCreate, which drops the key, a pop by type leaves the emptied group behind. A true
  // result from Contains therefore doesn't promise an object to pop.
  EXPECT_TRUE(pools->Contains("k"));  // emptied group keeps counting
  EXPECT_EQ(pools->Pop<Spark>(), nullptr);
  EXPECT_EQ(pools->Pop<Sound>([](Sound* v) { return v->gameObject()->name == "nope"; }), nullptr);
  // `s` is still pooled at this point, so a lookup by type that survived the clear would hand it
  // out below.
  pools->Clear();
  EXPECT_EQ(pools->Pop<Sound>(), nullptr);  // nothing stale after a clear
  EXPECT_EQ(pools->poolManager->InstanceCount(), 0);
}

}  // namespace
