#pragma once
// A two-bone IK chain in the x-y plane. The component sits on the chain's
// target object: each solve turns `root` and `mid` about the depth axis so
// that `end` lands on this object's position, or as near as the bones
// reach (stretched straight towards it when too far, folded to the shortest
// reach when too near). Only root and mid turn; the end keeps its local pose.
//
// `flip` chooses the bend side: false puts the middle joint on the
// counter-clockwise side of the root-to-target line as seen on screen, true
// on the clockwise side. An enabled chain is solved by the AnimationSystem
// every frame after the animators; Solve() does it at once.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

namespace engine {

class Transform;

class IKChain2D : public Component {
 public:
  Ref<Transform> root;
  Ref<Transform> mid;
  Ref<Transform> end;
  bool flip = false;

  static void Describe(Fields<IKChain2D> f) {
    f("root", &IKChain2D::root)("mid", &IKChain2D::mid)("end", &IKChain2D::end)("flip", &IKChain2D::flip);
  }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Solves towards this object's position now. False when the chain is not
  // set up (missing or zero-length bones).
  bool Solve();

  // The plane geometry: joint positions for a chain rooted at `a` with bone
  // lengths l1, l2 reaching for `target`. `towards` is the direction used
  // when the target sits on the root.
  static void SolvePositions(Vec2 a, float l1, float l2, Vec2 target, bool flip, Vec2 towards, Vec2& midOut,
                             Vec2& endOut);

 private:
  bool registered_ = false;
};

}  // namespace engine
