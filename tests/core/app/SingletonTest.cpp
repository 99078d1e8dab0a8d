/*
 * Tests three kinds of single instance: a component created on demand under a persistent root, one
 * that stays gone after quitting or destruction, and an asset loaded from the content folder. Each
 * test runs in its own World, and log messages serve as evidence for refusals that return nothing.
 * Destroyed objects are checked after a Frame, which carries the destruction out.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/app/SinglentonComponent.h"
#include "core/app/Singleton.h"
#include "core/app/SingletonAsset.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

class Counter : public SinglentonComponent<Counter> {};

// The counters are static because they must outlive the instance, whose shutdown is read after it
// is gone. They also persist between tests, so a test that reads them sets them to 0 first.
class Service : public Singleton<Service> {
 public:
  static inline int inits = 0, shutdowns = 0;
  void Init() override { ++inits; }
  void Shutdown() override { ++shutdowns; }
};

class ConfigAsset : public SingletonAsset<ConfigAsset> {
 public:
  static inline int inits = 0;
  int value = 0;
  void Init() override { ++inits; }
  static void Describe(Fields<ConfigAsset> f) { f("value", &ConfigAsset::value); }
};
TUMBLER_ASSET(ConfigAsset);

TEST(SinglentonComponent, DuplicatesAreRefusedButKept) {
  World world;
  LogCapture log;
  Counter* a = Object::Create("a")->AddComponent<Counter>();
  // The second component stays alive on its object but does not replace the first as the instance.
  Counter* b = Object::Create("b")->AddComponent<Counter>();
  EXPECT_TRUE(log.Contains("More than one instance of SinglentonComponentCounter"));
  EXPECT_EQ(Counter::instance(), a);
  EXPECT_FALSE(b->destroyed());
  // The count, not the object, decides: destroying the refused one keeps a.
  Object::Destroy(b->gameObject());
  world.Frame(0.01f);
  EXPECT_EQ(Counter::InstanceIfExist(), a);
}

TEST(SinglentonComponent, CreatedOnceUnderThePersistentRoot) {
  World world;
  LogCapture log;
  // InstanceIfExist does not create anything, so it has to be asked before instance() does.
  EXPECT_EQ(Counter::InstanceIfExist(), nullptr);
  Counter* c = Counter::instance();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Counter::instance(), c);
  EXPECT_EQ(log.Count("Create singlenton : "), 1);
  EXPECT_EQ(c->transform()->parent()->gameObject()->name, "AutoSinglentons");
  EXPECT_EQ(c->gameObject()->name, "Counter");
  EXPECT_TRUE(c->gameObject()->persistent());
  // Loading a scene clears the old one's objects; the persistent root carries the counter across.
  ASSERT_TRUE(world.LoadSceneNow("map_play"));
  EXPECT_EQ(Counter::instance(), c);
}

TEST(Singleton, AnswersNullForTheRestOfTheRunAfterQuit) {
  World world;
  LogCapture log;
  Service::inits = Service::shutdowns = 0;
  Service* s = Service::inst();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->gameObject()->name, "[Singleton] Service");
  EXPECT_EQ(Service::inst(), s);
  EXPECT_EQ(Service::inits, 1);
  // Called directly, so the object still exists afterwards and inst() must refuse it for having
  // quit, not for being missing.
  s->OnApplicationQuit();
  EXPECT_TRUE(log.Contains("[Singleton] OnApplicationQuit"));
  EXPECT_EQ(Service::inst(), nullptr);
  EXPECT_TRUE(log.Contains("Service' already destroyed. Returning null."));
  Object::Destroy(s->gameObject());
  world.Frame(0.01f);
  // Quitting already ran Shutdown, so destroying the object afterwards adds no second call.
  EXPECT_EQ(Service::shutdowns, 1);  // not twice
  EXPECT_FALSE(log.Contains("[Singleton] OnDestroy Shutting down"));
}

TEST(Singleton, DestroyedInstanceShutsDownForGood) {
  World world;
  LogCapture log;
  Service* s = Service::inst();
  Object::Destroy(s->gameObject());
  world.Frame(0.01f);
  EXPECT_TRUE(log.Contains("[Singleton] OnDestroy Shutting down"));
  // Asking again after the destruction must not create a replacement.
  EXPECT_EQ(Service::inst(), nullptr);
}

TEST(SingletonAsset, InitOnceAndRetryAfterAFailedLoad) {
  testing_support::TempDir content;
  // The content folder is a global setting, so the old one is kept to be put back at the end.
  auto oldContent = Files::ContentDir();
  Files::SetContentDir(content.path());
  {
    World world;
    LogCapture log;
    ConfigAsset::inits = 0;
    // The folder is still empty. This failure must not be remembered, because the same call has to
    // succeed once the file is there.
    EXPECT_EQ(ConfigAsset::inst(), nullptr);
    EXPECT_TRUE(log.Contains("Unable to load singleton of type ConfigAsset"));
    std::ofstream(content / "ConfigAsset.json") << R"({"type":"ConfigAsset","value":5})";
    ConfigAsset* a = ConfigAsset::inst();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->value, 5);
    // The asset is already initialised by the successful load, so neither this call nor the next
    // inst() runs Init again and the count stays at 1.
    ConfigAsset::InitIfNeeded(nullptr);
    ConfigAsset::inst();
    EXPECT_EQ(ConfigAsset::inits, 1);
  }
  Files::SetContentDir(oldContent);
}

}  // namespace
