// Bidirectional levels: the rule set's cases, and fribidi's levels on generated lines of that rule set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/stdc/EncodingConvert.h"
#include "tests/text/TextTestSupport.h"
#include "text/layout/Bidi.h"

using namespace Qel::Text;

namespace {

std::vector<int> Levels(const std::u16string& text, int base, int preset = 0) {
    std::vector<AnalysisInfo> infos(text.size());
    for (AnalysisInfo& a : infos) a.mnBidiLevel = uint16_t(preset);
    Bidi(base, text.data(), infos.data(), uint32_t(text.size()));
    std::vector<int> out;
    for (const AnalysisInfo& a : infos) out.push_back(a.mnBidiLevel);
    return out;
}

using V = std::vector<int>;

TEST(Bidi, RuleSetCases) {
    struct Row {
        std::u16string text;
        int base;
        V levels;
    };
    const Row rows[] = {
        {u"\u05D0\u05D1", 0, {1, 1}},
        {u"\u05D012\u05D1", 0, {1, 2, 2, 1}},
        {u"\u0627 a", 0, {1, 0, 0}},  // a space between Arabic and Latin takes the embedding direction
        {u"\u0627 a", 1, {1, 1, 2}},
        {u"a \u05D0", 1, {2, 1, 1}},
        {u"\u0627\u0661\u0662", 0, {1, 2, 2}},  // Arabic digits
        {u"\u062712", 0, {1, 2, 2}},            // European digits after AL become AN
        {u"\u05D0 1%", 0, {1, 1, 2, 2}},        // a terminator after a digit
        {u"\u05D0\u0301", 0, {1, 1}},           // a mark takes its base's class
        {u"\u05D0\u202Aab\u202C\u05D1", 0, {1, 2, 2, 2, 2, 1}},
        {u"\u202Eab\u202C\u05D0", 0, {1, 1, 1, 1, 1}},  // an override
        // A BN at a level change takes the higher level.
        {u"a\u202B\u05D0\u202Cb", 0, {0, 1, 1, 1, 0}},
        {u"\u05D0\u200B\u05D1", 0, {1, 0, 1}},  // a BN inside a run keeps the base level
    };
    for (const Row& r : rows) EXPECT_EQ(Levels(r.text, r.base), r.levels) << int(r.text.size()) << " " << r.base;

    // Without R or AL the levels the caller set stay.
    EXPECT_EQ(Levels(u"ab 12 \u202B(", 0, 7), (V{7, 7, 7, 7, 7, 7, 7, 7}));

    // Embeddings stop at level 15: the eighth RLE is honoured, the later ones are BN at 15. The weak rules then
    // give BN characters inside a level run the run's level, as the reference state machines do.
    std::u16string deep(16, 0x202B);
    deep += u'\u05D0';
    std::vector<AnalysisInfo> infos(deep.size());
    BidiClassify(deep.data(), infos.data(), uint32_t(deep.size()));
    EXPECT_EQ(BidiResolveExplicit(0, infos.data(), uint32_t(deep.size())), deep.size());
    V explicitLevels;
    for (const AnalysisInfo& a : infos) explicitLevels.push_back(a.mnBidiLevel);
    EXPECT_EQ(explicitLevels, (V{1, 3, 5, 7, 9, 11, 13, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15}));
    EXPECT_EQ(infos[8].mnBidiClass, kBidiClassBN);
    EXPECT_EQ(Levels(deep, 0), (V{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 15}));
    // A left-to-right character at level 15 would need 16: it stays at 15 rather than wrapping to 0.
    std::u16string deepLatin(8, 0x202B);
    deepLatin += u"a\u05D0";
    EXPECT_EQ(Levels(deepLatin, 0).back(), 15);
    EXPECT_EQ(Levels(deepLatin, 0)[8], 15);
    // A PDF closes the embedding it matches even past the ones that were ignored.
    std::u16string closed(9, 0x202B);
    closed += u"\u05D0";
    closed += std::u16string(9, 0x202C);
    closed += u"\u05D1a";
    V levels = Levels(closed, 0);
    EXPECT_EQ(levels[9], 15);
    EXPECT_EQ(levels[19], 1);
    EXPECT_EQ(levels[20], 0);

    EXPECT_EQ(GetGreaterEven(3), 4);
    EXPECT_EQ(GetGreaterEven(4), 6);
    EXPECT_EQ(GetGreaterOdd(4), 5);
    EXPECT_EQ(GetGreaterOdd(5), 7);
    EXPECT_EQ(GetDeferredNeutrals(3 << 4, 1), kBidiClassR);
    EXPECT_EQ(GetDeferredNeutrals(3 << 4, 2), kBidiClassL);

    infos.assign(3, AnalysisInfo());
    EXPECT_FALSE(BidiClassify(u"a\t ", infos.data(), 3));
    EXPECT_EQ(infos[1].mnBidiClass, kBidiClassON);  // S, WS and B are neutrals here
    EXPECT_EQ(infos[2].mnBidiClass, kBidiClassON);
    SetBidiClass(infos.data(), 2, kBidiClassR);
    EXPECT_EQ(infos[1].mnBidiClass, kBidiClassR);
}

// The single-call resolution (explicit pass left out without embedding controls, implicit rules applied inside
// the neutral pass) against the four passes one after the other, on random class sequences: levels and classes.
TEST(Bidi, ResolveMatchesThePassesOneByOne) {
    const int classes[] = {kBidiClassON,  kBidiClassL,   kBidiClassR,   kBidiClassAN, kBidiClassEN, kBidiClassAL,
                           kBidiClassNSM, kBidiClassCS,  kBidiClassES,  kBidiClassET, kBidiClassBN, kBidiClassRLO,
                           kBidiClassRLE, kBidiClassLRO, kBidiClassLRE, kBidiClassPDF};
    std::mt19937 rng(7);
    int compared = 0, uniform = 0;
    for (int round = 0; round < 40000; ++round) {
        const uint32_t n = 1 + rng() % 40;
        const bool embeddings = round % 2 == 0;
        const int base = round % 7 == 0 ? int(rng() % 16) : int(rng() % 2);
        std::vector<AnalysisInfo> passes(n), single(n);
        uint32_t flags = 0;
        for (uint32_t i = 0; i < n; ++i) {
            int c = classes[rng() % (embeddings ? 16 : 11)];
            if (c == kBidiClassR || c == kBidiClassAL) flags |= kBidiTextRightToLeft;
            if (c >= kBidiClassRLO) flags |= kBidiTextEmbedding;
            passes[i].mnBidiClass = single[i].mnBidiClass = uint16_t(c);
            passes[i].mnBidiLevel = uint16_t(base);
            single[i].mnBidiLevel = uint16_t(rng() % 16);  // not read without embeddings, overwritten with them
        }
        BidiResolveExplicit(base, passes.data(), n);
        BidiResolveWeak(base, passes.data(), n);
        BidiResolveNeutral(base, passes.data(), n);
        BidiResolveImplicit(passes.data(), n);
        BidiResolve(base, single.data(), n, flags);
        uniform += !(flags & kBidiTextEmbedding);
        for (uint32_t i = 0; i < n; ++i) {
            ASSERT_EQ(single[i].mnBidiLevel, passes[i].mnBidiLevel) << "round " << round << " at " << i;
            ASSERT_EQ(single[i].mnBidiClass, passes[i].mnBidiClass) << "round " << round << " at " << i;
        }
        ++compared;
    }
    EXPECT_GT(uniform, 15000);  // both paths were taken

    // The flags BidiClassifyText reports.
    std::vector<AnalysisInfo> infos(4);
    EXPECT_EQ(BidiClassifyText(u"ab 1", infos.data(), 4), 0u);
    EXPECT_EQ(BidiClassifyText(u"a\u05D0 1", infos.data(), 4), uint32_t(kBidiTextRightToLeft));
    EXPECT_EQ(BidiClassifyText(u"a\u202Cb\u0627", infos.data(), 4),
              uint32_t(kBidiTextRightToLeft | kBidiTextEmbedding));
    EXPECT_EQ(BidiClassifyText(u"\u202Dabc", infos.data(), 4), uint32_t(kBidiTextEmbedding));
}

// Characters of one class each, picked where the rule set and the Unicode database agree.
struct ClassSample {
    const char* name;
    std::vector<char16_t> chars;
};

const std::vector<ClassSample>& Samples() {
    static const std::vector<ClassSample> samples = {
        {"L", {u'a', u'Z', 0x00E9, 0x4E00, 0x0905}},
        {"R", {0x05D0, 0x05E9, 0x05EA}},
        {"AL", {0x0627, 0x0628, 0x06A9}},
        {"EN", {u'0', u'5', u'9', 0x06F1}},
        {"AN", {0x0660, 0x0665, 0x066B}},
        {"ES", {u'+', u'-'}},
        {"ET", {u'#', u'$', u'%', 0x20AC}},
        {"CS", {u',', u'.', u'/', u':', 0x00A0}},
        {"NSM", {0x0300, 0x0301, 0x064B, 0x05B0}},
        {"ON", {u'!', u'"', u'&', u'*', u'@', u'^', u'~', u';', u'?', u'=', u'\\'}},
        {"WS", {u' ', 0x2003}},
    };
    return samples;
}

// A line of the rule set without explicit controls, separators or trailing spaces, with an R or AL.
std::u16string RandomLine(std::mt19937& rng) {
    const auto& s = Samples();
    std::uniform_int_distribution<size_t> length(1, 24), cls(0, s.size() - 1);
    std::u16string line;
    size_t n = length(rng);
    for (size_t i = 0; i < n; ++i) {
        const auto& pick = s[cls(rng)].chars;
        line.push_back(pick[rng() % pick.size()]);
    }
    while (!line.empty() && (line.back() == u' ' || line.back() == 0x2003)) line.pop_back();
    line.push_back(rng() % 2 ? char16_t(0x05D3) : char16_t(0x0645));
    if (rng() % 3 == 0) line.push_back(u'x');
    return line;
}

std::string Utf8(const std::u16string& s) {
    std::string out(s.size() * 3 + 1, '\0');
    int32_t n = Qel::StdC::Strlcpy(out.data(), s.c_str(), uint32_t(out.size()));
    out.resize(n > 0 ? size_t(n) : 0);
    return out;
}

TEST(Bidi, LevelsMatchFribidiOnGeneratedLines) {
    const std::string folder = TextTest::TempFolder(("bidi-" + std::to_string(getpid())).c_str());
    ASSERT_FALSE(folder.empty());
    std::mt19937 rng(20240611);
    std::vector<std::u16string> lines;
    for (int i = 0; i < 10000; ++i) lines.push_back(RandomLine(rng));
    const std::string input = folder + "/lines.txt";
    {
        std::ofstream out(input, std::ios::binary);
        for (const std::u16string& l : lines) out << Utf8(l) << '\n';
    }
    for (int base : {0, 1}) {
        const std::string cmd =
            std::string("fribidi --levels --novisual --nobreak ") + (base ? "--rtl" : "--ltr") + " '" + input + "'";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string text;
        char buf[65536];
        size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, got);
        ASSERT_EQ(pclose(p), 0) << cmd;
        std::istringstream in(text);
        std::string row;
        int mismatches = 0;
        size_t i = 0;
        for (; i < lines.size() && std::getline(in, row); ++i) {
            std::istringstream fields(row);
            V theirs;
            int v;
            while (fields >> v) theirs.push_back(v);
            V ours = Levels(lines[i], base);
            if (ours != theirs && ++mismatches <= 5) {
                std::string ourText, theirText;
                for (int x : ours) ourText += std::to_string(x) + " ";
                for (int x : theirs) theirText += std::to_string(x) + " ";
                ADD_FAILURE() << "line " << i << " base " << base << ": ours " << ourText << "fribidi " << theirText;
            }
        }
        EXPECT_EQ(i, lines.size());
        EXPECT_EQ(mismatches, 0) << "base level " << base;
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace
