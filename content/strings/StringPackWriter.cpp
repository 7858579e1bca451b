/*
 * Builds a string pack in memory from texts that utf16FromUtf8 has converted to 16-bit units.
 * writeStringPack first checks and measures the texts, then writes header, ids, offsets and
 * zero-terminated texts in that order. The offsets are worked out before any text is written, so
 * the measuring and the writing must agree on one extra unit per text.
 */
#include "content/strings/StringPackWriter.h"

#include <cstdio>

#include "runtime/codec/ByteCodec.h"
#include "runtime/trace/Log.h"

namespace Quorvane::Content::Strings {

std::u16string utf16FromUtf8(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        size_t n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c >> 5) == 6 && i + 1 < s.size()) {
            cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
            n = 2;
        } else if ((c >> 4) == 14 && i + 2 < s.size()) {
            // Three bytes carry 4 + 6 + 6 = 16 bits, so the result fits one UTF-16 unit. A
            // sequence cut off by the end of the string fails the length test and becomes '?'.
            cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            n = 3;
        } else {
            cp = '?';
            n = 1;
        }
        out.push_back(static_cast<char16_t>(cp));
        i += n;
    }
    return out;
}

bool writeStringPack(const std::vector<std::pair<uint32_t, std::u16string>>& strings, std::vector<uint8_t>& out) {
    if (strings.size() > 0xFFFF) {
        Qel::Log::Error("content: a string pack holds at most 65535 texts, not %zu", strings.size());
        return false;
    }
    uint64_t units = 0;
    for (const auto& [id, text] : strings) {
        for (char16_t c : text)
            if (c == 0 || c == 0xA300) {
                Qel::Log::Error("content: the text of string %08x holds U+%04X, which a string table cannot keep", id,
                                unsigned(c));
                return false;
            }
        units += text.size() + 1;
    }
    // The header takes 10 bytes and each text 8 more for its id and offset. Two texts of 2 units
    // each start at 10 + 16 = 26 and 26 + 2 * 3 = 32, and the pack ends at 38. The sums use 64
    // bits so that the size test cannot itself wrap.
    const uint64_t textStart = 10 + 8 * uint64_t(strings.size());
    if (textStart + 2 * units > 0xFFFFFFFFu) {
        Qel::Log::Error("content: a string pack of %llu units is too large", (unsigned long long)units);
        return false;
    }
    std::vector<uint8_t> pack;
    Qel::IO::ByteWriter w(pack);
    // Version 5, little-endian, 32-bit offsets, ids; then the count, which is big-endian in every pack.
    w.u8(5);
    w.u8(1);
    w.u8(1);
    w.u8(1);
    w.u8(static_cast<uint8_t>(strings.size() >> 8));
    w.u8(static_cast<uint8_t>(strings.size()));
    w.u32(static_cast<uint32_t>(units));
    for (const auto& s : strings) w.u32(s.first);
    uint32_t offset = static_cast<uint32_t>(textStart);
    for (const auto& s : strings) {
        w.u32(offset);
        offset += static_cast<uint32_t>(2 * (s.second.size() + 1));
    }
    for (const auto& s : strings) {
        for (char16_t c : s.second) w.u16(c);
        w.u16(0);
    }
    // The caller's vector changes only here, after the pack is complete.
    out.swap(pack);
    return true;
}

}  // namespace Quorvane::Content::Strings
