// Properties of single UTF-16 code units: the predicates the fonts and the UI need (white space, zero width,
// join controls) and the script of a character. Surrogates are not combined; everything is pure.
#pragma once

#include <cstdint>

namespace Qel::Text {

// Script numbers are fixed: layout records store them and the fonts index their supported-script set with them.
enum Script : int32_t {
    kScriptCommon = 0,  // also "not found"
    kScriptInherited = 1,
    kScriptArabic = 2,
    kScriptCyrillic = 12,
    kScriptDevanagari = 14,
    kScriptGreek = 18,
    kScriptHan = 21,
    kScriptHangul = 22,
    kScriptHebrew = 24,
    kScriptHiragana = 25,
    kScriptKatakana = 27,
    kScriptLatin = 30,
    kScriptTagalog = 44,
    kScriptThai = 50,
};

bool IsCharWhiteSpace(char16_t c);
// Characters a font answers with an empty glyph of no advance (soft hyphen, joiners, direction marks, ...).
bool IsCharZeroWidth(char16_t c);
bool IsCharJoinControl(char16_t c);
Script GetScriptFromChar(char16_t c);

}  // namespace Qel::Text
