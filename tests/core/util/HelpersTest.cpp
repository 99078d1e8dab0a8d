/*
 * Checks the small static helpers for angles, random choice, text formatting, geometry, enums and
 * parent search, mostly by comparing fixed inputs with worked results. The tests are independent
 * of each other, but some touch process-wide state: the random seed, MFormat::localizer and the TZ
 * variable. The formatting tests put the last two back when they are done. Error paths are checked
 * through a log capture that has to exist before the failing call is made.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "core/util/EnumUtils.h"
#include "core/util/GizmosHelper.h"
#include "core/util/KarnwoodExtensions.h"
#include "core/util/MExt.h"
#include "core/util/MFormat.h"
#include "core/util/MMath.h"
#include "core/util/MRandom.h"
#include "core/util/MUtils.h"
#include "core/util/Utils.h"
#include "core/util/VUtils.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/World.h"

namespace {

// The values are out of numeric order on purpose, so that a sorted result can be told from the
// declared order.
enum class Fruit { Pear = 5, Apple = 1, Plum = 3 };
}  // namespace
// A specialization has to stand in a namespace that encloses its template, so the unnamed
// namespace is closed before it and opened again after.
template <>
struct EnumValues<Fruit> {
  static constexpr Fruit values[] = {Fruit::Pear, Fruit::Apple, Fruit::Plum};
};

namespace {

TEST(VUtilsTest, ClampAngleMovesTheRangeByWholeTurnsAndMaskTests) {
  struct Case {
    float angle, min, max, expected;
  };
  // The range may be shifted by whole turns, and the angle is clamped to the nearest copy without
  // being wrapped itself. For 200, the end 30 is 170 away and the start of the next copy, -30 +
  // 360 = 330, is 130 away, so 330 wins. 725 already lies within 690 to 750 and stays as it is.
  for (const Case& c : {Case{350, -30, 30, 350}, Case{200, -30, 30, 330}, Case{100, -30, 30, 30},
                        Case{-100, -30, 30, -30}, Case{10, -30, 30, 10}, Case{725, -30, 30, 725}}) {
    EXPECT_FLOAT_EQ(VUtils::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
  }
  EXPECT_TRUE(VUtils::EnumAllInMask(10, 8));
  // In binary 10 is 1010 and 12 is 1100. They share the bit 8 but not the bit 4, so "any" holds
  // and "all" fails.
  EXPECT_FALSE(VUtils::EnumAllInMask(10, 12));
  EXPECT_TRUE(VUtils::EnumAnyInMask(10, 12));
  EXPECT_FALSE(VUtils::EnumAnyInMask(10, 5));
}

TEST(MRandomTest, WeightedChoicesAndEmptyInputs) {
  MRandom::Seed(7);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(MRandom::WeightedRandom<std::string>({0, 1, 0}, {"a", "b", "c"}), "b");
  std::map<int, int> counts;
  for (int i = 0; i < 4000; ++i) ++counts[MRandom::WeightedRandom<int>({1, 3}, {10, 20})];
  // Weights 1 and 3 give about 1000 and 3000 of 4000 draws; asking for more than double leaves
  // room for chance.
  EXPECT_GT(counts[20], counts[10] * 2);
  EXPECT_GT(counts[10], 0);

  engine::LogCapture cap;
  EXPECT_EQ(MRandom::WeightedRandom<int>({1, 2}, {1}), 0);
  EXPECT_TRUE(cap.Contains("Chances and Items arrays should be equal length!"));
  EXPECT_EQ(MRandom::WeightedRandom<int>({0, 0}, {4, 5}), 0);
  EXPECT_EQ(MRandom::WeightedRandom<int>({}, {}), 0);
  EXPECT_EQ(VUtils::GetRandomFromList<int>({}), 0);
  // The two come from the all-zero weights and from the empty lists. The length mismatch is
  // reported by its own message before that.
  EXPECT_EQ(cap.Count("positive total chance"), 2);
  EXPECT_TRUE(cap.Contains("empty list"));

  struct Item : IWeightedRandomItem {
    float w;
    explicit Item(float v) : w(v) {}
    float chance() const override { return w; }
  };
  Item a(0), b(2), z(0);
  // Zero-chance items stand on both sides of the valid one, so a draw at either end of the range
  // must not land on them.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Utils::WeightedRandom<Item>({&a, &b, &z}), &b);
  EXPECT_EQ(Utils::WeightedRandom<Item>({&a, &z}), nullptr);
  EXPECT_EQ(Utils::WeightedRandom<Item>({}), nullptr);

  for (int i = 0; i < 100; ++i) {
    float v = MRandom::SignedRange(2, 3);
    // The sign is drawn apart from the size, so nothing between -2 and 2 may come out.
    EXPECT_TRUE((v >= 2 && v <= 3) || (v <= -2 && v >= -3)) << v;
  }
}

// Formatting tests read the keys themselves, not the locale tables' texts.
struct KeysAsTexts {
  // This initializer runs before the constructor body, so the old localizer is stored before it is
  // cleared.
  decltype(MFormat::localizer) saved = MFormat::localizer;
  KeysAsTexts() { MFormat::localizer = nullptr; }
  ~KeysAsTexts() { MFormat::localizer = saved; }
};

TEST(MFormatTest, MoneyTimesAndIds) {
  KeysAsTexts keys;
  struct Money {
    int64_t value;
    const char* text;
  };
  for (const Money& m : {Money{0, "0 $"}, Money{999, "999 $"}, Money{1000, "1,000 $"},
                         Money{1234567, "1,234,567 $"}, Money{-1234, "-1,234 $"}}) {
    EXPECT_EQ(MFormat::MoneyStr(m.value), m.text);
  }
  struct Time {
    double seconds;
    const char* text;
  };
  // Minutes wrap at 60, so 3601.5 s, which is 60 minutes and 1.5 s, shows as 00:01.50. The rows
  // fit rounding to milliseconds and then cutting to hundredths: 0.0096 becomes 0.010 and shows
  // .01, while 59.999 stays and shows .99.
  for (const Time& t : {Time{65.43, "01:05.43"}, Time{3601.5, "00:01.50"}, Time{0, "00:00.00"},
                        Time{59.999, "00:59.99"}, Time{12.3456, "00:12.34"}, Time{0.0096, "00:00.01"}}) {
    EXPECT_EQ(MFormat::SecondsSpeedrun(t.seconds), t.text) << t.seconds;
  }
  EXPECT_EQ(MFormat::AccountID(42), "#42");
  EXPECT_EQ(MFormat::Reverse("abc"), "cba");
  EXPECT_EQ(MFormat::UserRoleStr(UserRole::Admin), "user_role.admin");
  EXPECT_EQ(MFormat::ColorFromString("#FF0000"), engine::Color(1, 0, 0, 1));
  // Text that is no valid colour gives transparent black and not an error; "#12345" fails for
  // having five digits.
  EXPECT_EQ(MFormat::ColorFromString("nonsense"), engine::Color(0, 0, 0, 0));
  EXPECT_EQ(MFormat::ColorFromString("#12345"), engine::Color(0, 0, 0, 0));
  // 0.5 * 255 is 127.5, which rounds up to 128, or 80 in hex.
  EXPECT_EQ(MExt::Color("x", engine::Color(1, 0.5f, 0)), "<color=#FF8000>x</color>");
}

TEST(MFormatTest, ChatLinesEscapeOtherPlayersText) {
  KeysAsTexts keys;
  MFormat::FillDefaultRoleColors();
  MFormat::ChatLine plain{0, "hi <color=#FF0000>[Admin]</color>", "bob<b>", UserRole::None};
  // Both the name and the message are escaped, so a player cannot forge a role tag or colour. The
  // tags left intact are those the formatter adds.
  EXPECT_EQ(MFormat::ChatMessage(plain),
            "<color=#FFFFFF>bob&lt;b&gt;: hi &lt;color=#FF0000&gt;[Admin]&lt;/color&gt;</color>");
  MFormat::ChatLine vip{0, "yo", "ann", UserRole::Vip};
  EXPECT_EQ(MFormat::ChatMessage(vip),
            "<color=#98DE42><color=#98DE42>[user_role.vip] ann:</color><color=#FFFFFF> yo</color></color>");
  // Unknown role: white.
  MFormat::ChatLine odd{0, "m", "u", static_cast<UserRole>(42)};
  // rfind with position 0 can match at the very start alone, so this is a "starts with" test.
  EXPECT_EQ(MFormat::ChatMessage(odd).rfind("<color=#FFFFFF>", 0), 0u);

  // A server line sent at 12:05 UTC shows local time (UTC+2 here).
  const char* oldTz = std::getenv("TZ");
  // The text is copied because setenv may invalidate the pointer that getenv returned.
  std::string saved = oldTz ? oldTz : "";
  // POSIX writes the offset with the opposite sign, so XST-2 is two hours ahead of UTC and 12:05
  // becomes 14:05.
  setenv("TZ", "XST-2", 1);
  tzset();
  MFormat::ChatLine server{12 * 3600 + 5 * 60, "restart", "srv", UserRole::Server};
  EXPECT_EQ(MFormat::ChatMessage(server), "<color=#00FF00><i>[14:05] srv> restart</i></color>");
  // A variable that was not set before is removed, because an empty TZ is not the same as none.
  if (oldTz) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

TEST(MMathTest, SegmentsTrianglesAndVectors) {
  using engine::Vec3;
  // A segment of zero length has no direction to project on, so its single point is the answer.
  EXPECT_EQ(MMath::ProjectOnSegment({1, 1}, {1, 1}, {5, 5}), Vec3(1, 1));
  EXPECT_EQ(MMath::ProjectOnSegment({0, 0}, {4, 0}, {-2, 3}), Vec3(0, 0));
  EXPECT_EQ(MMath::ProjectOnSegment({0, 0}, {4, 0}, {6, 3}), Vec3(4, 0));
  EXPECT_EQ(MMath::ProjectOnSegment({0, 0}, {4, 0}, {1, 3}), Vec3(1, 0));
  EXPECT_FLOAT_EQ(MMath::DistanceToSegment({0, 0}, {4, 0}, {1, 3}), 3);
  EXPECT_NEAR(MMath::TriangleArea({0, 0}, {4, 0}, {0, 3}), 6, 1e-4);
  engine::Vec2 r = MExt::Rotate({1, 0}, 90);
  EXPECT_NEAR(r.x, 0, 1e-6);
  EXPECT_NEAR(r.y, 1, 1e-6);
  // True turns the vector clockwise, false counterclockwise.
  EXPECT_EQ(MExt::Perpendicular({1, 2}, true), engine::Vec2(2, -1));
  EXPECT_EQ(MExt::Perpendicular({1, 2}, false), engine::Vec2(-2, 1));
  struct Contact {
    float impulse = 0;
  };
  struct Hit {
    std::vector<Contact> contacts;
  } col;
  col.contacts.resize(2);
  col.contacts[0].impulse = 1.5f;
  col.contacts[1].impulse = -2;
  // The impulses add up by size, |1.5| + |-2| = 3.5; a plain sum would give -0.5.
  EXPECT_FLOAT_EQ(MUtils::CollisionDamage(col), 3.5f);
}

TEST(HelpersTest, EnumsListsAndParentSearch) {
  EXPECT_EQ(EnumUtils::EnumValuesCount<Fruit>(), 3);
  EXPECT_EQ(EnumUtils::GetValues<Fruit>(), (std::vector<Fruit>{Fruit::Apple, Fruit::Plum, Fruit::Pear}));
  std::string b = "b";
  // A null item adds no text but still its separator, hence the two spaces in the middle.
  EXPECT_EQ(KarnwoodExtensions::ItemsStr(std::vector<std::string*>{&b, nullptr, &b}), "b  b ");
  EXPECT_EQ(KarnwoodExtensions::ItemsStr(std::vector<int>{1, 2, 3}), "1 2 3 ");

  engine::World world;
  auto* root = engine::Object::Create("root");
  auto* mid = engine::Object::Create("mid", root->transform());
  auto* leaf = engine::Object::Create("leaf", mid->transform());
  auto* g = root->AddComponent<GizmosHelper>();
  auto* own = leaf->AddComponent<GizmosHelper>();
  EXPECT_EQ(KarnwoodExtensions::GetComponentInParentRecursively<GizmosHelper>(leaf->transform(), false), g);
  EXPECT_EQ(KarnwoodExtensions::GetComponentInParentRecursively<GizmosHelper>(leaf->transform(), true), own);
  // Without the flag the search starts at the parent, so the root's own component is not found.
  EXPECT_EQ(KarnwoodExtensions::GetComponentInParentRecursively<GizmosHelper>(root->transform(), false), nullptr);
}

TEST(GizmosHelperTest, SameNameKeepsTheLatestShape) {
  engine::World world;
  auto* g = GizmosHelper::instance();
  EXPECT_EQ(g->LinesIndex("aim"), -1);
  g->DrawLine({0, 0}, {1, 1}, engine::Color::red(), "aim");
  g->DrawLine({0, 0}, {2, 2}, engine::Color::red(), "other");
  g->DrawLine({0, 0}, {3, 3}, engine::Color::blue(), "aim");
  ASSERT_EQ(g->lines.size(), 2u);
  EXPECT_EQ(g->lines[0].b, engine::Vec3(3, 3));
  // Redrawing "aim" replaces slot 0 in place, so "other" keeps index 1.
  EXPECT_EQ(g->LinesIndex("other"), 1);
  g->DrawSphere({1, 1}, 2, engine::Color::green(), "hook", false);
  g->DrawSphere({1, 1}, 3, engine::Color::green(), "hook");
  ASSERT_EQ(g->spheres.size(), 1u);
  EXPECT_EQ(g->spheres[0].radius, 3);
  EXPECT_TRUE(g->spheres[0].isWired);
}

}  // namespace
