#pragma once

// Progress of one level, derived from its win count.
enum class LevelState { Locked = 0, Unlocked = 1, Passed = 2 };
