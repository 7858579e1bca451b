/*
 * Converts UTF-16 text between forms: normalisation, case mapping, two-level comparison and the
 * SCSU byte format, plus a plain copy behind the BOCU pair. Case and normalisation rely on lookup
 * tables defined elsewhere, which this code only reads; apart from Collator's options no state
 * survives a call. Transforms return the full length of their result, even when the destination is
 * null or too small, so a caller can measure first and convert later. Two writing styles coexist:
 * MapCopy reserves a unit for a terminator, while Output fills the whole capacity and adds none.
 * The SCSU encoder and decoder must agree on the window tables and tag values.
 */
#include "text/unicode/UnicodeTransform.h"

#include <algorithm>

#include "runtime/stdc/String.h"
#include "text/unicode/UnicodeChar.h"

namespace Qel::Text {

namespace {

// Appends units while they fit and counts them all.
struct Output {
    char16_t* mpDst;
    uint32_t mnCapacity;
    // Runs on past mnCapacity, so afterwards it holds the size the whole result needs, not the
    // number of units stored.
    uint32_t mnCount = 0;

    // A null mpDst turns every call into pure counting. Once the buffer is full, later units are
    // dropped but still counted.
    void Put(char16_t c) {
        if (mpDst && mnCount < mnCapacity) mpDst[mnCount] = c;
        ++mnCount;
    }
};

// Any negative count means the text ends at a NUL; a null source has length 0 whatever the count
// says.
uint32_t SourceLength(const char16_t* src, int32_t srcCount) {
    if (!src) return 0;
    return srcCount < 0 ? StdC::Strlen(src) : uint32_t(srcCount);
}

int32_t SourceFlags(const char16_t* src, uint32_t srcCount) {
    int32_t flags = kNormalizationResultNormalized | kNormalizationResultASCII;
    for (uint32_t i = 0; i < srcCount; ++i) {
        if (src[i] >= 0x0080) {
            // One unit at or above U+0080 settles the answer, so the scan can stop there. Empty
            // text keeps the ASCII bit.
            flags &= ~kNormalizationResultASCII;
            break;
        }
    }
    return flags;
}

// The copy of plain transforms: capacity - 1 units, then a terminator.
template <typename Map>
uint32_t MapCopy(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t capacity, Map map) {
    // The result is srcCount whether or not everything fitted. With 5 source units and capacity 4,
    // three units and a NUL are written and 5 is returned, so a complete copy needs capacity
    // srcCount + 1.
    if (!dst || capacity == 0) return srcCount;
    // A null source gives n = 0, so map, which reads the source, is never called and dst becomes
    // an empty string.
    uint32_t n = src ? std::min(srcCount, capacity - 1) : 0;
    for (uint32_t i = 0; i < n; ++i) dst[i] = map(i);
    dst[n] = 0;
    return srcCount;
}

// Must equal the first eight entries of kSCSUWindowOffsets: CompressSCSU finds a window number
// with GetWindow, which searches that table, but computes the byte from this one.
constexpr uint16_t kDynamicWindowDefaults[8] = {0x0080, 0x00C0, 0x0400, 0x0600, 0x0900, 0x3040, 0x30A0, 0xFF00};

}  // namespace

// ---- Normalisation ----

uint32_t NormalizeNone(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t dstCapacity, int32_t* flags) {
    // The length has to be cleared before SourceFlags, which indexes src without a null check.
    if (!src) srcCount = 0;
    if (flags) *flags = SourceFlags(src, srcCount);
    MapCopy(src, srcCount, dst, dstCapacity, [src](uint32_t i) { return src[i]; });
    return srcCount;
}

uint32_t NormalizeC(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t dstCapacity, int32_t* flags) {
    return NormalizeNone(src, srcCount, dst, dstCapacity, flags);
}

uint32_t NormalizeD(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t dstCapacity, int32_t* flags) {
    if (!src) srcCount = 0;
    if (flags) *flags = SourceFlags(src, srcCount);
    Output out{dst, dstCapacity};
    for (uint32_t i = 0; i < srcCount; ++i) {
        char16_t c = src[i];
        if (c >= 0xAC00 && c <= 0xD7A3) {
            // Hangul syllables are decomposed by arithmetic, not by table: each leading consonant
            // covers 588 = 21 vowels * 28 trailing forms. For U+D55C, s is 10588, giving 0x1100 +
            // 18, 0x1161 + 0 and 0x11A7 + 4, that is U+1112 U+1161 U+11AB.
            uint32_t s = c - 0xAC00u;
            out.Put(char16_t(0x1100 + s / 588));
            out.Put(char16_t(0x1161 + (s % 588) / 28));
            // Remainder 0 means a syllable without a trailing consonant; 0x11A7 lies one below the
            // first trailing consonant, so it must not be emitted.
            if (s % 28) out.Put(char16_t(0x11A7 + s % 28));
            continue;
        }
        // Every decomposition step adds one unit and the table's chains are short; 16 units hold the longest.
        char16_t buf[16];
        uint32_t len = 1;
        buf[0] = c;
        for (uint32_t k = 0; k < len;) {
            uint32_t count = 1;
            // After a split k stays put, so the first half is looked up again until it has no
            // further pair. U+1EA4 becomes U+00C2 U+0301, then U+0041 U+0302 U+0301.
            uint32_t d = GetCanonicalDecomposition(buf[k], count);
            // The length test protects buf: at 16 units a decomposable character is left whole and
            // the loop moves on.
            if (count == 2 && len < 16) {
                // Opens a gap of one unit behind position k. The ranges overlap and move to the
                // right, hence the copy from the back.
                std::copy_backward(buf + k + 1, buf + len, buf + len + 1);
                buf[k] = char16_t(d & 0xFFFF);
                buf[k + 1] = char16_t(d >> 16);
                ++len;
            } else {
                ++k;
            }
        }
        // Stable exchange sort by combining class.
        for (uint32_t a = 1; a < len; ++a) {
            // A unit moves left only while it sorts strictly before its neighbour, so marks of
            // equal class keep their order, which is significant in Unicode.
            for (uint32_t b = a; b > 0 && SortByCombiningClass(buf[b], buf[b - 1]); --b) std::swap(buf[b], buf[b - 1]);
        }
        for (uint32_t k = 0; k < len; ++k) out.Put(buf[k]);
    }
    return out.mnCount;
}

uint32_t Normalize(const char16_t* src, int32_t srcCount, char16_t* dst, uint32_t dstCapacity, int32_t type,
                   int32_t* flags) {
    uint32_t n = SourceLength(src, srcCount);
    switch (type) {
        case kNormalizationNFD:
        case kNormalizationNFKD:
            return NormalizeD(src, n, dst, dstCapacity, flags);
        case kNormalizationNFC:
        case kNormalizationNFKC:
            return NormalizeC(src, n, dst, dstCapacity, flags);
        default:
            // An unknown type is treated as a plain copy, not as an error.
            return NormalizeNone(src, n, dst, dstCapacity, flags);
    }
}

bool IsNormalized(const char16_t* text, int32_t count, int32_t type, int32_t* flags) {
    int32_t f = 0;
    // Null destination and zero capacity: nothing is written, and the call serves only to fill f.
    // The local lets callers pass null flags.
    Normalize(text, count, nullptr, 0, type, &f);
    if (flags) *flags = f;
    return (f & kNormalizationResultNormalized) != 0;
}

// Returns one step only, with count telling how to read the result: 1 means c itself, 2 means a
// pair with the first unit in the low 16 bits and the second in the high 16. NormalizeD repeats it
// for longer chains.
uint32_t GetCanonicalDecomposition(char16_t c, uint32_t& count) {
    count = 1;
    if (c < 0x00C0 || c > 0x30FE) return c;
    const NFDEntry* end = gNFDEntryArray + gnNFDEntryArrayCount;
    // The binary search needs gNFDEntryArray in ascending order of mnChar. It yields the first
    // entry not below c, so the equality test that follows is what detects a miss.
    const NFDEntry* it =
        std::lower_bound(gNFDEntryArray, end, c, [](const NFDEntry& e, char16_t value) { return e.mnChar < value; });
    if (it == end || it->mnChar != c) return c;
    count = 2;
    return uint32_t(it->mnFirst) | (uint32_t(it->mnSecond) << 16);
}

// ---- Case ----

int GetCase(char16_t c) {
    if (c >= kCaseTableSize) return 0;
    if (gLowerCaseTable[c]) return 2;
    if (gUpperCaseTable[c]) return 1;
    return 0;
}

char16_t ToLower(char16_t c) {
    if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
    // A zero table entry means no mapping, and c is returned as it is. The kCaseTableSize bound
    // must be tested before the lookup, since char16_t reaches far beyond the table.
    if (c >= 0x005B && c < kCaseTableSize && gLowerCaseTable[c]) return gLowerCaseTable[c];
    return c;
}

char16_t ToUpper(char16_t c) {
    if (c >= u'a' && c <= u'z') return char16_t(c - 32);
    if (c >= 0x007B && c < kCaseTableSize && gUpperCaseTable[c]) return gUpperCaseTable[c];
    return c;
}

uint32_t ConvertCaseLower(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t capacity) {
    return MapCopy(src, srcCount, dst, capacity, [src](uint32_t i) { return ToLower(src[i]); });
}

uint32_t ConvertCaseUpper(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t capacity) {
    return MapCopy(src, srcCount, dst, capacity, [src](uint32_t i) { return ToUpper(src[i]); });
}

uint32_t ConvertCaseTitle(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t capacity) {
    return MapCopy(src, srcCount, dst, capacity, [src](uint32_t i) {
        char16_t c = src[i];
        // Mask 0xFF with requireAll false accepts any space property, so the first character after
        // anything IsSpace recognises starts a word. Characters inside a word are lowered: "hELLO
        // wORLD" gives "Hello World".
        bool wordStart = i == 0 || IsSpace(src[i - 1], 0xFF, false);
        return wordStart && !IsSpace(c, 0xFF, false) ? ToUpper(c) : ToLower(c);
    });
}

uint32_t ConvertCaseReverse(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t capacity) {
    return MapCopy(src, srcCount, dst, capacity, [src](uint32_t i) {
        char16_t c = src[i];
        switch (GetCase(c)) {
            case 1:
                return ToUpper(c);
            case 2:
                return ToLower(c);
            default:
                return c;
        }
    });
}

uint32_t ConvertCase(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t capacity, int32_t caseType) {
    // MapCopy would return the caller's count for a null source; clearing it here makes the result
    // 0.
    if (!src) srcCount = 0;
    switch (caseType) {
        case kCaseTypeLower:
            return ConvertCaseLower(src, srcCount, dst, capacity);
        case kCaseTypeUpper:
            return ConvertCaseUpper(src, srcCount, dst, capacity);
        case kCaseTypeTitle:
            return ConvertCaseTitle(src, srcCount, dst, capacity);
        case kCaseTypeReverse:
            return ConvertCaseReverse(src, srcCount, dst, capacity);
        default:
            return MapCopy(src, srcCount, dst, capacity, [src](uint32_t i) { return src[i]; });
    }
}

uint32_t ConvertCase(const char16_t* src, char16_t* dst, uint32_t capacity, int32_t caseType) {
    return ConvertCase(src, SourceLength(src, kLengthNulTerminated), dst, capacity, caseType);
}

// ---- Comparison ----

namespace {

// Returns a negative, zero or positive value; only the sign matters, as it may be a unit
// difference or just 1 or -1. If one text is a prefix of the other, the shorter sorts first.
int Compare(const char16_t* a, uint32_t aCount, const char16_t* b, uint32_t bCount, bool caseTieBreak) {
    uint32_t n = std::min(aCount, bCount);
    for (uint32_t i = 0; i < n; ++i) {
        char16_t la = ToLower(a[i]);
        char16_t lb = ToLower(b[i]);
        if (la != lb) return int(la) - int(lb);
        // Case is decided at the same position, before later letters are seen. "Ab" therefore
        // sorts after "ac" with the tie-break, because upper case follows lower, but before it
        // without.
        if (caseTieBreak) {
            bool ua = GetCase(a[i]) == 2;
            bool ub = GetCase(b[i]) == 2;
            if (ua != ub) return ua ? 1 : -1;
        }
    }
    if (aCount == bCount) return 0;
    return aCount > bCount ? 1 : -1;
}

}  // namespace

int CompareBasic(const char16_t* a, uint32_t aCount, const char16_t* b, uint32_t bCount) {
    return Compare(a, aCount, b, bCount, true);
}

int CompareBasicIgnoreCase(const char16_t* a, uint32_t aCount, const char16_t* b, uint32_t bCount) {
    return Compare(a, aCount, b, bCount, false);
}

Collator::Collator(bool, Allocator::ICoreAllocator*) {}

void Collator::SetSortOption(int32_t option, int32_t value) {
    switch (option) {
        case kSortOption1:
            mnSortOption1 = value;
            break;
        case kSortOption2:
            mnSortOption2 = value;
            break;
        case kSortOptionIgnoreCase:
            mbSortOption3 = value != 0;
            break;
        case kSortOption4:
            mbSortOption4 = value != 0;
            break;
        case kSortOption5:
            mbSortOption5 = value != 0;
            break;
        default:
            // Unknown options are ignored silently.
            break;
    }
}

int Collator::Compare(const char16_t* a, const char16_t* b) const {
    return Compare(a, SourceLength(a, kLengthNulTerminated), b, SourceLength(b, kLengthNulTerminated));
}

// mbSortOption3, set through kSortOptionIgnoreCase, chooses whether case separates otherwise equal
// letters.
int Collator::Compare(const char16_t* a, uint32_t aCount, const char16_t* b, uint32_t bCount) const {
    return mbSortOption3 ? CompareBasicIgnoreCase(a, aCount, b, bCount) : CompareBasic(a, aCount, b, bCount);
}

namespace Internal {

// Both keys must be non-null and end in a zero byte. The difference is tested before the end, so a
// key that is a prefix of another sorts first: {5, 0} against {5, 3, 0} gives -3.
int SortKeyCompare(const uint8_t* a, const uint8_t* b) {
    for (;; ++a, ++b) {
        if (*a != *b) return int(*a) - int(*b);
        if (*a == 0) return 0;
    }
}

}  // namespace Internal

// ---- SCSU ----

const uint16_t kSCSUWindowOffsets[16] = {0x0080, 0x00C0, 0x0400, 0x0600, 0x0900, 0x3040, 0x30A0, 0xFF00,
                                         0x0000, 0x0080, 0x0100, 0x0300, 0x2000, 0x2080, 0x2100, 0x3000};

namespace {

constexpr uint16_t WindowOffset(int x) {
    if (x >= 0x01 && x <= 0x67) return uint16_t(x * 0x80);
    // Jumps over U+3400 to U+DFFF, where small windows gain little: 0x67 gives 0x3380, and 0x68
    // gives 0x3400 + 0xAC00 = 0xE000.
    if (x >= 0x68 && x <= 0xA7) return uint16_t(x * 0x80 + 0xAC00);
    switch (x) {
        case 0xF9:
            return 0x00C0;
        case 0xFA:
            return 0x0250;
        case 0xFB:
            return 0x0370;
        case 0xFC:
            return 0x0530;
        case 0xFD:
            return 0x3040;
        case 0xFE:
            return 0x30A0;
        case 0xFF:
            return 0xFF60;
        default:
            // 0x00 and 0xA8 to 0xF8 name no window and yield offset 0.
            return 0;
    }
}

struct WindowTable {
    uint16_t m[256];
};

constexpr WindowTable MakeWindowTable() {
    WindowTable t{};
    for (int i = 0; i < 256; ++i) t.m[i] = WindowOffset(i);
    return t;
}

constexpr WindowTable kWindowTable = MakeWindowTable();

// Tags.
constexpr uint8_t SQ0 = 0x01, SDX = 0x0B, SQU = 0x0E, SCU = 0x0F, SC0 = 0x10, SD0 = 0x18;
// In Unicode mode the tags occupy lead bytes 0xE0 to 0xF2, which is why units from U+E000 to
// U+F2FF need UQU in front. UC0 and UD0, like SQ0, SC0 and SD0 above, each start a run of eight,
// one per window.
constexpr uint8_t UC0 = 0xE0, UD0 = 0xE8, UQU = 0xF0, UDX = 0xF1, URS = 0xF2;

}  // namespace

// Window offset for the byte that follows an SDn or UDn tag, filled from the compile-time table in
// 32 rows of eight.
const uint16_t kWindow[256] = {
#define QV_ROW(i)                                                                                                  \
    kWindowTable.m[i], kWindowTable.m[i + 1], kWindowTable.m[i + 2], kWindowTable.m[i + 3], kWindowTable.m[i + 4], \
        kWindowTable.m[i + 5], kWindowTable.m[i + 6], kWindowTable.m[i + 7]
    QV_ROW(0x00), QV_ROW(0x08), QV_ROW(0x10), QV_ROW(0x18), QV_ROW(0x20), QV_ROW(0x28), QV_ROW(0x30), QV_ROW(0x38),
    QV_ROW(0x40), QV_ROW(0x48), QV_ROW(0x50), QV_ROW(0x58), QV_ROW(0x60), QV_ROW(0x68), QV_ROW(0x70), QV_ROW(0x78),
    QV_ROW(0x80), QV_ROW(0x88), QV_ROW(0x90), QV_ROW(0x98), QV_ROW(0xA0), QV_ROW(0xA8), QV_ROW(0xB0), QV_ROW(0xB8),
    QV_ROW(0xC0), QV_ROW(0xC8), QV_ROW(0xD0), QV_ROW(0xD8), QV_ROW(0xE0), QV_ROW(0xE8), QV_ROW(0xF0), QV_ROW(0xF8),
#undef QV_ROW
};

// Results 0 to 7 are dynamic windows, 8 to 15 static ones, -1 none. Windows overlap and the first
// match wins, so a dynamic window is preferred, which costs one byte per character once selected.
int GetWindow(char16_t c) {
    for (int i = 0; i < 16; ++i) {
        if (IsWithinWindow(c, kSCSUWindowOffsets[i])) return i;
    }
    return -1;
}

// Each output unit carries one byte of the stream. The encoder selects windows but never redefines
// them, so its view matches the defaults every DecompressSCSU call starts with.
uint32_t CompressSCSU(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t dstCapacity) {
    Output out{dst, dstCapacity};
    if (!src) return 0;
    bool unicodeMode = false;
    int active = 0;
    for (uint32_t i = 0; i < srcCount; ++i) {
        char16_t c = src[i];
        if (unicodeMode) {
            // Only ASCII or a dynamic window ends Unicode mode. The unit itself is not written
            // yet: after the mode change it falls through to the single-byte code below.
            int w = c >= 0x0080 ? GetWindow(c) : -1;
            if (w >= 0 && w < 8) {
                out.Put(char16_t(UC0 + w));
                active = w;
                unicodeMode = false;
            } else if (c < 0x0080) {
                // UCn always selects a window as it leaves Unicode mode, so the one active before
                // is named again.
                out.Put(char16_t(UC0 + active));
                unicodeMode = false;
            } else {
                // Units whose high byte is a tag are quoted.
                if (c >= 0xE000 && c <= 0xF2FF) out.Put(UQU);
                out.Put(char16_t(c >> 8));
                out.Put(char16_t(c & 0xFF));
                continue;
            }
        }
        // Single-byte mode.
        if (c < 0x0080) {
            // The other control values double as tags in single-byte mode and must be quoted
            // through static window 0, whose offset is 0: U+0001 goes out as 0x01 0x01.
            if (c == 0 || c == 0x09 || c == 0x0A || c == 0x0D || c >= 0x20) {
                out.Put(c);
            } else {
                out.Put(SQ0);
                out.Put(c);
            }
            continue;
        }
        // Trying the active window first avoids needless switches between overlapping windows:
        // with window 1 active, U+00E0 is the single byte 0xA0, though window 0 holds it too.
        if (IsWithinWindow(c, kDynamicWindowDefaults[active])) {
            out.Put(char16_t(c - kDynamicWindowDefaults[active] + 0x80));
            continue;
        }
        int w = GetWindow(c);
        if (w >= 0 && w < 8) {
            // U+0430 with window 0 active becomes 0x12 0xB0: select window 2, then 0x0430 - 0x0400
            // + 0x80.
            out.Put(char16_t(SC0 + w));
            out.Put(char16_t(c - kDynamicWindowDefaults[w] + 0x80));
            active = w;
        } else if (w >= 8) {
            // Quotes one character and leaves the active window alone. The byte stays below 0x80,
            // which tells the decoder to use the static table: U+2019 is 0x05 0x19.
            out.Put(char16_t(SQ0 + (w - 8)));
            out.Put(char16_t(c - kSCSUWindowOffsets[w]));
        } else if (c == 0xFEFF) {
            // Quoting this single unit keeps the stream in single-byte mode.
            out.Put(SQU);
            out.Put(0xFE);
            out.Put(0xFF);
        } else {
            // No window fits, so Unicode mode begins, and this unit must be written here because
            // the branch for that mode has already been passed: U+4E2D gives 0x0F 0x4E 0x2D.
            out.Put(SCU);
            unicodeMode = true;
            if (c >= 0xE000 && c <= 0xF2FF) out.Put(UQU);
            out.Put(char16_t(c >> 8));
            out.Put(char16_t(c & 0xFF));
        }
    }
    return out.mnCount;
}

uint32_t DecompressSCSU(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t dstCapacity) {
    Output out{dst, dstCapacity};
    if (!src) return 0;
    // The current dynamic windows: every call starts from the defaults.
    uint16_t slideValues[8];
    // A private copy, because SDn, UDn, SDX and UDX overwrite entries while decoding.
    std::copy(kDynamicWindowDefaults, kDynamicWindowDefaults + 8, slideValues);
    int active = 0;
    bool unicodeMode = false;
    uint32_t i = 0;
    // The next byte of the stream, if there is one.
    auto next = [&](uint8_t& b) {
        if (i >= srcCount) return false;
        b = uint8_t(src[i++] & 0xFF);
        return true;
    };
    auto defineExtended = [&](uint8_t h, uint8_t l) {
        int n = h >> 5;
        slideValues[n] = uint16_t(((uint32_t(h & 0x1F) << 8) | l) * 0x80u);
        active = n;
    };
    uint8_t x;
    // A sequence cut off by the end of the input leaves the loop through break; what was decoded
    // before it is kept and counted.
    while (next(x)) {
        uint8_t y, h, l;
        if (unicodeMode) {
            if (x >= UC0 && x <= UC0 + 7) {
                active = x - UC0;
                unicodeMode = false;
            } else if (x >= UD0 && x <= UD0 + 7) {
                if (!next(y)) break;
                // Redefining a window also makes it active and returns to single-byte mode, as
                // selecting one with UCn does.
                slideValues[x - UD0] = kWindow[y];
                active = x - UD0;
                unicodeMode = false;
            } else if (x == UQU) {
                if (!next(h) || !next(l)) break;
                out.Put(char16_t((h << 8) | l));
            } else if (x == UDX) {
                if (!next(h) || !next(l)) break;
                defineExtended(h, l);
                unicodeMode = false;
            } else if (x == URS) {
                // reserved: skipped
            } else {
                if (!next(l)) break;
                out.Put(char16_t((x << 8) | l));
            }
            continue;
        }
        if (x >= 0x80) {
            out.Put(char16_t(slideValues[active] + x - 0x80));
        } else if (x >= 0x20 || x == 0x00 || x == 0x09 || x == 0x0A || x == 0x0C || x == 0x0D) {
            out.Put(x);
        } else if (x >= SQ0 && x <= SQ0 + 7) {
            if (!next(y)) break;
            int n = x - SQ0;
            // The second byte picks the table: below 0x80 static window n, otherwise dynamic
            // window n with its current offset. Either way active stays unchanged.
            out.Put(y < 0x80 ? char16_t(kSCSUWindowOffsets[8 + n] + y) : char16_t(slideValues[n] + y - 0x80));
        } else if (x >= SC0 && x <= SC0 + 7) {
            active = x - SC0;
        } else if (x >= SD0 && x <= SD0 + 7) {
            if (!next(y)) break;
            slideValues[x - SD0] = kWindow[y];
            active = x - SD0;
        } else if (x == SDX) {
            if (!next(h) || !next(l)) break;
            defineExtended(h, l);
        } else if (x == SQU) {
            if (!next(h) || !next(l)) break;
            out.Put(char16_t((h << 8) | l));
        } else if (x == SCU) {
            unicodeMode = true;
        }
    }
    return out.mnCount;
}

// Copies the units unchanged, as many as fit and without a terminator. DecompressBOCU is the same
// copy, so a round trip with enough room returns the input.
uint32_t CompressBOCU(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t dstCapacity) {
    if (src && dst) std::copy(src, src + std::min(srcCount, dstCapacity), dst);
    return srcCount;
}

uint32_t DecompressBOCU(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t dstCapacity) {
    return CompressBOCU(src, srcCount, dst, dstCapacity);
}

}  // namespace Qel::Text
