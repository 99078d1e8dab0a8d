#pragma once

// Selects a level's world look.
enum class WorldType { Default = 0, Fancy = 1 };
