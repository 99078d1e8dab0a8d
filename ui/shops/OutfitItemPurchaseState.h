#pragma once

// locked, owned, owned and worn.
enum class OutfitItemPurchaseState { locked = 0, unlocked = 1, equiped = 2 };
