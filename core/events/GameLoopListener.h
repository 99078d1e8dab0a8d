/*
 * Gives a component one start-up priority per loop stage and a list of child listeners. A subclass
 * supplies generatedPriority; priority() calls it on first use and serves the stored result
 * afterwards, so later changes to its inputs go unseen.
 */
#pragma once
// Start-up priorities of loop listeners, per stage.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/Component.h"

enum class GameLoopEventType { INIT = 0, AWAKE = 1, START = 2, UPDATE = 3, FIXED_UPDATE = 4 };

// The stage defaults to INIT whichever member of GameLoopPriority holds it, so whoever fills one
// must set it.
struct GameLoopStagePriority {
  GameLoopEventType stage = GameLoopEventType::INIT;
  uint8_t priority = 0;
};

struct GameLoopPriority {
  GameLoopStagePriority init, awake, start, update, fixed_update;
};

class IGameLoopListener {
 public:
  virtual ~IGameLoopListener() = default;
};

class GameLoopListener : public engine::Component, public IGameLoopListener {
 public:
  // Worked out once by generatedPriority, then kept.
  virtual GameLoopPriority priority() {
    if (!m_Priority) m_Priority = generatedPriority();
    return *m_Priority;
  }
  virtual GameLoopPriority generatedPriority() = 0;
  virtual const std::vector<IGameLoopListener*>& childListeners() { return m_childListeners; }
  virtual void Init() { childSortedList.clear(); }
  // Stores a raw pointer without taking ownership; adding a child twice lists it twice.
  void AddChildListener(IGameLoopListener* child) { m_childListeners.push_back(child); }

 protected:
  std::optional<GameLoopPriority> m_Priority;
  std::vector<IGameLoopListener*> m_childListeners;
  std::map<uint8_t, IGameLoopListener*> childSortedList;
};
