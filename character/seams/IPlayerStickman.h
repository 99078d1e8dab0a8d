#pragma once
// The player's role beside its stickman. The player role registers itself;
// while none is registered no stickman counts as the player's.
class SController;

class IPlayerStickman {
 public:
  virtual ~IPlayerStickman() = default;
  virtual SController* GetController() const = 0;
  // Applies the controller's torqueInput through SController::ApplyTorque.
  virtual void ApplyTorque() = 0;

  static IPlayerStickman* current();
  static void Register(IPlayerStickman* p);
  static void Unregister(IPlayerStickman* p);
  // Whether `c` is the registered player's controller.
  static bool IsPlayers(const SController* c);
};
