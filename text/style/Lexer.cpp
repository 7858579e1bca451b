/*
 * Builds sets of byte values as 256-bit maps, one bit per byte, which can be joined, inverted and
 * named as constants.
 */
#include "text/style/Lexer.h"

namespace Qel::Text::Lexer {

CharClass::CharClass(const char* members) {
    // Unsigned bytes keep the index in range: 'a' (97) is word 3, bit 1.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(members); *p; ++p)
        mBits[*p >> 5] |= 1u << (*p & 31);
}

CharClass::CharClass(uint8_t first, uint8_t last) {
    // With an 8-bit counter, `c <= 255` would never turn false.
    for (unsigned c = first; c <= last; ++c) mBits[c >> 5] |= 1u << (c & 31);
}

CharClass CharClass::operator|(const CharClass& other) const {
    CharClass r;
    for (int i = 0; i < 8; ++i) r.mBits[i] = mBits[i] | other.mBits[i];
    return r;
}

CharClass CharClass::operator~() const {
    CharClass r;
    for (int i = 0; i < 8; ++i) r.mBits[i] = ~mBits[i];
    return r;
}

const CharClass LowerCase('a', 'z');
const CharClass UpperCase('A', 'Z');
const CharClass Digit('0', '9');
const CharClass Space(" \t");
const CharClass Newline("\n");
const CharClass Return("\r");
const CharClass Whitespace(" \t\n\r\f\v");
const CharClass Any(0, 255);
const CharClass Printable(0x20, 0x7E);

}  // namespace Qel::Text::Lexer
