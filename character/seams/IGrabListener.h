#pragma once
// Everything that reacts to a hand grabbing it: grab handles, ropes, ladder
// units, ziplines, equipment. Found on the grabbed collider's object or its
// nearest ancestor that has one.
struct GrabLimb;
namespace engine {
class Rigidbody;
}

class IGrabListener {
 public:
  virtual ~IGrabListener() = default;
  // A hand has been joined to this object; `connectionRb` is the body its joint holds.
  virtual void OnGrab(GrabLimb& grabLimb, engine::Rigidbody* connectionRb) = 0;
  // The hand let go (released, or its joint broke).
  virtual void OnUngrab(GrabLimb& grabLimb) = 0;
};
