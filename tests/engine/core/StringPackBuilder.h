/*
 * Lays out one pack in memory from the public fields, which a test sets before calling bytes().
 * The pack runs in order: header, optional ids, one offset per string, then the texts as
 * zero-terminated UTF-16 units. The version decides which header fields and which id table exist.
 */
#pragma once
// Builds string-table packs for tests: any version, byte order, offset width and mode.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct StringPackBuilder {
    unsigned version = 5;
    bool little = true;
    bool wideOffsets = true;
    bool idMode = true;
    std::vector<std::pair<uint32_t, std::u16string>> strings;  // id (id mode) and text

    std::vector<unsigned char> bytes() const {
        std::vector<unsigned char> out;
        // Used for the string count and narrow offsets, which stay high byte first even when
        // little is set.
        auto u16be = [&](uint32_t v) {
            out.push_back(uint8_t(v >> 8));
            out.push_back(uint8_t(v));
        };
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(uint8_t(little ? v >> (8 * i) : v >> (8 * (3 - i))));
        };
        auto unit = [&](char16_t u) {
            if (little) {
                out.push_back(uint8_t(u));
                out.push_back(uint8_t(u >> 8));
            } else {
                out.push_back(uint8_t(u >> 8));
                out.push_back(uint8_t(u));
            }
        };
        const uint32_t count = uint32_t(strings.size());
        uint32_t units = 0;
        // The total counts each terminator, so an empty string still adds one unit.
        for (auto& s : strings) units += uint32_t(s.second.size() + 1);
        out.push_back(uint8_t(version));
        out.push_back(little ? 1 : 0);
        if (version >= 3) out.push_back(wideOffsets ? 1 : 0);
        if (version >= 4) out.push_back(idMode ? 1 : 0);
        u16be(count);
        if (version >= 5) u32(units);
        if (idMode && version >= 4)
            for (auto& s : strings) u32(s.first);
        // Before version 3 there is no width byte, so offsets are 16-bit whatever wideOffsets
        // says.
        const bool wide = version >= 3 && wideOffsets;
        // Offsets count from the start of the pack, so the offset table's own size is added before
        // it is written. With the defaults, "Go" and "Jail" give 10 header bytes, 8 of ids and 8
        // of offsets: the texts start at 26 and 32.
        uint32_t at = uint32_t(out.size()) + count * (wide ? 4 : 2);
        for (auto& s : strings) {
            if (wide)
                u32(at);
            else
                u16be(at);
            at += uint32_t(2 * (s.second.size() + 1));
        }
        for (auto& s : strings) {
            for (char16_t u : s.second) unit(u);
            unit(0);
        }
        return out;
    }
};
