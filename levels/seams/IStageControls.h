#pragma once
// What the play controls hand to the stages and the player's weapon
// controller. The stage controllers register their side here; until they
// do, the stand-in below remembers the calls and leaves climbing allowed.
#include <string>
#include <vector>

// Implementations are held as plain pointers and not owned, so one must unregister itself before
// it is destroyed.
class IStageControls {
 public:
  virtual ~IStageControls() = default;

  // Run stage.
  virtual void StartRunMotion(float progress) = 0;
  virtual void SetForcedJump() = 0;
  // Jump stage.
  virtual void JumpUpdateArrowLocation(float progress) = 0;
  virtual void JumpStartJumpMotion(float progress) = 0;
  // Ladder stage.
  virtual bool LadderCanClimb() const = 0;
  virtual float LadderMinJumpAngle() const = 0;
  virtual float LadderMaxJumpAngle() const = 0;
  virtual void LadderUpdateArrowLocation(float progress) = 0;
  virtual void LadderStartJumpMotion(float progress) = 0;
  virtual void LadderClimbInput(float input) = 0;
  virtual void LadderForcedDrop() = 0;
  virtual void LadderHang() = 0;
  // Vehicle stage.
  virtual void VehicleUpdateArrowLocation(float progress) = 0;
  virtual void VehicleDismount(float progress) = 0;
  virtual void GasVehicle(float progress) = 0;
  // The player's weapon controller.
  virtual void ShootInput() = 0;
  virtual void RotateInput(float rotation) = 0;
  virtual void StopShooting() = 0;

  // Never null.
  static IStageControls* current();
  static void Register(IStageControls* controls);
  static void Unregister(IStageControls* controls);
};

// Arrow updates, climb input and rotation bypass Note, so they neither fill the list nor show up
// in Count.
class StageControlsStandIn : public IStageControls {
 public:
  void StartRunMotion(float p) override { Note("StartRunMotion", p); }
  void SetForcedJump() override { Note("SetForcedJump"); }
  // The jump, ladder and vehicle arrows share lastArrow, so it does not tell which stage wrote
  // last.
  void JumpUpdateArrowLocation(float p) override { lastArrow = p; }
  void JumpStartJumpMotion(float p) override { Note("JumpStartJumpMotion", p); }
  bool LadderCanClimb() const override { return canClimb; }
  float LadderMinJumpAngle() const override { return minJumpAngle; }
  float LadderMaxJumpAngle() const override { return maxJumpAngle; }
  void LadderUpdateArrowLocation(float p) override { lastArrow = p; }
  void LadderStartJumpMotion(float p) override { Note("LadderStartJumpMotion", p); }
  void LadderClimbInput(float input) override { lastClimbInput = input; }
  void LadderForcedDrop() override { Note("LadderForcedDrop"); }
  void LadderHang() override { Note("LadderHang"); }
  void VehicleUpdateArrowLocation(float p) override { lastArrow = p; }
  void VehicleDismount(float p) override { Note("VehicleDismount", p); }
  void GasVehicle(float p) override { Note("GasVehicle", p); }
  void ShootInput() override { Note("ShootInput"); }
  void RotateInput(float r) override { lastRotation = r; }
  void StopShooting() override { Note("StopShooting"); }

  int Count(const std::string& call) const;
  // Both lists must be emptied together to keep their indexes matched; the last inputs and the
  // ladder settings are kept.
  void Clear() { calls.clear(); values.clear(); }

  std::vector<std::string> calls;
  // Entry i belongs to calls[i]; a call without an argument stores 0.
  std::vector<float> values;
  bool canClimb = true;
  float minJumpAngle = 20, maxJumpAngle = 70;
  // lastArrow stays at -1 until the first arrow update.
  float lastArrow = -1, lastClimbInput = 0, lastRotation = 0;

  static StageControlsStandIn& Shared();

 private:
  void Note(std::string call, float value = 0) {
    // Once full, new calls are dropped and the oldest are kept. Returning before either push keeps
    // the two lists equally long.
    if (calls.size() >= kMaxCalls) return;
    calls.push_back(std::move(call));
    values.push_back(value);
  }
  static constexpr size_t kMaxCalls = 4096;
};
