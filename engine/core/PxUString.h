#pragma once
// Class-level functions over zero-terminated UTF-16 texts.

#include <cstddef>

namespace pellix {

class PxUString {
public:
    // Units before the zero unit; 0 for a null text.
    static size_t strlen(const char16_t* text);
    // Copies up to and including the zero unit; a source of n or more units gives n - 1 units and a zero unit
    // in unit n - 1, so the copy never leaves the n-unit field. n = 0 writes nothing.
    static char16_t* strncpy(char16_t* destination, const char16_t* source, size_t n);
    // The same from 8-bit text, each byte widened as a signed value (0x80..0xFF become 0xFF80..0xFFFF).
    static char16_t* strncpy(char16_t* destination, const char* source, size_t n);
    // Compares at most n units, stopping after the first unequal pair or a zero unit in a.
    static int strncmp(const char16_t* a, const char16_t* b, size_t n);
};

}  // namespace pellix
