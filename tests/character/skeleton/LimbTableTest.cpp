/*
 * Pins the limb tables of SUtils and two parameter functions of SAController to literal numbers,
 * without building a scene. A limb's position in limbsNames is its index in the other arrays,
 * while its name is the key of the maps, and GetLimb turns the name into the index. The tables are
 * shared by the whole process and can be changed, so a test that writes to one must restore it.
 */
#include <gtest/gtest.h>

#include "character/skeleton/SAController.h"
#include "character/skeleton/SUtils.h"
#include "engine/Log.h"

namespace {

// Expected values for one limb. The fields after priority are angles in degrees.
struct Row {
  const char* name;
  float damage, mass;
  int order, priority;
  float hingeMin, hingeMax, offset;
};

TEST(SUtils, LimbTableHoldsTheExactValuesInOrder) {
  // The position of a row is the limb's index, so rows must not be reordered: rleg3 is 10 and
  // lleg3 is 13. Left and right limbs differ only in the order column, for example 60 for rarm1
  // and -30 for larm1.
  const Row rows[] = {
      {"spine0", 1.0f, 1.1174f, 0, 90, 0, 0, 0},        {"spine1", 1.0f, 1.6327f, 15, 100, -30, 15, 90},
      {"spine2", 1.0f, 1.5956f, 30, 90, -30, 15, 90},    {"head", 2.5f, 0.694f, 45, 50, -50, 20, 90},
      {"rarm1", 0.8f, 0.2707f, 60, 60, -179, 145, 90},   {"rarm2", 0.6f, 0.19f, 75, 20, 0, 145, -90},
      {"larm1", 0.8f, 0.2707f, -30, 60, -179, 145, 90},  {"larm2", 0.6f, 0.19f, -45, 20, 0, 145, -90},
      {"rleg1", 1.0f, 1.4165f, 15, 70, -20, 140, 90},    {"rleg2", 0.7f, 0.433f, 30, 50, -150, 5, -90},
      {"rleg3", 0.35f, 0.7f, 45, 10, -110, -70, -90},    {"lleg1", 1.0f, 1.4165f, -15, 70, -20, 140, 90},
      {"lleg2", 0.7f, 0.433f, -30, 50, -150, 5, -90},    {"lleg3", 0.35f, 0.7f, -45, 10, -110, -70, -90},
  };
  ASSERT_EQ(SUtils::limbsNames.size(), 14u);
  for (int i = 0; i < 14; ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.name);
    EXPECT_EQ(SUtils::limbsNames[i], r.name);
    EXPECT_EQ(SUtils::GetLimb(r.name), i);
    EXPECT_FLOAT_EQ(SUtils::collisionDamageModificators.at(r.name), r.damage);
    // The damage factor is stored in two maps and once more in physicsLimbsInfo, and the three
    // must agree.
    EXPECT_FLOAT_EQ(SUtils::shotDamageModificators.at(r.name), r.damage);
    EXPECT_FLOAT_EQ(SUtils::physicsLimbsInfo.at(r.name).collisionDamageModificator, r.damage);
    EXPECT_FLOAT_EQ(SUtils::physicsLimbsInfo.at(r.name).defaultLimbMass, r.mass);
    EXPECT_EQ(SUtils::limbsOrderLayers.at(r.name), r.order);
    EXPECT_EQ(SUtils::limbsWeaponIKPriority.at(r.name), r.priority);
    // In spite of the array's name, these are the limits used unchanged for the right orientation;
    // GetLimbAngleLimits mirrors them for the left one.
    EXPECT_FLOAT_EQ(SUtils::leftLimbsAnglesLimits[i].min, r.hingeMin);
    EXPECT_FLOAT_EQ(SUtils::leftLimbsAnglesLimits[i].max, r.hingeMax);
    EXPECT_FLOAT_EQ(SUtils::limbsAngleOffsets[i], r.offset);
  }
  EXPECT_EQ(SUtils::collisionDamageModificators.size(), 14u);
  EXPECT_EQ(SUtils::minRunSpeed, 4);
  EXPECT_EQ(SUtils::maxRunSpeed, 7);
  EXPECT_EQ(SUtils::weaponIKLimbs, (std::vector<std::string>{"rarm1", "rarm2", "larm1", "larm2"}));
  EXPECT_EQ(SUtils::weaponIKUnits, (std::vector<std::string>{"rarmIK", "larmIK"}));
  EXPECT_EQ(SUtils::limbsIK, (std::vector<std::string>{"rarmIK", "larmIK", "rlegIK", "llegIK"}));
}

TEST(SUtils, DamageMapsAreSeparate) {
  float before = SUtils::shotDamageModificators.at("head");
  SUtils::collisionDamageModificators["head"] = 9;
  EXPECT_FLOAT_EQ(SUtils::shotDamageModificators.at("head"), before);
  // Undoes the write for later tests. The value comes from the other map, which holds the same
  // number for the head, 2.5.
  SUtils::collisionDamageModificators["head"] = before;
}

TEST(SUtils, GetLimbAndMirroredLimits) {
  engine::LogCapture log;
  EXPECT_EQ(SUtils::GetLimb("tail"), -1);
  EXPECT_TRUE(log.Contains("no limb named 'tail'"));
  EXPECT_EQ(SUtils::GetLimb("spine0"), 0);
  EXPECT_EQ(SUtils::GetLimb("lleg3"), 13);
  LimbAngleLimits left = SUtils::GetLimbAngleLimits(SUtils::GetLimb("rleg3"), SOrientation::left);
  // Mirroring negates both limits and swaps them, so min stays below max: -110 to -70 becomes 70
  // to 110.
  EXPECT_FLOAT_EQ(left.min, 70);
  EXPECT_FLOAT_EQ(left.max, 110);
  LimbAngleLimits right = SUtils::GetLimbAngleLimits(10, SOrientation::right);
  EXPECT_FLOAT_EQ(right.min, -110);
  EXPECT_FLOAT_EQ(right.max, -70);
  // The overload that searches below an object returns null when it is given no object.
  EXPECT_EQ(SUtils::GetLimb(nullptr, "head"), nullptr);
}

TEST(SAController, JumpDirectionAndRunSpeedParameters) {
  // The value falls in a straight line from 0.75 at 0 degrees to 0 at 90, so 45 gives 0.375, and
  // it is still 0 at 180. Past 330 it climbs again: 350 gives 0.75 + 0.25 * 20 / 30 = 11/12.
  // Angles wrap first, so -10 equals 350, 765 equals 45, and 360 counts as 0 and gives 0.75.
  struct Case { float angle, value; };
  for (Case c : {Case{0, 0.75f}, Case{45, 0.375f}, Case{90, 0}, Case{135, 0}, Case{180, 0}, Case{350, 11.0f / 12},
                 Case{-30, 0.75f}, Case{-10, 11.0f / 12}, Case{360, 0.75f}, Case{720 + 45, 0.375f}, Case{200, 0.75f}}) {
    EXPECT_NEAR(SAController::JumpDirectionFor(c.angle), c.value, 1e-5) << c.angle;
  }
  // Speed is 4 + 3 * p with p held between 0 and 1: 0.5 gives 5.5, -1 still gives 4 and 2 still
  // gives 7.
  struct Run { float p, speed; };
  for (Run r : {Run{0, 4}, Run{0.5f, 5.5f}, Run{1, 7}, Run{-1, 4}, Run{2, 7}})
    EXPECT_FLOAT_EQ(SAController::RunSpeedFor(r.p), r.speed) << r.p;
}

}  // namespace
