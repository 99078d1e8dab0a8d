/*
 * Keeps the lists of registered animators and chains for the running World and steps both once a
 * frame. Current() hands out one shared system, building a new one when the World differs; Add and
 * Remove edit its lists, and AfterUpdate walks them. They share iterating_: during a walk Remove
 * only blanks an entry, and the walk ends by squeezing the blanks out.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>
#include <memory>

#include "engine/Time.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/anim/IKChain2D.h"

namespace engine {

namespace {
struct Installed {
  std::unique_ptr<AnimationSystem> system;
  World* world = nullptr;
  bool hooked = false;
};
Installed& State() {
  static Installed s;
  return s;
}

template <typename T>
void Compact(std::vector<T*>& v) {
  v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
}
}  // namespace

AnimationSystem* AnimationSystem::Current() {
  World* w = World::current();
  if (!w) return nullptr;
  auto& s = State();
  // hooked stays set across resets, so the callback is registered just once however many systems
  // follow.
  if (!s.hooked) {
    s.hooked = true;
    World::OnReset([] {
      State().system.reset();
      State().world = nullptr;
    });
  }
  if (!s.system || s.world != w) {
    s.system = std::make_unique<AnimationSystem>();
    s.world = w;
    w->AddSystem(s.system.get());
  }
  return s.system.get();
}

void AnimationSystem::Add(Animator* a) {
  if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void AnimationSystem::Remove(Animator* a) {
  auto it = std::find(animators_.begin(), animators_.end(), a);
  if (it == animators_.end()) return;
  // Erasing here would shift entries under the walk's index: with i at 1, erasing entry 1 moves
  // entry 2 into its place and it misses this frame.
  if (iterating_) *it = nullptr;
  else animators_.erase(it);
}

void AnimationSystem::Add(IKChain2D* c) {
  if (std::find(chains_.begin(), chains_.end(), c) == chains_.end()) chains_.push_back(c);
}

void AnimationSystem::Remove(IKChain2D* c) {
  auto it = std::find(chains_.begin(), chains_.end(), c);
  if (it == chains_.end()) return;
  if (iterating_) *it = nullptr;
  else chains_.erase(it);
}

// Entries blanked during a walk are not counted.
size_t AnimationSystem::animatorCount() const {
  return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](auto* a) { return a; }));
}

size_t AnimationSystem::chainCount() const {
  return static_cast<size_t>(std::count_if(chains_.begin(), chains_.end(), [](auto* c) { return c; }));
}

void AnimationSystem::AfterUpdate() {
  const float dt = Time::deltaTime();
  iterating_ = true;
  // Index loops: event handlers may enable or disable animators meanwhile.
  for (size_t i = 0; i < animators_.size(); ++i) {
    // size() is read again each round, so an animator added by a handler lands at the end and is
    // still reached this frame.
    Animator* a = animators_[i];
    if (a && a->isActiveAndEnabled()) a->Evaluate(dt);
  }
  for (size_t i = 0; i < chains_.size(); ++i) {
    IKChain2D* c = chains_[i];
    if (c && c->isActiveAndEnabled()) c->Solve();
  }
  iterating_ = false;
  Compact(animators_);
  Compact(chains_);
}

}  // namespace engine
