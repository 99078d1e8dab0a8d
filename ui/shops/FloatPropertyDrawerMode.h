#pragma once

// A bar drawn continuously or in whole steps.
enum class FloatPropertyDrawerMode { percistent = 0, integer = 1 };
