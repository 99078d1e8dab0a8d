/*
 * Converts the player's progress and settings to JSON text and back. Reading is tolerant: only
 * text that is not JSON, or whose root is not an object, gives an error, while a field of the
 * wrong type keeps its default and is noted in the result. FromJson fills a fresh container
 * through Reader and hands it over only at the end, so a failed parse never yields a half-filled
 * document. ToJson writes the keys that FromJson looks up, so the two must change together.
 */
#include "core/GameDataContainer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The float's shortest text read back as a double, so the file shows 12.3
// rather than 12.300000190734863 and still reads back to the same float.
double ShortestFloat(float f) {
  if (!std::isfinite(f)) return -1;  // JSON has no such numbers; "no time" is the sane fallback
  char buf[32];
  // to_chars writes no terminator, so one byte is held back for the one strtod needs.
  auto r = std::to_chars(buf, buf + sizeof buf - 1, f);
  *r.ptr = '\0';
  return std::strtod(buf, nullptr);
}

// Copies typed fields out of JSON objects. A missing key leaves the target as it was without a
// note; an unusable value also leaves it but is reported through Ignore. It holds a reference to
// the result, which must outlive it.
class Reader {
 public:
  explicit Reader(GameDataContainer::ParseResult& result) : result_(result) {}

  void Ignore(const std::string& where) {
    // Only the first 20 paths are kept, while the count goes on: 25 bad fields give 20 paths and a
    // count of 25.
    if (result_.ignored.size() < 20) result_.ignored.push_back(where);
    ++result_.ignoredCount;
  }

  void Bool(const json& obj, const char* key, bool& out, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (it->is_boolean())
      out = it->get<bool>();
    else
      Ignore(where + key);
  }

  // Accepts a number only if it is whole and fits an int: 5, -5 and 5.0 are taken, while 5.5 and
  // 3000000000 are reported and leave the default.
  void Int(const json& obj, const char* key, int& out, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // The library counts unsigned numbers as integers too, and parses non-negative ones as
    // unsigned, so they are excluded here and get their own branch.
    if (it->is_number_integer() && !it->is_number_unsigned()) {
      auto v = it->get<std::int64_t>();
      if (v >= lo && v <= hi) {
        out = static_cast<int>(v);
        return;
      }
    } else if (it->is_number_unsigned()) {
      auto v = it->get<std::uint64_t>();
      if (v <= static_cast<std::uint64_t>(hi)) {
        out = static_cast<int>(v);
        return;
      }
    } else if (it->is_number_float()) {
      double v = it->get<double>();
      if (v >= lo && v <= hi && std::trunc(v) == v) {
        out = static_cast<int>(v);
        return;
      }
    }
    Ignore(where + key);
  }

  void Float(const json& obj, const char* key, float& out, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (it->is_number()) {
      double v = it->get<double>();
      // The shortest text of the largest float reads back a hair above it.
      constexpr double fmax = std::numeric_limits<float>::max();
      if (std::isfinite(v) && std::fabs(v) <= fmax * (1 + 1e-7)) {
        // Values inside the tolerance but beyond the float range are pinned to the limit, with
        // copysign keeping the sign.
        out = std::fabs(v) > fmax ? static_cast<float>(std::copysign(fmax, v)) : static_cast<float>(v);
        return;
      }
    }
    Ignore(where + key);
  }

  void String(const json& obj, const char* key, std::string& out, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (it->is_string())
      out = it->get<std::string>();
    else if (it->is_null())
      out.clear();  // none
    else
      Ignore(where + key);
  }

  // Calls read(entry, where) for each object entry of the array at key; a
  // list present in the text replaces the default as a whole.
  template <typename Read>
  bool List(const json& obj, const char* key, Read read) {
    auto it = obj.find(key);
    if (it == obj.end()) return false;
    // A value that is not an array is reported but counts as not given, so the caller keeps its
    // default list.
    if (!it->is_array()) {
      Ignore(key);
      return false;
    }
    size_t i = 0;
    for (const auto& entry : *it) {
      // The index advances for refused entries too, so a path such as "levels[2].wins" matches the
      // position in the text.
      std::string where = std::string(key) + "[" + std::to_string(i++) + "].";
      read(entry, where);
    }
    return true;
  }

 private:
  GameDataContainer::ParseResult& result_;
};

}  // namespace

// Slots 0 and 1 start unlocked with a stunt; another index gives a locked, empty slot. The price
// is the same for each.
StuntSlotData GameDataContainer::DefaultStuntSlot(int index) {
  StuntSlotData slot;
  slot.id = index;
  slot.stuntName = index == 0 ? "stunt_stretch_0" : index == 1 ? "stunt_flip_0" : "";
  slot.isUnlocked = index == 0 || index == 1;
  slot.unlockPrice = 15000;
  return slot;
}

std::vector<StuntSlotData> GameDataContainer::DefaultStuntSlots() {
  std::vector<StuntSlotData> slots;
  for (int i = 0; i < StuntSlotsCount; ++i) slots.push_back(DefaultStuntSlot(i));
  return slots;
}

// Counts distinct ids, since a level may be listed more than once: "a" with 2 wins, "a" with 1 and
// "b" with 0 give 1. The views point into levels, which does not change during the call.
int GameDataContainer::passedUniqueLevelsCount() const {
  std::set<std::string_view> passed;
  for (const auto& level : levels)
    if (level.wins > 0) passed.insert(level.id);
  return static_cast<int>(passed.size());
}

std::string GameDataContainer::ToJson() const {
  // The ordered type keeps keys in the order they are added; the plain json type would sort them
  // by name.
  ordered_json doc = ordered_json::object();
  ordered_json stuntsJson = ordered_json::array();
  for (const auto& s : stunts) {
    ordered_json e = ordered_json::object();
    e["stuntName"] = s.stuntName;
    e["purchased"] = s.purchased;
    stuntsJson.push_back(std::move(e));
  }
  doc["stunts"] = std::move(stuntsJson);
  ordered_json slotsJson = ordered_json::array();
  for (const auto& s : stuntSlots) {
    ordered_json e = ordered_json::object();
    e["id"] = s.id;
    e["stuntName"] = s.stuntName;
    e["isUnlocked"] = s.isUnlocked;
    e["unlockPrice"] = s.unlockPrice;
    slotsJson.push_back(std::move(e));
  }
  doc["stuntSlots"] = std::move(slotsJson);
  ordered_json levelsJson = ordered_json::array();
  for (const auto& l : levels) {
    ordered_json e = ordered_json::object();
    e["id"] = l.id;
    e["wins"] = l.wins;
    e["bestTime"] = ShortestFloat(l.bestTime);
    levelsJson.push_back(std::move(e));
  }
  doc["levels"] = std::move(levelsJson);
  doc["enableBlood"] = enableBlood;
  doc["enableVibration"] = enableVibration;
  doc["enableStiffnessController"] = enableStiffnessController;
  // Names come from game code and the file; a broken UTF-8 byte must not stop the save.
  return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

GameDataContainer::ParseResult GameDataContainer::FromJson(std::string_view text) {
  ParseResult result;
  json root;
  try {
    root = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    result.error = e.what();
    return result;
  }
  // Valid JSON such as [] gets this far and is refused, because the lookups below need an object.
  if (!root.is_object()) {
    result.error = std::string("the text is a JSON ") + root.type_name() + ", not an object";
    return result;
  }

  Reader r(result);
  GameDataContainer doc;
  r.List(root, "stunts", [&](const json& e, const std::string& where) {
    // The path ends in a dot meant for a field name; cutting it reports "stunts[3]" for the entry
    // itself. The entry is dropped.
    if (!e.is_object()) return r.Ignore(where.substr(0, where.size() - 1));
    StuntData s;
    r.String(e, "stuntName", s.stuntName, where);
    r.Bool(e, "purchased", s.purchased, where);
    doc.stunts.push_back(std::move(s));
  });
  // Slots are collected apart from doc, so its default slots survive when the text has no usable
  // list.
  std::vector<StuntSlotData> slots;
  bool slotsGiven = r.List(root, "stuntSlots", [&](const json& e, const std::string& where) {
    int index = static_cast<int>(slots.size());
    if (!e.is_object()) {
      r.Ignore(where.substr(0, where.size() - 1));
      // A bad slot is replaced, not dropped, because dropping it would shift the later ones to the
      // wrong position.
      slots.push_back(DefaultStuntSlot(index));
      return;
    }
    StuntSlotData s;  // entries start from the record's own defaults
    r.Int(e, "id", s.id, where);
    r.String(e, "stuntName", s.stuntName, where);
    r.Bool(e, "isUnlocked", s.isUnlocked, where);
    r.Int(e, "unlockPrice", s.unlockPrice, where);
    slots.push_back(std::move(s));
  });
  // One entry is filled up with the default second slot, and a third is cut off; both cases set
  // slotsNormalised. An empty list gives all defaults.
  if (slotsGiven) {
    // Later code indexes the two slots by position.
    result.slotsNormalised = slots.size() != StuntSlotsCount;
    while (slots.size() < StuntSlotsCount) slots.push_back(DefaultStuntSlot(static_cast<int>(slots.size())));
    slots.resize(StuntSlotsCount);
    doc.stuntSlots = std::move(slots);
  }
  r.List(root, "levels", [&](const json& e, const std::string& where) {
    if (!e.is_object()) return r.Ignore(where.substr(0, where.size() - 1));
    LevelData l;
    r.String(e, "id", l.id, where);
    r.Int(e, "wins", l.wins, where);
    r.Float(e, "bestTime", l.bestTime, where);
    doc.levels.push_back(std::move(l));
  });
  r.Bool(root, "enableBlood", doc.enableBlood, "");
  r.Bool(root, "enableVibration", doc.enableVibration, "");
  r.Bool(root, "enableStiffnessController", doc.enableStiffnessController, "");
  result.document = std::move(doc);
  return result;
}
