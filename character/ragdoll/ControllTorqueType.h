/*
 * Selects which torque strength SPController::ApplyControllTorque uses for a turn request.
 */
#pragma once
enum class ControllTorqueType : int { air = 0, ground = 1, hanging = 2 };
