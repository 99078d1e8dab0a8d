#pragma once
// The kind of promotion panel.
enum class CrossPromoType { interstitial = 0, video = 1 };
