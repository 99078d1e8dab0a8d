#pragma once
// The hook, jetpack and parachute holder as the stickman and the in-game
// canvas see it. The defaults refuse, for holders that deploy nothing.
class ISpecialEquipmentHolder {
 public:
  virtual ~ISpecialEquipmentHolder() = default;
  // Game time at which an item was last equipped.
  virtual float lastEquipedItemTime() const = 0;
  // Each deploys one device; true when it deployed and a use was spent.
  virtual bool ActivateJetpack() { return false; }
  virtual bool ActivateParachute() { return false; }
  virtual bool ActivateHook() { return false; }
  // True once a hand grabbed the fired hook's handle: the reel works only then.
  virtual bool hookGrabActived() const { return false; }
  // -1 reels in, +1 out.
  virtual void ChangeHookLength(int /*direction*/) {}
  // The player pressed ungrab: a device that no hand holds lets go too.
  virtual void OnUngrabPressed() {}
};
