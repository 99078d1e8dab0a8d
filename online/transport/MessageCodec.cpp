/*
 * Moves nullable strings to and from the wire, using one leading int32 to tell absent, empty and
 * filled strings apart. WriteString emits only the UTF-8 form, while ReadString also accepts a
 * UTF-16 form marked by a positive prefix. In both, lengths are checked before the text is copied.
 */
#include "online/transport/MessageCodec.h"

#include <climits>

#include "online/transport/Utf.h"

namespace Net {

void WriteString(ByteWriter& out, const NetString& value) {
  if (!value) {
    out.I32(-1);
    return;
  }
  // Empty needs its own code because ~0 is -1, which would read back as absent.
  if (value->empty()) {
    out.I32(0);
    return;
  }
  size_t units = Utf::Utf16Length(*value);
  std::string sanitized;
  std::string_view text = *value;
  if (units == SIZE_MAX) {
    // The peer's decoder refuses malformed UTF-8, so repair it here rather
    // than send something that cannot be read.
    sanitized = Utf::Sanitized(text);
    text = sanitized;
    units = Utf::Utf16Length(text);
  }
  // Checked after the repair because a bad byte grows to the three bytes of U+FFFD. Throwing here
  // leaves nothing of this string in the output.
  if (text.size() > kMaxStringBytes) throw std::length_error("string too long to send");
  // The complement keeps filled strings below -1: 1 byte gives -2, 3 bytes give -4.
  out.I32(~static_cast<int32_t>(text.size()));
  out.I32(static_cast<int32_t>(units));
  out.Bytes(text.data(), text.size());
}

NetString ReadString(ByteReader& in) {
  const int32_t first = in.I32();
  if (first == -1) return std::nullopt;
  if (first == 0) return std::string();
  if (first > 0) {
    // Older form: that many UTF-16 units follow, two bytes each.
    const auto units = static_cast<size_t>(first);
    if (units > kMaxStringBytes / 2 || units > in.Remaining() / 2)
      throw NetDecodeError(fmt::format("String of {0} UTF-16 units does not fit in the {1} bytes left", units,
                                       in.Remaining()));
    const auto bytes = in.Take(units * 2);
    std::string text;
    text.reserve(units);
    for (size_t i = 0; i < units; ++i) {
      const char32_t u = bytes[2 * i] | bytes[2 * i + 1] << 8;
      // A high surrogate joins the low one after it: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600.
      if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
        const char32_t low = bytes[2 * i + 2] | bytes[2 * i + 3] << 8;
        if (low >= 0xDC00 && low <= 0xDFFF) {
          Utf::AppendUtf8(text, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
          ++i;
          continue;
        }
      }
      if (u >= 0xD800 && u <= 0xDFFF) throw NetDecodeError("String holds an unpaired UTF-16 surrogate");
      Utf::AppendUtf8(text, u);
    }
    return text;
  }
  const auto byteCount = static_cast<size_t>(~first);
  const int32_t units = in.I32();
  if (byteCount > kMaxStringBytes || byteCount > in.Remaining())
    throw NetDecodeError(
        fmt::format("String of {0} bytes does not fit in the {1} bytes left", byteCount, in.Remaining()));
  const auto bytes = in.Take(byteCount);
  std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const size_t actual = Utf::Utf16Length(view);
  if (actual == SIZE_MAX) throw NetDecodeError("String is not valid UTF-8");
  // The sign is tested first, since the cast would turn a negative count into a huge one.
  if (units < 0 || static_cast<size_t>(units) != actual)
    throw NetDecodeError(fmt::format("String claims {0} UTF-16 units but holds {1}", units, actual));
  return std::string(view);
}

}  // namespace Net
