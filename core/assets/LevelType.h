/*
 * Numbers the level kinds; tutorial earns a flat reward in SO_LevelInfo.
 */
#pragma once

enum class LevelType { none = 0, tutorial = 1, parkour = 2, killer = 3, custom = 4 };
