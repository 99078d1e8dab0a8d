/*
 * Keeps two static maps in step, asset to id and id to asset, so that a second asset arriving with
 * a taken id is given a new one. RegisterId runs on load and around serialization and keeps,
 * repairs or replaces the id. The destructor takes the entries out again, since the maps hold
 * plain pointers.
 */
#include "core/assets/AssetWithID.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <random>

#include "engine/Log.h"
#include "engine/World.h"

std::map<const AssetWithID*, std::string> AssetWithID::ObjectToString;
std::map<std::string, const AssetWithID*> AssetWithID::StringToObject;

AssetWithID::~AssetWithID() {
  auto it = ObjectToString.find(this);
  if (it == ObjectToString.end()) return;
  // Assets live for the run; only the end of the run takes them quietly.
  engine::World* w = engine::World::current();
  if (!(w && w->quitting())) engine::LogWarning("Unexpected object destroyed. " + internalId);
  // The reverse entry goes only if it points here; it could belong to another asset.
  if (auto s = StringToObject.find(it->second); s != StringToObject.end() && s->second == this)
    StringToObject.erase(s);
  ObjectToString.erase(it);
  internalId.clear();
}

void AssetWithID::OnLoaded() {
  RegisterId();
  // MakeNewId sets this flag; an id made while loading does not count as an update.
  _internalIdWasUpdated = false;
}

std::string AssetWithID::NewGuid() {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  std::uint64_t hi = rng(), lo = rng();
  // Version 4, variant 1.
  hi = (hi & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;
  // The top two bits become 10, so the fourth group starts with 8, 9, a or b.
  lo = (lo & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", hi >> 32, (hi >> 16) & 0xffff, hi & 0xffff, lo >> 48,
                     lo & 0xffffffffffffULL);
}

std::int64_t AssetWithID::NowTicks() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // Seconds from 0001-01-01 to 1970-01-01, plus the local offset.
  constexpr std::int64_t epochSeconds = 62135596800LL;
  std::int64_t ticks100ns = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
  // At two hours east of UTC tm_gmtoff is 7200, which adds 72,000,000,000 ticks.
  return ticks100ns + (epochSeconds + local.tm_gmtoff) * 10000000LL;
}

void AssetWithID::MakeNewId() {
  internalId = NewGuid();
  createdAtTicks = NowTicks();
  _internalIdWasUpdated = true;
}

void AssetWithID::RegisterId() {
  // An asset already registered keeps the id in the map; a changed internalId is logged and put
  // back.
  if (auto own = ObjectToString.find(this); own != ObjectToString.end()) {
    const std::string& id = own->second;
    if (internalId != id) {
      engine::LogError("Inconsistency: " + name + " " + internalId + " / " + id);
      internalId = id;
    }
    if (!StringToObject.count(id)) {
      engine::LogWarning("Inconsistent database tracking.");
      StringToObject[id] = this;
    }
    return;
  }
  if (internalId.empty()) {
    MakeNewId();
  } else if (auto holder = StringToObject.find(internalId); holder != StringToObject.end()) {
    // Only the forward entry was lost, so it is restored and the id stays.
    if (holder->second == this) {
      engine::LogWarning("Inconsistent database tracking.");
      ObjectToString[this] = internalId;
      return;
    }
    // Destroyed assets leave the maps, so the holder is another live asset.
    MakeNewId();
  }
  StringToObject[internalId] = this;
  ObjectToString[this] = internalId;
}
