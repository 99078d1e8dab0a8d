/*
 * Keeps the player's money as one stored integer behind a cached value and tells listeners when it
 * changes. Code asks instance() for the wallet, reads money() and writes set_money(), which
 * updates cache and store before raising the event. The event's handler list is never edited in
 * place: Add and Remove swap in a new list under the lock, and Invoke walks the snapshot it took.
 */
#include "levels/game/Economy.h"

#include <fmt/format.h>

#include "core/app/SO_App.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Registry.h"
#include "engine/Settings.h"
#include "engine/World.h"

TUMBLER_COMPONENT(Economy);

int Economy::defaultMoneyAmount = 0;
Economy::MoneyChangedEvent Economy::OnMoneyChanged;

namespace {
engine::Ref<Economy> g_instance;
// With no scene to live in (tools, early start-up) the wallet still works.
std::unique_ptr<Economy> g_detached;

// Initialising this bool registers the hook at program start, so a world reset drops both wallets.
bool g_resetHook = [] {
  engine::World::OnReset([] {
    g_instance.reset();
    g_detached.reset();
  });
  return true;
}();
}  // namespace

std::shared_ptr<const Economy::MoneyChangedEvent::List> Economy::MoneyChangedEvent::Snapshot() const {
  std::lock_guard l(mutex_);
  return list_;
}

Economy::MoneyChangedEvent::Id Economy::MoneyChangedEvent::Add(Handler handler) {
  // Ids start at 1 and are not reused, so an old id can't remove a newer handler.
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
  // An unknown id leaves the sizes equal and the current list in place.
  if (next->size() != list_->size()) list_ = std::move(next);
}

bool Economy::MoneyChangedEvent::HasSubscribers() const { return !Snapshot()->empty(); }

void Economy::MoneyChangedEvent::Invoke(int oldAmount, int newAmount) const {
  // The lock is released before any handler runs, so a handler may call Add or Remove without
  // deadlocking. One removed during the raise can still be called from this snapshot.
  auto snapshot = Snapshot();
  for (const auto& e : *snapshot) e.handler(oldAmount, newAmount);
}

Economy* Economy::instance() {
  if (g_instance) return g_instance.get();
  if (!engine::World::current()) {
    if (!g_detached) {
      engine::LogWarning("Economy used with no world; its wallet lives outside any scene");
      g_detached = std::make_unique<Economy>();
    }
    return g_detached.get();
  }
  // The app configuration's cheat mode makes a new player rich (development builds only).
  if (SO_App::m_Inst && SO_App::m_Inst->appMode == AppMode::Cheat) SetCheatMode(true);
  // Once a world exists this component takes over from the detached wallet; both read the same
  // stored key.
  engine::Object* go = engine::Object::Create("Economy");
  Economy* economy = go->AddComponent<Economy>();
  engine::Object::DontDestroyOnLoad(go);
  g_instance = economy;
  return economy;
}

int Economy::money() {
  if (!cache_) cache_ = engine::Settings::GetInt(MoneyKey, defaultMoneyAmount);
  return *cache_;
}

void Economy::set_money(int value) {
  // Read before the cache is overwritten, because the event needs the old amount: going from 1000
  // to 1500 raises (1000, 1500).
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
  // Changes only the fallback for a missing key; an amount already stored or cached stays as it
  // is.
  defaultMoneyAmount = on ? CheatMoneyAmount : 0;
#else
  if (on) engine::LogWarning("Cheat mode is only available in development builds");
#endif
}
