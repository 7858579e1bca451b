#pragma once
// Writes the string packs the engine's string tables read: version 5, little-endian, 32-bit offsets, with ids.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Quorvane::Content::Strings {

// UTF-8 to UTF-16 units: sequences of one to three bytes; anything else becomes '?'.
std::u16string utf16FromUtf8(const std::string& text);

// One pack of (id, text) pairs in the given order. Refused with a message, leaving out untouched: more than
// 65535 texts, a text holding U+0000 (it would end the text early) or U+A300 (the reader turns its stored bytes
// 00 A3 into 00 24, since in big-endian packs they are the pound sign).
bool writeStringPack(const std::vector<std::pair<uint32_t, std::u16string>>& strings, std::vector<uint8_t>& out);

}  // namespace Quorvane::Content::Strings
