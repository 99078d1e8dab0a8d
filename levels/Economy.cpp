/*
 * Keeps the player's money in the settings, with an in-memory cache, and announces each write to
 * subscribers. Subscribers live in a list that is replaced and not edited, so Invoke can walk a
 * snapshot without holding the lock.
 */
#include "levels/Economy.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Settings.h"

int Economy::defaultMoneyAmount = 0;
Economy::MoneyChangedEvent Economy::OnMoneyChanged;

namespace {
std::unique_ptr<Economy>& Instance() {
  static std::unique_ptr<Economy> inst;
  return inst;
}
}  // namespace

std::shared_ptr<const Economy::MoneyChangedEvent::List> Economy::MoneyChangedEvent::Snapshot() const {
  std::lock_guard l(mutex_);
  return list_;
}

// Copies the list before appending, so an Invoke already running keeps its old snapshot and does
// not call the new handler.
Economy::MoneyChangedEvent::Id Economy::MoneyChangedEvent::Add(Handler handler) {
  Id id = nextId_.fetch_add(1);
  std::lock_guard l(mutex_);
  auto next = std::make_shared<List>(*list_);
  next->push_back({id, std::move(handler)});
  list_ = std::move(next);
  return id;
}

void Economy::MoneyChangedEvent::Remove(Id id) {
  std::lock_guard l(mutex_);
  auto next = std::make_shared<List>();
  for (const auto& e : *list_)
    if (e.id != id) next->push_back(e);
  if (next->size() != list_->size()) list_ = std::move(next);
}

bool Economy::MoneyChangedEvent::HasSubscribers() const { return !Snapshot()->empty(); }

void Economy::MoneyChangedEvent::Invoke(int oldAmount, int newAmount) const {
  auto snapshot = Snapshot();
  for (const auto& e : *snapshot) e.handler(oldAmount, newAmount);
}

Economy* Economy::instance() {
  auto& inst = Instance();
  if (!inst) inst = std::make_unique<Economy>();
  return inst.get();
}

void Economy::ResetInstance() { Instance().reset(); }

// The default counts only when nothing is cached yet; once a value is cached, later changes to
// defaultMoneyAmount no longer show.
int Economy::money() {
  if (!cache_) cache_ = engine::Settings::GetInt(MoneyKey, defaultMoneyAmount);
  return *cache_;
}

void Economy::set_money(int value) {
  // Read before the cache is overwritten, or the event would report the new amount as the old one.
  int old = money();
  cache_ = value;
  engine::Settings::SetInt(MoneyKey, value);
  engine::Settings::Save();
  // The money texts and the analytics user property follow through the event.
  if (OnMoneyChanged.HasSubscribers()) OnMoneyChanged.Invoke(old, value);
}

std::string Economy::GetMoneyFormated() { return fmt::format("{} $", money()); }

void Economy::SetCheatMode(bool on) {
#ifdef TUMBLER_DEVELOPMENT
  defaultMoneyAmount = on ? CheatMoneyAmount : 0;
#else
  if (on) engine::LogWarning("Cheat mode is only available in development builds");
#endif
}
