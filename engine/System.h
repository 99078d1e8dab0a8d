#pragma once
// Engine-wide services (physics, animation, rendering, audio, input) hook into
// the frame here, in ascending order within each phase.
namespace engine {

class System {
 public:
  virtual ~System() = default;
  virtual int order() const { return 0; }
  virtual void BeginFrame() {}
  // After every component's FixedUpdate: simulate, then deliver contacts.
  virtual void FixedStep(float /*dt*/) {}
  // After Update and the frame's routines: animation, then IK.
  virtual void AfterUpdate() {}
  // After LateUpdate.
  virtual void AfterLateUpdate() {}
  virtual void Render() {}
  virtual void EndFrame() {}
  // Before the objects of the current scene are torn down.
  virtual void BeforeSceneUnload() {}
  virtual void AfterSceneLoad() {}
};

}  // namespace engine
