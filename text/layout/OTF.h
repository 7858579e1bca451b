// The OpenType tables the shaper needs: the table directory, the head check, the glyph definition table (GDEF)
// and the glyph substitution table (GSUB) with its scripts, features, lookups and substitution sub-tables. The
// substitution engine picks the lookups of a set of features for a script and language and applies single,
// multiple and ligature substitutions to the glyphs of a line; the Arabic joining analysis that decides each
// letter's positional form is here too. Positioning (GPOS) is not read.
//
// Every table is read whole from the stream once its directory entry fits the stream; every offset, count and
// record is then checked against the table's bytes, and the parsed records come from one arena whose size is
// bounded by the tables' sizes. A font that breaks any of this fails Load and leaves no tables behind.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "runtime/allocator/ICoreAllocator.h"
#include "text/Font.h"
#include "text/layout/SmallVector.h"

namespace Qel::IO {
class IStream;
}

namespace Qel::Text {

// The outline font holds its tables, so this header stays free of the layout records.
class LineLayout;
struct GlyphInfo;

constexpr uint32_t OTFMakeTag(char c0, char c1, char c2, char c3) {
    return uint32_t(uint8_t(c0)) << 24 | uint32_t(uint8_t(c1)) << 16 | uint32_t(uint8_t(c2)) << 8 | uint8_t(c3);
}

inline uint16_t OTFFromBigEndianUint16(uint16_t v) {
    return uint16_t(v >> 8 | v << 8);
}
inline uint32_t OTFFromBigEndianUint32(uint32_t v) {
    return v >> 24 | (v >> 8 & 0xFF00) | (v << 8 & 0xFF0000) | v << 24;
}

// A four-character tag, the first character in the top byte; zero means none.
struct OTFTagStruct {
    uint32_t mTag = 0;

    constexpr OTFTagStruct() = default;
    constexpr OTFTagStruct(uint32_t tag) : mTag(tag) {}  // NOLINT: a tag is its number
    // From up to four characters; missing ones are spaces, as in the font files.
    explicit OTFTagStruct(const char* text);

    bool operator==(const OTFTagStruct& other) const { return mTag == other.mTag; }
    bool operator==(uint32_t tag) const { return mTag == tag; }
    bool operator!=(uint32_t tag) const { return mTag != tag; }
    bool operator==(const char* text) const { return *this == OTFTagStruct(text); }
};

constexpr uint32_t kOTFTag_arab = OTFMakeTag('a', 'r', 'a', 'b');
constexpr uint32_t kOTFTag_deva = OTFMakeTag('d', 'e', 'v', 'a');
constexpr uint32_t kOTFTag_thai = OTFMakeTag('t', 'h', 'a', 'i');
constexpr uint32_t kOTFTag_DFLT = OTFMakeTag('D', 'F', 'L', 'T');
constexpr uint32_t kOTFTag_ccmp = OTFMakeTag('c', 'c', 'm', 'p');
constexpr uint32_t kOTFTag_isol = OTFMakeTag('i', 's', 'o', 'l');
constexpr uint32_t kOTFTag_fina = OTFMakeTag('f', 'i', 'n', 'a');
constexpr uint32_t kOTFTag_medi = OTFMakeTag('m', 'e', 'd', 'i');
constexpr uint32_t kOTFTag_init = OTFMakeTag('i', 'n', 'i', 't');
constexpr uint32_t kOTFTag_rlig = OTFMakeTag('r', 'l', 'i', 'g');
constexpr uint32_t kOTFTag_calt = OTFMakeTag('c', 'a', 'l', 't');
constexpr uint32_t kOTFTag_liga = OTFMakeTag('l', 'i', 'g', 'a');
constexpr uint32_t kOTFTag_dlig = OTFMakeTag('d', 'l', 'i', 'g');
constexpr uint32_t kOTFTag_cswh = OTFMakeTag('c', 's', 'w', 'h');
constexpr uint32_t kOTFTag_mset = OTFMakeTag('m', 's', 'e', 't');
constexpr uint32_t kOTFTag_curs = OTFMakeTag('c', 'u', 'r', 's');
constexpr uint32_t kOTFTag_kern = OTFMakeTag('k', 'e', 'r', 'n');
constexpr uint32_t kOTFTag_mark = OTFMakeTag('m', 'a', 'r', 'k');
constexpr uint32_t kOTFTag_mkmk = OTFMakeTag('m', 'k', 'm', 'k');
constexpr uint32_t kOTFTag_0000 = 0;

enum OTFTableType : int {
    kOTFTableHead = 0,
    kOTFTableName = 1,
    kOTFTableGDEF = 2,
    kOTFTableGPOS = 3,
    kOTFTableGSUB = 4,
    kOTFTableCount = 5,
};
extern const char* const kOTFTableTypeNames[kOTFTableCount];

enum OTFLookupType : uint16_t {
    kOTFLookupSingle = 1,
    kOTFLookupMultiple = 2,
    kOTFLookupAlternate = 3,
    kOTFLookupLigature = 4,
    kOTFLookupContext = 5,
    kOTFLookupChainingContext = 6,
    kOTFLookupExtension = 7,
    kOTFLookupReverseChaining = 8,
};

struct OTFTableDirectoryEntry {
    uint32_t mTag = 0;
    uint32_t mChecksum = 0;
    uint32_t mOffset = 0;  // 0: not in the file
    uint32_t mLength = 0;
};

// A counted array carved from the OTF's arena.
template <typename T>
struct OTFArray {
    T* mp = nullptr;
    uint32_t mnCount = 0;
    T& operator[](uint32_t i) const { return mp[i]; }
    T* begin() const { return mp; }
    T* end() const { return mp + mnCount; }
};

struct OTFClassRangeRecord {
    uint16_t mnStart = 0;
    uint16_t mnEnd = 0;
    uint16_t mnClass = 0;
};

struct OTFClassDef {
    uint16_t mnFormat = 0;  // 1, 2, or 0 when empty
    uint16_t mnStartGlyph = 0;
    OTFArray<uint16_t> mClassValues;        // format 1
    OTFArray<OTFClassRangeRecord> mRanges;  // format 2
    bool mbSorted = false;                  // the ranges ascend without overlapping: searched by halving
    uint16_t GetGlyphClass(GlyphId glyph) const;
};

struct OTFRangeRecord {
    uint16_t mnStart = 0;
    uint16_t mnEnd = 0;
    uint16_t mnStartCoverageIndex = 0;
};

struct OTFCoverage {
    uint16_t mnFormat = 0;             // 1, 2, or 0 when empty
    OTFArray<uint16_t> mGlyphs;        // format 1
    OTFArray<OTFRangeRecord> mRanges;  // format 2
    bool mbSorted = false;             // glyphs or ranges strictly ascending: searched by halving
    uint16_t mnFirstGlyph = 0;         // no glyph outside [first, last] is covered
    uint16_t mnLastGlyph = 0xFFFF;
    // -1 when the glyph is not covered.
    int32_t GetCoverageIndex(GlyphId glyph) const;
};

struct OTFLangSys {
    uint16_t mnRequiredFeatureIndex = 0xFFFF;
    OTFArray<uint16_t> mFeatureIndices;
};

struct OTFLangSysRecord {
    OTFTagStruct mTag;
    OTFLangSys mLangSys;
};

struct OTFScript {
    OTFTagStruct mTag;
    OTFLangSys mDefaultLangSys;  // empty when the script has none
    OTFArray<OTFLangSysRecord> mLangSysRecords;
};

struct OTFScriptList {
    OTFArray<OTFScript> mScripts;
    // The language system of (script, language); without the script, the DFLT script or else the first one
    // (null with exactScript, or when there are no scripts).
    const OTFLangSys* GetLangSys(OTFTagStruct script, OTFTagStruct language, bool exactScript) const;
};

struct OTFFeature {
    OTFTagStruct mTag;
    OTFArray<uint16_t> mLookupIndices;
};

struct OTFFeatureList {
    OTFArray<OTFFeature> mFeatures;
};

struct OTFSequence {
    OTFArray<uint16_t> mGlyphs;
};

struct OTFLigature {
    uint16_t mnLigatureGlyph = 0;
    uint16_t mnComponentCount = 0;   // at least 1: the first component is the covered glyph
    OTFArray<uint16_t> mComponents;  // components 2..n
};

struct OTFLigatureSet {
    OTFArray<OTFLigature> mLigatures;
};

struct OTFLookupRecord {
    uint16_t mnSequenceIndex = 0;
    uint16_t mnLookupIndex = 0;
};

struct OTFClassRule {
    uint16_t mnGlyphCount = 0;
    OTFArray<uint16_t> mClasses;  // classes 2..n
    OTFArray<OTFLookupRecord> mLookupRecords;
};

struct OTFClassSet {
    OTFArray<OTFClassRule> mRules;
};

struct OTFChainClassRule {
    OTFArray<uint16_t> mBacktrackClasses;
    OTFArray<uint16_t> mInputClasses;  // classes 2..n
    OTFArray<uint16_t> mLookaheadClasses;
    OTFArray<OTFLookupRecord> mLookupRecords;
};

struct OTFChainClassSet {
    OTFArray<OTFChainClassRule> mRules;
};

struct OTFLookupSubTableGsub {
    uint16_t mnFormat = 0;
    OTFCoverage mCoverage;
    int16_t mnDeltaGlyphId = 0;              // single, format 1
    OTFArray<uint16_t> mSubstitutes;         // single, format 2
    OTFArray<OTFSequence> mSequences;        // multiple
    OTFArray<OTFLigatureSet> mLigatureSets;  // ligature
    OTFClassDef mClassDef;                   // context, format 2
    OTFArray<OTFClassSet> mClassSets;        // context, format 2
    OTFClassDef mBacktrackClassDef;          // chaining context, format 2
    OTFClassDef mInputClassDef;
    OTFClassDef mLookaheadClassDef;
    OTFArray<OTFChainClassSet> mChainClassSets;
};

struct OTFLookup {
    uint16_t mnLookupType = 0;
    uint16_t mnLookupFlag = 0;
    OTFArray<uint16_t> mSubTableOffsets;
    OTFArray<OTFLookupSubTableGsub> mSubTables;
};

struct OTFLookupList {
    OTFArray<OTFLookup> mLookups;
};

struct FeatureLookup {
    OTFTagStruct mTag;
    uint32_t mnFormMask = 0;  // a glyph whose form mask shares a bit with this is not substituted
    SmallVector<const OTFLookup*, 16> mLookups{"QelText/OTF/FeatureLookup"};
};

using FeatureLookupArray = SmallVector<FeatureLookup, 10>;

struct OTFGsubGpos {
    uint32_t mnVersion = 0;
    OTFScriptList mScriptList;
    OTFFeatureList mFeatureList;
    OTFLookupList mLookupList;

    bool Empty() const { return mFeatureList.mFeatures.mnCount == 0; }
    // For each entry in order, the first feature of the language system with the entry's tag replaces the
    // entry's lookups; entries whose feature is not there keep theirs.
    void BuildFeatureLookup(OTFTagStruct script, OTFTagStruct language, FeatureLookupArray& featureLookups) const;
};

struct OTFAttachList {
    OTFCoverage mCoverage;
    OTFArray<OTFArray<uint16_t>> mAttachPoints;
};

struct OTFGdef {
    uint32_t mnVersion = 0;
    OTFClassDef mGlyphClassDef;
    OTFAttachList mAttachList;
    OTFClassDef mMarkAttachClassDef;
};

// Blocks for the arena, taken from the OTF's allocator.
void* StackAllocatorCoreAllocate(size_t size, size_t* allocatedSize, void* allocator);
void StackAllocatorCoreFree(void* block, void* allocator, size_t size);

// A bump arena over a list of blocks that all go at once, with a limit on its total size.
class OTFStackAllocator {
public:
    OTFStackAllocator() = default;
    ~OTFStackAllocator() { Reset(); }
    OTFStackAllocator(const OTFStackAllocator&) = delete;
    OTFStackAllocator& operator=(const OTFStackAllocator&) = delete;

    void Init(Allocator::ICoreAllocator* allocator, size_t blockSize, size_t limit);
    void* Allocate(size_t size);
    void Reset();
    size_t GetTotalAllocated() const { return mnTotal; }

private:
    struct Block {
        Block* mpNext;
        size_t mnSize;
    };
    Allocator::ICoreAllocator* mpAllocator = nullptr;
    Block* mpBlocks = nullptr;
    char* mpCurrent = nullptr;
    size_t mnLeft = 0;
    size_t mnBlockSize = 512;
    size_t mnLimit = 0;
    size_t mnTotal = 0;
};

// count default-constructed elements from the arena; an empty array when it fails.
template <typename T>
OTFArray<T> create_array(OTFStackAllocator& stack, uint32_t count) {
    OTFArray<T> a;
    if (!count) return a;
    void* p = stack.Allocate(sizeof(T) * size_t(count));
    if (!p) return a;
    a.mp = static_cast<T*>(p);
    for (uint32_t i = 0; i < count; ++i) new (&a.mp[i]) T();
    a.mnCount = count;
    return a;
}

class OTF {
public:
    explicit OTF(Allocator::ICoreAllocator* allocator = nullptr);
    ~OTF();
    OTF(const OTF&) = delete;
    OTF& operator=(const OTF&) = delete;

    void SetAllocator(Allocator::ICoreAllocator* allocator);
    // Reads the tables from the stream. False when already loaded, for anything but TrueType outlines, and for
    // a malformed directory, GDEF or GSUB (which then leaves no tables).
    [[nodiscard]] bool Load(IO::IStream* stream);
    void Unload();
    bool IsLoaded() const { return mbLoaded; }
    bool IsScriptSupported(OTFTagStruct script, OTFTagStruct language = OTFTagStruct()) const;
    const OTFTableDirectoryEntry* GetTableDirectoryEntry(const char* tagText) const;

    const OTFGdef& GetGdef() const { return mGdef; }
    const OTFGsubGpos& GetGsub() const { return mGsub; }
    bool HasGdef() const { return mbHasGdef; }
    bool HasGsub() const { return mbHasGsub; }
    bool HeadMagicValid() const { return mbHeadValid; }
    // Different for every successful Load in the process: what was built from the tables is current while the
    // serial is unchanged.
    uint64_t GetLoadSerial() const { return mnLoadSerial; }

    uint32_t mnSfntVersion = 0;
    uint16_t mnTableCount = 0;
    OTFTableDirectoryEntry mTables[kOTFTableCount];
    uint8_t mHead[64] = {};

private:
    friend class OTFReader;
    bool ReadTableDirectory();
    bool ReadHead();
    bool ReadName() { return true; }  // Names are not needed: nothing read, and that is no failure.
    // Without the table, false with nothing read; a malformed table sets mbMalformed.
    bool ReadGdef();
    bool ReadGsub();
    bool ReadGpos() { return false; }  // Positioning tables are not read; kerning comes from FreeType.
    // The table's bytes, or false when it is absent or does not lie inside the stream.
    [[nodiscard]] bool LoadTableBytes(int type, uint8_t*& data, uint32_t& length);
    void FreeTableBytes(uint8_t* data, uint32_t length);

    OTFGdef mGdef;
    OTFGsubGpos mGsub;
    bool mbLoaded = false;
    bool mbHasGdef = false;
    bool mbHasGsub = false;
    bool mbHeadValid = false;
    bool mbMalformed = false;
    uint64_t mnLoadSerial = 0;
    IO::IStream* mpStream = nullptr;
    OTFStackAllocator mStackAllocator;
    Allocator::ICoreAllocator* mpCoreAllocator;
};

// True when the flags do not ignore glyphs of the class (bit 1 << glyphClass clear).
inline bool OTFLookupFlagMatch(uint32_t glyphClass, uint32_t flags) {
    return glyphClass >= 32 || !(flags & (1u << glyphClass));
}

// Runs every lookup of every feature in order over the glyphs from start to the end of the layout.
void DoGlyphSubstitution(LineLayout& layout, uint32_t start, const FeatureLookupArray& featureLookups, const OTF& otf);
// Applies one lookup at glyph i; returns the next glyph to examine.
uint32_t DoGlyphSubstitution(LineLayout& layout, uint32_t i, const FeatureLookup& featureLookup,
                             const OTFLookup& lookup, const OTF& otf);
// Replaces glyph i by n glyphs, a cluster of their own.
void SubstituteGlyphs1(LineLayout& layout, uint32_t i, const uint16_t* glyphs, uint32_t n);
// Replaces glyphs i to i + n - 1 by one ligature glyph.
void SubstituteGlyphs2(LineLayout& layout, uint32_t i, uint32_t n, GlyphId glyph);
// Matches components against the glyphs from start, stepping over glyphs the flags ignore: the positions walked,
// or -1.
int32_t CompareGlyphIds(const LineLayout& layout, uint32_t start, const uint16_t* components, uint32_t count,
                        uint32_t flags);

// Arabic joining classes.
enum ArabicJoiningClass : int {
    kAJC_U = 0,  // non-joining
    kAJC_C = 1,  // join-causing
    kAJC_D = 2,  // dual-joining
    kAJC_L = 3,  // left-joining
    kAJC_R = 4,  // right-joining
    kAJC_T = 5,  // transparent
};
extern const uint8_t gAJCArray[224];  // U+0620-U+06FF
extern const uint8_t gAJCArray2[48];  // U+0750-U+077F

// step 0: the class of text[index]; -1 or +1: the class of the nearest non-transparent character that way (U at
// either end of the text).
int GetArabicJoiningClass(const char16_t* text, uint32_t count, uint32_t index, int step);
// Writes each glyph's positional form mask: 14 isolated, 13 final, 11 medial, 7 initial.
void AssignArabicCharProperties(const char16_t* text, uint32_t count, GlyphInfo* glyphInfos);

}  // namespace Qel::Text
