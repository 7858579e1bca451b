// The card generator's pixel helpers: the small ones by hand, the scaling against a numpy model of the same
// formulas (tests/board/card_image_model.py), byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/CardGenerator.h"
#include "board/CardImage.h"
#include "content/models/CardContent.h"
#include "content/rules/RulesPackWriter.h"
#include "content/strings/StringPackWriter.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxUtil.h"
#include "services/util/Utils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/common/PngFile.h"

namespace {

using namespace CardPixels;

TEST(CardImage, PowersOfTwoAndByteAverages) {
    for (auto [n, want] :
         {std::pair{1u, 1u}, {2u, 2u}, {3u, 4u}, {300u, 512u}, {450u, 512u}, {512u, 512u}, {513u, 1024u}})
        EXPECT_EQ(round2(n), want) << n;
    EXPECT_EQ(color_box2(0xFFFFFFFFu, 0x01010101u), 0x7F7F7F7Fu);  // the low bits go
    EXPECT_EQ(color_box2(0x80402010u, 0x80402010u), 0x80402010u);
    EXPECT_EQ(color_box4(0xFF000000u, 0xFF000000u, 0x00000000u, 0x00000000u), 0x7E000000u);
    EXPECT_EQ(color_blend(0x00000000u, 0xFFFFFFFFu, 0x00000000u, 0xFFFFFFFFu, 0.0f, 1.0f), 0xFFFFFFFFu);
    EXPECT_EQ(color_blend(0x000000FFu, 0u, 0u, 0u, 0.5f, 0.0f), 0x0000007Fu);
}

TEST(CardImage, HalfAndQuarterSizesTakeTheBoxAverages) {
    // A 4 x 4 picture of one colour a quarter, four 2 x 2 colours in the halves.
    std::vector<uint32_t> source(16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) source[y * 4 + x] = (y < 2 ? 0x10 : 0x30) << (x < 2 ? 0 : 8);
    std::vector<uint32_t> half(4), quarter(1), viaScale(4);
    Box4(4, 4, source.data(), 2, 2, half.data(), false);
    EXPECT_EQ(half, (std::vector<uint32_t>{0x10, 0x1000, 0x30, 0x3000}));
    ScaleImage(4, 4, source.data(), 2, 2, viaScale.data(), true);
    EXPECT_EQ(viaScale, half);
    ScaleImage(4, 4, source.data(), 1, 1, quarter.data(), false);
    uint32_t box16 = 0;
    Box16(4, 4, source.data(), 1, 1, &box16);
    EXPECT_EQ(quarter[0], box16);
    EXPECT_EQ(box16, color_box4(0x10, 0x1000, 0x30, 0x3000));
}

// Runs the numpy model over the cases at once (its start is the slow part); false when python3 with numpy
// cannot be run here.
struct ScaleCase {
    int sw, sh, tw, th;
    bool exact;
    std::vector<uint32_t> source, ours, model;
};

bool modelScale(const qv_test::TempFolder& folder, std::vector<ScaleCase>& cases) {
    std::string text;
    for (const ScaleCase& k : cases) {
        text += std::to_string(k.sw) + " " + std::to_string(k.sh) + " " + std::to_string(k.tw) + " " +
                std::to_string(k.th) + " " + (k.exact ? "1" : "0") + "\n";
        for (uint32_t v : k.source) text += std::to_string(v) + "\n";
    }
    if (!folder.Write("cases.txt", text)) return false;
    const char* root = std::getenv("QV_SOURCE_DIR");
    const std::string script = std::string(root ? root : ".") + "/tests/board/card_image_model.py";
    const std::string cmd = "/usr/bin/python3 " + script + " " + folder.path() + "/cases.txt 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    unsigned long v;
    for (ScaleCase& k : cases) {
        k.model.clear();
        while (k.model.size() < k.ours.size() && std::fscanf(p, "%lu", &v) == 1)
            k.model.push_back(static_cast<uint32_t>(v));
    }
    return pclose(p) == 0 && !cases.empty() && !cases.front().model.empty();
}

TEST(CardImage, ScalingEqualsTheNumpyModelByteForByte) {
    std::vector<ScaleCase> cases = {
        {60, 90, 128, 128, false, {}, {}, {}},  // a card into its texture (a fifth of 300 x 450 into 512): blends
        {64, 64, 32, 32, false, {}, {}, {}},   {64, 64, 32, 32, true, {}, {}, {}},   // half
        {64, 64, 16, 16, false, {}, {}, {}},                                         // quarter
        {50, 40, 20, 30, false, {}, {}, {}},   {50, 40, 20, 30, true, {}, {}, {}},   // shrunk by blocks
        {7, 1, 3, 1, false, {}, {}, {}},       {7, 1, 3, 1, true, {}, {}, {}},       // one row
        {1, 9, 1, 4, true, {}, {}, {}},        {33, 20, 40, 13, false, {}, {}, {}},  // one column; wider, lower
    };
    uint32_t seed = 12345;
    for (ScaleCase& k : cases) {
        k.source.resize(static_cast<size_t>(k.sw) * static_cast<size_t>(k.sh));
        for (uint32_t& v : k.source) v = seed = seed * 1664525u + 1013904223u;
        k.ours.resize(static_cast<size_t>(k.tw) * static_cast<size_t>(k.th));
        ScaleImage(k.sw, k.sh, k.source.data(), k.tw, k.th, k.ours.data(), k.exact);
    }
    qv_test::TempFolder folder{"qv-card-image"};
    if (!modelScale(folder, cases)) GTEST_SKIP() << "python3 with numpy is not available";
    for (const ScaleCase& k : cases) {
        ASSERT_EQ(k.model.size(), k.ours.size()) << k.sw << "x" << k.sh << " -> " << k.tw << "x" << k.th;
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < k.ours.size(); ++i)
            if (k.ours[i] != k.model[i] && differ++ == 0) first = i;
        EXPECT_EQ(differ, 0u) << k.sw << "x" << k.sh << " -> " << k.tw << "x" << k.th << (k.exact ? " exact" : "")
                              << ": first at " << first << " ours " << std::hex << k.ours[first] << " model "
                              << k.model[first];
    }
}

}  // namespace

namespace {

// The layout of a deed with every kind of element, its defaults and the card strings it names.
constexpr char kDeedLayout[] = R"(<?xml version="1.0"?>
<cards>
  <default>
    <width>300</width><height>450</height>
    <lefttextborder>20</lefttextborder><righttextborder>280</righttextborder>
    <fontsize>18</fontsize><font>Sans</font><fontweight>book</fontweight><textalign>left</textalign>
    <currency font="Serif" fontsize="22">$</currency>
  </default>
  <card>
    <name>deed01</name>
    <rect x="5" y="6" width="290" height="438" line="2" color="black"/>
    <fill x="12" y="12" width="276" height="80" color="brown"/>
    <stringid x="center" y="30" color="white" fontweight="book">STR_DEED_TITLE</stringid>
    <string x="40" y="120" fontsize="14" font="Mono" color="nocolour">Rent</string>
    <string x="right" y="140" cut="true" pos="2" count="3">abcdefgh</string>
    <stringid y="160" param0="250">STR_DEED_COST</stringid>
    <stringid y="180">STR_NOT_A_DEED_STRING</stringid>
    <picture x="center" y="300">deeds/station.png</picture>
  </card>
  <card><rect x="1" y="1" width="2" height="2"/></card>
</cards>)";

std::vector<uint8_t> DeedStrings() {
    std::vector<uint8_t> pack;
    EXPECT_TRUE(
        Quorvane::Content::Strings::writeStringPack({{CardGenerator::stringIdOf("STR_DEED_TITLE"), u"TITLE DEED"},
                                                     {CardGenerator::stringIdOf("STR_DEED_COST"), u"Cost %s each"}},
                                                    pack));
    return pack;
}

TEST(CardLayout, DefaultsAndEveryKindOfElementAreRead) {
    const std::vector<uint8_t> strings = DeedStrings();
    CardGenerator g;
    g.initFromMemory("pack", strings.data(), strings.size(), kDeedLayout, sizeof kDeedLayout - 1);
    EXPECT_EQ(g.cardWidth(), 300);
    EXPECT_EQ(g.cardHeight(), 450);
    EXPECT_EQ(g.textureWidth(), 512);
    EXPECT_EQ(g.textureHeight(), 512);
    EXPECT_EQ(g.leftTextBorder(), 20);
    EXPECT_EQ(g.rightTextBorder(), 280);
    EXPECT_EQ(g.defaultFontSize(), 18);
    EXPECT_EQ(g.defaultFontName(), "Sans");
    EXPECT_EQ(g.defaultFontWeight(), 200);  // "book" as the default
    EXPECT_EQ(g.defaultAlignment(), CardGenerator::CardDrawElement::AlignLeft);
    EXPECT_EQ(g.currency(), '$');
    EXPECT_EQ(g.currencyFontName(), "Serif");
    EXPECT_EQ(g.currencyFontSize(), 22);
    EXPECT_EQ(g.cardCount(), 1u);  // the card without a name is not kept
    const CardGenerator::Card* card = g.findCard("deed01");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(g.findCard("deed02"), nullptr);
    ASSERT_EQ(card->elements.size(), 8u);
    using E = CardGenerator::CardDrawElement;
    struct Want {
        int32_t kind, x, y, width, height, line, alignment;
        uint32_t colour;
        const char16_t* text;
        int32_t fontSize;
        const char* fontName;
        float weight;
        const char* picture;
    } const wants[] = {
        {E::KindRect, 5, 6, 290, 438, 2, E::AlignNone, 0xFF000000, u"", 0, "", 400, ""},
        {E::KindFill, 12, 12, 276, 80, 1, E::AlignNone, 0xFF365495, u"", 0, "", 400, ""},
        {E::KindText, 0, 30, -1, -1, 1, E::AlignCenter, 0xFFFFFFFF, u"TITLE DEED", 0, "", 100, ""},
        // An unknown colour leaves black; a number for x means no alignment.
        {E::KindText, 40, 120, -1, -1, 1, E::AlignNone, 0xFF000000, u"Rent", 14, "Mono", 400, ""},
        {E::KindText, 0, 140, -1, -1, 1, E::AlignRight, 0xFF000000, u"cde", 0, "", 400, ""},
        {E::KindText, 0, 160, -1, -1, 1, E::AlignLeft, 0xFF000000, u"Cost 250 each", 0, "", 400, ""},
        {E::KindText, 0, 180, -1, -1, 1, E::AlignLeft, 0xFF000000, u"", 0, "", 400, ""},  // an unknown id
        {E::KindPicture, 0, 300, -1, -1, 1, E::AlignCenter, 0xFF000000, u"", 0, "", 400, "deeds/station.png"},
    };
    for (size_t i = 0; i < card->elements.size(); ++i) {
        const E& e = card->elements[i];
        const Want& w = wants[i];
        EXPECT_EQ(e.kind, w.kind) << i;
        EXPECT_EQ(e.x, w.x) << i;
        EXPECT_EQ(e.y, w.y) << i;
        EXPECT_EQ(e.width, w.width) << i;
        EXPECT_EQ(e.height, w.height) << i;
        EXPECT_EQ(e.line, w.line) << i;
        EXPECT_EQ(e.alignment, w.alignment) << i;
        EXPECT_EQ(e.colour, w.colour) << i;
        EXPECT_TRUE(e.text == w.text) << i;
        EXPECT_EQ(e.fontSize, w.fontSize) << i;
        EXPECT_EQ(e.fontName, w.fontName) << i;
        EXPECT_EQ(e.fontWeight, w.weight) << i;
        EXPECT_EQ(e.picture, w.picture) << i;
    }
}

TEST(CardLayout, TheStringIdsAreTheEngineCrcOfTheirNames) {
    const auto& ids = CardGenerator::stringIds();
    EXPECT_EQ(ids.size(), 47u);
    const char* name = "STR_DEED_DARKBLUE2";
    EXPECT_EQ(ids.at(name), pellix::PxUtil::crc32(1, reinterpret_cast<const unsigned char*>(name), 18));
    // The same register started at 1, by the textbook bitwise loop.
    uint32_t crc = 1;
    for (const char* p = name; *p; ++p) {
        crc ^= static_cast<unsigned char>(*p);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    EXPECT_EQ(ids.at(name), crc);
}

TEST(CardLayout, BrokenInputKeepsWhatWasWholeAndLogsOnce) {
    const std::vector<uint8_t> strings = DeedStrings();
    const std::string layout(kDeedLayout);
    struct Case {
        std::string layout;
        std::vector<uint8_t> strings;
        size_t cards;
        int lines;
    } const cases[] = {
        {layout.substr(0, layout.find("<picture")), strings, 0, 1},  // cut inside the card: the card is dropped
        {layout, {1, 2, 3}, 1, 1},                                   // strings that are no pack
        {"", strings, 0, 0},
        {"<cards><default><width>-5</width></default></cards>", strings, 0, 0},
    };
    for (const Case& k : cases) {
        qv_test::LogCapture log;
        CardGenerator g;
        g.initFromMemory("pack", k.strings.data(), k.strings.size(), k.layout.data(), k.layout.size());
        EXPECT_EQ(g.cardCount(), k.cards) << k.layout.size();
        EXPECT_EQ(log.errors().size(), size_t(k.lines)) << k.layout.size();
        EXPECT_GE(g.cardWidth(), 0);
        EXPECT_GE(g.textureWidth(), 0);
    }
}

// The default rules' cards in English, their texts measured by the letters' count.
Quorvane::Content::Models::CardSheet EnglishSheet() {
    namespace models = Quorvane::Content::Models;
    const auto rules = Quorvane::Content::Rules::defaultRulesPack();
    models::CardSheet sheet;
    sheet.locale = "enUS";
    sheet.font = "Quorvane Sans";
    sheet.money = "$%s";
    for (int s = 0; s < 40; ++s) {
        const auto& sq = rules.ruleSet.squares[s];
        if (sq.groupID < 1) continue;
        models::DeedSquare d;
        d.square = s;
        d.card = Utils::getPropertyCardTexName(s);
        d.name = sq.name;
        d.group = sq.groupID;
        d.cost = sq.cost;
        d.houseCost = sq.houseCost;
        for (size_t k = 0; k < 6; ++k) d.rent[k] = sq.rent[k];
        sheet.deeds.push_back(d);
    }
    for (int deck = 0; deck < 2; ++deck)
        for (size_t c = 0; c < rules.ruleSet.decks[deck].size(); ++c)
            sheet.cards.push_back({"deck" + std::to_string(deck) + "_" + std::to_string(c), deck,
                                   rules.ruleSet.deckNames[size_t(deck)], rules.ruleSet.decks[deck][c].text});
    return sheet;
}

// The texts a card draws, in order, as UTF-8 (the generator has merged the parameters and cut the lines).
std::vector<std::string> TextsOf(const CardGenerator::Card& card) {
    std::vector<std::string> texts;
    for (const CardGenerator::CardDrawElement& e : card.elements)
        if (e.kind == CardGenerator::CardDrawElement::KindText) {
            std::string t;
            for (char16_t c : e.text) t += c < 0x80 ? char(c) : '?';
            texts.push_back(t);
        }
    return texts;
}

TEST(CardLayout, ThePacksDeedsCarryTheirSquaresNamesAndFiguresAndTheCardsTheirTexts) {
    namespace models = Quorvane::Content::Models;
    const models::CardSheet sheet = EnglishSheet();
    const std::vector<uint8_t> strings = models::CardStringsPack(sheet);
    ASSERT_FALSE(strings.empty());
    EXPECT_EQ(models::CardStrings(sheet).size(), 47u);
    const std::string xml = models::CardsXml(sheet, models::EstimatedWidth);
    qv_test::LogCapture log;
    CardGenerator g;
    g.initFromMemory("pack", strings.data(), strings.size(), xml.data(), xml.size());
    EXPECT_TRUE(log.errors().empty());
    EXPECT_EQ(g.cardWidth(), models::kCardWidth);
    EXPECT_EQ(g.textureWidth(), 256);
    EXPECT_EQ(g.textureHeight(), 512);
    ASSERT_EQ(g.cardCount(), 28u + 32u);
    auto has = [](const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    for (const models::DeedSquare& d : sheet.deeds) {
        SCOPED_TRACE(d.card);
        const CardGenerator::Card* card = g.findCard(d.card);
        ASSERT_NE(card, nullptr);
        const std::vector<std::string> texts = TextsOf(*card);
        // The name comes from the deed strings by its id; the figures are the rules' own.
        EXPECT_TRUE(has(texts, d.name));
        EXPECT_TRUE(has(texts, "Price $" + std::to_string(d.cost)));
        EXPECT_TRUE(has(texts, "$" + std::to_string(d.cost / 2)));
        if (d.group <= 8) {
            for (int32_t rent :
                 {d.rent[0], d.rent[0] * 2, d.rent[1], d.rent[2], d.rent[3], d.rent[4], d.rent[5], d.houseCost})
                EXPECT_TRUE(has(texts, "$" + std::to_string(rent))) << rent;
            for (const char* line : {"Rent", "Whole group owned", "With 1 house", "With 2 houses", "With 4 houses",
                                     "With a hotel", "Mortgage value", "plus 4 houses"})
                EXPECT_TRUE(has(texts, line)) << line;
        } else if (d.group == 9) {
            for (int n = 0; n < 4; ++n) EXPECT_TRUE(has(texts, "$" + std::to_string(d.rent[n])));
            EXPECT_TRUE(has(texts, "With 3 junctions"));
        } else {
            // A paragraph cut into lines reads whole again, joined at its breaks.
            std::string joined;
            for (const std::string& t : texts) joined += t + " ";
            EXPECT_NE(joined.find("the rent is " + std::to_string(d.rent[0]) + " times the dice."), std::string::npos);
            EXPECT_NE(
                joined.find("With both works owned, the rent is " + std::to_string(d.rent[1]) + " times the dice."),
                std::string::npos)
                << joined;
        }
    }
    for (const models::DeckCard& c : sheet.cards) {
        const CardGenerator::Card* card = g.findCard(c.card);
        ASSERT_NE(card, nullptr) << c.card;
        std::string joined;
        const std::vector<std::string> texts = TextsOf(*card);
        for (size_t i = 1; i < texts.size(); ++i) joined += (i > 1 ? " " : "") + texts[i];
        EXPECT_EQ(texts.front(), c.title) << c.card;
        EXPECT_EQ(joined, c.text) << c.card;
    }
}

}  // namespace

// --- drawing ---

namespace {

using E = CardGenerator::CardDrawElement;

// R, G, B, A in memory: the canvas's pixel values.
constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kRed = 0xFF241CED, kBlue = 0xFFBC7100;

// A layout of one card of the size, holding the elements' XML.
std::string Layout(int w, int h, const std::string& elements, const std::string& defaults = "") {
    return "<cards><default><width>" + std::to_string(w) + "</width><height>" + std::to_string(h) +
           "</height><lefttextborder>3</lefttextborder><righttextborder>" + std::to_string(w - 3) +
           "</righttextborder><fontsize>20</fontsize><font>Quorvane Sans</font>" + defaults +
           "</default><card><name>c</name>" + elements + "</card></cards>";
}

// The card's drawing as text, top line first: '.' white, '#' black, 'r' red, 'b' blue, '?' anything else.
std::vector<std::string> Picture(CardGenerator& g, const std::string& name = "c") {
    std::vector<uint32_t> canvas;
    if (!g.drawCanvas(name, canvas)) return {};
    std::vector<std::string> lines;
    for (int y = 0; y < g.cardHeight(); ++y) {
        std::string line;
        for (int x = 0; x < g.cardWidth(); ++x) {
            // Card line y is canvas row height - 1 - y.
            const uint32_t p = canvas[size_t(g.cardHeight() - 1 - y) * size_t(g.cardWidth()) + size_t(x)];
            line += p == kWhite ? '.' : p == kBlack ? '#' : p == kRed ? 'r' : p == kBlue ? 'b' : '?';
        }
        lines.push_back(line);
    }
    return lines;
}

void Read(CardGenerator& g, const std::string& layout, const char* folder = "pack") {
    g.initFromMemory(folder, nullptr, 0, layout.data(), layout.size());
}

}  // namespace

// The end of the default section makes the default font and the currency font; each text element gets its font
// as it ends, the defaults filling in what it leaves out. Another font folder makes them all again from its faces.
TEST(CardLayout, TheDefaultSectionMakesItsFontsAndEachTextGetsItsOwn) {
    CardGenerator g;
    Read(g, Layout(300, 120,
                   R"(<string x="1" y="1">Rent</string><string y="40" fontsize="30" fontweight="bold">B</string>)"
                   R"(<rect x="0" y="0" width="5" height="5"/>)",
                   R"(<currency font="Quorvane Sans" fontsize="26">$</currency>)"));
    if (!g.defaultFont()) GTEST_SKIP() << "the pack's fonts are not built";
    const CardGenerator::Card* card = g.findCard("c");
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->elements.size(), 3u);
    ASSERT_NE(g.currencyFont(), nullptr);
    EXPECT_NE(g.currencyFont(), g.defaultFont());  // 26 against the default 20
    EXPECT_EQ(card->elements[0].font, g.defaultFont()) << "the defaults' name, size and weight";
    ASSERT_NE(card->elements[1].font, nullptr);
    EXPECT_NE(card->elements[1].font, g.defaultFont());
    EXPECT_EQ(card->elements[2].font, nullptr);  // a rectangle has none
    int32_t width = 0, height = 0;
    ASSERT_TRUE(g.measureText(card->elements[1], width, height));
    EXPECT_GT(height, 20);

    // A folder without faces: no fonts, and nothing measured; the application's folder again: fonts again.
    qv_test::TempFolder empty("qv-no-faces");
    {
        qv_test::LogCapture log;
        g.setFontFolder(empty.path() + "/");
        EXPECT_EQ(g.defaultFont(), nullptr);
        EXPECT_EQ(g.currencyFont(), nullptr);
        EXPECT_EQ(card->elements[0].font, nullptr);
        EXPECT_FALSE(g.measureText(card->elements[0], width, height));
        EXPECT_FALSE(log.errors().empty());
    }
    g.setFontFolder("");
    EXPECT_NE(g.defaultFont(), nullptr);
    EXPECT_EQ(card->elements[0].font, g.defaultFont());
    // A layout without a default section makes no fonts.
    Read(g, "<cards><card><name>c</name><string>x</string></card></cards>");
    EXPECT_EQ(g.defaultFont(), nullptr);
    EXPECT_EQ(g.currencyFont(), nullptr);
}

TEST(CardDrawing, AlignmentPlacesTheTextOrPictureByItsWidth) {
    struct Case {
        int32_t alignment, x, width, expected;
    } const cases[] = {
        {E::AlignCenter, 7, 100, 100},  // a 100-pixel text centred on a 300-pixel card
        {E::AlignCenter, 0, 101, 99},   // the half rounds down (a shift)
        {E::AlignLeft, 7, 100, 20},     // at the left border, whatever x says
        {E::AlignRight, 7, 100, 180},   // ending at the right border
        {E::AlignNone, 7, 100, 7},
    };
    for (const Case& k : cases)
        EXPECT_EQ(CardGenerator::AlignedX(k.alignment, k.x, k.width, 300, 20, 280), k.expected) << k.alignment;
}

TEST(CardDrawing, RectanglesFillsAndTheRowOrder) {
    struct Case {
        const char* what;
        std::string elements;
        std::vector<std::string> expected;
    } const cases[] = {
        // Card line 0 is the canvas's last row: the first line drawn is the top one seen.
        {"a fill on the top line",
         R"(<fill x="1" y="0" width="2" height="0"/>)",
         {".###..", "......", "......", "......", "......"}},
        {"an outline of two rings",
         R"(<rect x="0" y="0" width="5" height="4" line="2"/>)",
         {"######", "######", "##..##", "######", "######"}},
        // Fills are inclusive on both sides and clipped to the card (so are outlines).
        {"a fill past the corner",
         R"(<fill x="4" y="3" width="9" height="9" color="red"/>)",
         {"......", "......", "......", "....rr", "....rr"}},
        {"an outline past the left edge",
         R"(<rect x="-2" y="1" width="4" height="2" color="blue"/>)",
         {"......", "bbb...", "..b...", "bbb...", "......"}},
        {"elements in order",
         R"(<fill x="0" y="0" width="5" height="4"/><fill x="2" y="2" width="1" height="0" color="red"/>)",
         {"######", "######", "##rr##", "######", "######"}},
        // Numbers at the ends of their range draw what reaches the card, at once.
        {"a huge outline",
         R"(<rect x="-10" y="2" width="2147483647" height="2147483647" line="2147483647"/>)",
         {"......", "......", "######", "######", "######"}},
        {"a huge fill",
         R"(<fill x="2147483647" y="-2147483647" width="2147483647" height="2147483647"/>)",
         {"......", "......", "......", "......", "......"}},
        {"wholly outside",
         R"(<fill x="-20" y="-20" width="5" height="5"/><rect x="40" y="40" width="3" height="3"/>)",
         {"......", "......", "......", "......", "......"}},
    };
    for (const Case& k : cases) {
        CardGenerator g;
        Read(g, Layout(6, 5, k.elements));
        EXPECT_EQ(Picture(g), k.expected) << k.what;
    }
    CardGenerator g;
    Read(g, Layout(6, 5, ""));
    std::vector<uint32_t> canvas{1, 2, 3};
    EXPECT_FALSE(g.drawCanvas("no such card", canvas));
    EXPECT_EQ(g.generateTexture("no such card"), nullptr);
}

TEST(CardDrawing, TheTextureIsTheCanvasScaledToItsPowersOfTwo) {
    CardGenerator g;
    Read(g, Layout(300, 450, R"(<fill x="0" y="0" width="299" height="0" color="red"/>)"));
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(g.drawTexture("c", pixels));
    ASSERT_EQ(pixels.size(), 512u * 512u);
    // The card's top line is the texture's last row, enlarged by blending: the row below it is a blend.
    EXPECT_EQ(pixels[511 * 512 + 0], kRed);
    EXPECT_EQ(pixels[511 * 512 + 511], kRed);
    EXPECT_NE(pixels[510 * 512 + 0], kRed);
    EXPECT_EQ(pixels[0], kWhite);
}

TEST(CardDrawing, PicturesAreAlignedBlendedAndClipped) {
    qv_test::TempFolder folder("qv-cards");
    // 3 x 2: opaque blue, opaque red, transparent; then opaque black, then two transparent.
    const std::vector<uint8_t> rgba = {0x00, 0x71, 0xBC, 255, 0xED, 0x1C, 0x24, 255, 9, 9, 9, 0,
                                       0,    0,    0,    255, 9,    9,    9,    0,   9, 9, 9, 0};
    ASSERT_TRUE(folder.Write("textures/boards/junk.png", "not a picture at all"));
    ASSERT_TRUE(Quorvane::Tools::WritePng(folder / "textures/boards/p.png", 3, 2, rgba));
    // A picture whose header reads but whose pixel data is damaged.
    std::string damaged = folder.Read("textures/boards/p.png");
    const size_t data = damaged.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    damaged[data + 6] = char(damaged[data + 6] ^ 0x5A);
    ASSERT_TRUE(folder.Write("textures/boards/cut.png", damaged));
    pellix::PxFileManager::getInstance()->addSearchLocation(pellix::PxFileManager::FolderLocation, "/");
    struct Case {
        const char* what;
        std::string elements;
        std::vector<std::string> expected;
        bool drawn;
        size_t errors;
    } const cases[] = {
        {"centred", R"(<picture x="center" y="1">p.png</picture>)", {"......", ".br...", ".#....", "......"}, true, 0},
        // Transparent pixels leave the canvas as it was.
        {"over a fill",
         R"(<fill x="0" y="0" width="5" height="3" color="red"/><picture x="2" y="2">p.png</picture>)",
         {"rrrrrr", "rrrrrr", "rrbrrr", "rr#rrr"},
         true,
         0},
        {"past the right and bottom edges",
         R"(<picture x="4" y="3">p.png</picture>)",
         {"......", "......", "......", "....br"},
         true,
         0},
        {"past the left edge",
         R"(<picture x="-1" y="0">p.png</picture>)",
         {"r.....", "......", "......", "......"},
         true,
         0},
        {"missing: skipped",
         R"(<picture x="0" y="0">none.png</picture><fill x="5" y="0" width="0" height="0"/>)",
         {".....#", "......", "......", "......"},
         true,
         1},
        {"not a picture: skipped",
         R"(<picture x="0" y="0">junk.png</picture>)",
         {"......", "......", "......", "......"},
         true,
         1},
        // A name that would leave the boards folder is not followed, though the file is there.
        {"a way up: skipped",
         R"(<picture x="0" y="0">../boards/p.png</picture>)",
         {"......", "......", "......", "......"},
         true,
         1},
        {"its pixels cannot be read: no card", R"(<picture x="0" y="0">cut.png</picture>)", {}, false, 1},
    };
    for (const Case& k : cases) {
        CardGenerator g;
        Read(g, Layout(6, 4, k.elements), folder.path().c_str());
        qv_test::LogCapture log;
        EXPECT_EQ(Picture(g), k.expected) << k.what;
        size_t ours = 0;  // the image reader may add lines of its own
        for (const std::string& line : log.errors()) ours += line.find("cards: ") != std::string::npos;
        EXPECT_EQ(ours, k.errors) << k.what;
        std::vector<uint32_t> pixels;
        EXPECT_EQ(g.drawTexture("c", pixels), k.drawn) << k.what;
    }
}

TEST(CardDrawing, TextsAreMeasuredPlacedAndClipped) {
    CardGenerator g;
    const std::vector<uint8_t> strings = DeedStrings();
    const std::string layout =
        Layout(300, 120,
               R"(<string x="center" y="10">Price</string>)"
               R"(<string x="right" y="40" fontweight="book">Price</string>)"
               R"(<stringid x="left" y="70">STR_NOT_A_DEED_STRING</stringid>)"
               R"(<string x="280" y="100" fontsize="40" color="red">Clipped at the edge</string>)",
               "<textalign>left</textalign>");
    g.initFromMemory("pack", strings.data(), strings.size(), layout.data(), layout.size());
    const CardGenerator::Card* card = g.findCard("c");
    ASSERT_NE(card, nullptr);
    int32_t width = 0, height = 0;
    if (!g.measureText(card->elements[0], width, height)) GTEST_SKIP() << "the pack's fonts are not built";
    EXPECT_GT(width, 30);
    EXPECT_GT(height, 10);
    std::vector<uint32_t> canvas;
    std::vector<CardGenerator::TextBox> boxes;
    ASSERT_TRUE(g.drawCanvas("c", canvas, &boxes));
    // The unknown string id draws nothing.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].x, (300 - width) >> 1);
    EXPECT_EQ(boxes[0].y, 10);
    EXPECT_EQ(boxes[0].width, width);
    EXPECT_EQ(boxes[1].x + boxes[1].width, 297);
    EXPECT_EQ(boxes[2].x, 280);
    // Ink only inside the boxes (the buffer a text is drawn into reaches to the next power of two).
    size_t ink = 0, stray = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 300; ++x) {
            if (canvas[size_t(119 - y) * 300 + size_t(x)] == kWhite) continue;
            ++ink;
            bool inside = false;
            for (const auto& b : boxes)
                inside |= x >= b.x && x < b.x + int(CardPixels::round2(uint32_t(b.width))) && y >= b.y &&
                          y < b.y + int(CardPixels::round2(uint32_t(b.height)));
            stray += !inside;
        }
    EXPECT_GT(ink, 100u);
    EXPECT_EQ(stray, 0u);
    // The clipped text reached the last column.
    size_t lastColumn = 0;
    for (int y = 100; y < 120; ++y) lastColumn += canvas[size_t(119 - y) * 300 + 299] != kWhite;
    EXPECT_GT(lastColumn, 0u);
}
