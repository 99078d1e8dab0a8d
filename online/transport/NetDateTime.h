#pragma once
// A date and time as it travels: one 64-bit number, bits 0-61 the ticks
// (100 ns since 0001-01-01 00:00), bits 62-63 the kind. Kept as the raw bits
// so a value read from the wire is written back unchanged.
#include <chrono>
#include <cstdint>

namespace Net {

enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

struct NetDateTime {
  static constexpr uint64_t kTicksMask = (uint64_t{1} << 62) - 1;
  // Ticks from 0001-01-01 to 1970-01-01.
  static constexpr uint64_t kUnixEpochTicks = 621355968000000000ull;

  uint64_t binary = 0;

  constexpr uint64_t Ticks() const { return binary & kTicksMask; }
  constexpr DateTimeKind Kind() const { return static_cast<DateTimeKind>(binary >> 62); }

  static constexpr NetDateTime FromTicks(uint64_t ticks, DateTimeKind kind) {
    return NetDateTime{(ticks & kTicksMask) | (static_cast<uint64_t>(kind) << 62)};
  }
  static NetDateTime FromSystemTime(std::chrono::system_clock::time_point t) {
    const auto ticks = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(
                           t.time_since_epoch())
                           .count();
    return FromTicks(static_cast<uint64_t>(ticks + static_cast<int64_t>(kUnixEpochTicks)), DateTimeKind::Utc);
  }
  static NetDateTime UtcNow() { return FromSystemTime(std::chrono::system_clock::now()); }
  // Milliseconds since 1970-01-01 (may be negative for older dates).
  constexpr int64_t UnixMilliseconds() const {
    return (static_cast<int64_t>(Ticks()) - static_cast<int64_t>(kUnixEpochTicks)) / 10000;
  }

  friend constexpr bool operator==(const NetDateTime&, const NetDateTime&) = default;
};

}  // namespace Net
