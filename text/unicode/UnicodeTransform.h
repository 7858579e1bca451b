// Whole-string transforms of UTF-16 text: canonical decomposition (composition forms are passed through), case
// conversion, comparison and the collator on it, and the SCSU compression scheme with its decompressor.
//
// Output convention: the caller passes a destination and its capacity in units; units are written only while
// they fit, but the length the complete result needs is still computed, so a call with capacity 0 measures.
// Case conversions and plain copies write at most capacity - 1 units and then a terminating NUL.
// SCSU streams are held one byte per 16-bit unit (the high byte 0) on both sides of the codec.
#pragma once

#include <cstdint>

#include "runtime/allocator/ICoreAllocator.h"

namespace Qel::Text {

enum NormalizationType : int32_t {
    kNormalizationNone = 0,
    kNormalizationNFC = 1,
    kNormalizationNFKC = 2,
    kNormalizationNFD = 3,
    kNormalizationNFKD = 4,
};

// Result flags of normalisation.
enum NormalizationResult : int32_t {
    kNormalizationResultASCII = 0x1,       // every source unit is below U+0080
    kNormalizationResultNormalized = 0x2,  // always set
};

enum CaseType : int32_t {
    kCaseTypeLower = 1,
    kCaseTypeUpper = 2,
    kCaseTypeTitle = 3,
    kCaseTypeReverse = 4,
};

struct NFDEntry {
    uint16_t mnChar;
    uint16_t mnFirst;
    uint16_t mnSecond;
};

extern const NFDEntry gNFDEntryArray[];
extern const uint32_t gnNFDEntryArrayCount;  // 413, sorted, all within U+00C0-U+30FE
constexpr uint32_t kCaseTableSize = 0x0590;
// Simple case mappings of U+0000-U+058F; 0 where a character has none.
extern const char16_t gUpperCaseTable[kCaseTableSize];
extern const char16_t gLowerCaseTable[kCaseTableSize];

constexpr int32_t kLengthNulTerminated = -1;

// srcCount kLengthNulTerminated reads up to the terminator. flags, when given, receives NormalizationResult bits.
uint32_t Normalize(const char16_t* src, int32_t srcCount, char16_t* dst, uint32_t dstCapacity, int32_t type,
                   int32_t* flags = nullptr);
uint32_t NormalizeNone(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t dstCapacity,
                       int32_t* flags = nullptr);
uint32_t NormalizeC(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t dstCapacity,
                    int32_t* flags = nullptr);
// Decomposes each unit on its own: marks are put in combining-class order within one character's
// decomposition, not across neighbouring characters.
uint32_t NormalizeD(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t dstCapacity,
                    int32_t* flags = nullptr);
bool IsNormalized(const char16_t* text, int32_t count, int32_t type, int32_t* flags = nullptr);

// The two-character canonical decomposition of c (count 2, the first unit in the low 16 bits, the second in the
// high 16 bits), or c itself (count 1).
uint32_t GetCanonicalDecomposition(char16_t c, uint32_t& count);

// 2 for an upper-case character (it has a lower-case mapping), 1 for a lower-case one, else 0.
int GetCase(char16_t c);
char16_t ToLower(char16_t c);
char16_t ToUpper(char16_t c);
// Each returns srcCount.
uint32_t ConvertCaseLower(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t capacity);
uint32_t ConvertCaseUpper(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t capacity);
// Upper-cases the first character and every one after a space, lower-cases the rest.
uint32_t ConvertCaseTitle(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t capacity);
// Swaps upper and lower case.
uint32_t ConvertCaseReverse(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t capacity);
// A CaseType; any other value copies.
uint32_t ConvertCase(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t capacity, int32_t caseType);
uint32_t ConvertCase(const char16_t* src, char16_t* dst, uint32_t capacity, int32_t caseType);

// Negative, 0 or positive. Letters compare without regard to case first; of two that differ only in case the
// upper-case one sorts after. A text sorts after its prefixes.
int CompareBasic(const char16_t* a, uint32_t aCount, const char16_t* b, uint32_t bCount);
int CompareBasicIgnoreCase(const char16_t* a, uint32_t aCount, const char16_t* b, uint32_t bCount);

class Collator {
public:
    enum SortOption : int32_t {
        kSortOption1 = 1,
        kSortOption2 = 2,
        kSortOptionIgnoreCase = 3,
        kSortOption4 = 4,
        kSortOption5 = 5,
    };

    explicit Collator(bool unused = false, Allocator::ICoreAllocator* allocator = nullptr);

    // The collator compares by its options alone: no locale rules, no cache, no sort keys.
    void SetLocale(const char16_t*) {}
    void EnableCache(bool) {}
    void BuildSortKey(const char16_t*, uint8_t*) {}
    void SetSortOption(int32_t option, int32_t value);
    int Compare(const char16_t* a, const char16_t* b) const;
    int Compare(const char16_t* a, uint32_t aCount, const char16_t* b, uint32_t bCount) const;

private:
    [[maybe_unused]] uint32_t mnReserved = 0;
    int32_t mnSortOption1 = 0;
    int32_t mnSortOption2 = 0;
    bool mbSortOption3 = false;
    bool mbSortOption4 = false;
    bool mbSortOption5 = false;
};

namespace Internal {
// Byte-wise (unsigned) comparison of two NUL-terminated byte strings: the difference at the first mismatch.
int SortKeyCompare(const uint8_t* a, const uint8_t* b);
}  // namespace Internal

// The eight default dynamic windows, then the eight static windows.
extern const uint16_t kSCSUWindowOffsets[16];
// Offsets selected by the byte of a define-window tag.
extern const uint16_t kWindow[256];

inline bool IsWithinWindow(char16_t c, uint16_t offset) {
    return uint16_t(c - offset) < 128;
}
// Index 0-15 of the first window of kSCSUWindowOffsets that holds c, else -1.
int GetWindow(char16_t c);

// Both return the number of output units the whole input needs. The decompressor starts every call from the
// default windows; input ending inside a tag or a Unicode-mode pair is not read past its end and adds nothing.
uint32_t CompressSCSU(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t dstCapacity);
uint32_t DecompressSCSU(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t dstCapacity);
// Copy the units unchanged and return srcCount.
uint32_t CompressBOCU(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t dstCapacity);
uint32_t DecompressBOCU(const char16_t* src, uint32_t srcCount, char16_t* dst, uint32_t dstCapacity);

}  // namespace Qel::Text
