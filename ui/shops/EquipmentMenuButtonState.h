#pragma once

// locked, owned, owned and chosen.
enum class EquipmentMenuButtonState { locked = 0, unlocked = 1, equiped = 2 };
