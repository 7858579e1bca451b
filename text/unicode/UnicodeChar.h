// Properties of single UTF-16 code units as Unicode 4.0 describes the Basic Multilingual Plane: general category,
// bidirectional and line-break classes, combining class, block, script, mirror partner, Hangul syllable type and
// a row of predicates; scripts against locales and per-script layout properties; the Thai and Lao character
// tables the Thai shaper reads. Surrogates are not combined. Everything is pure except the mirror-pair array,
// which a caller may replace.
//
// Where a function below lists characters or ranges, that list is the behaviour, even where the Unicode data
// files say otherwise (the curly quotation marks are BN, U+2029 is L, U+0E3A has combining class 0, ...).
#pragma once

#include <cstdint>

namespace Qel::Text {

// General categories. The numbers are stored in layout data; masks are 1 << category.
enum CharCategory : uint8_t {
    kCharCategoryCn = 0,  // unassigned
    kCharCategoryCc = 1,
    kCharCategoryCf = 2,
    kCharCategoryCo = 3,  // private use
    kCharCategoryCs = 4,  // surrogate
    kCharCategoryLu = 5,
    kCharCategoryLl = 6,
    kCharCategoryLt = 7,
    kCharCategoryLm = 8,
    kCharCategoryLo = 9,
    kCharCategoryMn = 10,
    kCharCategoryMe = 11,
    kCharCategoryMc = 12,
    kCharCategoryNd = 13,
    kCharCategoryNl = 14,
    kCharCategoryNo = 15,
    kCharCategoryZs = 16,
    kCharCategoryZl = 17,
    kCharCategoryZp = 18,
    kCharCategoryPd = 19,
    kCharCategoryPs = 20,
    kCharCategoryPe = 21,
    kCharCategoryPc = 22,
    kCharCategoryPo = 23,
    kCharCategoryPi = 24,
    kCharCategoryPf = 25,
    kCharCategorySm = 26,
    kCharCategorySc = 27,
    kCharCategorySk = 28,
    kCharCategorySo = 29,
};

constexpr uint32_t CharCategoryMask(CharCategory category) {
    return 1u << category;
}

enum BidiClass : uint8_t {
    kBidiClassON = 0,
    kBidiClassL = 1,
    kBidiClassR = 2,
    kBidiClassAN = 3,
    kBidiClassEN = 4,
    kBidiClassAL = 5,
    kBidiClassNSM = 6,
    kBidiClassCS = 7,
    kBidiClassES = 8,
    kBidiClassET = 9,
    kBidiClassBN = 10,
    kBidiClassS = 11,
    kBidiClassWS = 12,
    kBidiClassB = 13,
    kBidiClassRLO = 14,
    kBidiClassRLE = 15,
    kBidiClassLRO = 16,
    kBidiClassLRE = 17,
    kBidiClassPDF = 18,
};

// The line-break classes; 0 to 25 are the rows of the break iterator's pair table.
enum LineBreakCategory : int8_t {
    kLBOP = 0,
    kLBCL = 1,
    kLBQU = 2,
    kLBGL = 3,
    kLBNS = 4,
    kLBEX = 5,
    kLBSY = 6,
    kLBIS = 7,
    kLBPR = 8,
    kLBPO = 9,
    kLBNU = 10,
    kLBAL = 11,
    kLBID = 12,
    kLBIN = 13,
    kLBHY = 14,
    kLBBA = 15,
    kLBBB = 16,
    kLBB2 = 17,
    kLBZW = 18,
    kLBCM = 19,
    kLBWJ = 20,
    kLBH2 = 21,
    kLBH3 = 22,
    kLBJL = 23,
    kLBJV = 24,
    kLBJT = 25,
    kLBSA = 26,
    kLBSP = 27,
    kLBPS = 28,
    kLBBK = 29,
    kLBCR = 30,
    kLBLF = 31,
    kLBNL = 32,
    kLBCB = 33,
    kLBSG = 34,
    kLBAI = 35,
    kLBXX = 36,
};

// Script numbers are fixed: layout records store them and the fonts index their supported-script set with them.
// No table produces a value outside this list; the gaps are reserved.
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

enum HangulSyllableType : int32_t {
    kHSTNone = 0,
    kHSTLeadingConsonant = 1,   // L
    kHSTVowel = 2,              // V
    kHSTTrailingConsonant = 3,  // T
    kHSTLVSyllable = 4,
    kHSTLVTSyllable = 5,
};

// Thai and Lao character classes of the input-sequence check.
enum ThaiCharClass : uint8_t {
    tcCTRL = 0,
    tcNON = 1,
    tcCONS = 2,
    tcLV = 3,
    tcFV1 = 4,
    tcFV2 = 5,
    tcFV3 = 6,
    tcAM = 7,
    tcBV1 = 8,
    tcBV2 = 9,
    tcBD = 10,
    tcTONE = 11,
    tcAD1 = 12,
    tcAD2 = 13,
    tcAD3 = 14,
    tcAD4 = 15,
    tcAV1 = 16,
    tcAV2 = 17,
    tcAV3 = 18,
    tcBCON = 19,
};
constexpr int kThaiCharClassCount = 20;

// Thai and Lao layout flags (a bit set).
enum ThaiCharLayoutFlags : uint16_t {
    tfNo = 0,
    tfNC = 0x1,    // plain consonant
    tfUC = 0x2,    // consonant with a tail above
    tfBC = 0x4,    // consonant with a tail below
    tfSC = 0x8,    // consonant whose lower part is cut off under a below mark
    tfAV = 0x10,   // above vowel
    tfBV = 0x20,   // below vowel
    tfTN = 0x40,   // tone mark
    tfAD = 0x80,   // above diacritic
    tfBD = 0x100,  // below diacritic
    tfAM = 0x200,  // SARA AM
};

// Space property bits (GetSpaceProperties).
enum SpaceProperty : uint32_t {
    kSPHasWidth = 0x1,
    kSPZeroWidth = 0x2,
    kSPLineBreakAllowed = 0x4,
    kSPNoLineBreak = 0x8,
    kSPControl = 0x10,
};

// Flags of a script's properties word, above the script number in bits 0-6.
enum ScriptPropertyFlags : uint32_t {
    kScriptPropertyScriptMask = 0x7F,
    kScriptPropertyComplexShaping = 1u << 11,
    kScriptPropertyRightToLeft = 1u << 12,
};

// One run of the category table: it lasts until the next entry's first character. Without a bit array the whole
// run has the first category; with one, bit (i & 7) of byte (i >> 3) selects the second category for the i-th
// character of the run.
struct CharCategoryInfo {
    uint16_t mnFirstChar;
    uint8_t mnCategory;
    uint8_t mnCategoryBitSet;
    const uint8_t* mpBitArray;
};

struct CharCategoryLess {
    bool operator()(const CharCategoryInfo& a, const CharCategoryInfo& b) const {
        return a.mnFirstChar < b.mnFirstChar;
    }
};

struct CombiningClassEntry {
    uint16_t mnFirstChar;
    uint8_t mnCount;
    uint8_t mnClass;
};

struct BlockTableEntry {
    uint16_t mnFirstChar;
    uint16_t mnCount;
    uint8_t mnBlock;
};

struct ScriptTableEntry {
    uint16_t mnFirstChar;
    uint16_t mnCount;
    uint8_t mnScript;
};

struct MirrorPair {
    uint16_t mnChar;
    uint16_t mnMirror;
};

struct ScriptLocaleEntry {
    char mLocale[5];     // two lower-case letters and NUL
    int8_t mScripts[3];  // -1 = none
};

// Indices (character - U+0E00) of the adjusted forms of Thai and Lao marks in the Thai shaper's glyph table.
struct ThaiCharAdjustment {
    uint8_t mnFirstToneAD;
    uint8_t mnFirstAV;
    uint8_t mnFirstBV;
    uint8_t mnFirstCons;
    uint8_t mShiftDownToneAD[8];
    uint8_t mShiftDownLeftToneAD[8];
    uint8_t mShiftLeftToneAD[8];
    uint8_t mShiftLeftAV[7];
    uint8_t mShiftDownBVBD[3];
    uint8_t mTailCutCons[6];

    // Each takes a table index; an index the array does not cover is returned unchanged (no adjusted form).
    uint8_t shiftdown_tone_ad(uint8_t i) const { return Pick(mShiftDownToneAD, 8, i, mnFirstToneAD); }
    uint8_t shiftdownleft_tone_ad(uint8_t i) const { return Pick(mShiftDownLeftToneAD, 8, i, mnFirstToneAD); }
    uint8_t shiftleft_tone_ad(uint8_t i) const { return Pick(mShiftLeftToneAD, 8, i, mnFirstToneAD); }
    uint8_t shiftleft_av(uint8_t i) const { return Pick(mShiftLeftAV, 7, i, mnFirstAV); }
    uint8_t shiftdown_bv_bd(uint8_t i) const { return Pick(mShiftDownBVBD, 3, i, mnFirstBV); }
    uint8_t tailcutcons(uint8_t i) const { return Pick(mTailCutCons, 6, i, mnFirstCons); }

private:
    static uint8_t Pick(const uint8_t* array, int count, uint8_t i, uint8_t first) {
        int k = int(i) - int(first);
        return k >= 0 && k < count ? array[k] : i;
    }
};

// ---- Tables (generated from the character database unless noted) ----

extern const CharCategoryInfo gCharCategoryTable[];
extern const uint32_t gnCharCategoryTableCount;  // 779
extern const CombiningClassEntry gCombiningClassEntryArray[];
extern const uint32_t gnCombiningClassEntryArrayCount;  // 114
extern const BlockTableEntry gBlockTableEntryArray[];
extern const uint32_t gnBlockTableEntryArrayCount;  // 105
extern const ScriptTableEntry gScriptTableEntryArray[];
extern const uint32_t gnScriptTableEntryArrayCount;  // 96
extern const BidiClass gBidiClassTable256[256];
extern const BidiClass gArabicBidiClassTable256[256];
extern const int8_t gLineBreakCategoryTable256[256];         // U+0000-U+00FF
extern const int8_t gLineBreakCategoryTableHK[256];          // U+3000-U+30FF
extern const int8_t gLineBreakCategoryTableHF[256];          // U+FF00-U+FFFF
extern const int8_t gLineBreakCategoryTableGP[98];           // U+2000-U+2061
extern const int8_t gLineBreakCategoryTableThai[92];         // U+0E00-U+0E5B
extern const int8_t gLineBreakCategoryTableDevanagari[126];  // U+0900-U+097D

// Written here, not generated.
extern const MirrorPair gMirrorPairArray[];
constexpr uint32_t kMirrorPairArrayCount = 38;
extern const MirrorPair* gpMirrorPairArray;  // the current array, sorted by first member
extern uint32_t gnMirrorPairArrayCount;
extern const ScriptLocaleEntry gScriptLocaleEntryArray[];
extern const uint32_t gnScriptLocaleEntryArrayCount;  // 21
extern const ThaiCharAdjustment gThaiCharAdjustment;
extern const ThaiCharAdjustment gLaoCharAdjustment;
extern const uint8_t gThaiCharClassTable[256];         // U+0E00-U+0EFF
extern const uint16_t gThaiCharLayoutFlagsTable[256];  // U+0E00-U+0EFF
extern const char gThaiCharPairingTable[kThaiCharClassCount][kThaiCharClassCount];

// ---- Character properties ----

// A property of every unit of the plane in two stages: the high byte picks a 256-unit block, the low byte the
// entry in it.
template <typename T>
struct CharPropertyTable {
    const uint8_t* mpIndex;
    const T* mpData;
    T operator[](char16_t c) const { return mpData[uint32_t(mpIndex[c >> 8]) << 8 | (c & 0xFFu)]; }
};
// The tables behind GetBidiClass, GetLineBreakCategory and GetScriptFromChar (built on first use, and the same
// answers), for loops over many characters: one call, then lookups the compiler can inline.
CharPropertyTable<uint8_t> GetBidiClassTable();
CharPropertyTable<int8_t> GetLineBreakCategoryTable();
CharPropertyTable<uint8_t> GetScriptTable();

CharCategory GetCharCategory(char16_t c);
bool IsCharCategory(char16_t c, uint32_t mask);
BidiClass GetBidiClass(char16_t c);
LineBreakCategory GetLineBreakCategory(char16_t c);
int GetCombiningClass(char16_t c);
int GetDecompositionType(char16_t c);  // always 0
int GetCharBlock(char16_t c);          // 1-105, 0 outside every block
int GetHangulSyllableType(char16_t c);
char16_t GetMirrorChar(char16_t c);
// Replaces the current mirror pairs; the caller keeps the array alive, sorted by first member.
void SetMirrorPairArray(const MirrorPair* pairs, uint32_t count);
// 0 left-to-right, 1 right-to-left, 2 no strong character; embedding controls are not interpreted.
int GetDirection(const char16_t* text, uint32_t count);

uint32_t GetSpaceProperties(char16_t c);
// With requireAll every bit of mask must be a property of c, otherwise any one.
bool IsSpace(char16_t c, uint32_t mask, bool requireAll);
bool IsCharWhiteSpace(char16_t c);
// Stores the digit's value 0-9 on success and leaves value alone otherwise.
bool IsCharDigit(char16_t c, int& value);
bool IsCharAlphabetic(char16_t c);
bool IsCharIdeographic(char16_t c);
bool IsCharSTerm(char16_t c);
bool IsCharHyphen(char16_t c);
bool IsGraphemeExtend(char16_t c);
// Characters a font answers with an empty glyph of no advance (soft hyphen, joiners, direction marks, ...).
bool IsCharZeroWidth(char16_t c);
// These few are asked of every character the typesetter analyses: inline.
inline bool IsCharJoinControl(char16_t c) {
    return c == 0x200C || c == 0x200D;
}
inline bool IsCharNewline(char16_t c) {
    return c == 0x000A || c == 0x2029;
}
inline bool IsCharHebrew(char16_t c) {
    return c >= 0x0590 && c <= 0x05FF;
}
inline bool IsCharThai(char16_t c) {
    return c >= 0x0E00 && c <= 0x0E7F;
}
inline bool IsCharThaiLao(char16_t c) {
    return c >= 0x0E00 && c <= 0x0EFF;
}

// Writes "0x%04x" and a NUL (7 units); returns 6, or 0 without writing when capacity is below 7.
uint32_t GetCharName(char16_t c, char16_t* buffer, uint32_t capacity);
// Copies the low bytes of at most capacity - 1 units and terminates when room remains; returns srcCount.
uint32_t ASCIICompatibleEncoding(const char16_t* src, uint32_t srcCount, char* dst, uint32_t dstCapacity);

// ---- Scripts and locales ----

Script GetScriptFromChar(char16_t c);
// As GetScriptFromChar, but the Arabic tatweel joins whatever surrounds it.
Script GetLayoutScriptFromChar(char16_t c);
// The index-th script (0-2) of a locale such as "ja" or "en-us"; -1 when there is none.
int GetScriptFromLocale(const char16_t* locale, int index);
bool LocaleUsesScript(const char16_t* locale, int script);
// A two-letter locale for the script; "en" for an unknown one when useDefault, else null.
const char16_t* GetLocaleFromScript(int script, bool useDefault);
// Writes the script's properties word when properties is non-null; false (or defaultResult) for unknown scripts,
// which get the Latin word.
bool GetScriptProperties(int script, uint32_t* properties, bool defaultResult);

// ---- Thai and Lao ----

inline int GetThaiTableIndex(char16_t c) {
    return int(c) - 0x0E00;
}
ThaiCharClass GetThaiCharClass(char16_t c);
bool IsThaiCharLayoutFlag(char16_t c, uint32_t flags);
// One of 'X' (no check), 'A' (accept), 'C' (compose), 'S' (strict reject), 'R' (reject).
char GetThaiCharPairingResult(char16_t c1, char16_t c2);

// Orders marks by canonical combining class, for a stable sort.
bool SortByCombiningClass(char16_t a, char16_t b);

}  // namespace Qel::Text
