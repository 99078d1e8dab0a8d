#pragma once

// How a locked shop item is bought.
enum class ItemPurchaseType { money = 0, rewarded = 1 };
