/*
 * Checks that map objects survive the trip between scene objects and tag records, as exact bytes
 * and through a saved map. The fixture registers three kinds with templates built from JSON and
 * makes a Map whose factory adds what it creates to the map's object list. Single objects are
 * driven through Write and Read, whole maps through Serialize and Deserialize, and positions,
 * angles, sizes and references are compared. Captured log text shows which records were refused.
 * Where an object is destroyed and then counted or looked up, a world frame runs in between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "TagTestUtil.h"
#include "editor/map/MO_Block.h"
#include "editor/map/MO_Simple.h"
#include "editor/map/Map.h"
#include "editor/map/MapFactory.h"
#include "editor/map/MapManager.h"
#include "editor/map/SO_MapObjectInfo.h"
#include "editor/map/Tag.h"
#include "editor/tag/TagContainer.h"
#include "editor/tag/TagList.h"
#include "editor/tag/TagUtils.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/SceneLoader.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "support/TempDir.h"

using tagtest::Hex;
using tagtest::Payload;
using tagtest::ToHex;

namespace {

// Gives 16 consecutive byte values, wrapping past 255, so references made from different first
// bytes differ: Seq16(0xA0) is A0 to AF.
std::vector<uint8_t> Seq16(uint8_t first) {
  std::vector<uint8_t> v(16);
  for (int i = 0; i < 16; ++i) v[i] = static_cast<uint8_t>(first + i);
  return v;
}

// The angle is in degrees and comes back from a quaternion, so compare it with a tolerance and
// expect a turn of 450 to read as 90.
float ZAngle(const MapObject* o) { return o->transform()->eulerAngles().z; }

engine::Vec3 Pos(const MapObject* o) { return o->transform()->position(); }

// Each test gets its own world, kinds and map. The factory's kind list is shared, however, and
// holds plain pointers to infos owned by this fixture, so SetUp must fill it again before a test
// looks up a kind.
class MapModel : public ::testing::Test {
 protected:
  void SetUp() override {
    ground = MakeKind("Ground_0", MapObjectType::Ground_0, MapObjectCategory::Block, "MO_Block", true);
    box = MakeKind("Box", MapObjectType::Box, MapObjectCategory::Entity, "MO_Simple", true);
    // The last argument leaves the type out of the flag's template, so a created flag can only get
    // its type from the info.
    flag = MakeKind("Flag", MapObjectType::Flag, MapObjectCategory::Entity, "MO_Simple", false);
    MapFactory::mapObjectsInfo() = {ground.get(), box.get(), flag.get()};
    map = MakeMap();
  }

  // A kind whose template is built the way template files are read.
  std::unique_ptr<SO_MapObjectInfo> MakeKind(const std::string& name, MapObjectType type, MapObjectCategory category,
                                             const std::string& component, bool typeInTemplate) {
    nlohmann::json c = {{"type", component}};
    if (typeInTemplate) c["mapObjectType"] = static_cast<int>(type);
    nlohmann::json comps = nlohmann::json::array({c});
    // A block's size is the drawn size of its sprite.
    if (component == "MO_Block") comps.push_back({{"type", "SpriteRenderer"}, {"drawMode", 2}});
    // The template sits away from the origin, so an object found at (5, 6) still has its template
    // position, while one at (0, 0) was moved there by a read.
    nlohmann::json doc = {{"name", name}, {"position", {5, 6, 0}}, {"components", comps}};
    auto info = std::make_unique<SO_MapObjectInfo>();
    info->name = name;
    info->type = type;
    info->category = category;
    info->objectTemplate = engine::SceneLoader::BuildTemplate(doc, "test " + name);
    return info;
  }

  // Map and factory are components of one engine object. A second call gives a separate map, which
  // is how a saved map is loaded beside the one it came from.
  Map* MakeMap() {
    engine::Object* o = engine::Object::Create("Map");
    Map* m = o->AddComponent<Map>();
    m->factory = o->AddComponent<MapFactory>();
    m->Init();
    return m;
  }

  // Builds by hand the four entries that Write gives an object that is not a block. This allows
  // input that no live object would produce, such as an unregistered type or a rotation of 450
  // degrees.
  std::shared_ptr<TagContainer> Record(MapObjectType type, uint8_t idFirst, Vec2 pos, float rot) {
    auto r = std::make_shared<TagContainer>();
    r->SetEnum(Tag::Type, type);
    r->SetObjectRef(Tag::ObjectRef, ObjectRef(Seq16(idFirst), ObjectRef::Flags::IsObject));
    r->SetVector2(Tag::Position, pos);
    r->SetFloat(Tag::Rotation, rot);
    return r;
  }

  // The list is given the Container kind up front, so it is typed even when there are no records.
  std::shared_ptr<TagContainer> Root(std::vector<std::shared_ptr<TagContainer>> records) {
    auto root = std::make_shared<TagContainer>();
    auto list = std::make_shared<TagList>(TagType::Container);
    for (auto& r : records) list->Add(r);
    root->SetTag(Tag::ObjectsList, list);
    return root;
  }

  std::vector<MapObject*> Objects() const {
    std::vector<MapObject*> out;
    for (auto& r : map->objects) out.push_back(r.get());
    return out;
  }

  // Declared before the infos so that it is built first and destroyed last; the templates the
  // infos hold are released while the world still exists.
  engine::World world;
  std::unique_ptr<SO_MapObjectInfo> ground, box, flag;
  Map* map = nullptr;
};

}  // namespace

// Fixes the record layout byte by byte. An entry is a kind byte, a 16-bit little-endian key and a
// payload, and the byte 01 ends the record. Integers are little-endian but floats are big-endian,
// so 1.0f is 3F 80 00 00.
TEST_F(MapModel, ObjectRecordBytes) {
  MapObject* o = map->factory->CreateObject(*box, ObjectRef(Seq16(0xA0), ObjectRef::Flags::IsObject));
  ASSERT_TRUE(o);
  o->SetPosition(engine::Vec2(1, -2));
  o->transform()->set_rotation(engine::Quat::identity());
  TagContainer rec;
  o->Write(rec);
  // The rows are type, reference, position, rotation and the end. In the reference row, 01 00 00
  // 00 is the IsObject flag and 10 00 00 00 is the byte count 16.
  EXPECT_EQ(ToHex(Payload(rec)),
            ToHex(Hex("07 01 00 05 00 00 00 "
                      "0B 02 00 01 00 00 00 10 00 00 00 A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF "
                      "0C 03 00 3F 80 00 00 C0 00 00 00 "
                      "09 04 00 00 00 00 00 "
                      "01")));

  // The cast holds because the Ground_0 template was built with an MO_Block component.
  auto* block = static_cast<MO_Block*>(map->factory->CreateObject(*ground, ObjectRef(Seq16(0), ObjectRef::Flags::IsObject)));
  block->SetSpriteSize(engine::Vec2(3, 0.5f));
  block->SetPosition(engine::Vec2(0, 0));
  TagContainer brec;
  block->Write(brec);
  std::vector<uint16_t> keys;
  for (const auto& e : brec.tagMap) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<uint16_t>{1, 2, 3, 4, 7}));
  std::vector<uint8_t> bytes = Payload(brec);
  // The size entry takes 11 bytes and the end byte makes 12: kind 0C, key 07 00, then 3 as 40 40
  // 00 00 and 0.5 as 3F 00 00 00.
  EXPECT_EQ(ToHex(std::vector<uint8_t>(bytes.end() - 12, bytes.end())), "0C 07 00 40 40 00 00 3F 00 00 00 01");
}

TEST_F(MapModel, RotationIsStoredInZeroTo360) {
  MapObject* o = map->factory->CreateObject(*box, ObjectRef::NewObject());
  struct Case {
    float set, stored;
  };
  // Whole turns are added or removed until the angle fits: -90 + 360 = 270 and 765 - 2 * 360 = 45.
  for (Case c : {Case{-90, 270}, Case{0, 0}, Case{359.5f, 359.5f}, Case{720 + 45, 45}, Case{-180, 180}}) {
    SCOPED_TRACE(c.set);
    o->transform()->set_rotation(engine::Quat::Euler(0, 0, c.set));
    TagContainer rec;
    o->Write(rec);
    float stored = rec.GetFloat(Tag::Rotation);
    EXPECT_GE(stored, 0.0f);
    // The upper bound is exclusive, so a full turn has one stored form, 0, and not 360 as well.
    EXPECT_LT(stored, 360.0f);
    EXPECT_NEAR(stored, c.stored, 1e-3);
  }

  // Reading folds too: a stored 450 becomes 90 on the object and is written back as 90.
  o->Read(*Record(MapObjectType::Box, 1, Vec2(0, 0), 450));
  EXPECT_NEAR(ZAngle(o), 90, 1e-3);
  TagContainer rec;
  o->Write(rec);
  EXPECT_NEAR(rec.GetFloat(Tag::Rotation), 90, 1e-3);

  // The awkward inputs: -720.5 needs three turns to reach 359.5, and 360 itself becomes 0. Adding
  // 360 to -1e-9f rounds to exactly 360 in float, which is outside the range, so it must end as 0.
  // NaN also gives 0.
  for (auto [in, out] : std::vector<std::pair<float, float>>{{-90, 270}, {450, 90}, {360, 0}, {-720.5f, 359.5f},
                                                             {-0.0f, 0}, {-1e-9f, 0}, {std::nanf(""), 0}}) {
    float n = MapObject::NormalizeAngle(in);
    EXPECT_NEAR(n, out, 1e-3) << in;
    EXPECT_TRUE(n >= 0 && n < 360) << in;
    // Negative zero compares equal to zero, so only the sign bit shows that it became plain zero.
    // Left alone, it would be written with different bytes.
    EXPECT_FALSE(std::signbit(n)) << in;
  }
}

TEST_F(MapModel, MissingKeysGiveDefaults) {
  // The template sits at (5, 6); a record without Position puts it at the origin.
  auto* block = static_cast<MO_Block*>(map->factory->CreateObject(*ground, ObjectRef::NewObject()));
  // A size other than the default, so that (1, 1) after the read shows that the read reset it.
  block->SetSpriteSize(engine::Vec2(7, 7));
  EXPECT_EQ(Pos(block), engine::Vec3(5, 6, 0));
  TagContainer bare;
  // Reading an empty record resets the object instead of leaving its earlier values; even the type
  // and the reference fall back to None.
  block->Read(bare);
  EXPECT_EQ(Pos(block), engine::Vec3(0, 0, 0));
  EXPECT_NEAR(ZAngle(block), 0, 1e-4);
  EXPECT_EQ(block->type, MapObjectType::None);
  EXPECT_EQ(block->objectRef(), ObjectRef::None);
  EXPECT_EQ(block->GetSpriteSize(), engine::Vec2(1, 1));

  // Values a damaged file may hold never reach the scene.
  TagContainer wild;
  float inf = std::numeric_limits<float>::infinity();
  // One bad component discards the whole vector: (NaN, 1) gives the origin and not (0, 1), and the
  // size (inf, 2) gives (1, 1) and not (1, 2).
  wild.SetVector2(Tag::Position, Vec2(std::nanf(""), 1));
  wild.SetFloat(Tag::Rotation, inf);
  wild.SetVector2(Tag::SpriteSize, Vec2(inf, 2));
  block->Read(wild);
  EXPECT_EQ(Pos(block), engine::Vec3(0, 0, 0));
  EXPECT_TRUE(std::isfinite(ZAngle(block)));
  EXPECT_EQ(block->GetSpriteSize(), engine::Vec2(1, 1));
}

TEST_F(MapModel, FactoryMakesObjectsOfTheirKinds) {
  MapObject* f = map->factory->CreateObject(*flag, ObjectRef(Seq16(9), ObjectRef::Flags::IsObject));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->gameObject()->name, "Flag");
  EXPECT_NE(dynamic_cast<MO_Simple*>(f), nullptr);
  // The flag's template does not name its kind; the object still has it.
  EXPECT_EQ(f->type, MapObjectType::Flag);
  EXPECT_EQ(f->objectRef(), ObjectRef(Seq16(9), ObjectRef::Flags::IsObject));
  // The factory does not move a new object, so the caller has to place it.
  EXPECT_EQ(Pos(f), engine::Vec3(5, 6, 0));
  ASSERT_EQ(map->objects.size(), 1u);
  EXPECT_EQ(map->objects[0].get(), f);

  engine::LogCapture log;
  // Three of the six records have no registered kind. Stick is a named type that this fixture does
  // not register, and 7 has no name, so the log shows its number. The others keep their relative
  // order.
  auto root = Root({Record(MapObjectType::Box, 1, Vec2(1, 1), 0), Record(MapObjectType::None, 2, Vec2(2, 2), 0),
                    Record(MapObjectType::Ground_0, 3, Vec2(3, 3), 0),
                    Record(static_cast<MapObjectType>(7), 4, Vec2(4, 4), 0),
                    Record(MapObjectType::Stick, 5, Vec2(5, 5), 0), Record(MapObjectType::Flag, 6, Vec2(6, 6), 0)});
  map->Deserialize(root);
  EXPECT_TRUE(log.Contains("MapObject type 'None' not found!"));
  EXPECT_TRUE(log.Contains("MapObject type '7' not found!"));
  EXPECT_TRUE(log.Contains("MapObject type 'Stick' not found!"));
  auto objs = Objects();
  // Three and not four: loading replaces the flag created earlier instead of adding to it.
  ASSERT_EQ(objs.size(), 3u);
  EXPECT_EQ(objs[0]->type, MapObjectType::Box);
  EXPECT_EQ(objs[1]->type, MapObjectType::Ground_0);
  EXPECT_NE(dynamic_cast<MO_Block*>(objs[1]), nullptr);
  EXPECT_EQ(objs[2]->type, MapObjectType::Flag);
  EXPECT_EQ(Pos(objs[2]), engine::Vec3(6, 6, 0));
}

TEST_F(MapModel, SavedAndLoadedMapKeepsEverything) {
  testing_support::TempDir dir;
  MapManager manager(dir.path() / "maps");
  manager.Init();
  auto data = manager.NewMap();
  ASSERT_TRUE(data);

  // A fixed seed gives the same references in every run.
  std::mt19937 random(7);
  for (int i = 0; i < 12; ++i) {
    // The kinds take turns, ground, box, flag, so twelve objects make four of each.
    const SO_MapObjectInfo& kind = i % 3 == 0 ? *ground : (i % 3 == 1 ? *box : *flag);
    MapObject* o = map->factory->CreateObject(kind, ObjectRef::NewDeterministic(random, ObjectRef::Flags::IsObject));
    o->SetPosition(engine::Vec2(i * 1.5f, -0.25f * i));
    // Angles run from -100 to 307 in steps of 37, so the first ones are stored folded: -100
    // becomes 260.
    o->transform()->set_rotation(engine::Quat::Euler(0, 0, i * 37.0f - 100));
    if (auto* b = dynamic_cast<MO_Block*>(o)) b->SetSpriteSize(engine::Vec2(i + 1.0f, 2));
  }
  auto saved = map->Serialize();
  data->content.data = saved;
  ASSERT_TRUE(manager.Save(*data->info, data->content));

  MapContent content;
  ASSERT_TRUE(manager.LoadMapContent(data->info->guid, content));
  Map* other = MakeMap();
  other->Deserialize(content.data);
  ASSERT_EQ(other->objects.size(), map->objects.size());
  for (size_t i = 0; i < map->objects.size(); ++i) {
    SCOPED_TRACE(i);
    MapObject* a = map->objects[i].get();
    MapObject* b = other->objects[i].get();
    EXPECT_EQ(a->objectRef(), b->objectRef());
    EXPECT_EQ(a->type, b->type);
    EXPECT_EQ(typeid(*a), typeid(*b));
    EXPECT_NEAR(Pos(a).x, Pos(b).x, 1e-5);
    EXPECT_NEAR(Pos(a).y, Pos(b).y, 1e-5);
    // The remainder brings the difference into -180 to 180, so 359.9999 and 0.0001 count as close
    // although they lie almost a full turn apart.
    EXPECT_NEAR(std::remainder(ZAngle(a) - ZAngle(b), 360.0f), 0, 1e-3);
    if (auto* ba = dynamic_cast<MO_Block*>(a)) {
      EXPECT_EQ(ba->GetSpriteSize(), static_cast<MO_Block*>(b)->GetSpriteSize());
    }
  }
  // Written again, the loaded map gives the same records, except for angle noise.
  auto again = other->Serialize();
  auto l1 = saved->GetTag<TagList>(Tag::ObjectsList);
  auto l2 = again->GetTag<TagList>(Tag::ObjectsList);
  ASSERT_EQ(l1->Count(), l2->Count());
  for (int i = 0; i < l1->Count(); ++i) {
    auto r1 = std::static_pointer_cast<TagContainer>((*l1)[i]);
    auto r2 = std::static_pointer_cast<TagContainer>((*l2)[i]);
    EXPECT_EQ(ToHex(Payload(*r1->GetTag(Tag::ObjectRef))), ToHex(Payload(*r2->GetTag(Tag::ObjectRef))));
    EXPECT_EQ(r1->GetVector2(Tag::Position), r2->GetVector2(Tag::Position));
  }
}

TEST_F(MapModel, DamagedRecordsAreSkipped) {
  engine::LogCapture log;
  // Type is readable, so a box is made before Position turns out to be an Int. That object has to
  // be destroyed again, which the live count below checks.
  auto badPosition = Record(MapObjectType::Box, 1, Vec2(0, 0), 0);
  badPosition->SetTag(Tag::Position, std::make_shared<TagInt>(3));
  // Type is a Float here, which cannot be read as an enum, so no kind can be chosen for this
  // record.
  auto badType = Record(MapObjectType::Box, 2, Vec2(0, 0), 0);
  badType->SetFloat(Tag::Type, 5.0f);
  auto root = Root({badPosition, Record(MapObjectType::Flag, 3, Vec2(1, 0), 0), badType});
  auto list = root->GetTag<TagList>(Tag::ObjectsList);
  list->itemsType = TagType::Int;  // a list kind that does not match its items is tolerated
  // This item lands at index 3, after the records at 0 to 2, and the index is the number in the
  // log message.
  list->tagList.push_back(std::make_shared<TagInt>(1));
  size_t liveBefore = world.liveObjectCount();
  map->Deserialize(root);
  // Runs a frame so that the destruction of the half-read box is finished before live objects are
  // counted.
  world.Frame(0.02f);
  auto objs = Objects();
  ASSERT_EQ(objs.size(), 1u);
  EXPECT_EQ(objs[0]->type, MapObjectType::Flag);
  EXPECT_EQ(log.Count("MapObject record damaged: "), 2);
  EXPECT_TRUE(log.Contains("Map record 3 is not a container"));
  EXPECT_EQ(world.liveObjectCount(), liveBefore + 1);  // the half-read box is gone

  // A null root or an ObjectsList of the wrong kind fails the whole load. A root without the list
  // is a valid empty map and clears what was loaded before.
  EXPECT_THROW(map->Deserialize(nullptr), std::runtime_error);
  auto wrongList = std::make_shared<TagContainer>();
  wrongList->SetTag(Tag::ObjectsList, std::make_shared<TagInt>(1));
  EXPECT_THROW(map->Deserialize(wrongList), std::runtime_error);
  map->Deserialize(std::make_shared<TagContainer>());
  EXPECT_TRUE(map->objects.empty());
}

TEST_F(MapModel, MapListOperations) {
  ObjectRef r1(Seq16(1), ObjectRef::Flags::IsObject), r2(Seq16(2), ObjectRef::Flags::IsObject);
  MapObject* a = map->factory->CreateObject(*box, r1);
  MapObject* b = map->factory->CreateObject(*box, r2);
  EXPECT_EQ(map->GetByRef(ObjectRef(Seq16(2), ObjectRef::Flags::IsObject)), b);
  // A reference matches on its flags as well as its bytes, so the same 16 bytes marked as a
  // component find nothing.
  EXPECT_EQ(map->GetByRef(ObjectRef(Seq16(2), ObjectRef::Flags::IsComponent)), nullptr);
  EXPECT_EQ(Map::inst, map);

  map->RemoveAndDestroyObject(a);
  world.Frame(0.02f);
  ASSERT_EQ(map->objects.size(), 1u);
  EXPECT_EQ(map->GetByRef(r1), nullptr);

  // An object destroyed behind the map's back reads as gone, never dangles.
  map->DestroyObject(b);
  world.Frame(0.02f);
  EXPECT_EQ(map->GetByRef(r2), nullptr);
  // No record is written for the destroyed object.
  auto root = map->Serialize();
  EXPECT_EQ(root->GetTag<TagList>(Tag::ObjectsList)->Count(), 0);

  MapObject* c = map->factory->CreateObject(*box, r1);
  // Clear empties the list but does not mark the objects as destroyed.
  map->Clear();
  EXPECT_TRUE(map->objects.empty());
  EXPECT_FALSE(c->gameObject()->destroyed());
}

TEST(MapObjectKinds, CatalogueContent) {
  engine::World world;
  engine::LogSetQuiet(true);  // templates are authored separately
  auto infos = SO_MapObjectInfo::LoadAll();
  // Logging is turned back on before the first ASSERT, because a failed ASSERT leaves the test at
  // once and would keep later tests quiet.
  engine::LogSetQuiet(false);
  ASSERT_EQ(infos.size(), 5u);
  std::map<MapObjectType, MapObjectCategory> kinds;
  for (auto* i : infos) {
    kinds[i->type] = i->category;
    EXPECT_EQ(i->name, MapObjectTypeName(i->type));
  }
  EXPECT_EQ(kinds[MapObjectType::Ground_0], MapObjectCategory::Block);
  for (auto t : {MapObjectType::Stick, MapObjectType::Cannon, MapObjectType::Flag, MapObjectType::Box})
    EXPECT_EQ(kinds[t], MapObjectCategory::Entity) << MapObjectTypeName(t);
}
