#pragma once
// The player's wallet over the stored int "money". Every shop and the level
// menu spend through it; the running level pays rewards through it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"

class Economy : public engine::Component {
 public:
  // Handlers of (old amount, new amount). Adding and removing replace the
  // whole list (copy on write, under a lock), so a raise in progress keeps
  // the list it started with and handlers may unsubscribe while called.
  class MoneyChangedEvent {
   public:
    using Handler = std::function<void(int oldAmount, int newAmount)>;
    using Id = std::uint64_t;
    Id Add(Handler handler);
    void Remove(Id id);
    bool HasSubscribers() const;
    void Invoke(int oldAmount, int newAmount) const;

   private:
    struct Entry {
      Id id;
      Handler handler;
    };
    using List = std::vector<Entry>;
    std::shared_ptr<const List> Snapshot() const;
    mutable std::mutex mutex_;
    std::shared_ptr<const List> list_ = std::make_shared<const List>();
    std::atomic<Id> nextId_{1};
  };

  static constexpr const char* MoneyKey = "money";
  static constexpr int CheatMoneyAmount = 500000000;

  // The money of a new player.
  static int defaultMoneyAmount;
  static MoneyChangedEvent OnMoneyChanged;

  // Made on first use as the object "Economy", kept across scene loads. A
  // loaded app configuration in cheat mode switches cheat mode on.
  static Economy* instance();

  // Loaded from the store on the first read, cached afterwards.
  int money();
  // Stores and saves at once, then raises OnMoneyChanged(old, new). Callers
  // check affordability first; the amount is not checked here.
  void set_money(int value);

  // Plain digits and " $" ("1234 $").
  std::string GetMoneyFormated();

  // Development builds only: a new player starts rich. Ignored otherwise.
  static void SetCheatMode(bool on);

  // Forgets the cached amount, so the next read goes to the store.
  void ReloadFromStore() { cache_.reset(); }

 private:
  std::optional<int> cache_;
};
