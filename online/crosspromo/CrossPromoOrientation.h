#pragma once
// Which of the two panels of a kind a promotion uses.
enum class CrossPromoOrientation { horizontal = 0, vertical = 1 };
