/*
 * Parses a TrueType font's table directory, GDEF glyph classes and GSUB lookups from a stream,
 * then applies those lookups to the glyphs of a LineLayout. Load copies a table into a temporary
 * buffer, and an OTFReader turns its bytes into records held in a stack arena. BuildFeatureLookup
 * resolves script, language and feature tags into lookup pointers, which DoGlyphSubstitution walks
 * over a run under a work budget. Those pointers lead into the arena, so they must be dropped
 * before Unload. The joining functions at the end give Arabic characters the form masks that
 * substitution tests.
 */
#include "text/layout/OTF.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "io/streams/Stream.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/trace/Log.h"
#include "text/layout/LineLayout.h"

namespace Qel::Text {

// Indexed by table type: ReadTableDirectory stores the record whose tag matches name t in
// mTables[t], so this order must agree with the kOTFTable constants used as indices.
const char* const kOTFTableTypeNames[kOTFTableCount] = {"head", "name", "GDEF", "GPOS", "GSUB"};

namespace {

// The version a font with TrueType outlines carries in its first four bytes; ReadTableDirectory
// refuses any other value.
constexpr uint32_t kSfntVersionTrueType = 0x00010000;
// The fixed magic number of the head table, found at byte 12 of it.
constexpr uint32_t kHeadMagic = 0x5F0F3CF5;
// Tables beyond this are not fonts a tablet game ships; refusing them bounds the memory a bad file can ask for.
constexpr uint32_t kMaxTableLength = 16u << 20;

}  // namespace

// Packs four characters with the first in the highest byte, so a tag compares directly with a
// big-endian word read from the font. Shorter text is padded with spaces: "ar" becomes 0x61722020,
// and null text becomes four spaces.
OTFTagStruct::OTFTagStruct(const char* text) {
    uint32_t t = 0;
    bool ended = !text;
    for (int i = 0; i < 4; ++i) {
        // Once the terminator is seen, ended stays set, so text[i] is not read beyond the end of a
        // short string.
        char c = ' ';
        if (!ended && text[i])
            c = text[i];
        else
            ended = true;
        // The cast to uint8_t keeps a char above 0x7F from being sign-extended over the bytes
        // already packed.
        t = t << 8 | uint8_t(c);
    }
    mTag = t;
}

// ---- Arena ----

void* StackAllocatorCoreAllocate(size_t size, size_t* allocatedSize, void* allocator) {
    auto* a = static_cast<Allocator::ICoreAllocator*>(allocator);
    void* p = a->Alloc(size, "QelText/Stack", 0);
    // The size reported is 0 on failure; on success the arena stores it in the block header,
    // because Free needs the size back.
    if (allocatedSize) *allocatedSize = p ? size : 0;
    return p;
}

void StackAllocatorCoreFree(void* block, void* allocator, size_t size) {
    auto* a = static_cast<Allocator::ICoreAllocator*>(allocator);
    a->Free(block, size);
}

// Sets up the arena. blockSize is the usual payload of a block, and limit bounds the sum of all
// rounded requests until the next Reset.
void OTFStackAllocator::Init(Allocator::ICoreAllocator* allocator, size_t blockSize, size_t limit) {
    // Must come before the new allocator is stored: the old blocks have to go back to the
    // allocator they came from.
    Reset();
    mpAllocator = allocator;
    mnBlockSize = blockSize;
    mnLimit = limit;
}

// Hands out memory by advancing a pointer through the newest block. Single allocations are not
// freed; everything goes at once in Reset. Returns null before Init, past the limit, or when the
// underlying allocator fails, and none of these changes the arena's state.
void* OTFStackAllocator::Allocate(size_t size) {
    // Rounding up to 8 keeps successive requests at multiples of 8 from the block's first byte: a
    // request for 13 takes 16.
    size = (size + 7) & ~size_t(7);
    // mnTotal cannot exceed mnLimit, since this test guards each addition to it, so the
    // subtraction does not wrap. Block headers and unused tails are not counted.
    if (!mpAllocator || size > mnLimit - mnTotal) return nullptr;
    if (size > mnLeft) {
        // A request larger than the usual block gets a block of its own size. With a block size of
        // 512, a request for 2000 bytes allocates 2000 plus the header. Whatever was left in the
        // previous block is abandoned.
        size_t want = sizeof(Block) + (size > mnBlockSize ? size : mnBlockSize);
        size_t got = 0;
        void* p = StackAllocatorCoreAllocate(want, &got, mpAllocator);
        if (!p) return nullptr;
        Block* b = static_cast<Block*>(p);
        // New blocks go to the front of the list, with the header at the start of the memory it
        // describes; the payload begins right after it.
        b->mpNext = mpBlocks;
        b->mnSize = got;
        mpBlocks = b;
        mpCurrent = static_cast<char*>(p) + sizeof(Block);
        mnLeft = got - sizeof(Block);
    }
    void* r = mpCurrent;
    mpCurrent += size;
    mnLeft -= size;
    mnTotal += size;
    return r;
}

// Frees every block and zeroes the counters but keeps the allocator and limits. Each pointer the
// arena has handed out is invalid afterwards.
void OTFStackAllocator::Reset() {
    while (mpBlocks) {
        // The link lives inside the block being freed, so it is read first.
        Block* next = mpBlocks->mpNext;
        StackAllocatorCoreFree(mpBlocks, mpAllocator, mpBlocks->mnSize);
        mpBlocks = next;
    }
    mpCurrent = nullptr;
    mnLeft = 0;
    mnTotal = 0;
}

// ---- Table reader ----

// Big-endian fields of one table held in memory. Every read is checked against the table; the first failure
// sticks, so a parser reads a whole record and tests once. Offsets are from the table's start.
class OTFReader {
public:
    // The reader borrows the bytes and owns nothing. Arrays it builds are copies in the arena,
    // which is why the table buffer can be freed as soon as parsing ends.
    OTFReader(const uint8_t* data, uint32_t length, OTFStackAllocator& stack)
        : mpData(data), mnLength(length), mStack(stack) {}

    bool ok() const { return mbOk; }
    // Lets a parser record a structural error, such as a required offset of 0, through the same
    // sticky flag as a read out of bounds.
    void fail() { mbOk = false; }

    // Gives 0 when the read does not fit. A count read after a failure is therefore 0 too, and the
    // loops that depend on it do not run.
    uint16_t ReadUint16(uint32_t offset) {
        if (!Has(offset, 2)) return 0;
        return Qel::IO::LoadU16BE(mpData + offset);
    }
    uint32_t ReadUint32(uint32_t offset) {
        if (!Has(offset, 4)) return 0;
        return Qel::IO::LoadU32BE(mpData + offset);
    }
    // count u16 values at offset into a new array.
    OTFArray<uint16_t> ReadUint16Array(uint32_t offset, uint32_t count) {
        OTFArray<uint16_t> a;
        // The whole block is checked before memory is requested, so a count that the table cannot
        // hold allocates nothing. A count of 0 is an empty array and no failure.
        if (!count || !Has(offset, size_t(count) * 2)) return a;
        a = Create<uint16_t>(count);
        for (uint32_t i = 0; i < a.mnCount; ++i) a.mp[i] = ReadUint16(offset + 2 * i);
        return a;
    }
    // An offset from base, which must lie inside the table (0 stays 0: absent).
    uint32_t Sub(uint32_t base, uint16_t offset) {
        // 0 can stand for "absent" without confusion, because a stored offset that is not 0 always
        // gives a result above the base.
        if (!offset) return 0;
        uint32_t o = base + offset;
        // An offset equal to the length already fails, since no byte could be read there.
        if (o >= mnLength) {
            mbOk = false;
            return 0;
        }
        return o;
    }
    // Records of recordSize bytes each after offset must fit, so counts are bounded by the table.
    bool Fits(uint32_t offset, uint32_t count, uint32_t recordSize) { return Has(offset, size_t(count) * recordSize); }

    template <typename T>
    OTFArray<T> Create(uint32_t count) {
        // The elements come from the arena, so they stay valid until it is reset, well after the
        // reader itself is gone.
        OTFArray<T> a = create_array<T>(mStack, count);
        if (count && !a.mp) mbOk = false;  // the arena's limit: more than the tables can honestly describe
        return a;
    }

    // The class, coverage and list readers take offset 0 as an absent table and read nothing.
    // ReadLangSys and ReadGsubArrayEntry make no such test, so their callers must pass a real
    // offset obtained from Sub.
    void ReadClassDef(OTFClassDef& def, uint32_t offset);
    void ReadCoverage(OTFCoverage& coverage, uint32_t offset);
    void ReadLangSys(OTFLangSys& langSys, uint32_t offset);
    void ReadScriptList(OTFScriptList& list, uint32_t offset);
    void ReadFeatureList(OTFFeatureList& list, uint32_t offset);
    void ReadLookupList(OTFLookupList& list, uint32_t offset);
    void ReadGsubArrayEntry(uint32_t offset, uint16_t lookupType, uint16_t format, OTFLookupSubTableGsub& subTable);

private:
    bool Has(uint32_t offset, size_t bytes) {
        // Compares against the remaining length instead of adding offset and bytes, so a huge
        // value cannot wrap past the test. In a table of 100 bytes, 4 bytes at 98 fail because
        // only 2 remain. After one failure every later check fails as well.
        if (!mbOk || offset > mnLength || bytes > mnLength - offset) {
            mbOk = false;
            return false;
        }
        return true;
    }
    void ReadClassRecords(uint32_t base, uint32_t at, uint16_t count, OTFArray<uint16_t>& out);
    void ReadLookupRecords(uint32_t at, uint16_t count, OTFArray<OTFLookupRecord>& out);

    const uint8_t* mpData;
    uint32_t mnLength;
    OTFStackAllocator& mStack;
    bool mbOk = true;
};

namespace {

// Fonts keep their range records in order, which lets a lookup halve its way to the one range that can hold a
// glyph; a damaged font whose ranges overlap or go back is searched front to back, first match winning.
template <typename Record>
bool RangesAscend(const OTFArray<Record>& ranges) {
    // True when every range is well formed and starts after the previous one ends. Ranges 5-9 and
    // 10-12 pass; 5-9 and 9-12 share glyph 9 and fail. An empty array passes.
    for (uint32_t i = 0; i < ranges.mnCount; ++i) {
        if (ranges[i].mnStart > ranges[i].mnEnd) return false;
        if (i > 0 && ranges[i - 1].mnEnd >= ranges[i].mnStart) return false;
    }
    return true;
}

// The last record whose start is at most the glyph, or null.
template <typename Record>
const Record* FindRange(const OTFArray<Record>& ranges, GlyphId glyph) {
    // Binary search with the invariant that records below lo start at or before the glyph and
    // records from hi on start after it. It needs ascending ranges. For ranges 5-9 and 20-30,
    // glyph 12 gives the first one, so the caller still has to compare the glyph with mnEnd.
    uint32_t lo = 0, hi = ranges.mnCount;
    while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        if (ranges[mid].mnStart <= glyph)
            lo = mid + 1;
        else
            hi = mid;
    }
    // lo counts the records that start at or before the glyph; with none, there is no candidate.
    return lo > 0 ? &ranges[lo - 1] : nullptr;
}

}  // namespace

// Reads either form of class table: format 1 is an array of classes for consecutive glyphs from a
// start glyph, format 2 a list of ranges of 6 bytes each. An unknown format leaves the definition
// empty, so every glyph gets class 0.
void OTFReader::ReadClassDef(OTFClassDef& def, uint32_t offset) {
    def = OTFClassDef();
    if (!offset) return;
    uint16_t format = ReadUint16(offset);
    if (format == 1) {
        def.mnFormat = 1;
        def.mnStartGlyph = ReadUint16(offset + 2);
        uint16_t count = ReadUint16(offset + 4);
        def.mClassValues = ReadUint16Array(offset + 6, count);
    } else if (format == 2) {
        def.mnFormat = 2;
        uint16_t count = ReadUint16(offset + 2);
        if (!Fits(offset + 4, count, 6)) return;
        def.mRanges = Create<OTFClassRangeRecord>(count);
        for (uint32_t i = 0; i < def.mRanges.mnCount; ++i) {
            uint32_t r = offset + 4 + 6 * i;
            def.mRanges[i] = {ReadUint16(r), ReadUint16(r + 2), ReadUint16(r + 4)};
        }
        // Decided once while loading, so GetGlyphClass can choose between binary search and the
        // linear scan without examining the ranges again.
        def.mbSorted = RangesAscend(def.mRanges);
    }
}

// Reads the set of glyphs a sub-table applies to, as a glyph list (format 1) or as ranges (format
// 2). Besides the data it stores whether the order allows binary search, and the lowest and
// highest glyph covered, which serve as a quick rejection test.
void OTFReader::ReadCoverage(OTFCoverage& coverage, uint32_t offset) {
    coverage = OTFCoverage();
    if (!offset) return;
    uint16_t format = ReadUint16(offset);
    uint16_t count = ReadUint16(offset + 2);
    if (format == 1) {
        coverage.mnFormat = 1;
        coverage.mGlyphs = ReadUint16Array(offset + 4, count);
        bool ascending = true;
        // These starting values form an inverted interval. If the list is empty they remain, and
        // the bounds test in GetCoverageIndex then rejects every glyph.
        uint16_t first = 0xFFFF, last = 0;
        for (uint32_t i = 0; i < coverage.mGlyphs.mnCount; ++i) {
            const uint16_t g = coverage.mGlyphs[i];
            // Equal neighbours also clear the flag; duplicates leave the table to the linear
            // search, where the first occurrence gives the index.
            if (i > 0 && coverage.mGlyphs[i - 1] >= g) ascending = false;
            first = g < first ? g : first;
            last = g > last ? g : last;
        }
        coverage.mbSorted = ascending;
        coverage.mnFirstGlyph = first;
        coverage.mnLastGlyph = last;
    } else if (format == 2) {
        coverage.mnFormat = 2;
        if (!Fits(offset + 4, count, 6)) return;
        coverage.mRanges = Create<OTFRangeRecord>(count);
        for (uint32_t i = 0; i < coverage.mRanges.mnCount; ++i) {
            uint32_t r = offset + 4 + 6 * i;
            coverage.mRanges[i] = {ReadUint16(r), ReadUint16(r + 2), ReadUint16(r + 4)};
        }
        coverage.mbSorted = RangesAscend(coverage.mRanges);
        uint16_t first = 0xFFFF, last = 0;
        // The bounds are taken over all ranges and not from the first and last, so they also hold
        // when the ranges are out of order.
        for (const OTFRangeRecord& r : coverage.mRanges) {
            first = r.mnStart < first ? r.mnStart : first;
            last = r.mnEnd > last ? r.mnEnd : last;
        }
        coverage.mnFirstGlyph = first;
        coverage.mnLastGlyph = last;
    }
}

void OTFReader::ReadLangSys(OTFLangSys& langSys, uint32_t offset) {
    // lookup order (ignored), required feature index, feature count, feature indices
    langSys.mnRequiredFeatureIndex = ReadUint16(offset + 2);
    uint16_t count = ReadUint16(offset + 4);
    langSys.mFeatureIndices = ReadUint16Array(offset + 6, count);
}

// Reads scripts and, under each, a default language system and the tagged ones. Script offsets
// count from the list's start, language system offsets from the script's start. A missing default
// or a language record with offset 0 is accepted and leaves that language system as created.
void OTFReader::ReadScriptList(OTFScriptList& list, uint32_t offset) {
    if (!offset) return;
    uint16_t count = ReadUint16(offset);
    if (!Fits(offset + 2, count, 6)) return;
    list.mScripts = Create<OTFScript>(count);
    // The ok() test stops the loop at the first bad record, so a damaged table does not go on
    // consuming the arena.
    for (uint32_t i = 0; i < list.mScripts.mnCount && ok(); ++i) {
        OTFScript& script = list.mScripts[i];
        uint32_t r = offset + 2 + 6 * i;
        script.mTag = ReadUint32(r);
        uint32_t s = Sub(offset, ReadUint16(r + 4));
        if (!s) {
            fail();  // a script record must point at its script
            return;
        }
        uint32_t def = Sub(s, ReadUint16(s));
        if (def) ReadLangSys(script.mDefaultLangSys, def);
        uint16_t langCount = ReadUint16(s + 2);
        if (!Fits(s + 4, langCount, 6)) return;
        script.mLangSysRecords = Create<OTFLangSysRecord>(langCount);
        for (uint32_t k = 0; k < script.mLangSysRecords.mnCount && ok(); ++k) {
            uint32_t lr = s + 4 + 6 * k;
            script.mLangSysRecords[k].mTag = ReadUint32(lr);
            uint32_t l = Sub(s, ReadUint16(lr + 4));
            if (l) ReadLangSys(script.mLangSysRecords[k].mLangSys, l);
        }
    }
}

// Reads each feature's tag and its list of lookup indices. The indices are stored unchecked,
// because the lookup list is read separately; BuildFeatureLookup drops those out of range.
void OTFReader::ReadFeatureList(OTFFeatureList& list, uint32_t offset) {
    if (!offset) return;
    uint16_t count = ReadUint16(offset);
    if (!Fits(offset + 2, count, 6)) return;
    list.mFeatures = Create<OTFFeature>(count);
    for (uint32_t i = 0; i < list.mFeatures.mnCount && ok(); ++i) {
        uint32_t r = offset + 2 + 6 * i;
        list.mFeatures[i].mTag = ReadUint32(r);
        uint32_t f = Sub(offset, ReadUint16(r + 4));
        if (!f) {
            fail();
            return;
        }
        uint16_t lookupCount = ReadUint16(f + 2);  // after the parameters offset
        list.mFeatures[i].mLookupIndices = ReadUint16Array(f + 4, lookupCount);
    }
}

// Reads each lookup's type and flags, then its sub-tables. Lookup offsets count from the list's
// start, sub-table offsets from the lookup's start, and the coverage offset from the sub-table's
// start. A lookup or sub-table offset of 0 is a failure.
void OTFReader::ReadLookupList(OTFLookupList& list, uint32_t offset) {
    if (!offset) return;
    uint16_t count = ReadUint16(offset);
    if (!Fits(offset + 2, count, 2)) return;
    list.mLookups = Create<OTFLookup>(count);
    for (uint32_t i = 0; i < list.mLookups.mnCount && ok(); ++i) {
        OTFLookup& lookup = list.mLookups[i];
        uint32_t l = Sub(offset, ReadUint16(offset + 2 + 2 * i));
        if (!l) {
            fail();
            return;
        }
        lookup.mnLookupType = ReadUint16(l);
        lookup.mnLookupFlag = ReadUint16(l + 2);
        uint16_t subCount = ReadUint16(l + 4);
        lookup.mSubTableOffsets = ReadUint16Array(l + 6, subCount);
        // Sized from the offsets actually read, so both arrays can be walked with the same index
        // k.
        lookup.mSubTables = Create<OTFLookupSubTableGsub>(lookup.mSubTableOffsets.mnCount);
        for (uint32_t k = 0; k < lookup.mSubTables.mnCount && ok(); ++k) {
            uint32_t s = Sub(l, lookup.mSubTableOffsets[k]);
            if (!s) {
                fail();
                return;
            }
            OTFLookupSubTableGsub& sub = lookup.mSubTables[k];
            sub.mnFormat = ReadUint16(s);
            uint32_t coverage = Sub(s, ReadUint16(s + 2));
            ReadGsubArrayEntry(s, lookup.mnLookupType, sub.mnFormat, sub);
            // Context format 3 and the types read as empty have no coverage at this place.
            bool hasCoverage =
                lookup.mnLookupType <= kOTFLookupLigature ||
                ((lookup.mnLookupType == kOTFLookupContext || lookup.mnLookupType == kOTFLookupChainingContext) &&
                 sub.mnFormat != 3);
            if (hasCoverage && lookup.mnLookupType != kOTFLookupAlternate) ReadCoverage(sub.mCoverage, coverage);
        }
    }
}

void OTFReader::ReadClassRecords(uint32_t, uint32_t at, uint16_t count, OTFArray<uint16_t>& out) {
    out = ReadUint16Array(at, count);
}

void OTFReader::ReadLookupRecords(uint32_t at, uint16_t count, OTFArray<OTFLookupRecord>& out) {
    if (!Fits(at, count, 4)) return;
    out = Create<OTFLookupRecord>(count);
    for (uint32_t i = 0; i < out.mnCount; ++i) out[i] = {ReadUint16(at + 4 * i), ReadUint16(at + 4 * i + 2)};
}

// Reads the part of a sub-table that depends on its lookup type, starting after the format and the
// coverage offset, which ReadLookupList handles. Nested offsets count from the start of the
// structure that contains them. For both context types, format 2 (rules by glyph class) is read
// here and other formats leave the arrays empty.
void OTFReader::ReadGsubArrayEntry(uint32_t s, uint16_t lookupType, uint16_t format, OTFLookupSubTableGsub& sub) {
    switch (lookupType) {
        case kOTFLookupSingle:
            if (format == 1) {
                // The stored word is a signed difference: 0xFFFA is read as -6, which turns glyph
                // 10 into glyph 4.
                sub.mnDeltaGlyphId = int16_t(ReadUint16(s + 4));
            } else if (format == 2) {
                uint16_t count = ReadUint16(s + 4);
                sub.mSubstitutes = ReadUint16Array(s + 6, count);
            }
            break;
        case kOTFLookupMultiple: {
            uint16_t count = ReadUint16(s + 4);
            if (!Fits(s + 6, count, 2)) return;
            // One sequence per coverage index: the index GetCoverageIndex returns selects the
            // entry here, as it does for the substitutes and ligature sets.
            sub.mSequences = Create<OTFSequence>(count);
            for (uint32_t i = 0; i < sub.mSequences.mnCount && ok(); ++i) {
                uint32_t q = Sub(s, ReadUint16(s + 6 + 2 * i));
                if (!q) {
                    fail();
                    return;
                }
                uint16_t n = ReadUint16(q);
                sub.mSequences[i].mGlyphs = ReadUint16Array(q + 2, n);
            }
            break;
        }
        case kOTFLookupLigature: {
            uint16_t setCount = ReadUint16(s + 4);
            if (!Fits(s + 6, setCount, 2)) return;
            sub.mLigatureSets = Create<OTFLigatureSet>(setCount);
            for (uint32_t i = 0; i < sub.mLigatureSets.mnCount && ok(); ++i) {
                uint32_t ls = Sub(s, ReadUint16(s + 6 + 2 * i));
                if (!ls) {
                    fail();
                    return;
                }
                uint16_t ligCount = ReadUint16(ls);
                if (!Fits(ls + 2, ligCount, 2)) return;
                OTFArray<OTFLigature>& ligs = sub.mLigatureSets[i].mLigatures;
                ligs = Create<OTFLigature>(ligCount);
                for (uint32_t k = 0; k < ligs.mnCount && ok(); ++k) {
                    uint32_t lg = Sub(ls, ReadUint16(ls + 2 + 2 * k));
                    if (!lg) {
                        fail();
                        return;
                    }
                    ligs[k].mnLigatureGlyph = ReadUint16(lg);
                    ligs[k].mnComponentCount = ReadUint16(lg + 2);
                    if (ligs[k].mnComponentCount == 0) {
                        fail();  // the covered glyph is the first component: a count of 0 is no ligature
                        return;
                    }
                    // The component count includes the first glyph, which the coverage already
                    // identifies, so one fewer is stored. A ligature of three glyphs has a count
                    // of 3 and two components here.
                    ligs[k].mComponents = ReadUint16Array(lg + 4, ligs[k].mnComponentCount - 1u);
                }
            }
            break;
        }
        case kOTFLookupContext:
            if (format == 2) {
                uint32_t classDef = Sub(s, ReadUint16(s + 4));
                uint16_t setCount = ReadUint16(s + 6);
                if (!Fits(s + 8, setCount, 2)) return;
                sub.mClassSets = Create<OTFClassSet>(setCount);
                for (uint32_t i = 0; i < sub.mClassSets.mnCount && ok(); ++i) {
                    uint32_t cs = Sub(s, ReadUint16(s + 8 + 2 * i));
                    if (!cs) continue;  // an empty set
                    uint16_t ruleCount = ReadUint16(cs);
                    if (!Fits(cs + 2, ruleCount, 2)) return;
                    OTFArray<OTFClassRule>& rules = sub.mClassSets[i].mRules;
                    rules = Create<OTFClassRule>(ruleCount);
                    for (uint32_t k = 0; k < rules.mnCount && ok(); ++k) {
                        uint32_t r = Sub(cs, ReadUint16(cs + 2 + 2 * k));
                        if (!r) {
                            fail();
                            return;
                        }
                        uint16_t glyphCount = ReadUint16(r);
                        uint16_t substCount = ReadUint16(r + 2);
                        // The count includes the rule's first glyph, so 0 is impossible in a valid
                        // rule, and without this test the subtraction below would wrap.
                        if (!glyphCount) {
                            fail();
                            return;
                        }
                        rules[k].mnGlyphCount = glyphCount;
                        ReadClassRecords(s, r + 4, uint16_t(glyphCount - 1), rules[k].mClasses);
                        // The lookup records follow directly after the classes. With a glyph count
                        // of 3, classes sit at r + 4 and r + 6 and the records start at r + 8.
                        ReadLookupRecords(r + 4 + 2 * (glyphCount - 1u), substCount, rules[k].mLookupRecords);
                    }
                }
                ReadClassDef(sub.mClassDef, classDef);
            }
            break;
        case kOTFLookupChainingContext:
            if (format == 2) {
                uint32_t backtrack = Sub(s, ReadUint16(s + 4));
                uint32_t input = Sub(s, ReadUint16(s + 6));
                uint32_t lookahead = Sub(s, ReadUint16(s + 8));
                uint16_t setCount = ReadUint16(s + 10);
                if (!Fits(s + 12, setCount, 2)) return;
                sub.mChainClassSets = Create<OTFChainClassSet>(setCount);
                for (uint32_t i = 0; i < sub.mChainClassSets.mnCount && ok(); ++i) {
                    uint32_t cs = Sub(s, ReadUint16(s + 12 + 2 * i));
                    if (!cs) continue;
                    uint16_t ruleCount = ReadUint16(cs);
                    if (!Fits(cs + 2, ruleCount, 2)) return;
                    OTFArray<OTFChainClassRule>& rules = sub.mChainClassSets[i].mRules;
                    rules = Create<OTFChainClassRule>(ruleCount);
                    for (uint32_t k = 0; k < rules.mnCount && ok(); ++k) {
                        uint32_t r = Sub(cs, ReadUint16(cs + 2 + 2 * k));
                        if (!r) {
                            fail();
                            return;
                        }
                        // The four parts of a rule have variable length, so the cursor moves past
                        // each one to find the next count. With one backtrack class, two input
                        // glyphs and no lookahead, the counts are at r, r + 4, r + 8 and r + 10,
                        // and the lookup records start at r + 12.
                        uint32_t at = r;
                        uint16_t n = ReadUint16(at);
                        rules[k].mBacktrackClasses = ReadUint16Array(at + 2, n);
                        at += 2 + 2u * n;
                        n = ReadUint16(at);
                        if (!n) {
                            fail();
                            return;
                        }
                        // As in the plain context rule, the input count includes the first glyph,
                        // whose class is not stored.
                        rules[k].mInputClasses = ReadUint16Array(at + 2, n - 1u);
                        at += 2 + 2u * (n - 1u);
                        n = ReadUint16(at);
                        rules[k].mLookaheadClasses = ReadUint16Array(at + 2, n);
                        at += 2 + 2u * n;
                        n = ReadUint16(at);
                        ReadLookupRecords(at + 2, n, rules[k].mLookupRecords);
                    }
                }
                ReadClassDef(sub.mBacktrackClassDef, backtrack);
                ReadClassDef(sub.mInputClassDef, input);
                ReadClassDef(sub.mLookaheadClassDef, lookahead);
            }
            break;
        default:
            break;  // alternate, extension and reverse chaining are kept empty
    }
}

// ---- Lookup helpers ----

uint16_t OTFClassDef::GetGlyphClass(GlyphId glyph) const {
    // Gives the class of a glyph, and 0 for a glyph the table does not mention. Format 2 uses
    // binary search if the ranges were found ascending on load.
    if (mnFormat == 2) {
        if (mbSorted) {
            const OTFClassRangeRecord* r = FindRange(mRanges, glyph);
            return r && glyph <= r->mnEnd ? r->mnClass : 0;
        }
        for (const OTFClassRangeRecord& r : mRanges)
            if (r.mnStart <= glyph && glyph <= r.mnEnd) return r.mnClass;
        return 0;
    }
    // The start glyph is tested first so that the subtraction cannot go negative. With a start of
    // 100 and 5 values, glyphs 100 to 104 have entries.
    if (mnFormat == 1 && glyph >= mnStartGlyph && uint32_t(glyph - mnStartGlyph) < mClassValues.mnCount)
        return mClassValues[glyph - mnStartGlyph];
    return 0;
}

// Gives the glyph's position in the coverage order, which selects its data in the sub-table, or -1
// if it is not covered. For a range 20-30 whose first index is 7, glyph 22 gives 7 + 2 = 9. The
// index comes from the font, so callers compare it with the size of the array they use.
int32_t OTFCoverage::GetCoverageIndex(GlyphId glyph) const {
    // Rejects most uncovered glyphs before any search; DoGlyphSubstitution makes the same
    // comparison itself to save a call.
    if (glyph < mnFirstGlyph || glyph > mnLastGlyph) return -1;
    if (mnFormat == 2) {
        if (mbSorted) {
            const OTFRangeRecord* r = FindRange(mRanges, glyph);
            return r && glyph <= r->mnEnd ? int32_t(r->mnStartCoverageIndex) + (glyph - r->mnStart) : -1;
        }
        for (const OTFRangeRecord& r : mRanges)
            if (r.mnStart <= glyph && glyph <= r.mnEnd) return int32_t(r.mnStartCoverageIndex) + (glyph - r.mnStart);
        return -1;
    }
    if (mbSorted) {
        const uint16_t* first = mGlyphs.mp;
        const uint16_t* last = first + mGlyphs.mnCount;
        // lower_bound gives the first entry not below the glyph, which may be a larger one or the
        // end, hence the test for equality.
        const uint16_t* it = std::lower_bound(first, last, glyph);
        return it != last && *it == glyph ? int32_t(it - first) : -1;
    }
    for (uint32_t i = 0; i < mGlyphs.mnCount; ++i)
        if (mGlyphs[i] == glyph) return int32_t(i);
    return -1;
}

namespace {

const OTFLangSys* PickLangSys(const OTFScript& script, OTFTagStruct language) {
    // A tag of 0 asks for the default language system directly; a language without a record of its
    // own ends up there too.
    if (language.mTag != 0)
        for (const OTFLangSysRecord& r : script.mLangSysRecords)
            if (r.mTag == language) return &r.mLangSys;
    return &script.mDefaultLangSys;
}

}  // namespace

// Looks for the script itself first, then for DFLT, then takes the first script in the list. With
// exactScript the two fallbacks are skipped and null is returned, which lets IsScriptSupported
// tell real support from a substitute.
const OTFLangSys* OTFScriptList::GetLangSys(OTFTagStruct script, OTFTagStruct language, bool exactScript) const {
    const OTFScript* dflt = nullptr;
    for (const OTFScript& s : mScripts) {
        // DFLT is only remembered here, because the requested script may still follow later in the
        // list and has precedence.
        if (s.mTag == kOTFTag_DFLT && !dflt) dflt = &s;
        if (s.mTag == script) return PickLangSys(s, language);
    }
    if (exactScript || mScripts.mnCount == 0) return nullptr;
    return PickLangSys(dflt ? *dflt : mScripts[0], language);
}

// Fills in the lookups of each requested feature for one script and language. The stored pointers
// lead into the arena and end with Unload. If no language system is found, the array is left
// untouched.
void OTFGsubGpos::BuildFeatureLookup(OTFTagStruct script, OTFTagStruct language,
                                     FeatureLookupArray& featureLookups) const {
    const OTFLangSys* langSys = mScriptList.GetLangSys(script, language, false);
    if (!langSys) return;
    for (FeatureLookup& fl : featureLookups) {
        for (uint16_t featureIndex : langSys->mFeatureIndices) {
            if (featureIndex >= mFeatureList.mFeatures.mnCount) continue;
            const OTFFeature& feature = mFeatureList.mFeatures[featureIndex];
            if (!(feature.mTag == fl.mTag)) continue;
            // The clear happens once a feature with this tag is found, so an entry whose feature
            // the font lacks keeps the lookups it came with.
            fl.mLookups.clear();
            for (uint16_t lookupIndex : feature.mLookupIndices)
                if (lookupIndex < mLookupList.mLookups.mnCount)
                    fl.mLookups.push_back(&mLookupList.mLookups[lookupIndex]);
            // The first feature with the tag wins; later ones in the same language system are not
            // merged.
            break;
        }
    }
}

// ---- OTF ----

OTF::OTF(Allocator::ICoreAllocator* allocator) : mpCoreAllocator(allocator) {}

OTF::~OTF() {
    Unload();
}

void OTF::SetAllocator(Allocator::ICoreAllocator* allocator) {
    mpCoreAllocator = allocator;
}

// Takes a reference on the stream and reads the tables. A failed attempt also counts as loaded, so
// another Load returns false until Unload is called. Missing GDEF, GSUB or head tables do not make
// it fail; a bad directory or a malformed GDEF or GSUB does.
bool OTF::Load(IO::IStream* stream) {
    if (mbLoaded) return false;
    mbLoaded = true;
    if (!stream) return false;
    Allocator::ICoreAllocator* a = mpCoreAllocator ? mpCoreAllocator : GetAllocatorOrDefault();
    mpStream = stream;
    mpStream->AddRef();
    mbMalformed = false;
    if (!ReadTableDirectory()) {
        Unload();
        // Unload has just cleared the flag; setting it again keeps this font from being parsed
        // once more on the next Load.
        mbLoaded = true;
        return false;
    }
    // Parsed records are at most a fixed multiple of the bytes that describe them; tables that share sub-tables
    // many times over cannot make a small file take unbounded memory.
    size_t limit = 64u * (size_t(mTables[kOTFTableGDEF].mLength) + mTables[kOTFTableGSUB].mLength) + (256u << 10);
    mStackAllocator.Init(a, 512, limit);
    mbHeadValid = ReadHead();
    ReadName();
    mbHasGdef = ReadGdef();
    mbHasGsub = ReadGsub();
    ReadGpos();
    // Tested before Unload, which clears this flag along with the others.
    if (mbMalformed) {
        Qel::Log::Error("text: OpenType tables: a malformed GDEF or GSUB table; the font's tables are not used");
        Unload();
        mbLoaded = true;
        return false;
    }
    // Numbers successful loads across all fonts, starting at 1. Unload sets the member back to 0,
    // so a serial identifies one particular load and can reveal that data built from an earlier
    // one is out of date.
    static std::atomic<uint64_t> sSerial{0};
    mnLoadSerial = ++sSerial;
    return true;
}

// Releases the stream, frees the arena and returns all fields to their unloaded values, after
// which Load may be called again. Calling it without a loaded font has no further effect.
void OTF::Unload() {
    if (mpStream) mpStream->Release();
    mpStream = nullptr;
    mStackAllocator.Reset();
    // These records contain pointers into the arena that was just reset, so they must be emptied
    // along with it.
    mGdef = OTFGdef();
    mGsub = OTFGsubGpos();
    for (OTFTableDirectoryEntry& e : mTables) e = OTFTableDirectoryEntry();
    mnSfntVersion = 0;
    mnTableCount = 0;
    std::memset(mHead, 0, sizeof(mHead));
    mbHasGdef = mbHasGsub = mbHeadValid = mbMalformed = false;
    mnLoadSerial = 0;
    mbLoaded = false;
}

// Arabic and Devanagari need the script's own entry in GSUB; for every other script the answer is
// true as soon as Load has been attempted.
bool OTF::IsScriptSupported(OTFTagStruct script, OTFTagStruct language) const {
    if (!mbLoaded) return false;
    if (!(script == kOTFTag_arab) && !(script == kOTFTag_deva)) return true;
    return mGsub.mScriptList.GetLangSys(script, language, true) != nullptr;
}

// Searches the five tables kept from the directory, not everything in the file. An entry with tag
// 0 was not found in the font and is passed over.
const OTFTableDirectoryEntry* OTF::GetTableDirectoryEntry(const char* tagText) const {
    OTFTagStruct tag(tagText);
    for (const OTFTableDirectoryEntry& e : mTables)
        if (e.mTag && tag == e.mTag) return &e;
    return nullptr;
}

namespace {

// Seeks before reading, so callers do not depend on the stream's current position. A short read
// counts as failure.
bool ReadAt(IO::IStream* stream, uint64_t offset, void* out, uint32_t size) {
    if (offset > 0x7FFFFFFF || !stream->SetPosition(IO::off_type(offset))) return false;
    return stream->Read(out, size) == size;
}

}  // namespace

// Reads the 12-byte header and the 16-byte records after it, keeping those named in
// kOTFTableTypeNames. Bounds are checked here once, so the table loaders can rely on offset plus
// length lying within the file. Checksums are stored but not compared.
bool OTF::ReadTableDirectory() {
    uint64_t size = mpStream->GetSize();
    uint8_t header[12];
    if (size == IO::kSizeError || size < 12 || !ReadAt(mpStream, 0, header, 12)) return false;
    mnSfntVersion = Qel::IO::LoadU32BE(header);
    mnTableCount = uint16_t(header[4] << 8 | header[5]);
    if (mnSfntVersion != kSfntVersionTrueType) {
        Qel::Log::Error("text: OpenType tables: not TrueType outlines (version 0x%08x); refused",
                        unsigned(mnSfntVersion));
        return false;
    }
    // Subtracting 12 cannot wrap because smaller files were turned away above. A count of 10 needs
    // 160 bytes after the header.
    if (uint64_t(mnTableCount) * 16 > size - 12) {
        Qel::Log::Error("text: OpenType tables: the table directory runs past the file");
        return false;
    }
    for (uint32_t i = 0; i < mnTableCount; ++i) {
        uint8_t r[16];
        if (!ReadAt(mpStream, 12 + 16 * uint64_t(i), r, 16)) return false;
        uint32_t tag = Qel::IO::LoadU32BE(r);
        for (int t = 0; t < kOTFTableCount; ++t) {
            if (!(OTFTagStruct(kOTFTableTypeNames[t]) == tag)) continue;
            OTFTableDirectoryEntry& e = mTables[t];
            e.mTag = tag;
            e.mChecksum = Qel::IO::LoadU32BE(r + 4);
            e.mOffset = Qel::IO::LoadU32BE(r + 8);
            e.mLength = Qel::IO::LoadU32BE(r + 12);
            // The sum is made in 64 bits, as two 32-bit values could wrap to a small number.
            // Records with offset 0 skip the test, since the loaders treat them as absent.
            if (e.mOffset != 0 && (e.mLength > kMaxTableLength || uint64_t(e.mOffset) + e.mLength > size)) {
                Qel::Log::Error("text: OpenType tables: the %s table lies outside the file", kOTFTableTypeNames[t]);
                return false;
            }
        }
    }
    return true;
}

// Keeps up to 64 bytes of the table in mHead. At least 16 are needed because the magic number
// occupies bytes 12 to 15.
bool OTF::ReadHead() {
    const OTFTableDirectoryEntry& e = mTables[kOTFTableHead];
    if (!e.mOffset || e.mLength < 16) return false;
    uint32_t n = e.mLength < 64 ? e.mLength : 64;
    if (!ReadAt(mpStream, e.mOffset, mHead, n)) return false;
    return Qel::IO::LoadU32BE(mHead + 12) == kHeadMagic;
}

// Reads a whole table into a new buffer. On true the caller owns it and returns it through
// FreeTableBytes with the same length. On false there is nothing to free; an absent table, a
// failed allocation and a failed read all look alike and do not mark the font malformed.
bool OTF::LoadTableBytes(int type, uint8_t*& data, uint32_t& length) {
    const OTFTableDirectoryEntry& e = mTables[type];
    data = nullptr;
    length = 0;
    if (!e.mOffset || !e.mLength) return false;
    Allocator::ICoreAllocator* a = mpCoreAllocator ? mpCoreAllocator : GetAllocatorOrDefault();
    data = static_cast<uint8_t*>(a->Alloc(e.mLength, "QelText/OTF/Table", 0));
    if (!data) return false;
    if (!ReadAt(mpStream, e.mOffset, data, e.mLength)) {
        a->Free(data, e.mLength);
        data = nullptr;
        return false;
    }
    length = e.mLength;
    return true;
}

void OTF::FreeTableBytes(uint8_t* data, uint32_t length) {
    if (!data) return;
    Allocator::ICoreAllocator* a = mpCoreAllocator ? mpCoreAllocator : GetAllocatorOrDefault();
    a->Free(data, length);
}

// Reads the glyph classes, the attachment points and the mark attachment classes. A table that
// cannot be loaded just returns false, while one that fails to parse also sets mbMalformed, which
// makes Load reject the font.
bool OTF::ReadGdef() {
    uint8_t* data;
    uint32_t length;
    if (!LoadTableBytes(kOTFTableGDEF, data, length)) return false;
    OTFReader r(data, length, mStackAllocator);
    mGdef.mnVersion = r.ReadUint32(0);
    uint32_t glyphClassDef = r.Sub(0, r.ReadUint16(4));
    uint32_t attachList = r.Sub(0, r.ReadUint16(6));
    uint32_t markAttachClassDef = r.Sub(0, r.ReadUint16(10));  // the ligature caret list (8) is not read
    r.ReadClassDef(mGdef.mGlyphClassDef, glyphClassDef);
    if (attachList) {
        uint32_t coverage = r.Sub(attachList, r.ReadUint16(attachList));
        uint16_t count = r.ReadUint16(attachList + 2);
        if (r.Fits(attachList + 4, count, 2)) {
            mGdef.mAttachList.mAttachPoints = r.Create<OTFArray<uint16_t>>(count);
            for (uint32_t i = 0; i < mGdef.mAttachList.mAttachPoints.mnCount && r.ok(); ++i) {
                uint32_t p = r.Sub(attachList, r.ReadUint16(attachList + 4 + 2 * i));
                // A glyph without attachment points keeps an empty array, so indices still line up
                // with the coverage.
                if (!p) continue;
                mGdef.mAttachList.mAttachPoints[i] = r.ReadUint16Array(p + 2, r.ReadUint16(p));
            }
        }
        r.ReadCoverage(mGdef.mAttachList.mCoverage, coverage);
    }
    r.ReadClassDef(mGdef.mMarkAttachClassDef, markAttachClassDef);
    bool ok = r.ok();
    // Reached on success and failure alike, since the reader reports errors through its flag and
    // not by leaving early. The parsed records are copies and do not refer to this buffer.
    FreeTableBytes(data, length);
    if (!ok) mbMalformed = true;
    return ok;
}

// Reads the script, feature and lookup lists, whose offsets follow the version. Errors are handled
// as in ReadGdef.
bool OTF::ReadGsub() {
    uint8_t* data;
    uint32_t length;
    if (!LoadTableBytes(kOTFTableGSUB, data, length)) return false;
    OTFReader r(data, length, mStackAllocator);
    mGsub.mnVersion = r.ReadUint32(0);
    uint32_t scriptList = r.Sub(0, r.ReadUint16(4));
    uint32_t featureList = r.Sub(0, r.ReadUint16(6));
    uint32_t lookupList = r.Sub(0, r.ReadUint16(8));
    r.ReadScriptList(mGsub.mScriptList, scriptList);
    r.ReadFeatureList(mGsub.mFeatureList, featureList);
    r.ReadLookupList(mGsub.mLookupList, lookupList);
    bool ok = r.ok();
    FreeTableBytes(data, length);
    if (!ok) mbMalformed = true;
    return ok;
}

// ---- Substitution ----

namespace {

// Work on one run is bounded whatever the font holds: sub-table visits and component comparisons per glyph,
// and how far multiple substitutions may grow the run.
constexpr uint64_t kWorkPerGlyph = 1u << 14;
// Together with a fixed allowance of 64 glyphs, so that very short runs still have room to expand.
constexpr uint32_t kMaxGrowthFactor = 8;

// The allowance of one run: mnWork counts down towards 0, while mnMaxGlyphs is a fixed ceiling on
// the glyph count of the whole layout.
struct SubstitutionBudget {
    uint64_t mnWork = 0;
    uint32_t mnMaxGlyphs = 0;
};
// Points at the budget on the stack of the DoGlyphSubstitution call in progress. Being per thread,
// it lets several threads shape text without drawing on each other's allowance.
thread_local SubstitutionBudget* tpBudget = nullptr;

// Charges n units and returns false when they are not available. A refusal also sets the rest to
// 0, which ends the loops over the run. Without an active budget, work is not limited.
bool Spend(uint64_t n) {
    if (!tpBudget) return true;
    if (tpBudget->mnWork < n) {
        tpBudget->mnWork = 0;
        return false;
    }
    tpBudget->mnWork -= n;
    return true;
}

}  // namespace

// Replaces glyph i by n glyphs, keeping the glyph and info arrays the same length. With n = 3 at
// index 5, glyphs 5, 6 and 7 get cluster positions 0, 1 and 2. A single replacement leaves the
// info unchanged, and n = 0 changes nothing.
void SubstituteGlyphs1(LineLayout& layout, uint32_t i, const uint16_t* glyphs, uint32_t n) {
    if (n == 0) return;
    if (n < 2) {
        layout.mGlyphArray[i] = glyphs[0];
        return;
    }
    // The new glyphs start as copies of this record, so they inherit the form mask, direction and
    // glyph class of the glyph they replace.
    GlyphInfo info = layout.mGlyphInfoArray[i];
    layout.mGlyphArray.insert(layout.mGlyphArray.begin() + i + 1, n - 1, GlyphId(0));
    layout.mGlyphInfoArray.insert(layout.mGlyphInfoArray.begin() + i + 1, n - 1, info);
    for (uint32_t k = 0; k < n; ++k) {
        layout.mGlyphArray[i + k] = glyphs[k];
        GlyphInfo& gi = layout.mGlyphInfoArray[i + k];
        gi.mnClusterGlyphCount = n & 7;
        gi.mnClusterPosition = k & 7;
        gi.mnClusterCharCount = 1;
        gi.mbIsLigature = 0;
    }
}

// Replaces the n glyphs from i on by one; n includes glyph i itself. With n = 3 at index 4,
// entries 5 and 6 are erased from both arrays and entry 4 becomes the ligature.
void SubstituteGlyphs2(LineLayout& layout, uint32_t i, uint32_t n, GlyphId glyph) {
    if (n > 1) {
        layout.mGlyphArray.erase(layout.mGlyphArray.begin() + i + 1, layout.mGlyphArray.begin() + i + n);
        layout.mGlyphInfoArray.erase(layout.mGlyphInfoArray.begin() + i + 1, layout.mGlyphInfoArray.begin() + i + n);
    }
    layout.mGlyphArray[i] = glyph;
    GlyphInfo& gi = layout.mGlyphInfoArray[i];
    gi.mnClusterGlyphCount = 1;
    gi.mnClusterPosition = 0;
    // The field holds 1-3: a ligature of more components saturates rather than wrap to 0, which would leave its
    // characters without a glyph.
    gi.mnClusterCharCount = n < 3 ? n : 3;
    gi.mbIsLigature = 1;
}

// Matches components against the glyphs from start on, stepping over glyphs that the lookup flags
// exclude. Returns the distance covered, stepped-over glyphs included, or -1 for a mismatch, the
// end of the line or an exhausted budget. If one glyph is passed over between two components, the
// result is 3. With count 0 it returns 0.
int32_t CompareGlyphIds(const LineLayout& layout, uint32_t start, const uint16_t* components, uint32_t count,
                        uint32_t flags) {
    uint32_t glyphCount = layout.GetGlyphCount();
    uint32_t g = start;
    uint32_t matched = 0;
    while (matched < count) {
        if (g >= glyphCount || !Spend(1)) return -1;
        if (!OTFLookupFlagMatch(layout.mGlyphInfoArray[g].mnGlyphClass, flags)) {
            ++g;
            continue;
        }
        if (layout.mGlyphArray[g] != components[matched]) return -1;
        ++matched;
        ++g;
    }
    return int32_t(g - start);
}

// Applies one lookup at glyph i and returns the index to continue from, which is always beyond i,
// so the caller's loop advances.
uint32_t DoGlyphSubstitution(LineLayout& layout, uint32_t i, const FeatureLookup& featureLookup,
                             const OTFLookup& lookup, const OTF&) {
    // Keeps the bits for ignoring base glyphs, ligatures and marks, and the mark attachment class
    // in the high byte.
    uint32_t flags = lookup.mnLookupFlag & 0xFF0E;
    const GlyphInfo& info = layout.mGlyphInfoArray[i];
    if ((info.mnFormMask & featureLookup.mnFormMask) || !OTFLookupFlagMatch(info.mnGlyphClass, flags)) return i + 1;
    for (const OTFLookupSubTableGsub& sub : lookup.mSubTables) {
        if (!Spend(1)) return i + 1;
        int32_t c = sub.mCoverage.GetCoverageIndex(layout.mGlyphArray[i]);
        if (c < 0) continue;
        switch (lookup.mnLookupType) {
            case kOTFLookupSingle:
                if (sub.mnFormat == 2) {
                    // The coverage and the substitute array come from separate parts of the font
                    // and may disagree in size; a glyph without an entry stays as it is.
                    if (uint32_t(c) < sub.mSubstitutes.mnCount) layout.mGlyphArray[i] = sub.mSubstitutes[c];
                } else if (sub.mnFormat == 1) {
                    layout.mGlyphArray[i] = GlyphId(layout.mGlyphArray[i] + sub.mnDeltaGlyphId);
                }
                return i + 1;
            case kOTFLookupMultiple: {
                if (sub.mnFormat != 1 || uint32_t(c) >= sub.mSequences.mnCount) return i + 1;
                const OTFSequence& seq = sub.mSequences[c];
                // Deleting a glyph is not supported: an empty sequence leaves it.
                if (seq.mGlyphs.mnCount == 0) return i + 1;
                // n glyphs replace one, so the line grows by n - 1. At the ceiling the glyph is
                // left unexpanded and the run goes on.
                if (tpBudget && layout.GetGlyphCount() + seq.mGlyphs.mnCount - 1 > tpBudget->mnMaxGlyphs) return i + 1;
                SubstituteGlyphs1(layout, i, seq.mGlyphs.mp, seq.mGlyphs.mnCount);
                // Continues after the inserted glyphs, so the same lookup does not expand its own
                // output again.
                return i + seq.mGlyphs.mnCount;
            }
            case kOTFLookupLigature: {
                if (sub.mnFormat != 1 || i + 1 >= layout.GetGlyphCount() || uint32_t(c) >= sub.mLigatureSets.mnCount)
                    return i + 1;
                // Ligatures are tried in the font's order and the first match is taken, so a
                // longer one has to be listed before a shorter one that begins the same way.
                for (const OTFLigature& lig : sub.mLigatureSets[c].mLigatures) {
                    int32_t m = CompareGlyphIds(layout, i + 1, lig.mComponents.mp, lig.mnComponentCount - 1u, flags);
                    if (m >= 0) {
                        SubstituteGlyphs2(layout, i, uint32_t(m) + 1, lig.mnLigatureGlyph);
                        break;
                    }
                }
                return i + 1;
            }
            case kOTFLookupContext:
            case kOTFLookupChainingContext:
                return i + 1;
            default:
                break;
        }
    }
    return i + 1;
}

// Runs every lookup of every feature, in the order given, over the glyphs from start to the end of
// the line. Each lookup sees the result of the ones before it. Glyphs before start are not
// modified.
void DoGlyphSubstitution(LineLayout& layout, uint32_t start, const FeatureLookupArray& featureLookups, const OTF& otf) {
    uint32_t n = layout.GetGlyphCount();
    if (start >= n) return;
    SubstitutionBudget budget;
    // For a run of 10 glyphs starting at 0 this allows 26 * 16384 = 425984 units of work, and the
    // next line allows 10 * 8 + 64 = 144 glyphs.
    budget.mnWork = (uint64_t(n - start) + 16) * kWorkPerGlyph;
    budget.mnMaxGlyphs = start + (n - start) * kMaxGrowthFactor + 64;
    // The previous budget is put back at the end, so a nested call does not leave the pointer
    // aimed at a dead stack object.
    SubstitutionBudget* outer = tpBudget;
    tpBudget = &budget;
    for (const FeatureLookup& fl : featureLookups) {
        for (const OTFLookup* lookup : fl.mLookups) {
            // Glyphs the feature's form or the lookup's flags leave out are stepped over here, without the
            // call: with ten features over every glyph of a run, most visits end at this test.
            const uint32_t flags = lookup->mnLookupFlag & 0xFF0E;
            // A lookup of one sub-table visits it for every glyph: one outside its coverage's bounds costs
            // the visit and nothing else.
            const OTFCoverage* only = lookup->mSubTables.mnCount == 1 ? &lookup->mSubTables[0].mCoverage : nullptr;
            // The glyph count is asked for on each pass because substitutions lengthen and shorten
            // the line. An exhausted budget ends this loop and, in turn, those of the remaining
            // lookups.
            for (uint32_t i = start; i < layout.GetGlyphCount() && budget.mnWork;) {
                // Fetched anew for each glyph: an insertion in the previous pass may have moved
                // the array.
                const GlyphInfo& info = layout.mGlyphInfoArray[i];
                if ((info.mnFormMask & fl.mnFormMask) || !OTFLookupFlagMatch(info.mnGlyphClass, flags)) {
                    ++i;
                    continue;
                }
                if (only) {
                    const GlyphId g = layout.mGlyphArray[i];
                    if (g < only->mnFirstGlyph || g > only->mnLastGlyph) {
                        Spend(1);
                        ++i;
                        continue;
                    }
                }
                i = DoGlyphSubstitution(layout, i, fl, *lookup, otf);
            }
        }
    }
    if (!budget.mnWork) Qel::Log::Error("text: glyph substitution: the font's lookups exceed the work bound");
    tpBudget = outer;
}

// ---- Arabic joining ----

namespace {

// Looks the character up in the tables for U+0620-U+06FF and U+0750-U+077F. The zero width joiner
// U+200D has class C, which makes its neighbours take joined forms; everything else is
// non-joining.
int JoiningClassOf(char16_t c) {
    if (c >= 0x0620 && c <= 0x06FF) return gAJCArray[c - 0x0620];
    if (c >= 0x0750 && c <= 0x077F) return gAJCArray2[c - 0x0750];
    if (c == 0x200D) return kAJC_C;
    return kAJC_U;
}

}  // namespace

// Gives the joining class at index for step 0, otherwise that of the nearest non-transparent
// character before (negative step) or after it. Running off the text gives the non-joining class,
// as does an index outside it.
int GetArabicJoiningClass(const char16_t* text, uint32_t count, uint32_t index, int step) {
    if (index >= count) return kAJC_U;
    if (step == 0) return JoiningClassOf(text[index]);
    // Signed and wider than the index, so stepping back from 0 gives -1 and not a huge value.
    int64_t i = int64_t(index);
    for (;;) {
        i += step < 0 ? -1 : 1;
        if (i < 0 || i >= int64_t(count)) return kAJC_U;
        int c = JoiningClassOf(text[i]);
        if (c != kAJC_T) return c;
    }
}

// Sets the form mask of each character from its joining class and its nearest non-transparent
// neighbours. glyphInfos is indexed by character, so it needs count entries that still correspond
// one to one, before any substitution merges or splits glyphs.
void AssignArabicCharProperties(const char16_t* text, uint32_t count, GlyphInfo* glyphInfos) {
    // One pass with the neighbours carried along keeps runs of transparent marks linear.
    int prev = kAJC_U;
    uint32_t j = 0;  // the first non-transparent character after i, found by a cursor that only moves forward
    for (uint32_t i = 0; i < count; ++i) {
        int c = JoiningClassOf(text[i]);
        if (j <= i) j = i + 1;
        while (j < count && JoiningClassOf(text[j]) == kAJC_T) ++j;
        int next = j < count ? JoiningClassOf(text[j]) : kAJC_U;
        // The neighbour before must be able to join forwards, the one after to join backwards;
        // this is why L appears in the first test and R in the second.
        bool before = prev == kAJC_C || prev == kAJC_D || prev == kAJC_L;
        bool after = next == kAJC_C || next == kAJC_D || next == kAJC_R;
        // A set bit excludes a form, so each mask leaves one of the low four bits clear: 14
        // isolated, 13 final, 11 medial, 7 initial. Three dual-joining letters in a row get 7, 11
        // and 13; one standing alone keeps 14.
        uint32_t form = 14;
        if (c == kAJC_T)
            form = 14;
        else if (c == kAJC_R && before)
            form = 13;
        else if (c == kAJC_L && after)
            form = 7;
        else if (c == kAJC_D)
            form = before && after ? 11 : before ? 13 : after ? 7 : 14;
        glyphInfos[i].mnFormMask = form;
        // Transparent marks are not remembered, so the letter after a mark still joins to the
        // letter before it.
        if (c != kAJC_T) prev = c;
    }
}

}  // namespace Qel::Text
