// The loop behind every font's GetGlyphIds: each character's glyph id, the zero-width id for a character that
// takes no space, the replacement glyph or the invalid id for one the font lacks (or nothing, when neither is
// asked for), written stride bytes apart. The fonts differ only in how they look a character up.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "text/Font.h"
#include "text/unicode/UnicodeChar.h"

namespace Qel::Text {

// lookup(char16_t c, GlyphId& id) answers whether the font has a glyph for c and sets id to it. Answers the
// number of ids written (counted alone when ids is null); a null text has none.
template <typename C, typename Lookup>
uint32_t FillGlyphIds(const C* text, uint32_t length, GlyphId* ids, bool useReplacementGlyph, uint32_t stride,
                      bool writeInvalidIds, GlyphId replacement, Lookup lookup) {
    if (!text) return 0;
    uint8_t* out = reinterpret_cast<uint8_t*>(ids);
    uint32_t count = 0;
    for (uint32_t i = 0; i < length; ++i) {
        const char16_t c = char16_t(static_cast<std::make_unsigned_t<C>>(text[i]));
        GlyphId id = 0;
        if (lookup(c, id)) {
        } else if (IsCharZeroWidth(c)) {
            id = kGlyphIdZeroWidth;
        } else if (useReplacementGlyph) {
            id = replacement;
        } else if (writeInvalidIds) {
            id = kGlyphIdInvalid;
        } else {
            continue;
        }
        if (out) {
            std::memcpy(out, &id, sizeof(id));
            out += stride;
        }
        ++count;
    }
    return count;
}

// The lookup of a font that keeps a map from characters to glyph ids.
template <typename Map>
auto CharMapLookup(const Map& map) {
    return [&map](char16_t c, GlyphId& id) {
        auto it = map.find(c);
        if (it == map.end()) return false;
        id = it->second;
        return true;
    };
}

}  // namespace Qel::Text
