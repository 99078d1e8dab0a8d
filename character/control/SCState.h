#pragma once
// `a_to_p` is kept for the numbering and never entered.
enum class SCState : int { none = 0, animation = 1, physics = 2, a_to_p = 3, p_to_a = 4, shoot_mode = 5 };
