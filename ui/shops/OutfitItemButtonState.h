/*
 * Card looks, numbered the same as the states in OutfitItemPurchaseState.
 */
#pragma once

enum class OutfitItemButtonState { locked = 0, unlocked = 1, equiped = 2 };
