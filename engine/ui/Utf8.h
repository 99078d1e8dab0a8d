#pragma once
// UTF-8 helpers for typed and shown text. Malformed bytes decode as U+FFFD.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::utf8 {

std::vector<uint32_t> Decode(const std::string& s);
void Append(std::string& out, uint32_t cp);
std::string Encode(const std::vector<uint32_t>& cps);
// Length in UTF-16 code units (characters beyond U+FFFF count two).
int Utf16Length(const std::string& s);
inline int Utf16Units(uint32_t cp) { return cp > 0xFFFF ? 2 : 1; }
// Decodes one code point at s[i], advancing i.
uint32_t Next(const std::string& s, size_t& i);

}  // namespace engine::utf8
