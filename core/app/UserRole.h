#pragma once
// A chat user's role; shown as a coloured tag before the name.
#include <cstdint>

enum class UserRole : uint8_t { None = 0, Tester = 1, Vip = 2, Moderator = 3, Admin = 4, Developer = 5, Server = 6 };
