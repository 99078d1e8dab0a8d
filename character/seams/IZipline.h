#pragma once
// A zipline that can catch a stickman's hand.
class SController;
class SPhysicsLimb;

class IZipline {
 public:
  virtual ~IZipline() = default;
  virtual void AttachStick(SController* controller, SPhysicsLimb* limb) = 0;
};
