/*
 * Answers character-property questions for single UTF-16 units: category, bidi class, line
 * breaking, combining class, script, mirroring, spaces, digits, locales and Thai or Lao cell
 * composition. Five of the properties are defined by Compute functions over range tables and
 * flattened into two-stage PlaneTables, built together on the first lookup that needs them and
 * shared from then on through an atomic pointer. Mirroring keeps separate, replaceable state: a
 * sorted pair array plus a bit filter that must describe the same array. The remaining predicates
 * are fixed comparisons or build on those lookups. Nothing here combines surrogate pairs, so a
 * supplementary character is seen as two separate units.
 */
#include "text/unicode/UnicodeChar.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace Qel::Text {

// ---- Hand-written tables ----

#define QV_DEFAULT_MIRROR_PAIRS                                                                                     \
    {0x0028, 0x0029}, {0x0029, 0x0028}, {0x003C, 0x003E}, {0x003E, 0x003C}, {0x005B, 0x005D}, {0x005D, 0x005B},     \
        {0x007B, 0x007D}, {0x007D, 0x007B}, {0x00AB, 0x00BB}, {0x00BB, 0x00AB}, {0x2264, 0x2265}, {0x2265, 0x2264}, \
        {0x2266, 0x2267}, {0x2267, 0x2266}, {0x3008, 0x3009}, {0x3009, 0x3008}, {0x300A, 0x300B}, {0x300B, 0x300A}, \
        {0x3010, 0x3011}, {0x3011, 0x3010}, {0x3014, 0x3015}, {0x3015, 0x3014}, {0x3016, 0x3017}, {0x3017, 0x3016}, \
        {0x3018, 0x3019}, {0x3019, 0x3018}, {0x301A, 0x301B}, {0x301B, 0x301A}, {0xFF08, 0xFF09}, {0xFF09, 0xFF08}, \
        {0xFF1C, 0xFF1E}, {0xFF1E, 0xFF1C}, {0xFF3B, 0xFF3D}, {0xFF3D, 0xFF3B}, {0xFF5B, 0xFF5D}, {0xFF5D, 0xFF5B}, \
        {0xFF5F, 0xFF60}, {0xFF60, 0xFF5F},

const MirrorPair gMirrorPairArray[kMirrorPairArrayCount] = {QV_DEFAULT_MIRROR_PAIRS};
// The pointer and count are the array in current use and may be redirected at run time.
// SearchMirrorChar bisects it, so whatever they refer to must stay sorted by mnChar, as the
// default pairs are.
const MirrorPair* gpMirrorPairArray = gMirrorPairArray;
uint32_t gnMirrorPairArrayCount = kMirrorPairArrayCount;

// Must stay sorted by locale code, because GetScriptFromLocale bisects it. The scripts of a locale
// fill the slots from the left and -1 marks an unused slot; LocaleUsesScript stops at the first
// -1, so a script placed after one would not be seen.
const ScriptLocaleEntry gScriptLocaleEntryArray[] = {
    {"ar", {kScriptArabic, -1, -1}},
    {"cs", {kScriptLatin, -1, -1}},
    {"da", {kScriptLatin, -1, -1}},
    {"de", {kScriptLatin, -1, -1}},
    {"el", {kScriptGreek, -1, -1}},
    {"en", {kScriptLatin, -1, -1}},
    {"es", {kScriptLatin, -1, -1}},
    {"fi", {kScriptLatin, -1, -1}},
    {"fr", {kScriptLatin, -1, -1}},
    {"it", {kScriptLatin, -1, -1}},
    {"iw", {kScriptHebrew, -1, -1}},
    {"ja", {kScriptHan, kScriptHiragana, kScriptKatakana}},
    {"ko", {kScriptHangul, kScriptHan, -1}},
    {"nl", {kScriptLatin, -1, -1}},
    {"no", {kScriptLatin, -1, -1}},
    {"pl", {kScriptLatin, -1, -1}},
    {"pt", {kScriptLatin, -1, -1}},
    {"ru", {kScriptCyrillic, -1, -1}},
    {"sv", {kScriptLatin, -1, -1}},
    {"th", {kScriptThai, -1, -1}},
    {"zh", {kScriptHan, -1, -1}},
};
const uint32_t gnScriptLocaleEntryArrayCount = sizeof(gScriptLocaleEntryArray) / sizeof(gScriptLocaleEntryArray[0]);

const ThaiCharAdjustment gThaiCharAdjustment = {
    0x47,
    0x31,
    0x38,
    0x0d,
    {0x47, 0x6b, 0x6c, 0x6d, 0x6e, 0x6f, 0x4d, 0x4e},
    {0x7a, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x79, 0x4e},
    {0x7a, 0x7b, 0x7c, 0x7d, 0x7e, 0x7f, 0x79, 0x4e},
    {0x78, 0xa0, 0xa0, 0x61, 0x62, 0x63, 0x64},
    {0x5c, 0x5d, 0x5e},
    {0x70, 0xa0, 0xa0, 0x60, 0x4d, 0x32},
};
const ThaiCharAdjustment gLaoCharAdjustment = {
    0xc7,
    0xb1,
    0xb8,
    0x8d,
    {0xc7, 0xc8, 0xc9, 0xca, 0xcb, 0xcc, 0xcd, 0xce},
    {0xc7, 0xc8, 0xc9, 0xca, 0xcb, 0xcc, 0xcd, 0xce},
    {0xc7, 0xc8, 0xc9, 0xca, 0xcb, 0xcc, 0xcd, 0xce},
    {0xb1, 0xa0, 0xa0, 0xb4, 0xb5, 0xb6, 0xb7},
    {0xb8, 0xb9, 0xa0},
    {0x8d, 0xa0, 0xa0, 0x90, 0xcd, 0xb2},
};

namespace {

// Classes of U+0E00-U+0EFF for the WTT 2.0 input-sequence check, Lao characters classed like their Thai
// counterparts.
struct ThaiTables {
    // Both arrays are indexed by the offset from U+0E00, so 0x00-0x7F is the Thai half and
    // 0x80-0xFF the Lao half: U+0E34 is entry 0x34 and U+0EB4 is entry 0xB4.
    uint8_t mClass[256];
    uint16_t mFlags[256];
};

// Fills the tables by broad ranges first and exceptions afterwards, so a later assignment replaces
// an earlier one and the order of the statements matters. Being constexpr, it lets the public
// tables be initialised without run-time code.
constexpr ThaiTables MakeThaiTables() {
    ThaiTables t{};
    // Code points that no later statement touches, such as 0x2F or 0x46, keep this neutral class
    // and flag, and so pair like a character from outside the block.
    for (int i = 0; i < 256; ++i) {
        t.mClass[i] = tcNON;
        t.mFlags[i] = tfNo;
    }
    for (int i = 0x5F; i <= 0x7F; ++i) t.mClass[i] = tcCTRL;
    for (int i = 0xDF; i <= 0xFF; ++i) t.mClass[i] = tcCTRL;
    // Thai.
    for (int i = 0x01; i <= 0x2E; ++i) {
        t.mClass[i] = tcCONS;
        t.mFlags[i] = tfNC;
    }
    // These two lie inside the consonant range above, so this has to follow that loop; run
    // earlier, it would be overwritten with tcCONS and tfNC.
    t.mClass[0x24] = t.mClass[0x26] = tcFV3;  // RU and LU, which take LAKKHANGYAO after them
    t.mFlags[0x24] = t.mFlags[0x26] = tfBC;
    // Replaces tfNC rather than adding to it: each consonant carries a single layout flag, here
    // and in the two lines below.
    for (int i : {0x1B, 0x1D, 0x1F, 0x2C}) t.mFlags[i] = tfUC;
    t.mFlags[0x0E] = t.mFlags[0x0F] = tfBC;
    t.mFlags[0x0D] = t.mFlags[0x10] = tfSC;
    t.mClass[0x30] = t.mClass[0x32] = tcFV1;
    t.mClass[0x33] = tcAM;
    t.mFlags[0x33] = tfAM;
    t.mClass[0x31] = tcAV2;
    t.mClass[0x34] = tcAV1;
    t.mClass[0x35] = tcAV3;
    t.mClass[0x36] = tcAV2;
    t.mClass[0x37] = tcAV3;
    for (int i : {0x31, 0x34, 0x35, 0x36, 0x37}) t.mFlags[i] = tfAV;
    t.mClass[0x38] = tcBV1;
    t.mClass[0x39] = tcBV2;
    t.mFlags[0x38] = t.mFlags[0x39] = tfBV;
    t.mClass[0x3A] = tcBD;
    t.mFlags[0x3A] = tfBD;
    // Only the class is set. Leading vowels keep tfNo, as do the following vowels at 0x30, 0x32
    // and 0x45, so IsThaiCharLayoutFlag is false for them whatever flags are asked for.
    for (int i = 0x40; i <= 0x44; ++i) t.mClass[i] = tcLV;
    t.mClass[0x45] = tcFV2;
    t.mClass[0x47] = tcAD2;
    for (int i = 0x48; i <= 0x4B; ++i) {
        t.mClass[i] = tcTONE;
        t.mFlags[i] = tfTN;
    }
    t.mClass[0x4C] = t.mClass[0x4D] = tcAD1;
    t.mClass[0x4E] = tcAD3;
    for (int i : {0x47, 0x4C, 0x4D, 0x4E}) t.mFlags[i] = tfAD;
    // Lao.
    for (int i : {0x81, 0x82, 0x84, 0x87, 0x88, 0x8A, 0x8D, 0x94, 0x95, 0x96, 0x97, 0x99, 0x9A, 0x9B, 0x9C,
                  0x9D, 0x9E, 0x9F, 0xA1, 0xA2, 0xA3, 0xA5, 0xA7, 0xAA, 0xAB, 0xAD, 0xAE, 0xBD, 0xDC, 0xDD}) {
        t.mClass[i] = tcCONS;
        t.mFlags[i] = tfNC;
    }
    // Must come after the Lao consonant loop, which gives the same entries tfNC.
    for (int i : {0x9B, 0x9D, 0x9F}) t.mFlags[i] = tfUC;
    t.mClass[0xB0] = t.mClass[0xB2] = tcFV1;
    t.mClass[0xB3] = tcAM;
    t.mFlags[0xB3] = tfAM;
    t.mClass[0xB1] = tcAV2;
    t.mClass[0xB4] = tcAV1;
    t.mClass[0xB5] = tcAV3;
    t.mClass[0xB6] = tcAV2;
    t.mClass[0xB7] = tcAV3;
    t.mClass[0xBB] = tcAV1;
    for (int i : {0xB1, 0xB4, 0xB5, 0xB6, 0xB7, 0xBB}) t.mFlags[i] = tfAV;
    t.mClass[0xB8] = tcBV1;
    t.mClass[0xB9] = tcBV2;
    t.mFlags[0xB8] = t.mFlags[0xB9] = tfBV;
    // Class and flag differ in kind here: for pairing this is a class of its own, while for layout
    // it shares tfBD with the Thai sign at 0x3A.
    t.mClass[0xBC] = tcBCON;
    t.mFlags[0xBC] = tfBD;
    for (int i = 0xC0; i <= 0xC4; ++i) t.mClass[i] = tcLV;
    for (int i = 0xC8; i <= 0xCB; ++i) {
        t.mClass[i] = tcTONE;
        t.mFlags[i] = tfTN;
    }
    t.mClass[0xCC] = tcAD4;
    t.mClass[0xCD] = tcAD1;
    t.mFlags[0xCC] = t.mFlags[0xCD] = tfAD;
    return t;
}

// Evaluated at compile time, so the two public arrays below are constants and can be read during
// the construction of statics in other files.
constexpr ThaiTables kThaiTables = MakeThaiTables();

}  // namespace

// Each QV_ROW yields eight consecutive entries, so the 32 rows must cover 0x00 to 0xF8 in steps of
// 8 without a gap to keep the index equal to the offset from U+0E00.
const uint8_t gThaiCharClassTable[256] = {
#define QV_ROW(i)                                                                                           \
    kThaiTables.mClass[i], kThaiTables.mClass[i + 1], kThaiTables.mClass[i + 2], kThaiTables.mClass[i + 3], \
        kThaiTables.mClass[i + 4], kThaiTables.mClass[i + 5], kThaiTables.mClass[i + 6], kThaiTables.mClass[i + 7]
    QV_ROW(0x00), QV_ROW(0x08), QV_ROW(0x10), QV_ROW(0x18), QV_ROW(0x20), QV_ROW(0x28), QV_ROW(0x30), QV_ROW(0x38),
    QV_ROW(0x40), QV_ROW(0x48), QV_ROW(0x50), QV_ROW(0x58), QV_ROW(0x60), QV_ROW(0x68), QV_ROW(0x70), QV_ROW(0x78),
    QV_ROW(0x80), QV_ROW(0x88), QV_ROW(0x90), QV_ROW(0x98), QV_ROW(0xA0), QV_ROW(0xA8), QV_ROW(0xB0), QV_ROW(0xB8),
    QV_ROW(0xC0), QV_ROW(0xC8), QV_ROW(0xD0), QV_ROW(0xD8), QV_ROW(0xE0), QV_ROW(0xE8), QV_ROW(0xF0), QV_ROW(0xF8),
#undef QV_ROW
};

const uint16_t gThaiCharLayoutFlagsTable[256] = {
#define QV_ROW(i)                                                                                           \
    kThaiTables.mFlags[i], kThaiTables.mFlags[i + 1], kThaiTables.mFlags[i + 2], kThaiTables.mFlags[i + 3], \
        kThaiTables.mFlags[i + 4], kThaiTables.mFlags[i + 5], kThaiTables.mFlags[i + 6], kThaiTables.mFlags[i + 7]
    QV_ROW(0x00), QV_ROW(0x08), QV_ROW(0x10), QV_ROW(0x18), QV_ROW(0x20), QV_ROW(0x28), QV_ROW(0x30), QV_ROW(0x38),
    QV_ROW(0x40), QV_ROW(0x48), QV_ROW(0x50), QV_ROW(0x58), QV_ROW(0x60), QV_ROW(0x68), QV_ROW(0x70), QV_ROW(0x78),
    QV_ROW(0x80), QV_ROW(0x88), QV_ROW(0x90), QV_ROW(0x98), QV_ROW(0xA0), QV_ROW(0xA8), QV_ROW(0xB0), QV_ROW(0xB8),
    QV_ROW(0xC0), QV_ROW(0xC8), QV_ROW(0xD0), QV_ROW(0xD8), QV_ROW(0xE0), QV_ROW(0xE8), QV_ROW(0xF0), QV_ROW(0xF8),
#undef QV_ROW
};

// Row: class of the first character, column: class of the second. The WTT 2.0 input-sequence table; SARA AM
// pairs as the other following vowels, the fourth above diacritic as the first, and the below consonant takes
// what a consonant takes and composes only after one.
const char gThaiCharPairingTable[kThaiCharClassCount][kThaiCharClassCount] = {
    //        CTRL NON CONS LV FV1 FV2 FV3 AM  BV1 BV2 BD TONE AD1 AD2 AD3 AD4 AV1 AV2 AV3 BCON
    /*CTRL*/ {'X', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R'},
    /*NON */ {'X', 'A', 'A', 'A', 'S', 'S', 'A', 'S', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R'},
    /*CONS*/ {'X', 'A', 'A', 'A', 'A', 'S', 'A', 'A', 'C', 'C', 'C', 'C', 'C', 'C', 'C', 'C', 'C', 'C', 'C', 'C'},
    /*LV  */ {'X', 'S', 'A', 'S', 'S', 'S', 'S', 'S', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R'},
    /*FV1 */ {'X', 'S', 'A', 'S', 'A', 'S', 'A', 'A', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R'},
    /*FV2 */ {'X', 'A', 'A', 'A', 'A', 'S', 'A', 'A', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R'},
    /*FV3 */ {'X', 'A', 'A', 'A', 'S', 'A', 'S', 'S', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R'},
    /*AM  */ {'X', 'S', 'A', 'S', 'A', 'S', 'A', 'A', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R'},
    /*BV1 */ {'X', 'A', 'A', 'A', 'A', 'S', 'A', 'A', 'R', 'R', 'R', 'C', 'C', 'R', 'R', 'C', 'R', 'R', 'R', 'R'},
    /*BV2 */ {'X', 'A', 'A', 'A', 'S', 'S', 'A', 'S', 'R', 'R', 'R', 'C', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R'},
    /*BD  */ {'X', 'A', 'A', 'A', 'S', 'S', 'A', 'S', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R'},
    /*TONE*/ {'X', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R'},
    /*AD1 */ {'X', 'A', 'A', 'A', 'S', 'S', 'A', 'S', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R'},
    /*AD2 */ {'X', 'A', 'A', 'A', 'S', 'S', 'A', 'S', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R'},
    /*AD3 */ {'X', 'A', 'A', 'A', 'S', 'S', 'A', 'S', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R'},
    /*AD4 */ {'X', 'A', 'A', 'A', 'S', 'S', 'A', 'S', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R'},
    /*AV1 */ {'X', 'A', 'A', 'A', 'S', 'S', 'A', 'S', 'R', 'R', 'R', 'C', 'C', 'R', 'R', 'C', 'R', 'R', 'R', 'R'},
    /*AV2 */ {'X', 'A', 'A', 'A', 'S', 'S', 'A', 'S', 'R', 'R', 'R', 'C', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R'},
    /*AV3 */ {'X', 'A', 'A', 'A', 'S', 'S', 'A', 'S', 'R', 'R', 'R', 'C', 'R', 'C', 'R', 'R', 'R', 'R', 'R', 'R'},
    /*BCON*/ {'X', 'A', 'A', 'A', 'A', 'S', 'A', 'A', 'C', 'C', 'C', 'C', 'C', 'C', 'C', 'C', 'C', 'C', 'C', 'R'},
};

// ---- Character properties ----

namespace {

inline bool In(char16_t c, char16_t first, char16_t last) {
    return c >= first && c <= last;
}

// The entry of a sorted range table whose [first, first + count) holds c, searched over [low, high].
template <typename Entry>
const Entry* FindRange(const Entry* table, int low, int high, char16_t c) {
    // The ranges must be sorted and must not overlap. An empty table arrives as high = -1, which
    // skips the loop and gives null; so does a character that falls in a gap between two ranges.
    while (low <= high) {
        int mid = (low + high) / 2;
        const Entry& e = table[mid];
        if (c < e.mnFirstChar)
            high = mid - 1;
        else if (c >= e.mnFirstChar + e.mnCount)
            low = mid + 1;
        else
            return &e;
    }
    return nullptr;
}

// A property of every unit of the plane in two stages: the high byte picks one of the distinct 256-unit blocks,
// the low byte the entry. Built once from the function that defines the property, so a lookup is two loads and
// always gives what that function gives.
template <typename T>
class PlaneTable {
public:
    // Calls compute for all 65536 units. A block is stored only if no earlier one has the same
    // bytes, so the many uniform stretches of the plane share storage. The byte comparison relies
    // on T having no padding, which holds for the one-byte types used here.
    template <typename Compute>
    explicit PlaneTable(Compute compute) {
        T block[256];
        for (uint32_t high = 0; high < 256; ++high) {
            for (uint32_t low = 0; low < 256; ++low) block[low] = T(compute(char16_t(high << 8 | low)));
            const size_t known = mBlocks.size() / 256;
            // Ends at known when nothing matches, which is then exactly the number the newly
            // appended block receives.
            size_t k = 0;
            while (k < known && std::memcmp(block, mBlocks.data() + k * 256, sizeof block) != 0) ++k;
            if (k == known) mBlocks.insert(mBlocks.end(), block, block + 256);
            mIndex[high] = uint8_t(k);  // at most 256 distinct blocks
        }
        // Taken only after the last insert, since a growing vector moves its elements and an
        // earlier pointer would dangle.
        mpData = mBlocks.data();
    }
    // A copy would carry an mpData that still points into the other object's vector.
    PlaneTable(const PlaneTable&) = delete;
    PlaneTable& operator=(const PlaneTable&) = delete;

    // For U+0E34 the high byte 0x0E selects block k = mIndex[0x0E], and the entry is k * 256 +
    // 0x34. The widening to size_t comes before the shift, and any char16_t is a valid index.
    T operator[](char16_t c) const { return mpData[size_t(mIndex[c >> 8]) << 8 | (c & 0xFF)]; }
    // The view holds plain pointers into this object, so it must not outlive the table.
    CharPropertyTable<T> View() const { return {mIndex, mpData}; }

private:
    uint8_t mIndex[256] = {};
    std::vector<T> mBlocks;
    const T* mpData = nullptr;
};

// The definitions the tables are built from.

CharCategory ComputeCharCategory(char16_t c) {
    // Finds the last entry that starts at or before c: upper_bound gives the first entry beyond c,
    // and the step back lands on the one that covers it. The table must therefore be sorted by
    // first character.
    const CharCategoryInfo* begin = gCharCategoryTable;
    const CharCategoryInfo* end = gCharCategoryTable + gnCharCategoryTableCount;
    CharCategoryInfo key{c, 0, 0, nullptr};
    const CharCategoryInfo* it = std::upper_bound(begin, end, key, CharCategoryLess());
    if (it == begin) return kCharCategoryCn;  // the table starts at U+0000, so this does not happen
    --it;
    // An entry without a bit array has one category throughout its range.
    if (!it->mpBitArray) return CharCategory(it->mnCategory);
    // The bit array chooses between two categories per character, lowest bit first. In an entry
    // starting at U+0100, U+010B has d = 11 and so reads bit 3 of byte 1.
    uint32_t d = c - it->mnFirstChar;
    return CharCategory((it->mpBitArray[d >> 3] >> (d & 7)) & 1 ? it->mnCategoryBitSet : it->mnCategory);
}

// The first matching test wins, so narrow cases may sit inside a wider range only if they are
// tested before it. Whatever matches nothing counts as left-to-right, unassigned characters
// included.
BidiClass ComputeBidiClass(char16_t c) {
    if (c <= 0x00FF) return gBidiClassTable256[c];
    if (In(c, 0x3400, 0x9FFB) || In(c, 0xAC00, 0xD7A3)) return kBidiClassL;
    if (In(c, 0xFF10, 0xFF19)) return kBidiClassEN;
    if (In(c, 0x2000, 0x200A) || c == 0x2028 || c == 0x3000) return kBidiClassWS;
    if (In(c, 0x0300, 0x036F)) return kBidiClassNSM;
    if (c == 0x202F || c == 0x060C) return kBidiClassCS;
    if (In(c, 0x20A0, 0x20CF)) return kBidiClassET;
    if (In(c, 0x0E34, 0x0E3A) || In(c, 0x0E47, 0x0E4E) || c == 0x0E31) return kBidiClassNSM;
    // The block is split at U+05C4: points and accents up to there are nonspacing, and the rest,
    // letters included, is right-to-left.
    if (In(c, 0x0590, 0x05FF)) return c <= 0x05C4 ? kBidiClassNSM : kBidiClassR;
    if (In(c, 0x0600, 0x06FF)) return gArabicBidiClassTable256[c - 0x0600];
    if (c == 0xFEFF || In(c, 0x200B, 0x200D) || In(c, 0x2060, 0x2063) || In(c, 0x2018, 0x201D)) return kBidiClassBN;
    switch (c) {
        case 0x202A:
            return kBidiClassLRE;
        case 0x202B:
            return kBidiClassRLE;
        case 0x202C:
            return kBidiClassPDF;
        case 0x202D:
            return kBidiClassLRO;
        case 0x202E:
            return kBidiClassRLO;
        default:
            break;
    }
    if (In(c, 0x0EB4, 0x0EB9) || In(c, 0x0EBB, 0x0EBC) || In(c, 0x0EC8, 0x0ECD) || c == 0x0EB1) return kBidiClassNSM;
    return kBidiClassL;
}

// Tests run from top to bottom and the first match decides. Blocks with mixed behaviour are read
// from tables indexed by the offset from the block's start, so each range bound must stay within
// its table's length. Anything unmatched is alphabetic.
LineBreakCategory ComputeLineBreakCategory(char16_t c) {
    if (c <= 0x00FF) return LineBreakCategory(gLineBreakCategoryTable256[c]);
    if (In(c, 0x3000, 0x30FF)) return LineBreakCategory(gLineBreakCategoryTableHK[c - 0x3000]);
    if (c >= 0xFF00) return LineBreakCategory(gLineBreakCategoryTableHF[c - 0xFF00]);
    if (In(c, 0x4E00, 0xA6FF)) return kLBID;
    if (In(c, 0x0300, 0x0373)) return kLBCM;
    if (In(c, 0x2000, 0x2061)) return LineBreakCategory(gLineBreakCategoryTableGP[c - 0x2000]);
    // Precomposed Hangul is laid out in runs of 28 per leading consonant and vowel, the first of
    // each run having no trailing consonant. U+AC00 has remainder 0 and is H2, U+AC01 has
    // remainder 1 and is H3, and U+AC1C, at offset 28, is H2 again.
    if (In(c, 0xAC00, 0xD7A3)) return (c - 0xAC00) % 28 == 0 ? kLBH2 : kLBH3;
    if (In(c, 0x1100, 0x115F)) return kLBJL;
    if (In(c, 0x1160, 0x11A7)) return kLBJV;
    if (In(c, 0x11A8, 0x11FF)) return kLBJT;
    if (In(c, 0x3131, 0x318E)) return kLBID;
    if (c == 0x037E) return kLBIS;
    if (In(c, 0x0374, 0x0482)) return kLBAL;
    if (In(c, 0x0483, 0x0489)) return kLBCM;
    if (In(c, 0x048A, 0x058F)) return kLBAL;
    if (In(c, 0x0591, 0x05CF)) return kLBCM;
    if (In(c, 0x05D0, 0x05FF)) return kLBAL;
    if (In(c, 0x064B, 0x065F)) return kLBCM;
    if (In(c, 0x0660, 0x066C)) return kLBNU;
    if (In(c, 0x066D, 0x06D3)) return kLBAL;
    if (c == 0x06D4) return kLBEX;
    if (In(c, 0x06D5, 0x06F9)) return kLBCM;
    if (In(c, 0x06FA, 0x072F)) return kLBAL;
    if (In(c, 0x0E00, 0x0E5B)) return LineBreakCategory(gLineBreakCategoryTableThai[c - 0x0E00]);
    if (In(c, 0x0900, 0x097D)) return LineBreakCategory(gLineBreakCategoryTableDevanagari[c - 0x0900]);
    return kLBAL;
}

int ComputeCombiningClass(char16_t c) {
    // Outside these bounds the class is taken as 0 without a search, so a table entry beyond
    // U+30FF would have no effect until the bound is raised.
    if (c < 0x0300 || c > 0x30FF) return 0;
    const CombiningClassEntry* e = FindRange(gCombiningClassEntryArray, 0, int(gnCombiningClassEntryArrayCount) - 1, c);
    return e ? e->mnClass : 0;
}

// The upper index is inclusive, so 8 means nine entries; adding or splitting a range among those
// low entries requires changing it. A character in no range is reported as common.
Script ComputeScriptFromChar(char16_t c) {
    // The first nine entries hold every range below U+00FF, so Latin-1 text searches only those.
    int high = c <= 0x00FE ? 8 : int(gnScriptTableEntryArrayCount) - 1;
    const ScriptTableEntry* e = FindRange(gScriptTableEntryArray, 0, high, c);
    return e ? Script(e->mnScript) : kScriptCommon;
}

// Constructing this runs all five definitions over the whole plane. The Compute functions must
// read the raw tables and not the public getters such as GetBidiClass: a getter would find the
// pointer still null and re-enter the static initialisation that is in progress.
struct PropertyTables {
    PlaneTable<uint8_t> mCategory{ComputeCharCategory};
    PlaneTable<uint8_t> mBidi{ComputeBidiClass};
    PlaneTable<int8_t> mLineBreak{ComputeLineBreakCategory};
    PlaneTable<uint8_t> mCombiningClass{ComputeCombiningClass};
    PlaneTable<uint8_t> mScript{ComputeScriptFromChar};
};

// Null until the tables are built: constant-initialised, so a lookup made while other files' statics are being
// constructed still finds (or builds) them.
std::atomic<const PropertyTables*> gpPropertyTables{nullptr};

// Never destroyed: a lookup from another file's static destructor at exit still finds them.
const PropertyTables& BuildPropertyTables() {
    // A function-local static is initialised once even if several threads arrive together; the
    // others wait for it. Each of them then stores the same pointer, which is harmless to repeat.
    static const PropertyTables* const tables = new PropertyTables;
    // The release store pairs with the acquire loads in Lookup and Tables, so a thread that sees
    // the pointer also sees the finished contents.
    gpPropertyTables.store(tables, std::memory_order_release);
    return *tables;
}

// The lookup of a property; the first one builds the tables out of line, so the others stay leaf functions.
template <auto Member>
[[gnu::noinline]] auto LookupAndBuild(char16_t c) {
    return (BuildPropertyTables().*Member)[c];
}

// Member is a pointer to one of the PropertyTables members, fixed at compile time, so each
// property gets its own small function. After the first build, a call costs one atomic load, one
// predictable branch and the two table reads.
template <auto Member>
inline auto Lookup(char16_t c) {
    const PropertyTables* tables = gpPropertyTables.load(std::memory_order_acquire);
    if (__builtin_expect(tables != nullptr, 1)) return (tables->*Member)[c];
    return LookupAndBuild<Member>(c);
}

// Used where a whole table is handed out instead of one value, which may also be what triggers the
// build.
inline const PropertyTables& Tables() {
    const PropertyTables* tables = gpPropertyTables.load(std::memory_order_acquire);
    return tables ? *tables : BuildPropertyTables();
}

}  // namespace

// Lets a caller scan text without a call per character. The view stays valid for the rest of the
// process, because the tables behind it are never freed or rebuilt.
CharPropertyTable<uint8_t> GetBidiClassTable() {
    return Tables().mBidi.View();
}

CharPropertyTable<int8_t> GetLineBreakCategoryTable() {
    return Tables().mLineBreak.View();
}

CharPropertyTable<uint8_t> GetScriptTable() {
    return Tables().mScript.View();
}

CharCategory GetCharCategory(char16_t c) {
    return CharCategory(Lookup<&PropertyTables::mCategory>(c));
}

// The category's number is its bit position in the mask, so several categories can be tested with
// one lookup by combining their CharCategoryMask values.
bool IsCharCategory(char16_t c, uint32_t mask) {
    return (mask >> GetCharCategory(c)) & 1;
}

BidiClass GetBidiClass(char16_t c) {
    // The built table holds the same values for this range, as ComputeBidiClass starts with the
    // same test. Answering here means that pure Latin-1 text never causes the tables to be built.
    if (c <= 0x00FF) return gBidiClassTable256[c];
    return BidiClass(Lookup<&PropertyTables::mBidi>(c));
}

LineBreakCategory GetLineBreakCategory(char16_t c) {
    if (c <= 0x00FF) return LineBreakCategory(gLineBreakCategoryTable256[c]);
    return LineBreakCategory(Lookup<&PropertyTables::mLineBreak>(c));
}

int GetCombiningClass(char16_t c) {
    // Agrees with the lower bound in ComputeCombiningClass and spares text below the combining
    // marks the lookup.
    if (c < 0x0300) return 0;
    return Lookup<&PropertyTables::mCombiningClass>(c);
}

int GetDecompositionType(char16_t) {
    // No decomposition data is kept: every character counts as having none.
    return 0;
}

// Searches the block ranges on each call, as blocks have no PlaneTable. 0 means that no block
// holds the character; ASCII is answered as block 1 before the search.
int GetCharBlock(char16_t c) {
    if (c < 0x0080) return 1;
    const BlockTableEntry* e = FindRange(gBlockTableEntryArray, 0, int(gnBlockTableEntryArrayCount) - 1, c);
    return e ? e->mnBlock : 0;
}

// Uses the same ranges and the same remainder test as the Hangul lines of
// ComputeLineBreakCategory, so a change to one belongs in both. U+AC1B, at offset 27, is still an
// LVT syllable, while U+AC1C starts the next run as LV.
int GetHangulSyllableType(char16_t c) {
    if (In(c, 0x1100, 0x115F)) return kHSTLeadingConsonant;
    if (In(c, 0x1160, 0x11A7)) return kHSTVowel;
    if (In(c, 0x11A8, 0x11FF)) return kHSTTrailingConsonant;
    if (In(c, 0xAC00, 0xD7A3)) return (c - 0xAC00) % 28 == 0 ? kHSTLVSyllable : kHSTLVTSyllable;
    return kHSTNone;
}

namespace {

// One bit per unit of the plane: set for the first member of every pair of the array it was built for. Most
// characters have no mirror, and the filter answers them without a search.
struct MirrorFilter {
    // The array and length the bits were built from. GetMirrorChar compares them with the globals
    // to decide whether the filter applies.
    const MirrorPair* mpPairs = nullptr;
    uint32_t mnCount = 0;
    // 1024 words of 64 bits give one bit for each of the 65536 units.
    uint64_t mBits[1024] = {};

    constexpr void Build(const MirrorPair* pairs, uint32_t count) {
        // Clearing first makes the filter reusable; otherwise characters of the previous array
        // would stay marked.
        for (uint64_t& w : mBits) w = 0;
        // The upper ten bits select the word and the lower six the bit: U+3008 sets bit 8 of word
        // 192. With a count of 0 the pointer is never followed, so it may be null.
        for (uint32_t i = 0; i < count; ++i) mBits[pairs[i].mnChar >> 6] |= uint64_t(1) << (pairs[i].mnChar & 63);
        mpPairs = pairs;
        mnCount = count;
    }
    bool MayHold(char16_t c) const { return (mBits[c >> 6] >> (c & 63)) & 1; }
};

// A constexpr copy of the default pairs. The elements of gMirrorPairArray, which is merely const,
// cannot be read in a constant expression, and the filter below has to be computed in one.
constexpr MirrorPair kDefaultMirrorPairs[kMirrorPairArrayCount] = {QV_DEFAULT_MIRROR_PAIRS};

constexpr MirrorFilter MakeDefaultMirrorFilter() {
    MirrorFilter f;
    f.Build(kDefaultMirrorPairs, kMirrorPairArrayCount);
    // Redirects the filter from the compile-time copy to the public array. Without this the
    // pointer comparison in GetMirrorChar would fail for the default pairs and every character
    // would be searched.
    f.mpPairs = gMirrorPairArray;
    return f;
}

// Constant-initialised: valid before any constructor runs.
constinit MirrorFilter gMirrorFilter = MakeDefaultMirrorFilter();

// Bisects the array currently installed and returns c itself when it has no mirror, so callers
// need no separate failure case. An empty array gives high = -1 and ends at once.
char16_t SearchMirrorChar(char16_t c) {
    int low = 0;
    int high = int(gnMirrorPairArrayCount) - 1;
    while (low <= high) {
        int mid = (low + high) / 2;
        if (gpMirrorPairArray[mid].mnChar < c)
            low = mid + 1;
        else if (gpMirrorPairArray[mid].mnChar > c)
            high = mid - 1;
        else
            return gpMirrorPairArray[mid].mnMirror;
    }
    return c;
}

}  // namespace

// With the default pairs, U+0041 has its bit clear and is returned without a search, while U+0028
// has its bit set and the search gives U+0029. Pointer and count are all that is compared, so
// after editing an installed array in place SetMirrorPairArray has to be called again.
char16_t GetMirrorChar(char16_t c) {
    // The array may have been swapped without SetMirrorPairArray: the filter only speaks for the one it knows.
    if (gMirrorFilter.mpPairs == gpMirrorPairArray && gMirrorFilter.mnCount == gnMirrorPairArrayCount &&
        !gMirrorFilter.MayHold(c))
        return c;
    return SearchMirrorChar(c);
}

// The array is not copied: it must be sorted by mnChar and stay alive while installed. Null
// installs an empty array, after which every character mirrors to itself; it does not bring back
// the defaults. The globals and the filter are updated one after another without a lock, so no
// other thread may be looking up mirrors meanwhile.
void SetMirrorPairArray(const MirrorPair* pairs, uint32_t count) {
    gpMirrorPairArray = pairs;
    gnMirrorPairArrayCount = pairs ? count : 0;
    gMirrorFilter.Build(pairs, gnMirrorPairArrayCount);
}

// The first strong character decides: 0 for left-to-right, 1 for right-to-left, 2 if there is
// none, which includes empty text. In U+FF11 U+05D0 the digit is a European number and is passed
// over, and the Hebrew letter then gives 1.
int GetDirection(const char16_t* text, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        BidiClass b = GetBidiClass(text[i]);
        if (b == kBidiClassL) return 0;
        if (b == kBidiClassR || b == kBidiClassAL) return 1;
    }
    return 2;
}

// Returns 0 for anything not treated as a space. Tab is the one control with a width, and U+2007
// is left out of the ranges around it because it forbids a break where its neighbours allow one.
uint32_t GetSpaceProperties(char16_t c) {
    if (c == 0x0009) return kSPHasWidth | kSPLineBreakAllowed | kSPControl;
    if (In(c, 0x000A, 0x000D)) return kSPLineBreakAllowed | kSPControl;
    if (c == 0x0020 || In(c, 0x2000, 0x2006) || In(c, 0x2008, 0x200A) || c == 0x3000)
        return kSPHasWidth | kSPLineBreakAllowed;
    if (c == 0x00A0 || c == 0x2007) return kSPHasWidth | kSPNoLineBreak;
    if (c == 0x200B || c == 0x200C) return kSPZeroWidth | kSPLineBreakAllowed;
    if (c == 0x200D || c == 0x2060 || c == 0xFEFF) return kSPZeroWidth | kSPNoLineBreak;
    return 0;
}

// With a mask of 0 the two modes differ: requiring all is true for any character, requiring any is
// false.
bool IsSpace(char16_t c, uint32_t mask, bool requireAll) {
    uint32_t p = GetSpaceProperties(c);
    return requireAll ? (p & mask) == mask : (p & mask) != 0;
}

// A separate list from GetSpaceProperties, and the two do not agree everywhere: U+0085 and U+2028
// are white space here but have no properties there, and the zero-width U+200B is the reverse.
bool IsCharWhiteSpace(char16_t c) {
    if (In(c, 0x0009, 0x000D) || In(c, 0x2000, 0x200A)) return true;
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

// Recognises five runs of ten digits, each given by its zero: ASCII, fullwidth, Thai, Arabic-Indic
// and Devanagari. U+0E53 minus U+0E50 gives 3. value is left untouched when the result is false.
bool IsCharDigit(char16_t c, int& value) {
    for (char16_t zero : {char16_t(0x0030), char16_t(0xFF10), char16_t(0x0E50), char16_t(0x0660), char16_t(0x0966)}) {
        if (In(c, zero, char16_t(zero + 9))) {
            value = c - zero;
            return true;
        }
    }
    return false;
}

// Letters are found by category; the fixed lists after that add vowel signs and points that belong
// to words without being letters. U+0E34, a Thai vowel sign, is accepted by the last range
// whatever its category.
bool IsCharAlphabetic(char16_t c) {
    constexpr uint32_t kLetters = CharCategoryMask(kCharCategoryLu) | CharCategoryMask(kCharCategoryLl) |
                                  CharCategoryMask(kCharCategoryLt) | CharCategoryMask(kCharCategoryLm) |
                                  CharCategoryMask(kCharCategoryLo) | CharCategoryMask(kCharCategoryNl);
    if (IsCharCategory(c, kLetters)) return true;
    switch (c) {
        case 0x0345:
        case 0x05BF:
        case 0x05C7:
        case 0x0670:
        case 0x06ED:
        case 0x0E31:
        case 0x0E4D:
        case 0xFB1E:
            return true;
        default:
            break;
    }
    return In(c, 0x05B0, 0x05B9) || In(c, 0x05BB, 0x05BD) || In(c, 0x05C1, 0x05C2) || In(c, 0x05C4, 0x05C5) ||
           In(c, 0x0610, 0x0615) || In(c, 0x064B, 0x0657) || In(c, 0x0659, 0x065E) || In(c, 0x06D6, 0x06DC) ||
           In(c, 0x06E1, 0x06E4) || In(c, 0x06E7, 0x06E8) || In(c, 0x0901, 0x0903) || In(c, 0x093E, 0x094C) ||
           In(c, 0x0962, 0x0963) || In(c, 0x0E34, 0x0E3A);
}

bool IsCharIdeographic(char16_t c) {
    // A quick exit for the bulk of non-CJK text; the lowest character accepted below is U+3006.
    if (c < 0x3001) return false;
    return c == 0x3006 || c == 0x3007 || In(c, 0x3021, 0x3029) || In(c, 0x3038, 0x303A) || In(c, 0x3400, 0x4DB5) ||
           In(c, 0x4E00, 0x9FBB) || In(c, 0xF900, 0xFA2D) || In(c, 0xFA70, 0xFAD9);
}

bool IsCharSTerm(char16_t c) {
    switch (c) {
        case 0x0021:
        case 0x002E:
        case 0x003F:
        case 0x055C:
        case 0x055E:
        case 0x0589:
        case 0x061F:
        case 0x06D4:
        case 0x0964:
        case 0x0965:
        case 0x104A:
        case 0x104B:
        case 0x1362:
        case 0x1367:
        case 0x1368:
        case 0x166E:
        case 0x1803:
        case 0x1809:
        case 0x1944:
        case 0x1945:
        case 0x203C:
        case 0x203D:
        case 0x3002:
        case 0xFE52:
        case 0xFE56:
        case 0xFE57:
        case 0xFF01:
        case 0xFF0E:
        case 0xFF1F:
        case 0xFF61:
            return true;
        default:
            return In(c, 0x0700, 0x0702) || In(c, 0x2047, 0x2049);
    }
}

bool IsCharHyphen(char16_t c) {
    switch (c) {
        case 0x002D:
        case 0x00AD:
        case 0x058A:
        case 0x1806:
        case 0x2010:
        case 0x2011:
        case 0x2E17:
        case 0x30FB:
        case 0xFE63:
        case 0xFF0D:
        case 0xFF65:
            return true;
        default:
            return false;
    }
}

// The three excluded characters are marks that must not extend a cluster here. They are compared
// first, so the category lookup is skipped for them.
bool IsGraphemeExtend(char16_t c) {
    constexpr uint32_t kMarks =
        CharCategoryMask(kCharCategoryMn) | CharCategoryMask(kCharCategoryMe) | CharCategoryMask(kCharCategoryMc);
    return c != 0x034F && c != 0x094D && c != 0x0E3A && IsCharCategory(c, kMarks);
}

// Covers more than the kSPZeroWidth characters of GetSpaceProperties, adding the soft hyphen, the
// grapheme joiner, the line separator and the directional controls.
bool IsCharZeroWidth(char16_t c) {
    return c == 0x00AD || c == 0x034F || In(c, 0x200B, 0x200F) || c == 0x2028 || In(c, 0x202A, 0x202E) ||
           In(c, 0x2060, 0x2063) || c == 0xFEFF;
}

// Writes the code as 0x and four lowercase hex digits, so U+0E3F becomes 0x0e3f. That takes seven
// units with the terminator, hence the capacity test; the result is 6, without the terminator, or
// 0 with the buffer untouched.
uint32_t GetCharName(char16_t c, char16_t* buffer, uint32_t capacity) {
    if (!buffer || capacity < 7) return 0;
    static const char kHex[] = "0123456789abcdef";
    buffer[0] = u'0';
    buffer[1] = u'x';
    for (int i = 0; i < 4; ++i) buffer[2 + i] = char16_t(kHex[(c >> (12 - 4 * i)) & 0xF]);
    buffer[6] = 0;
    return 6;
}

// Keeps the low byte of each unit, so U+0141 is written as 0x41. The result is the full source
// length in all cases, as with snprintf: a value of dstCapacity or more means that the output was
// cut short.
uint32_t ASCIICompatibleEncoding(const char16_t* src, uint32_t srcCount, char* dst, uint32_t dstCapacity) {
    // Serves as a length query, and also keeps dstCapacity - 1 below from wrapping around at 0.
    if (!dst || dstCapacity == 0) return srcCount;
    uint32_t n = std::min(srcCount, dstCapacity - 1);
    for (uint32_t i = 0; i < n; ++i) dst[i] = char(src[i] & 0xFF);
    dst[n] = 0;
    return srcCount;
}

// ---- Scripts and locales ----

Script GetScriptFromChar(char16_t c) {
    return Script(Lookup<&PropertyTables::mScript>(c));
}

// U+0640, the Arabic tatweel, is reported as inherited for layout whatever the script table says;
// all other characters go through unchanged.
Script GetLayoutScriptFromChar(char16_t c) {
    return c == 0x0640 ? kScriptInherited : GetScriptFromChar(c);
}

// Returns the script in slot index of the locale's entry, or -1 when the locale is null or not
// listed, the index is outside 0 to 2, or the slot is unused. Callers can count index up from 0
// until they get -1.
int GetScriptFromLocale(const char16_t* locale, int index) {
    if (!locale || index < 0 || index > 2) return -1;
    // A shortcut for the lowercase form of English; other spellings reach the same entry through
    // the search. The tests stop at the first mismatch, so a string shorter than two characters is
    // not read past its terminator.
    if (locale[0] == u'e' && locale[1] == u'n' && (locale[2] == u'-' || locale[2] == 0))
        return index == 0 ? kScriptLatin : -1;
    // Zero-filled, so the key is terminated even when the locale has fewer than two characters.
    // Just the first two are used, in lower case: ZH-tw becomes zh.
    char key[3] = {};
    for (int i = 0; i < 2 && locale[i]; ++i) {
        char16_t ch = locale[i];
        if (ch >= u'A' && ch <= u'Z') ch = char16_t(ch + 32);
        // A non-ASCII character becomes 0x7F, which occurs in no table entry, so the search fails
        // instead of matching on a truncated value.
        key[i] = ch < 0x80 ? char(ch) : char(0x7F);
    }
    int low = 0;
    int high = int(gnScriptLocaleEntryArrayCount) - 1;
    while (low <= high) {
        int mid = (low + high) / 2;
        const ScriptLocaleEntry& e = gScriptLocaleEntryArray[mid];
        int cmp = 0;
        // The third step compares the terminators. A key that ends early compares as smaller than
        // the longer code and the loop stops there, before reading beyond the end of either
        // string.
        for (int i = 0; i < 3 && cmp == 0; ++i) {
            cmp = int(uint8_t(key[i])) - int(uint8_t(e.mLocale[i]));
            if (key[i] == 0) break;
        }
        if (cmp < 0)
            high = mid - 1;
        else if (cmp > 0)
            low = mid + 1;
        else
            return e.mScripts[index];
    }
    return -1;
}

// Needs no upper bound on i, because GetScriptFromLocale returns -1 for index 3 at the latest. For
// ja the three slots are tried in turn before that.
bool LocaleUsesScript(const char16_t* locale, int script) {
    for (int i = 0;; ++i) {
        int s = GetScriptFromLocale(locale, i);
        if (s == -1) return false;
        if (s == script) return true;
    }
}

// Several scripts share a locale, so this does not invert GetScriptFromLocale: Han gives ja,
// although zh and ko list it too. The strings are literals and must not be freed. An unlisted
// script gives en or null, as useDefault asks.
const char16_t* GetLocaleFromScript(int script, bool useDefault) {
    switch (script) {
        case kScriptArabic:
            return u"ar";
        case kScriptCyrillic:
            return u"ru";
        case kScriptDevanagari:
            return u"hi";
        case kScriptGreek:
            return u"el";
        case kScriptHan:
        case kScriptHiragana:
        case kScriptKatakana:
            return u"ja";
        case kScriptHangul:
            return u"ko";
        case kScriptHebrew:
            return u"he";
        case kScriptLatin:
            return u"en";
        case kScriptTagalog:
            return u"tl";
        case kScriptThai:
            return u"th";
        default:
            return useDefault ? u"en" : nullptr;
    }
}

// Packs the script number into the low bits and the flags from bit 9 upwards, so script numbers
// must stay below 512 to keep the two apart. Bits 9, 15 and 17, as used for Latin, make 0x28200. A
// null properties pointer is allowed and leaves just the known-or-not answer.
bool GetScriptProperties(int script, uint32_t* properties, bool defaultResult) {
    auto bits = [](std::initializer_list<int> list) {
        uint32_t w = 0;
        for (int b : list) w |= 1u << b;
        return w;
    };
    uint32_t flags = 0;
    bool known = true;
    switch (script) {
        case kScriptLatin:
        case kScriptCyrillic:
        case kScriptGreek:
        case kScriptTagalog:
            flags = bits({9, 15, 17});
            break;
        case kScriptArabic:
            flags = bits({9, 11, 12, 16, 17, 18});
            break;
        case kScriptHebrew:
            flags = bits({9, 11, 12, 17});
            break;
        case kScriptDevanagari:
            flags = bits({9, 11, 15, 17});
            break;
        case kScriptHan:
        case kScriptHangul:
        case kScriptHiragana:
        case kScriptKatakana:
            flags = bits({9, 13, 15, 17});
            break;
        case kScriptThai:
            flags = bits({9, 11, 14, 15, 17, 19});
            break;
        default:
            known = false;
            // An unknown script is described as Latin, so *properties holds a usable value even
            // when the caller gets defaultResult back.
            script = kScriptLatin;
            flags = bits({9, 15, 17});
            break;
    }
    if (properties) *properties = uint32_t(script) | flags;
    return known ? true : defaultResult;
}

// ---- Thai and Lao ----

ThaiCharClass GetThaiCharClass(char16_t c) {
    return In(c, 0x0E00, 0x0EFF) ? ThaiCharClass(gThaiCharClassTable[c - 0x0E00]) : tcNON;
}

// True if at least one of the given flags matches; false outside the block and for flags of 0.
bool IsThaiCharLayoutFlag(char16_t c, uint32_t flags) {
    return In(c, 0x0E00, 0x0EFF) && (gThaiCharLayoutFlagsTable[c - 0x0E00] & flags) != 0;
}

// The order of the arguments is the order in the text. U+0E01 then U+0E34 is CONS with AV1 and
// gives C, and U+0E34 then the tone mark U+0E48 also gives C, but the tone mark followed by the
// vowel gives R.
char GetThaiCharPairingResult(char16_t c1, char16_t c2) {
    return gThaiCharPairingTable[GetThaiCharClass(c1)][GetThaiCharClass(c2)];
}

// A strict comparison, so marks of equal class compare as equivalent. Use it with a stable sort if
// such marks have to keep their order in the text.
bool SortByCombiningClass(char16_t a, char16_t b) {
    return GetCombiningClass(a) < GetCombiningClass(b);
}

}  // namespace Qel::Text
