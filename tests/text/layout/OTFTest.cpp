// The OpenType reader on DejaVu Sans and on small fonts made here byte by byte, the lookup selection, the
// substitutions on a line's glyphs and the Arabic joining forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "io/streams/MemoryStream.h"
#include "text/layout/LineLayout.h"
#include "text/layout/OTF.h"

using namespace Qel::Text;

namespace {

// A file that cannot be opened gives an empty vector, not an error. Load refuses empty input, so a
// missing font shows up as a failed Load in the tests.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A stream over bytes the test keeps, released when the holder goes.
struct Bytes {
    // The stream points into this buffer, so it must not be resized while the stream is in use.
    std::vector<uint8_t> data;
    Qel::IO::FixedMemoryStream* stream;
    explicit Bytes(std::vector<uint8_t> d) : data(std::move(d)) {
        // It has to be built from the member, as the parameter was moved from in the initializer.
        stream = new Qel::IO::FixedMemoryStream(data.data(), uint32_t(data.size()));
        // The holder's own reference keeps the stream alive through whatever the reader takes and
        // gives back, and is dropped in the destructor.
        stream->AddRef();
    }
    ~Bytes() { stream->Release(); }
};

// Big-endian builder of small tables.
struct Be {
    std::vector<uint8_t> b;
    // The high byte goes first, and returning the builder lets a table be written as one chain.
    // Bits above the low 16 are dropped.
    Be& u16(uint32_t v) {
        b.push_back(uint8_t(v >> 8));
        b.push_back(uint8_t(v));
        return *this;
    }
    Be& u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
    // Exactly four characters are read, so shorter tags must be padded with spaces by the caller.
    Be& tag(const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
        return *this;
    }
};

std::vector<uint8_t> Sfnt(uint32_t version, const std::vector<std::pair<const char*, std::vector<uint8_t>>>& tables) {
    Be h;
    // The header takes 12 bytes: the version, the table count and three search fields left at
    // zero.
    h.u32(version).u16(uint32_t(tables.size())).u16(0).u16(0).u16(0);
    // Each directory record takes 16 bytes, so with one table the data starts at 28.
    uint32_t offset = 12 + 16 * uint32_t(tables.size());
    std::vector<uint8_t> body;
    for (auto& [tag, data] : tables) {
        // The offset is taken before the data is appended, and the length leaves out the padding
        // that follows. The checksum stays zero.
        h.tag(tag).u32(0).u32(offset + uint32_t(body.size())).u32(uint32_t(data.size()));
        body.insert(body.end(), data.begin(), data.end());
        while (body.size() % 4) body.push_back(0);
    }
    h.b.insert(h.b.end(), body.begin(), body.end());
    return h.b;
}

// GSUB with no scripts or features and one ligature lookup: glyph 10 + 11 -> 20, with the given component
// count written into the ligature.
std::vector<uint8_t> LigatureGsub(uint32_t componentCount) {
    Be g;
    // Each offset counts from the start of the table that holds it: the sub-table at 26 names its
    // coverage with 8 (34) and its set with 14 (40), and the set names its ligature with 4 (44).
    // Adding a field means recounting the ones that follow.
    g.u32(0x00010000).u16(10).u16(12).u16(14);  // script, feature and lookup list offsets
    g.u16(0);                                   // 10: script list, no scripts
    g.u16(0);                                   // 12: feature list, no features
    g.u16(1).u16(4);                            // 14: one lookup at 18
    g.u16(4).u16(0).u16(1).u16(8);              // 18: ligature lookup, one sub-table at 26
    g.u16(1).u16(8).u16(1).u16(14);             // 26: format 1, coverage at 34, one set at 40
    g.u16(1).u16(1).u16(10);                    // 34: coverage {10}
    g.u16(1).u16(4);                            // 40: one ligature at 44
    // The component count includes the first glyph, which only the coverage names. A count of 2
    // therefore goes with the single stored glyph 11.
    g.u16(20).u16(componentCount).u16(11);      // 44: ligature 20 of 10, 11
    return g.b;
}

bool LoadBytes(OTF& otf, Bytes& bytes) {
    return otf.Load(bytes.stream);
}

TEST(OTFReader, LoadsDejaVuSansAndFindsItsArabicScript) {
    Bytes font(ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    OTF otf;
    ASSERT_TRUE(LoadBytes(otf, font));
    EXPECT_TRUE(otf.HasGdef());
    EXPECT_TRUE(otf.HasGsub());
    EXPECT_TRUE(otf.HeadMagicValid());
    EXPECT_FALSE(otf.GetGsub().Empty());
    ASSERT_NE(otf.GetTableDirectoryEntry("GSUB"), nullptr);
    EXPECT_EQ(otf.GetTableDirectoryEntry("GSUB")->mLength, 5598u);
    EXPECT_EQ(otf.GetTableDirectoryEntry("cmap"), nullptr);  // not one of the five
    EXPECT_TRUE(otf.IsScriptSupported(kOTFTag_arab));
    EXPECT_TRUE(otf.IsScriptSupported(kOTFTag_thai));  // only arab and deva are looked up
    EXPECT_FALSE(otf.IsScriptSupported(kOTFTag_deva));
    EXPECT_FALSE(LoadBytes(otf, font)) << "a second Load fails until Unload";
    // Unload brings the reader back to its first state: the permissive answer for Thai is gone as
    // well, and the same stream can be loaded again.
    otf.Unload();
    EXPECT_FALSE(otf.IsLoaded());
    EXPECT_FALSE(otf.IsScriptSupported(kOTFTag_thai));
    EXPECT_TRUE(LoadBytes(otf, font));

    // The font's Arabic script has final, medial and initial forms (its isolated forms are the plain glyphs).
    FeatureLookupArray features;
    for (uint32_t tag : {kOTFTag_isol, kOTFTag_fina, kOTFTag_medi, kOTFTag_init, kOTFTag_dlig}) {
        FeatureLookup fl;
        fl.mTag = tag;
        features.push_back(fl);
    }
    // Each entry is filled according to the tag it already carries and the order stays, so the
    // checks below can go by position. The lookups are pointers into the loaded table and must not
    // be used after Unload.
    otf.GetGsub().BuildFeatureLookup(kOTFTag_arab, kOTFTag_0000, features);
    EXPECT_TRUE(features[0].mLookups.empty());
    for (uint32_t i = 1; i < 4; ++i) EXPECT_EQ(features[i].mLookups.size(), 1u) << i;
    EXPECT_EQ(features[1].mLookups[0]->mnLookupType, kOTFLookupSingle);
    EXPECT_TRUE(features[4].mLookups.empty());
}

TEST(OTFReader, RefusesWhatIsNotATrueTypeOpenTypeFile) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> dejavu = ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    std::vector<uint8_t> truncatedGsub = Sfnt(0x00010000, {{"GSUB", LigatureGsub(2)}});
    // The file has 28 bytes of header and directory, 50 of table and 2 of padding. Cutting 8
    // removes the padding and the 6 bytes of the ligature record, while the directory still claims
    // all 50.
    truncatedGsub.resize(truncatedGsub.size() - 8);
    std::vector<uint8_t> manyTables = Sfnt(0x00010000, {});
    // Byte 4 is the high byte of the table count.
    manyTables[4] = 0xFF;  // 65280 directory records in a 12-byte file
    const Case cases[] = {
        {"CFF outlines (OTTO)", Sfnt(0x4F54544F, {{"GSUB", LigatureGsub(2)}})},
        {"short header", {0, 1, 0, 0, 0}},
        {"empty", {}},
        {"directory past the end", manyTables},
        {"a ligature of zero components", Sfnt(0x00010000, {{"GSUB", LigatureGsub(0)}})},
        {"a GSUB cut short", truncatedGsub},
        {"DejaVu Sans cut to 2000 bytes", {dejavu.begin(), dejavu.begin() + 2000}},
    };
    for (const Case& c : cases) {
        Bytes bytes(c.bytes);
        // The reader is declared after the bytes and so goes before the stream it was given.
        OTF otf;
        EXPECT_FALSE(LoadBytes(otf, bytes)) << c.name;
        // A failed Load must not leave a partly read table behind.
        EXPECT_FALSE(otf.HasGsub()) << c.name;
        EXPECT_FALSE(otf.IsScriptSupported(kOTFTag_arab)) << c.name;
    }
    // The counterpart to the refused cases: the same table with a count of 2 and the TrueType
    // version loads, so those were refused for their one difference. A missing GDEF is no reason
    // to refuse.
    Bytes sound(Sfnt(0x00010000, {{"GSUB", LigatureGsub(2)}}));
    OTF otf;
    EXPECT_TRUE(LoadBytes(otf, sound));
    EXPECT_TRUE(otf.HasGsub());
    EXPECT_FALSE(otf.HasGdef());
    EXPECT_EQ(otf.GetGsub().mLookupList.mLookups[0].mSubTables[0].mLigatureSets[0].mLigatures[0].mnLigatureGlyph, 20);
}

TEST(OTFReader, GivesBackEveryBlockAndTakesFromItsAllocatorOnly) {
    Bytes font(ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    struct Counting : Qel::Allocator::ICoreAllocator {
        long live = 0;
        void* Alloc(size_t n, const char*, unsigned) override { return ++live, ::operator new(n); }
        // Passing this form on to the other one counts each block once.
        void* Alloc(size_t n, const char* t, unsigned f, unsigned, unsigned) override { return Alloc(n, t, f); }
        void Free(void* p, size_t) override {
            // The comma keeps both actions under the condition, so freeing null does not upset the
            // count.
            if (p) --live, ::operator delete(p);
        }
    } allocator;
    {
        // No Unload is called: the destructor alone has to give everything back.
        OTF otf(&allocator);
        ASSERT_TRUE(otf.Load(font.stream));
        EXPECT_GT(allocator.live, 0);
    }
    EXPECT_EQ(allocator.live, 0);
}

// Lookups made in memory over a line of glyphs.
class Substitution : public ::testing::Test {
protected:
    // The fixture is made anew for each test, so nothing carries over from one to the next.
    LineLayout layout;
    OTF otf;
    FeatureLookup feature;

    void SetGlyphs(std::initializer_list<GlyphId> glyphs, uint32_t markAt = ~0u) {
        layout.mGlyphArray.assign(glyphs.begin(), glyphs.end());
        // Fresh records clear the cluster data of an earlier run in the same test. The default
        // mark position is beyond any line, so no glyph is a mark unless asked for.
        layout.mGlyphInfoArray.assign(glyphs.size(), GlyphInfo());
        if (markAt < glyphs.size()) layout.mGlyphInfoArray[markAt].mnGlyphClass = 3;
    }
    // The result only points at the vector's elements, so the vector must outlive the lookup and
    // must not grow.
    static OTFArray<uint16_t> Array(std::vector<uint16_t>& v) { return {v.data(), uint32_t(v.size())}; }
};

TEST_F(Substitution, MultipleIntoThreeGlyphsMakesOneClusterAndSkipsIt) {
    std::vector<uint16_t> covered{5}, sequence{50, 51, 52};
    OTFSequence seq;
    seq.mGlyphs = Array(sequence);
    OTFLookupSubTableGsub sub;
    sub.mnFormat = 1;
    sub.mCoverage.mnFormat = 1;
    sub.mCoverage.mGlyphs = Array(covered);
    // Glyph 5 is entry 0 of the coverage and therefore takes sequence 0.
    sub.mSequences = {&seq, 1};
    OTFLookup lookup;
    lookup.mnLookupType = kOTFLookupMultiple;
    lookup.mSubTables = {&sub, 1};
    SetGlyphs({0, 1, 2, 3, 4, 5, 6, 7});
    // The result is the index at which to go on: 5 + 3 = 8, behind the new glyphs, so that they
    // are not substituted again. Glyph 6 moves from index 6 to 8.
    EXPECT_EQ(DoGlyphSubstitution(layout, 5, feature, lookup, otf), 8u);
    ASSERT_EQ(layout.GetGlyphCount(), 10u);
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(layout.mGlyphArray[5 + k], 50 + k);
        EXPECT_EQ(layout.mGlyphInfoArray[5 + k].mnClusterPosition, k);
        EXPECT_EQ(layout.mGlyphInfoArray[5 + k].mnClusterGlyphCount, 3u);
    }
    EXPECT_EQ(layout.mGlyphArray[8], 6);

    // An empty sequence does not delete the glyph.
    std::vector<uint16_t> none;
    // The sub-table refers to this sequence, so the change reaches the lookup without rebuilding
    // it. The result still moves on by one.
    seq.mGlyphs = Array(none);
    SetGlyphs({5});
    EXPECT_EQ(DoGlyphSubstitution(layout, 0, feature, lookup, otf), 1u);
    EXPECT_EQ(layout.GetGlyphCount(), 1u);
}

TEST_F(Substitution, SingleByDeltaWrapsAndByArrayReplaces) {
    std::vector<uint16_t> covered{0xFFFF, 7}, substitutes{70, 71};
    OTFLookupSubTableGsub sub;
    sub.mnFormat = 1;
    // The sum wraps at 16 bits: 0xFFFF + 2 gives 1, and 7 + 2 gives 9. Glyph 8 is not covered and
    // stays.
    sub.mnDeltaGlyphId = 2;
    sub.mCoverage.mnFormat = 1;
    sub.mCoverage.mGlyphs = Array(covered);
    OTFLookup lookup;
    lookup.mnLookupType = kOTFLookupSingle;
    lookup.mSubTables = {&sub, 1};
    SetGlyphs({0xFFFF, 7, 8});
    FeatureLookupArray features;
    features.push_back(feature);
    // The feature holds a pointer, so the later edits of the sub-table take effect through it.
    features[0].mLookups.push_back(&lookup);
    DoGlyphSubstitution(layout, 0, features, otf);
    EXPECT_EQ(layout.mGlyphArray[0], 1);
    EXPECT_EQ(layout.mGlyphArray[1], 9);
    EXPECT_EQ(layout.mGlyphArray[2], 8);

    sub.mnFormat = 2;
    // The substitute is found by coverage index, not by glyph order on the line: 7 is entry 1 and
    // takes 71, 0xFFFF is entry 0 and takes 70.
    sub.mSubstitutes = Array(substitutes);
    SetGlyphs({7, 0xFFFF});
    DoGlyphSubstitution(layout, 0, features, otf);
    EXPECT_EQ(layout.mGlyphArray[0], 71);
    EXPECT_EQ(layout.mGlyphArray[1], 70);

    // A glyph whose form mask shares a bit with the feature's mask is left alone: "fina" (2) takes the final
    // form (13), not the isolated one (14).
    features[0].mnFormMask = 2;
    SetGlyphs({7, 7});
    // In binary 14 is 1110 and shares bit 2 with the feature, so the glyph is skipped. 13 is 1101,
    // shares nothing with it and is substituted.
    layout.mGlyphInfoArray[0].mnFormMask = 14;
    layout.mGlyphInfoArray[1].mnFormMask = 13;
    DoGlyphSubstitution(layout, 0, features, otf);
    EXPECT_EQ(layout.mGlyphArray[0], 7);
    EXPECT_EQ(layout.mGlyphArray[1], 71);
}

TEST_F(Substitution, LigatureStepsOverIgnoredMarksAndTakesThemAlong) {
    std::vector<uint16_t> covered{10}, components{11, 12};
    OTFLigature lig;
    lig.mnLigatureGlyph = 99;
    // Three components, but only two are listed, since the coverage supplies the first.
    lig.mnComponentCount = 3;
    lig.mComponents = Array(components);
    OTFLigatureSet set;
    set.mLigatures = {&lig, 1};
    OTFLookupSubTableGsub sub;
    sub.mnFormat = 1;
    sub.mCoverage.mnFormat = 2;
    // The range holds glyph 10 alone, with coverage index 0.
    OTFRangeRecord range{10, 10, 0};
    sub.mCoverage.mRanges = {&range, 1};
    sub.mLigatureSets = {&set, 1};
    OTFLookup lookup;
    lookup.mnLookupType = kOTFLookupLigature;
    lookup.mnLookupFlag = 0x0008;  // ignore marks (class 3)
    lookup.mSubTables = {&sub, 1};

    struct Case {
        std::vector<GlyphId> glyphs;
        uint32_t markAt;
        uint16_t flag;
        std::vector<GlyphId> expected;
        uint32_t charCount;
    };
    // The second and third cases have the same glyphs and differ in the flag: when marks are
    // ignored, 40 is stepped over and absorbed into the ligature; otherwise it stands where 11 is
    // expected and nothing matches.
    const Case cases[] = {
        {{10, 11, 12, 13}, ~0u, 0x0008, {99, 13}, 3},
        {{10, 40, 11, 12}, 1, 0x0008, {99}, 3},  // four walked: the count saturates rather than wrap to 0
        {{10, 40, 11, 12}, 1, 0x0000, {10, 40, 11, 12}, 1},
        {{10, 11}, ~0u, 0x0008, {10, 11}, 1},  // the line ends first
    };
    for (const Case& c : cases) {
        layout.mGlyphArray.assign(c.glyphs.begin(), c.glyphs.end());
        layout.mGlyphInfoArray.assign(c.glyphs.size(), GlyphInfo());
        if (c.markAt < c.glyphs.size()) layout.mGlyphInfoArray[c.markAt].mnGlyphClass = 3;
        lookup.mnLookupFlag = c.flag;
        // The result is 1 either way: past the new ligature, or past a first glyph that did not
        // match.
        EXPECT_EQ(DoGlyphSubstitution(layout, 0, feature, lookup, otf), 1u);
        EXPECT_EQ(std::vector<GlyphId>(layout.mGlyphArray.begin(), layout.mGlyphArray.end()), c.expected);
        EXPECT_EQ(layout.mGlyphInfoArray[0].mnClusterCharCount, c.charCount);
    }
    EXPECT_TRUE(layout.mGlyphInfoArray[0].mbIsLigature == 0);
}

TEST(OTFReader, SearchesOrderedTablesByHalvingWithTheFrontToBackAnswers) {
    // Every coverage and class table of a real font answers each glyph as the front-to-back scan does.
    Bytes font(ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    OTF otf;
    ASSERT_TRUE(LoadBytes(otf, font));
    // The table is taken by value, so clearing the flag forces the scan on the copy and leaves the
    // loaded table as it is.
    auto scanned = [](auto table) {
        table.mbSorted = false;
        return table;
    };
    uint32_t sortedTables = 0, checked = 0;
    for (const OTFLookup& lookup : otf.GetGsub().mLookupList.mLookups)
        for (const OTFLookupSubTableGsub& sub : lookup.mSubTables) {
            const OTFCoverage& coverage = sub.mCoverage;
            const OTFCoverage linear = scanned(coverage);
            sortedTables += coverage.mbSorted;
            // A sorted table is asked about all 65536 glyphs. For an unsorted one both sides would
            // scan, so the step ends the loop after glyph 0.
            for (uint32_t g = 0; g < 0x10000; g += coverage.mbSorted ? 1 : 0x10000, ++checked)
                ASSERT_EQ(coverage.GetCoverageIndex(GlyphId(g)), linear.GetCoverageIndex(GlyphId(g))) << g;
        }
    const OTFClassDef& classes = otf.GetGdef().mGlyphClassDef;
    ASSERT_TRUE(classes.mbSorted);
    const OTFClassDef linearClasses = scanned(classes);
    for (uint32_t g = 0; g < 0x10000; ++g)
        ASSERT_EQ(classes.GetGlyphClass(GlyphId(g)), linearClasses.GetGlyphClass(GlyphId(g))) << g;
    // Without a minimum of sorted tables the comparison could pass without having tested the
    // halving search.
    EXPECT_GT(sortedTables, 10u);
    EXPECT_GT(checked, 0u);

    // Ranges that overlap (a damaged font) are scanned: the first range holding the glyph answers.
    OTFRangeRecord overlapping[] = {{10, 20, 0}, {15, 30, 100}};
    OTFCoverage damaged;
    damaged.mnFormat = 2;
    damaged.mRanges = {overlapping, 2};
    // Glyph 16 lies in both ranges, and the first gives 16 - 10 = 6 where the second would give
    // 101. Glyph 25 is only in the second: 100 + 10 = 110.
    EXPECT_EQ(damaged.GetCoverageIndex(16), 6);
    EXPECT_EQ(damaged.GetCoverageIndex(25), 110);
}

TEST(OTFLangSys, FallsBackToTheDefaultScriptOrTheFirst) {
    OTFScript scripts[2];
    scripts[0].mTag = kOTFTag_arab;
    scripts[1].mTag = OTFMakeTag('l', 'a', 't', 'n');
    OTFLangSysRecord urdu;
    urdu.mTag = OTFMakeTag('U', 'R', 'D', ' ');
    scripts[0].mLangSysRecords = {&urdu, 1};
    OTFScriptList list;
    list.mScripts = {scripts, 2};
    // Thai is not listed and there is no default script yet, so the first script answers. The last
    // argument set to true forbids this.
    EXPECT_EQ(list.GetLangSys(kOTFTag_thai, 0, false), &scripts[0].mDefaultLangSys);
    EXPECT_EQ(list.GetLangSys(kOTFTag_thai, 0, true), nullptr);
    // Even then an unknown language within a listed script falls back to that script's default.
    EXPECT_EQ(list.GetLangSys(kOTFTag_arab, OTFMakeTag('F', 'A', 'R', ' '), true), &scripts[0].mDefaultLangSys);
    // The three-letter tag is padded with a space, or it would not match the record.
    EXPECT_EQ(list.GetLangSys(kOTFTag_arab, OTFTagStruct("URD"), true), &urdu.mLangSys);
    // Once a default script exists it goes before the first one in the list.
    scripts[1].mTag = kOTFTag_DFLT;
    EXPECT_EQ(list.GetLangSys(kOTFTag_thai, 0, false), &scripts[1].mDefaultLangSys);
    OTFScriptList empty;
    EXPECT_EQ(empty.GetLangSys(kOTFTag_arab, 0, false), nullptr);
}

TEST(ArabicJoining, FormsFromTheNeighboursOverTransparentMarks) {
    struct Case {
        const char16_t* text;
        std::vector<uint32_t> forms;
    };
    // Each mask is 15 with the bit of its own form cleared: 7 is initial, 11 medial, 13 final and
    // 14 isolated. A feature is held back where its bit is still set, so only the matching form is
    // substituted.
    const Case cases[] = {
        {u"\u0628\u0644\u0628", {7, 11, 13}},  // lam between two behs is medial
        {u"\u0628\u0627", {7, 13}},            // alef after beh is final
        {u"\u0621", {14}},                     // a lone hamza
        {u"\u064E", {14}},                     // a fatha
        {u"\u0628\u064E\u0628", {7, 14, 13}},  // the fatha between is skipped
        {u"\u0627\u0628", {14, 14}},           // alef does not join what follows
        {u"\u0640\u0628", {14, 13}},           // tatweel causes joining
        {u"\u0628\u200D", {7, 14}},            // so does a zero-width joiner
        {u"\u0620\u0628", {14, 14}},           // U+0620 came after 4.1: non-joining here
    };
    for (const Case& c : cases) {
        std::u16string text(c.text);
        // One record per character is needed, as the forms are written by character index.
        std::vector<GlyphInfo> infos(text.size());
        AssignArabicCharProperties(text.data(), uint32_t(text.size()), infos.data());
        std::vector<uint32_t> forms;
        for (const GlyphInfo& g : infos) forms.push_back(g.mnFormMask);
        EXPECT_EQ(forms, c.forms) << std::string(text.begin(), text.end()).size();
    }
    const char16_t text[] = u"\u0628\u064E\u064E\u0627";
    // The last argument is the direction of the search. From 0 forwards both fathas are skipped
    // and the alef answers; from 3 backwards it is the beh. Before the start of the text there is
    // nothing to join, and a direction of 0 gives the class of the character itself.
    EXPECT_EQ(GetArabicJoiningClass(text, 4, 0, 1), kAJC_R);
    EXPECT_EQ(GetArabicJoiningClass(text, 4, 3, -1), kAJC_D);
    EXPECT_EQ(GetArabicJoiningClass(text, 4, 0, -1), kAJC_U);
    EXPECT_EQ(GetArabicJoiningClass(text, 4, 1, 0), kAJC_T);
}

}  // namespace
