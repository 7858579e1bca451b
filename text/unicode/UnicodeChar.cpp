#include "text/unicode/UnicodeChar.h"

#include <algorithm>
#include <iterator>

namespace Qel::Text {

namespace {

struct ScriptRange {
    uint16_t first;
    uint16_t count;
    Script script;
};

// Script runs of the characters assigned by Unicode 4.0, for the scripts the layout distinguishes; combining
// marks of Latin, Greek, Cyrillic, Hebrew and Arabic text count as inherited. Sorted by first character.
constexpr ScriptRange kScriptRanges[] = {
    {0x0041, 26, kScriptLatin},      {0x0061, 26, kScriptLatin},      {0x00AA, 1, kScriptLatin},
    {0x00B5, 1, kScriptGreek},       {0x00BA, 1, kScriptLatin},       {0x00C0, 23, kScriptLatin},
    {0x00D8, 31, kScriptLatin},      {0x00F8, 319, kScriptLatin},     {0x0250, 105, kScriptLatin},
    {0x02E0, 5, kScriptLatin},       {0x0300, 80, kScriptInherited},  {0x0360, 16, kScriptInherited},
    {0x0375, 1, kScriptGreek},       {0x037A, 1, kScriptGreek},       {0x0384, 1, kScriptGreek},
    {0x0386, 1, kScriptGreek},       {0x0388, 3, kScriptGreek},       {0x038C, 1, kScriptGreek},
    {0x038E, 20, kScriptGreek},      {0x03A3, 44, kScriptGreek},      {0x03D0, 18, kScriptGreek},
    {0x03F0, 12, kScriptGreek},      {0x0400, 135, kScriptCyrillic},  {0x0488, 2, kScriptInherited},
    {0x048A, 69, kScriptCyrillic},   {0x04D0, 38, kScriptCyrillic},   {0x04F8, 2, kScriptCyrillic},
    {0x0500, 16, kScriptCyrillic},   {0x0591, 17, kScriptInherited},  {0x05A3, 23, kScriptInherited},
    {0x05BB, 10, kScriptInherited},  {0x05D0, 27, kScriptHebrew},     {0x05F0, 5, kScriptHebrew},
    {0x0600, 4, kScriptArabic},      {0x060D, 9, kScriptArabic},      {0x0621, 26, kScriptArabic},
    {0x0641, 10, kScriptArabic},     {0x064B, 14, kScriptInherited},  {0x0660, 16, kScriptArabic},
    {0x0670, 1, kScriptInherited},   {0x0671, 108, kScriptArabic},    {0x06DE, 34, kScriptArabic},
    {0x0901, 57, kScriptDevanagari}, {0x093C, 18, kScriptDevanagari}, {0x0950, 1, kScriptDevanagari},
    {0x0951, 4, kScriptInherited},   {0x0958, 12, kScriptDevanagari}, {0x0966, 11, kScriptDevanagari},
    {0x0E01, 58, kScriptThai},       {0x0E40, 28, kScriptThai},       {0x1100, 90, kScriptHangul},
    {0x115F, 68, kScriptHangul},     {0x11A8, 82, kScriptHangul},     {0x1700, 13, kScriptTagalog},
    {0x170E, 7, kScriptTagalog},     {0x1D00, 38, kScriptLatin},      {0x1D26, 5, kScriptGreek},
    {0x1D2B, 1, kScriptCyrillic},    {0x1D2C, 49, kScriptLatin},      {0x1D5D, 5, kScriptGreek},
    {0x1D62, 4, kScriptLatin},       {0x1D66, 5, kScriptGreek},       {0x1D6B, 1, kScriptLatin},
    {0x1E00, 156, kScriptLatin},     {0x1EA0, 90, kScriptLatin},      {0x1F00, 22, kScriptGreek},
    {0x1F18, 6, kScriptGreek},       {0x1F20, 38, kScriptGreek},      {0x1F48, 6, kScriptGreek},
    {0x1F50, 8, kScriptGreek},       {0x1F59, 1, kScriptGreek},       {0x1F5B, 1, kScriptGreek},
    {0x1F5D, 1, kScriptGreek},       {0x1F5F, 31, kScriptGreek},      {0x1F80, 53, kScriptGreek},
    {0x1FB6, 15, kScriptGreek},      {0x1FC6, 14, kScriptGreek},      {0x1FD6, 6, kScriptGreek},
    {0x1FDD, 19, kScriptGreek},      {0x1FF2, 3, kScriptGreek},       {0x1FF6, 9, kScriptGreek},
    {0x200C, 2, kScriptInherited},   {0x2071, 1, kScriptLatin},       {0x207F, 1, kScriptLatin},
    {0x20D0, 27, kScriptInherited},  {0x2126, 1, kScriptGreek},       {0x212A, 2, kScriptLatin},
    {0x2132, 1, kScriptLatin},       {0x2160, 36, kScriptLatin},      {0x2E80, 26, kScriptHan},
    {0x2E9B, 89, kScriptHan},        {0x2F00, 214, kScriptHan},       {0x3005, 1, kScriptHan},
    {0x3007, 1, kScriptHan},         {0x3021, 9, kScriptHan},         {0x302A, 4, kScriptInherited},
    {0x302E, 2, kScriptHangul},      {0x3038, 4, kScriptHan},         {0x3041, 86, kScriptHiragana},
    {0x3099, 2, kScriptInherited},   {0x309D, 3, kScriptHiragana},    {0x30A1, 90, kScriptKatakana},
    {0x30FD, 3, kScriptKatakana},    {0x3131, 94, kScriptHangul},     {0x31F0, 16, kScriptKatakana},
    {0x3200, 31, kScriptHangul},     {0x3260, 30, kScriptHangul},     {0x32D0, 47, kScriptKatakana},
    {0x3300, 88, kScriptKatakana},   {0x3400, 6582, kScriptHan},      {0x4E00, 20902, kScriptHan},
    {0xAC00, 11172, kScriptHangul},  {0xF900, 302, kScriptHan},       {0xFA30, 59, kScriptHan},
    {0xFB00, 7, kScriptLatin},       {0xFB1D, 26, kScriptHebrew},     {0xFB38, 5, kScriptHebrew},
    {0xFB3E, 1, kScriptHebrew},      {0xFB40, 2, kScriptHebrew},      {0xFB43, 2, kScriptHebrew},
    {0xFB46, 10, kScriptHebrew},     {0xFB50, 98, kScriptArabic},     {0xFBD3, 363, kScriptArabic},
    {0xFD50, 64, kScriptArabic},     {0xFD92, 54, kScriptArabic},     {0xFDF0, 14, kScriptArabic},
    {0xFE00, 16, kScriptInherited},  {0xFE20, 4, kScriptInherited},   {0xFE70, 5, kScriptArabic},
    {0xFE76, 135, kScriptArabic},    {0xFF21, 26, kScriptLatin},      {0xFF41, 26, kScriptLatin},
    {0xFF66, 10, kScriptKatakana},   {0xFF71, 45, kScriptKatakana},   {0xFFA0, 31, kScriptHangul},
    {0xFFC2, 6, kScriptHangul},      {0xFFCA, 6, kScriptHangul},      {0xFFD2, 6, kScriptHangul},
    {0xFFDA, 3, kScriptHangul},
};

}  // namespace

bool IsCharWhiteSpace(char16_t c) {
    if (c >= 0x0009 && c <= 0x000D) return true;
    if (c >= 0x2000 && c <= 0x200A) return true;
    switch (c) {
        case 0x0020:
        case 0x0085:
        case 0x00A0:
        case 0x1680:
        case 0x180E:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return false;
    }
}

bool IsCharZeroWidth(char16_t c) {
    return c == 0x00AD || c == 0x034F || (c >= 0x200B && c <= 0x200F) || c == 0x2028 || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x2063) || c == 0xFEFF;
}

bool IsCharJoinControl(char16_t c) {
    return c == 0x200C || c == 0x200D;
}

Script GetScriptFromChar(char16_t c) {
    // The last run that starts at or before c, then a containment test.
    const auto* end = std::end(kScriptRanges);
    const auto* it = std::upper_bound(std::begin(kScriptRanges), end, c,
                                      [](char16_t value, const ScriptRange& r) { return value < r.first; });
    if (it == std::begin(kScriptRanges)) return kScriptCommon;
    --it;
    return c < it->first + it->count ? it->script : kScriptCommon;
}

}  // namespace Qel::Text
