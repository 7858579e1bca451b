// Character classes and case mapping for the three text widths: 8-bit char (UTF-8 bytes), 16-bit char16_t
// (UTF-16 units) and 32-bit unsigned int (UTF-32). Codes 0 to 255 are looked up in three constant tables, so the
// result never depends on a C library locale; codes above 255 belong to no class and keep their case. Only A to Z
// fold, which is what every case-insensitive compare, search and hash of the library relies on.
//
// The tests return the masked class bits (test for non-zero), except the wide Isdigit, which returns 1 or 0.
// Each function is one bound test and one byte load; all are safe from any thread.
#pragma once

#include <cstdint>

namespace Qel::StdC {

inline constexpr uint32_t QELSTDC_WCMAP_SIZE = 256;

namespace CharClassBits {
inline constexpr uint8_t kControl = 0x01;
inline constexpr uint8_t kSpace = 0x02;  // white space other than the blanks
inline constexpr uint8_t kBlank = 0x04;
inline constexpr uint8_t kPunct = 0x08;
inline constexpr uint8_t kDigit = 0x10;
inline constexpr uint8_t kXDigit = 0x20;
inline constexpr uint8_t kLower = 0x40;
inline constexpr uint8_t kUpper = 0x80;
}  // namespace CharClassBits

namespace Internal {
constexpr uint8_t CharClassOf(uint32_t c) {
    using namespace CharClassBits;
    if (c <= 0x08 || (c >= 0x0E && c <= 0x1F) || (c >= 0x7F && c <= 0x9F) || c == 0xAD) return kControl;
    if (c >= 0x09 && c <= 0x0D) return kSpace;
    if (c == 0x20 || c == 0xA0) return kBlank;
    if (c >= 0x30 && c <= 0x39) return kDigit | kXDigit;
    if (c >= 0x41 && c <= 0x46) return kUpper | kXDigit;
    if (c >= 0x61 && c <= 0x66) return kLower | kXDigit;
    if ((c >= 0x41 && c <= 0x5A) || (c >= 0xC0 && c <= 0xDF)) return kUpper;
    if ((c >= 0x61 && c <= 0x7A) || (c >= 0xE0 && c <= 0xF6) || (c >= 0xF8 && c <= 0xFF)) return kLower;
    return kPunct;  // 0x21-0x2F, 0x3A-0x40, 0x5B-0x60, 0x7B-0x7E, 0xA1-0xBF except 0xAD, 0xF7
}

struct CharTable {
    uint8_t v[QELSTDC_WCMAP_SIZE];
    constexpr uint8_t operator[](uint32_t i) const { return v[i]; }
};

constexpr CharTable MakeClassTable() {
    CharTable t{};
    for (uint32_t c = 0; c < QELSTDC_WCMAP_SIZE; ++c) t.v[c] = CharClassOf(c);
    return t;
}
constexpr CharTable MakeLowerTable() {
    CharTable t{};
    for (uint32_t c = 0; c < QELSTDC_WCMAP_SIZE; ++c) t.v[c] = static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return t;
}
constexpr CharTable MakeUpperTable() {
    CharTable t{};
    for (uint32_t c = 0; c < QELSTDC_WCMAP_SIZE; ++c) t.v[c] = static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return t;
}
}  // namespace Internal

// One set of class bits per code 0-255, and the two case maps (A-Z <-> a-z, every other code maps to itself).
inline constexpr Internal::CharTable QELSTDC_WCTYPE_MAP = Internal::MakeClassTable();
inline constexpr Internal::CharTable QELSTDC_WLOWER_MAP = Internal::MakeLowerTable();
inline constexpr Internal::CharTable QELSTDC_WUPPER_MAP = Internal::MakeUpperTable();

namespace Internal {
constexpr int ClassBits(unsigned int c, uint8_t mask) {
    return c < QELSTDC_WCMAP_SIZE ? (QELSTDC_WCTYPE_MAP[c] & mask) : 0;
}
}  // namespace Internal

// 8-bit forms: the byte's unsigned value indexes the tables, so 0x80-0xFF use the tables' upper half.
inline int Isalpha(char c) {
    return QELSTDC_WCTYPE_MAP[static_cast<uint8_t>(c)] & 0xC0;
}
inline int Isdigit(char c) {
    return QELSTDC_WCTYPE_MAP[static_cast<uint8_t>(c)] & 0x10;
}
inline int Islower(char c) {
    return QELSTDC_WCTYPE_MAP[static_cast<uint8_t>(c)] & 0x40;
}
inline int Isupper(char c) {
    return QELSTDC_WCTYPE_MAP[static_cast<uint8_t>(c)] & 0x80;
}
inline int Isspace(char c) {
    return QELSTDC_WCTYPE_MAP[static_cast<uint8_t>(c)] & 0x06;
}
// Printable: letters, digits, punctuation, the blanks and the white-space controls 0x09-0x0D.
inline int Isprint(char c) {
    return QELSTDC_WCTYPE_MAP[static_cast<uint8_t>(c)] & 0xDE;
}
inline char Toupper(char c) {
    return static_cast<char>(QELSTDC_WUPPER_MAP[static_cast<uint8_t>(c)]);
}
inline char Tolower(char c) {
    return static_cast<char>(QELSTDC_WLOWER_MAP[static_cast<uint8_t>(c)]);
}

// 16-bit forms.
inline int Isalpha(char16_t c) {
    return Internal::ClassBits(c, 0xC0);
}
inline int Isdigit(char16_t c) {
    return c >= u'0' && c <= u'9' ? 1 : 0;
}
inline int Islower(char16_t c) {
    return Internal::ClassBits(c, 0x40);
}
inline int Isupper(char16_t c) {
    return Internal::ClassBits(c, 0x80);
}
inline int Isspace(char16_t c) {
    return Internal::ClassBits(c, 0x06);
}
inline char16_t Toupper(char16_t c) {
    return c < QELSTDC_WCMAP_SIZE ? QELSTDC_WUPPER_MAP[c] : c;
}
inline char16_t Tolower(char16_t c) {
    return c < QELSTDC_WCMAP_SIZE ? QELSTDC_WLOWER_MAP[c] : c;
}

// 32-bit forms.
inline int Isalpha(unsigned int c) {
    return Internal::ClassBits(c, 0xC0);
}
inline int Isdigit(unsigned int c) {
    return c >= '0' && c <= '9' ? 1 : 0;
}
inline int Islower(unsigned int c) {
    return Internal::ClassBits(c, 0x40);
}
inline int Isupper(unsigned int c) {
    return Internal::ClassBits(c, 0x80);
}
inline int Isspace(unsigned int c) {
    return Internal::ClassBits(c, 0x06);
}
inline unsigned int Toupper(unsigned int c) {
    return c < QELSTDC_WCMAP_SIZE ? QELSTDC_WUPPER_MAP[c] : c;
}
inline unsigned int Tolower(unsigned int c) {
    return c < QELSTDC_WCMAP_SIZE ? QELSTDC_WLOWER_MAP[c] : c;
}

}  // namespace Qel::StdC
