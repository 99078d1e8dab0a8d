#include "core/save/GameDataContainer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

namespace {

using nlohmann::json;

// Appends s as a JSON string. Plain ASCII is copied straight; anything else
// goes through the JSON library, which also mends broken UTF-8 so a bad byte
// can never stop a save.
void AppendString(std::string& out, const std::string& s) {
  bool plain = true;
  for (unsigned char c : s)
    if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') {
      plain = false;
      break;
    }
  if (plain) {
    out += '"';
    out += s;
    out += '"';
    return;
  }
  out += json(s).dump(-1, ' ', false, json::error_handler_t::replace);
}

void AppendInt(std::string& out, int v) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Shortest text that reads back to the same float, always with a fraction
// or exponent so it stays a float in the file ("-1.0", "12.3", "1e-07").
void AppendFloat(std::string& out, float f) {
  if (!std::isfinite(f)) f = -1;  // JSON has no such numbers; "no time" is the sane fallback
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
  out += text;
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void AppendBool(std::string& out, bool b) { out += b ? "true" : "false"; }

// Reads the document straight from the parser's events, without building a
// tree: a 500-level save loads in a fraction of the time. Starts from the
// defaults; each known key replaces its field, a list replaces the default
// list as a whole, unknown keys are skipped, values of the wrong kind are
// noted and leave the default in place.
class DocumentReader final : public nlohmann::json_sax<json> {
 public:
  explicit DocumentReader(GameDataContainer::ParseResult& result) : result_(result) {}

  GameDataContainer doc;
  std::vector<StuntSlotData> slots;
  bool slotsGiven = false;
  bool isObject = false;
  std::string notObject;  // the kind of a root that is no object

  bool null() override { return Scalar(Kind::Null); }
  bool boolean(bool v) override {
    boolValue_ = v;
    return Scalar(Kind::Bool);
  }
  bool number_integer(number_integer_t v) override {
    numberValue_ = static_cast<double>(v);
    intValue_ = v;
    intExact_ = true;
    return Scalar(Kind::Number);
  }
  bool number_unsigned(number_unsigned_t v) override {
    numberValue_ = static_cast<double>(v);
    intExact_ = v <= static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max());
    intValue_ = intExact_ ? static_cast<std::int64_t>(v) : 0;
    return Scalar(Kind::Number);
  }
  bool number_float(number_float_t v, const string_t&) override {
    numberValue_ = v;
    intExact_ = false;
    return Scalar(Kind::Number);
  }
  bool string(string_t& v) override {
    stringValue_ = &v;
    return Scalar(Kind::String);
  }
  bool binary(binary_t&) override { return Scalar(Kind::Other); }

  bool start_object(std::size_t) override { return Open(true); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_array() override { return Close(); }

  bool key(string_t& k) override {
    key_ = k;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    result_.error = ex.what();
    return false;
  }

 private:
  enum class Kind { Null, Bool, Number, String, Other };
  enum class Frame { Root, Stunts, Slots, Levels, Stunt, Slot, Level };
  // Which list a root key names, or Root for none.
  static Frame ListOf(const std::string& key) {
    if (key == "stunts") return Frame::Stunts;
    if (key == "stuntSlots") return Frame::Slots;
    if (key == "levels") return Frame::Levels;
    return Frame::Root;
  }

  void Ignore(const std::string& where) {
    if (result_.ignored.size() < 20) result_.ignored.push_back(where);
    ++result_.ignoredCount;
  }
  // Path of the value being read, for the notes.
  std::string Where() const {
    if (frames_.size() <= 1) return key_;
    const char* list = frames_[1] == Frame::Stunts ? "stunts" : frames_[1] == Frame::Slots ? "stuntSlots" : "levels";
    std::string w = std::string(list) + "[" + std::to_string(index_) + "]";
    if (frames_.size() >= 3) w += "." + key_;
    return w;
  }

  bool Scalar(Kind kind) {
    if (skip_ > 0) return true;
    if (frames_.empty()) {  // the whole text is one value
      notObject = kind == Kind::Null ? "null" : kind == Kind::Bool ? "boolean"
                : kind == Kind::Number ? "number" : kind == Kind::String ? "string" : "binary";
      return false;
    }
    switch (frames_.back()) {
      case Frame::Root:
        if (ListOf(key_) != Frame::Root) return Ignore(key_), true;
        if (key_ == "enableBlood") Bool(kind, doc.enableBlood);
        else if (key_ == "enableVibration") Bool(kind, doc.enableVibration);
        else if (key_ == "enableStiffnessController") Bool(kind, doc.enableStiffnessController);
        return true;
      case Frame::Stunts:
      case Frame::Levels:
        Ignore(Where());  // an entry that is no record
        ++index_;
        return true;
      case Frame::Slots:
        Ignore(Where());
        slots.push_back(GameDataContainer::DefaultStuntSlot(static_cast<int>(slots.size())));
        ++index_;
        return true;
      case Frame::Stunt: {
        auto& e = doc.stunts.back();
        if (key_ == "stuntName") String(kind, e.stuntName);
        else if (key_ == "purchased") Bool(kind, e.purchased);
        return true;
      }
      case Frame::Slot: {
        auto& e = slots.back();
        if (key_ == "id") Int(kind, e.id);
        else if (key_ == "stuntName") String(kind, e.stuntName);
        else if (key_ == "isUnlocked") Bool(kind, e.isUnlocked);
        else if (key_ == "unlockPrice") Int(kind, e.unlockPrice);
        return true;
      }
      case Frame::Level: {
        auto& e = doc.levels.back();
        if (key_ == "id") String(kind, e.id);
        else if (key_ == "wins") Int(kind, e.wins);
        else if (key_ == "bestTime") Float(kind, e.bestTime);
        return true;
      }
    }
    return true;
  }

  // A nested value we don't read: skipped whole, noted when it sits where a
  // value of ours belongs.
  bool Skip(bool known) {
    if (known) Ignore(Where());
    skip_ = 1;
    return true;
  }

  bool Open(bool object) {
    if (skip_ > 0) return ++skip_, true;
    if (frames_.empty()) {
      if (!object) {
        notObject = "array";
        return false;
      }
      isObject = true;
      frames_.push_back(Frame::Root);
      return true;
    }
    switch (frames_.back()) {
      case Frame::Root: {
        Frame list = ListOf(key_);
        bool known = list != Frame::Root || key_ == "enableBlood" || key_ == "enableVibration" ||
                     key_ == "enableStiffnessController";
        if (object || list == Frame::Root) return Skip(known);
        // A later copy of the same key replaces the earlier one, as in a tree.
        if (list == Frame::Stunts) doc.stunts.clear();
        if (list == Frame::Levels) doc.levels.clear();
        if (list == Frame::Slots) {
          slots.clear();
          slotsGiven = true;
        }
        index_ = 0;
        frames_.push_back(list);
        return true;
      }
      case Frame::Stunts:
      case Frame::Slots:
      case Frame::Levels: {
        Frame list = frames_.back();
        if (!object) {
          Ignore(Where());
          if (list == Frame::Slots) slots.push_back(GameDataContainer::DefaultStuntSlot(static_cast<int>(slots.size())));
          ++index_;
          skip_ = 1;
          return true;
        }
        // Entries start from their own defaults.
        if (list == Frame::Stunts) doc.stunts.emplace_back();
        if (list == Frame::Levels) doc.levels.emplace_back();
        if (list == Frame::Slots) slots.emplace_back();
        frames_.push_back(list == Frame::Stunts ? Frame::Stunt : list == Frame::Slots ? Frame::Slot : Frame::Level);
        key_.clear();
        return true;
      }
      case Frame::Stunt:
        return Skip(key_ == "stuntName" || key_ == "purchased");
      case Frame::Slot:
        return Skip(key_ == "id" || key_ == "stuntName" || key_ == "isUnlocked" || key_ == "unlockPrice");
      case Frame::Level:
        return Skip(key_ == "id" || key_ == "wins" || key_ == "bestTime");
    }
    return true;
  }

  bool Close() {
    if (skip_ > 0) {
      --skip_;
      return true;
    }
    Frame f = frames_.back();
    frames_.pop_back();
    if (f == Frame::Stunt || f == Frame::Slot || f == Frame::Level) ++index_;
    return true;
  }

  void Bool(Kind kind, bool& out) {
    if (kind == Kind::Bool) out = boolValue_;
    else Ignore(Where());
  }

  void String(Kind kind, std::string& out) {
    if (kind == Kind::String) out = std::move(*stringValue_);
    else if (kind == Kind::Null) out.clear();  // none
    else Ignore(Where());
  }

  void Int(Kind kind, int& out) {
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (kind == Kind::Number && numberValue_ >= lo && numberValue_ <= hi) {
      if (intExact_) {
        out = static_cast<int>(intValue_);
        return;
      }
      if (std::trunc(numberValue_) == numberValue_) {  // 4.0 is still a whole number
        out = static_cast<int>(numberValue_);
        return;
      }
    }
    Ignore(Where());
  }

  void Float(Kind kind, float& out) {
    if (kind == Kind::Number && std::isfinite(numberValue_)) {
      // The shortest text of the largest float reads back a hair above it.
      constexpr double fmax = std::numeric_limits<float>::max();
      double v = numberValue_;
      if (std::fabs(v) <= fmax * (1 + 1e-7)) {
        out = std::fabs(v) > fmax ? static_cast<float>(std::copysign(fmax, v)) : static_cast<float>(v);
        return;
      }
    }
    Ignore(Where());
  }

  GameDataContainer::ParseResult& result_;
  std::vector<Frame> frames_;
  int skip_ = 0;  // depth inside a value being skipped
  std::string key_;
  std::size_t index_ = 0;  // entry index inside the current list
  bool boolValue_ = false;
  double numberValue_ = 0;
  std::int64_t intValue_ = 0;
  bool intExact_ = false;
  string_t* stringValue_ = nullptr;
};

}  // namespace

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

int GameDataContainer::passedUniqueLevelsCount() const {
  std::set<std::string_view> passed;
  for (const auto& level : levels)
    if (level.wins > 0) passed.insert(level.id);
  return static_cast<int>(passed.size());
}

std::string GameDataContainer::ToJson() const {
  std::string out;
  out.reserve(256 + stunts.size() * 48 + levels.size() * 80);
  out += "{\"stunts\":[";
  for (size_t i = 0; i < stunts.size(); ++i) {
    if (i) out += ',';
    out += "{\"stuntName\":";
    AppendString(out, stunts[i].stuntName);
    out += ",\"purchased\":";
    AppendBool(out, stunts[i].purchased);
    out += '}';
  }
  out += "],\"stuntSlots\":[";
  for (size_t i = 0; i < stuntSlots.size(); ++i) {
    const auto& s = stuntSlots[i];
    if (i) out += ',';
    out += "{\"id\":";
    AppendInt(out, s.id);
    out += ",\"stuntName\":";
    AppendString(out, s.stuntName);
    out += ",\"isUnlocked\":";
    AppendBool(out, s.isUnlocked);
    out += ",\"unlockPrice\":";
    AppendInt(out, s.unlockPrice);
    out += '}';
  }
  out += "],\"levels\":[";
  bool first = true;
  for (const auto& l : levels) {
    if (!first) out += ',';
    first = false;
    out += "{\"id\":";
    AppendString(out, l.id);
    out += ",\"wins\":";
    AppendInt(out, l.wins);
    out += ",\"bestTime\":";
    AppendFloat(out, l.bestTime);
    out += '}';
  }
  out += "],\"enableBlood\":";
  AppendBool(out, enableBlood);
  out += ",\"enableVibration\":";
  AppendBool(out, enableVibration);
  out += ",\"enableStiffnessController\":";
  AppendBool(out, enableStiffnessController);
  out += '}';
  return out;
}

GameDataContainer::ParseResult GameDataContainer::FromJson(std::string_view text) {
  ParseResult result;
  DocumentReader reader(result);
  bool ok = json::sax_parse(text.begin(), text.end(), &reader);
  if (!ok || !reader.isObject) {
    if (result.error.empty())
      result.error = "the text is a JSON " + (reader.notObject.empty() ? std::string("value") : reader.notObject) +
                     ", not an object";
    result.ignored.clear();
    result.ignoredCount = 0;
    return result;
  }
  GameDataContainer doc = std::move(reader.doc);
  if (reader.slotsGiven) {
    // Later code indexes the two slots by position.
    auto& slots = reader.slots;
    result.slotsNormalised = slots.size() != StuntSlotsCount;
    while (slots.size() < StuntSlotsCount) slots.push_back(DefaultStuntSlot(static_cast<int>(slots.size())));
    slots.resize(StuntSlotsCount);
    doc.stuntSlots = std::move(slots);
  }
  result.document = std::move(doc);
  return result;
}
