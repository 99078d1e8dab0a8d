#pragma once
// A shared system that Game brings up at start-up and forwards frames to.
// Systems that live in higher folders (online, editor, ui, levels) implement
// it, so the start-up chain reaches them without depending on them.
class IGameSystem {
 public:
  virtual ~IGameSystem() = default;
  virtual void Init() {}
  virtual void Tick() {}
  virtual void Stop() {}
};
