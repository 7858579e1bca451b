// Character classes of the style readers' lexer: sets of the 256 byte values, made once at start-up.
#pragma once

#include <cstdint>

namespace Qel::Text::Lexer {

class CharClass {
public:
    constexpr CharClass() = default;
    CharClass(const char* members);
    CharClass(uint8_t first, uint8_t last);
    CharClass operator|(const CharClass& other) const;
    CharClass operator~() const;
    bool Contains(unsigned char c) const { return (mBits[c >> 5] >> (c & 31)) & 1; }

private:
    uint32_t mBits[8] = {};
};

extern const CharClass LowerCase;
extern const CharClass UpperCase;
extern const CharClass Digit;
extern const CharClass Space;
extern const CharClass Newline;
extern const CharClass Return;
extern const CharClass Whitespace;
extern const CharClass Any;
extern const CharClass Printable;

}  // namespace Qel::Text::Lexer
