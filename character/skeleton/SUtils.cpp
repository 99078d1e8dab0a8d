/*
 * Keeps the limb constants in one table and derives the public maps and arrays from it. Maps are
 * looked up by limb name, arrays by row number, so the row order is the limb index used across the
 * skeletons. Two lookups by name and one for hinge limits complete it.
 */
#include "character/skeleton/SUtils.h"

#include "core/seams/ISLimb.h"
#include "core/seams/ISLimbsHolder.h"
#include "core/util/Log.h"

namespace {

// One limb's constants. `damage` feeds the collision, shot and physics tables alike; `order` is
// positive for the right arm and leg and negative for the left.
struct Row {
  const char* name;
  float damage;
  float mass;
  int order;
  int priority;
  float hingeMin, hingeMax, offset;
};

// index, name, damage modifier, default mass, sorting order, weapon-aim
// priority, hinge min, hinge max, angle offset.
constexpr Row kRows[SUtils::kLimbCount] = {
    {"spine0", 1.0f, 1.1174f, 0, 90, 0, 0, 0},
    {"spine1", 1.0f, 1.6327f, 15, 100, -30, 15, 90},
    {"spine2", 1.0f, 1.5956f, 30, 90, -30, 15, 90},
    {"head", 2.5f, 0.694f, 45, 50, -50, 20, 90},
    {"rarm1", 0.8f, 0.2707f, 60, 60, -179, 145, 90},
    {"rarm2", 0.6f, 0.19f, 75, 20, 0, 145, -90},
    {"larm1", 0.8f, 0.2707f, -30, 60, -179, 145, 90},
    {"larm2", 0.6f, 0.19f, -45, 20, 0, 145, -90},
    {"rleg1", 1.0f, 1.4165f, 15, 70, -20, 140, 90},
    {"rleg2", 0.7f, 0.433f, 30, 50, -150, 5, -90},
    {"rleg3", 0.35f, 0.7f, 45, 10, -110, -70, -90},
    {"lleg1", 1.0f, 1.4165f, -15, 70, -20, 140, 90},
    {"lleg2", 0.7f, 0.433f, -30, 50, -150, 5, -90},
    {"lleg3", 0.35f, 0.7f, -45, 10, -110, -70, -90},
};

template <typename T, typename F>
std::map<std::string, T> MapOf(F field) {
  std::map<std::string, T> m;
  // Names must be unique, as a repeated one would overwrite the earlier row.
  for (auto& r : kRows) m[r.name] = field(r);
  return m;
}

template <typename T, typename F>
std::array<T, SUtils::kLimbCount> ArrayOf(F field) {
  std::array<T, SUtils::kLimbCount> a{};
  // Keeps row order, so entry 10 belongs to rleg3.
  for (int i = 0; i < SUtils::kLimbCount; ++i) a[i] = field(kRows[i]);
  return a;
}

}  // namespace

// `kRows` is a compile-time constant, so it is ready when these tables are filled at start-up.
// Static initialisers in other source files cannot count on the tables being filled yet.
const std::array<std::string, SUtils::kLimbCount> SUtils::limbsNames =
    ArrayOf<std::string>([](const Row& r) { return std::string(r.name); });
// A separate, writable map from the shot one: both start equal, and a change to one leaves the
// other alone.
std::map<std::string, float> SUtils::collisionDamageModificators = MapOf<float>([](const Row& r) { return r.damage; });
std::map<std::string, float> SUtils::shotDamageModificators = MapOf<float>([](const Row& r) { return r.damage; });
std::map<std::string, StickmanPhysicsLimbInfo> SUtils::physicsLimbsInfo =
    MapOf<StickmanPhysicsLimbInfo>([](const Row& r) { return StickmanPhysicsLimbInfo{r.damage, r.mass}; });
std::map<std::string, int> SUtils::limbsOrderLayers = MapOf<int>([](const Row& r) { return r.order; });
std::map<std::string, int> SUtils::limbsWeaponIKPriority = MapOf<int>([](const Row& r) { return r.priority; });
const std::array<LimbAngleLimits, SUtils::kLimbCount> SUtils::leftLimbsAnglesLimits =
    ArrayOf<LimbAngleLimits>([](const Row& r) { return LimbAngleLimits{r.hingeMin, r.hingeMax}; });
const std::array<float, SUtils::kLimbCount> SUtils::limbsAngleOffsets = ArrayOf<float>([](const Row& r) { return r.offset; });

const std::vector<std::string> SUtils::weaponIKLimbs = {"rarm1", "rarm2", "larm1", "larm2"};
// `ActivateShootIK` compares these with `ikUnitName`, so the spelling must match the skeleton's
// units.
const std::vector<std::string> SUtils::weaponIKUnits = {"rarmIK", "larmIK"};
const std::vector<std::string> SUtils::limbsIK = {"rarmIK", "larmIK", "rlegIK", "llegIK"};

// "rleg3" gives 10. The match is exact, including case.
int SUtils::GetLimb(const std::string& name) {
  for (int i = 0; i < kLimbCount; ++i)
    if (limbsNames[i] == name) return i;
  Log::Error("GetLimb: no limb named '" + name + "'");
  return -1;
}

ISLimb* SUtils::GetLimb(const ISLimbsHolder* holder, const std::string& limbName) {
  // A null holder returns null without a log entry, unlike a name that is not found.
  if (!holder) return nullptr;
  for (ISLimb* limb : holder->GetLimbs())
    if (limb && limb->GetName() == limbName) return limb;
  Log::Error("GetLimb: the skeleton has no limb named '" + limbName + "'");
  return nullptr;
}

LimbAngleLimits SUtils::GetLimbAngleLimits(int index, SOrientation o) {
  // Takes the -1 of a failed `GetLimb` too, and answers with default limits instead of reading
  // outside the array.
  if (index < 0 || index >= kLimbCount) return {};
  const LimbAngleLimits& l = leftLimbsAnglesLimits[index];
  // The stored row is used for any side but left: index 5, rarm2, gives 0 to 145 when facing
  // right.
  return o == SOrientation::left ? l.Mirrored() : l;
}
