#pragma once
// Poses every skeleton once per frame, after Update and the frame's
// routines and before LateUpdate: first every enabled Animator on an active
// object advances in scaled game time and writes its pose, then every
// enabled IKChain2D is solved on top of that pose. LateUpdate code thus sees
// the final pose of the frame.
//
// The system installs itself in the running World the first time an
// animator or chain is enabled, and goes with that World.
#include <cstddef>
#include <vector>

#include "engine/System.h"

namespace engine {

class Animator;
class IKChain2D;
class World;

class AnimationSystem : public System {
 public:
  // The running world's system, created on first use; null without a world.
  static AnimationSystem* Current();

  int order() const override { return 100; }
  void AfterUpdate() override;

  void Add(Animator* a);
  void Remove(Animator* a);
  void Add(IKChain2D* c);
  void Remove(IKChain2D* c);
  size_t animatorCount() const;
  size_t chainCount() const;

 private:
  std::vector<Animator*> animators_;
  std::vector<IKChain2D*> chains_;
  bool iterating_ = false;
};

}  // namespace engine
