// The game label: where lines break, the tail cut, the text height, the texture's size and life, the shared
// cache and the alpha stack; the turned labels, the text view and the scroll indicator.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/PxUtil.h"
#include "engine/render/PxTexture.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/vUILabel.h"
#include "screens/vUILabelVariants.h"
#include "screens/vUITextView.h"
#include "services/content/ContentManager.h"
#include "tests/screens/ScreenFixture.h"
#include "uikit/views/CRegistrator.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIFont.h"

using Testing::S;

namespace {

class Labels : public Testing::Screens {
protected:
    void TearDown() override {
        for (UIView* v : m_made) v->release();
        m_made.clear();
        Screens::TearDown();
    }

    template <class T = vUILabel>
    T* Label(float w, float h, const char* text, int mode = 0, const char* family = "Quorvane Sans", float size = 20) {
        T* label = T::_alloc_impl();
        label->initWithFrame(CGRectMake(10, 20, w, h));
        label->resizeToText = 0;
        label->setLineBreakMode(mode);
        label->font = Font(family, size);
        label->textColor = UIColor::whiteColor;
        if (text) label->setText(S(text));
        m_made.push_back(label);
        return label;
    }

    static std::vector<std::string> Lines(vUILabel* label) {
        label->crudeWordWrap();
        const std::string text = label->m_text->cStringUsingEncoding(0);
        std::vector<std::string> lines;
        for (int k = 0; k < label->getNumLines(); ++k) {
            const int a = label->lineStart(k), b = label->lineEnd(k);
            lines.push_back(b >= a ? text.substr(size_t(a), size_t(b - a + 1)) : std::string());
        }
        return lines;
    }

    // A width at which the text's first `fits` bytes lie on the first line and the next character does not,
    // for a word-wrap label (whose line is the bounds less the width of "...").
    static float WrapWidth(UIFont* font, const std::string& text, size_t fits) {
        return float(font->getStringWidth(text.substr(0, fits).c_str()) + font->getStringWidth("...") + 1);
    }

    std::vector<UIView*> m_made;
};

TEST_F(Labels, WordWrapBreaksAtBarsSpacesAndInsideLongWords) {
    UIFont* font = Font("Quorvane Sans", 20);
    ASSERT_NE(font, nullptr);
    struct Case {
        const char* text;
        size_t fits;  // bytes that fit the first line before the break rule runs
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // "|" and newline are forced breaks that neither line shows.
        {"a|b", 3, {"a", "b"}},
        {"first line\nsecond", 17, {"first line", "second"}},
        // The break moves back to the last space, which is on neither line.
        {"hello world", 9, {"hello", "world"}},
        {"one two three", 11, {"one two", "three"}},
        // The character that does not fit is the space: the line has no space, so the next begins with it.
        {"hello wo", 5, {"hello", " wo"}},
        // A word longer than the line is split where it overflows.
        {"abcdefgh", 6, {"abcdef", "gh"}},
    };
    for (const Case& c : cases) {
        const float width = c.fits >= std::string(c.text).size() ? 400.0f : WrapWidth(font, c.text, c.fits);
        vUILabel* label = Label(width, 60, c.text);
        EXPECT_EQ(Lines(label), c.lines) << c.text;
        EXPECT_EQ(label->m_numberOfLines, 0);  // the layout overwrites the label's line count
    }
    // The one-line modes lay out one line at most (their renderer draws the whole text, bars and all).
    for (int mode : {1, 2, 3, 5}) {
        vUILabel* single = Label(100, 30, "a|b", mode);
        EXPECT_EQ(Lines(single), std::vector<std::string>{"a"});
        EXPECT_EQ(single->m_numberOfLines, 1);
        EXPECT_EQ(single->maxLines(), 1);
    }
}

TEST_F(Labels, InJapaneseRunsOfLettersAndDigitsMoveWholeAndTheCurrencyGoesWithItsAmount) {
    UIFont* font = Font("Quorvane CJK", 20);
    ASSERT_NE(font, nullptr);
    ContentManager::getInstance()->setCurrencyCharacter(u'\u00A5');
    struct Case {
        const char* text;
        size_t fits;
        std::vector<std::string> japanese, english;
    };
    // 3 bytes a kana; the overflow falls inside the run of capitals, of digits, of lower case.
    const Case cases[] = {
        {"\u3042\u3044\u3046ABCDE", 12, {"\u3042\u3044\u3046", "ABCDE"}, {"\u3042\u3044\u3046ABC", "DE"}},
        {"\u3042\u3044\u00A512345", 10, {"\u3042\u3044", "\u00A512345"}, {"\u3042\u3044\u00A512", "345"}},
        // A money text's "$", drawn as the currency character, goes with its amount as the character does.
        {"\u3042\u3044$12345", 10, {"\u3042\u3044", "$12345"}, {"\u3042\u3044$123", "45"}},
        {"\u3042\u3044abcdef", 9, {"\u3042\u3044", "abcdef"}, {"\u3042\u3044abc", "def"}},
        // A capital then a digit is no run: the overflow splits them in either language.
        {"\u3042\u3044AB12", 8, {"\u3042\u3044AB", "12"}, {"\u3042\u3044AB", "12"}},
    };
    for (uint32_t language : {uint32_t(0x40), uint32_t(1)}) {
        pellix::PxUtil::setLanguage(language);
        for (const Case& c : cases) {
            vUILabel* label = Label(WrapWidth(font, c.text, c.fits), 60, c.text, 0, "Quorvane CJK");
            EXPECT_EQ(Lines(label), language == 1 ? c.english : c.japanese) << c.text << " in " << language;
        }
    }
    ContentManager::getInstance()->setCurrencyCharacter(0);
}

TEST_F(Labels, InJapaneseKoreanAndChineseAnAmountWiderThanItsLineSplitsWhereItOverflows) {
    // The scan back from the overflow reaches the currency sign at the line's own start: breaking before it
    // would start the next line at the same place, and every further line would come out empty.
    UIFont* font = Font("Quorvane CJK", 20);
    ASSERT_NE(font, nullptr);
    // Each language of the pack that keeps runs together, with the sign its money texts use.
    struct Language {
        uint32_t bit;
        char16_t sign;
        const char* amount;
    };
    const Language languages[] = {{0x40, u'\u00A5', "\u00A5123456789"},
                                  {0x80, u'\u20A9', "\u20A9123456789"},
                                  {0x200, u'\u00A5', "\u00A5123456789"}};
    for (const Language& l : languages) {
        const uint32_t language = l.bit;
        pellix::PxUtil::setLanguage(language);
        ContentManager::getInstance()->setCurrencyCharacter(l.sign);
        for (const char* amount : {"$123456789", l.amount}) {
            const std::string text = std::string("\u3042\u3044") + amount;
            const float width = float(font->getStringWidth(amount) - 1);
            vUILabel* label = Label(width, 60, text.c_str(), 0, "Quorvane CJK");
            const std::vector<std::string> lines = Lines(label);
            ASSERT_GE(lines.size(), 3u) << amount << " in " << language;
            EXPECT_LT(lines.size(), 6u) << amount << " in " << language;
            EXPECT_EQ(lines[0], "\u3042\u3044");
            std::string joined;
            size_t empty = 0;
            for (const std::string& line : lines) {
                empty += line.empty();
                joined += line;
            }
            EXPECT_EQ(empty, 0u) << amount << " in " << language;
            EXPECT_EQ(joined, text) << "every character drawn once";
            EXPECT_EQ(lines[1].rfind(std::string(amount).substr(0, 2), 0), 0u) << "the sign leads its amount";
            // A label that grows with its text stays a few lines high.
            label->resizeToText = 1;
            label->sizeToFit();
            EXPECT_LT(label->frame->size.height, 6 * 40.0f) << amount << " in " << language;
        }
    }
    pellix::PxUtil::setLanguage(1);
    ContentManager::getInstance()->setCurrencyCharacter(0);
}

TEST_F(Labels, TruncationKeepsEveryCharacterThatFitsWithTheEllipsis) {
    UIFont* font = Font("Quorvane Sans", 20);
    const char* text = "Tuesday afternoon";
    auto width = [font](const char* s) { return float(font->getStringWidth(s)); };
    struct Case {
        float width;
        const char* text;
        const char* cut;
    };
    const Case cases[] = {
        // Exactly as wide as the cut: its last letter stays (the first line less its last byte lost it).
        {width("Tuesday..."), text, "Tuesday..."},
        {width("Money...") + 1, "Moneybags", "Money..."},
        // The white space before the "..." goes.
        {width("Tuesday a...") - 1, text, "Tuesday..."},
        // A last character of several bytes stays whole.
        {width("Caf\u00E9\u00E9..."), "Caf\u00E9\u00E9\u00E9\u00E9\u00E9s", "Caf\u00E9\u00E9..."},
        // Narrower than 3 x (width of "." + width of "A"): no truncation.
        {float(3 * (font->getStringWidth(".") + font->getStringWidth("A")) - 1), text, text},
        {200, "", ""},
    };
    for (const Case& c : cases) {
        vUILabel* label = Label(c.width, 30, c.text, 4);
        Kestrin::dString* cut = label->truncateString();
        EXPECT_STREQ(cut->cStringUsingEncoding(0), c.cut) << c.text << " in " << c.width;
        if (*c.text && std::strcmp(c.cut, c.text) != 0) {
            EXPECT_LE(width(cut->cStringUsingEncoding(0)), c.width) << c.cut;
        }
    }
}

TEST_F(Labels, TextHeightIsTwoThirdsOfTheLineHeightPerLineAndResizingAddsSixteen) {
    // A font whose line is 30 pixels high: the pack's face with its metrics set so.
    UIFont* base = Font("Quorvane Sans", 20);
    UIFont* font = UIFont::_alloc_impl();
    font->init();
    font->m_textFont = base->getFont();
    font->m_textFont->AddRef();
    font->m_metrics = base->metrics();
    font->m_metrics.mLineHeight = 30;
    font->m_leading = 0;
    // A glyph box well inside the line, as a face with a generous line gap has.
    font->m_ascender = 14;
    font->m_descender = -4;
    vUILabel* label = vUILabel::_alloc_impl();
    label->initWithFrame(CGRectMake(0, 100, 400, 20));
    m_made.push_back(label);
    label->font = font;
    font->release();
    label->setText(S("one|two|three"));  // resizeToText is on by default
    EXPECT_EQ(label->getNumLines(), 3);
    EXPECT_FLOAT_EQ(label->getTextHeight(), 60.0f);
    const CGRect f = label->frame;
    EXPECT_FLOAT_EQ(f.size.height, 76.0f);
    EXPECT_FLOAT_EQ(f.origin.y, 100.0f + (20.0f - 76.0f) * 0.5f);  // the same vertical centre
    EXPECT_FLOAT_EQ(label->sizeThatFits(CGSizeZero).height, 76.0f);
    EXPECT_FLOAT_EQ(label->sizeThatFits(CGSizeZero).width, 400.0f);
}

TEST_F(Labels, WrappedLinesOfAFaceWithoutLineGapNeverOverlap) {
    // The pack's face: its line height is its glyph box, two thirds of which would put each line over the last.
    UIFont* font = Font("Quorvane Sans", 18.5f);
    const float box = font->m_ascender + std::fabs(font->m_descender);
    ASSERT_GT(box, float(font->getStringHeight("A") + font->m_leading) * 2.0f / 3.0f);
    vUILabel* label = Label(300, 144, "A fixed request of the game program's control hook.", 0, "Quorvane Sans", 18.5f);
    label->_Render(1.0f);
    ASSERT_EQ(label->getNumLines(), 2);
    EXPECT_FLOAT_EQ(label->getTextHeight(), 2 * box);

    // The ink itself: a line of descenders above a line of tall letters, drawn a step apart as the label draws its
    // lines. Two thirds of the line height puts the lower line's letters into the upper line's descenders.
    vUILabel* pair = Label(300, 144, "gjpqy|Hdkl", 0, "Quorvane Sans", 18.5f);
    pair->_Render(1.0f);
    ASSERT_EQ(pair->getNumLines(), 2);
    const float step = float(int(pair->getTextHeight() / 2));
    const float twoThirds = float(int((font->getStringHeight("gjpqy|Hdkl") + font->m_leading) * 2.0f / 3.0f));
    const CGRect upper = font->inkBounds("gjpqy", 0, 0);
    auto lowerTop = [&](float y) { return font->inkBounds("Hdkl", 0, y).origin.y; };
    const float upperBottom = upper.origin.y + upper.size.height;
    EXPECT_LT(lowerTop(twoThirds), upperBottom) << "at two thirds the lines overlap";
    EXPECT_GE(lowerTop(step), upperBottom) << "the label's step keeps them apart";
}

// The extent the hooks report: every glyph laid out, and what the texture and the label's draw keep of it.
TEST_F(Labels, TheTextExtentSaysWhatTheDrawLosesAndWhereAWordBroke) {
    UIFont* font = Font("Quorvane Sans", 20);
    const float line = font->m_ascender + std::fabs(font->m_descender);
    struct Case {
        float w, h;
        const char* text;
        int mode;
        bool whole, truncated, split;
    };
    const Case cases[] = {
        {200, 40, "Bumpy quay", 1, true, false, false},
        // One line wider than its texture, which follows the frame: the tail is lost.
        {100, 40, "A long line of text that runs well past the frame", 1, false, false, false},
        // The same cut with "..." keeps every glyph it lays out.
        {100, 40, "A long line of text that runs well past the frame", 4, true, true, false},
        // A frame too low for the glyphs' descenders.
        {200, line * 0.6f, "Bumpy quay", 1, false, false, false},
        // Wrapped at spaces, and inside a word too long for its line.
        {130, 120, "Deciding who goes first", 0, true, false, false},
        {float(font->getStringWidth("Decidi") + font->getStringWidth("...") + 1), 120, "Deciding...", 0, true, false,
         true},
    };
    for (const Case& c : cases) {
        vUILabel* label = Label(c.w, c.h, c.text, c.mode);
        EXPECT_EQ(label->textExtent().laidOut.size.width, 0) << "before the first draw: " << c.text;
        label->_Render(1.0f);
        const vUILabel::TextExtent e = label->textExtent();
        ASSERT_GT(e.laidOut.size.width, 0) << c.text;
        const bool whole = e.laidOut.origin.x == e.drawn.origin.x && e.laidOut.origin.y == e.drawn.origin.y &&
                           e.laidOut.size.width == e.drawn.size.width && e.laidOut.size.height == e.drawn.size.height;
        EXPECT_EQ(whole, c.whole) << c.text << " in mode " << c.mode << ": laid out " << e.laidOut.origin.x << ","
                                  << e.laidOut.origin.y << " " << e.laidOut.size.width << "x" << e.laidOut.size.height
                                  << ", drawn " << e.drawn.origin.x << "," << e.drawn.origin.y << " "
                                  << e.drawn.size.width << "x" << e.drawn.size.height;
        EXPECT_EQ(e.truncated, c.truncated) << c.text;
        EXPECT_EQ(e.splitWord, c.split) << c.text;
        // The glyphs start at the pen and sit on the line.
        EXPECT_LE(e.laidOut.origin.y + e.laidOut.size.height, c.mode == 0 ? c.h : line + 1) << c.text;
    }
}

TEST_F(Labels, TextureSizesAreRoundedPowersOfTheFrameOrTheText) {
    UIFont* font = Font("Quorvane Sans", 20);
    struct Case {
        float w, h;
        const char* text;
        int width, height;
    };
    const Case cases[] = {
        {100, 20, "Pay 50", 128, 32},  // text width + 16 below the frame: round2 of the estimate
        {100, 20, "A long line of text that runs well past the frame", 128, 32},  // wider: round2 of the frame
    };
    for (const Case& c : cases) {
        const unsigned tw = font->getStringWidth(c.text);
        vUILabel* label = Label(c.w, c.h, c.text, 1);
        label->_Render(1.0f);
        ASSERT_NE(label->m_textTexture, nullptr) << c.text;
        EXPECT_EQ(label->m_textTexture->getWidth(), c.width) << c.text << " is " << tw << " wide";
        EXPECT_EQ(label->m_textTexture->getHeight(), c.height) << c.text;
    }
}

TEST_F(Labels, TheTextureLivesUntilANewTextOrFont) {
    vUILabel* label = Label(200, 30, "Rent due", 1);
    label->_Render(1.0f);
    pellix::PxTexture* first = label->m_textTexture;
    ASSERT_NE(first, nullptr);
    label->setText(S("Rent due"));  // equal: kept
    label->textColor = UIColor::redColor;
    label->m_textAlignment = 2;
    EXPECT_EQ(label->m_textTexture, first);
    label->setText(S("Rent paid"));
    EXPECT_EQ(label->m_textTexture, nullptr);
    label->_Render(1.0f);
    ASSERT_NE(label->m_textTexture, nullptr);
    label->setText(S(""));
    EXPECT_EQ(label->m_textTexture, nullptr);
    EXPECT_EQ(label->getNumLines(), 0);
    label->setText(S("Bank"));
    label->_Render(1.0f);
    ASSERT_NE(label->m_textTexture, nullptr);
    label->font = static_cast<UIFont*>(label->font);  // the same font: kept
    EXPECT_NE(label->m_textTexture, nullptr);
    label->font = Font("Quorvane Sans", 30);
    EXPECT_EQ(label->m_textTexture, nullptr);
    // No text or no font: nothing drawn, no texture.
    label->setText(nullptr);
    label->_Render(1.0f);
    EXPECT_EQ(label->m_textTexture, nullptr);
}

// A drawn label keeps its layout and its text's width between frames: what it draws must still follow a new
// width, text or font.
TEST_F(Labels, DrawingAgainFollowsANewWidthTextOrFont) {
    UIFont* font = Font("Quorvane Sans", 20);
    const std::string text = "one two three";
    vUILabel* wrapped = Label(400, 60, text.c_str());
    wrapped->_Render(1.0f);
    EXPECT_EQ(wrapped->getNumLines(), 1);
    wrapped->_Render(1.0f);
    EXPECT_EQ(wrapped->getNumLines(), 1);
    wrapped->frame = CGRectMake(10, 20, WrapWidth(font, text, 11), 60);  // narrower: "one two" | "three"
    wrapped->_Render(1.0f);
    EXPECT_EQ(wrapped->getNumLines(), 2);
    wrapped->setText(S("a|b|c"));
    wrapped->_Render(1.0f);
    EXPECT_EQ(wrapped->getNumLines(), 3);
    // The wrap runs every frame, so it also follows what neither the text, the font nor the width says: the
    // language's rules for runs of letters.
    UIFont* cjk = Font("Quorvane CJK", 20);
    const char* kana = "\u3042\u3044\u3046ABCDE";
    vUILabel* kept = Label(WrapWidth(cjk, kana, 12), 60, kana, 0, "Quorvane CJK");
    kept->_Render(1.0f);
    ASSERT_EQ(kept->getNumLines(), 2);
    EXPECT_EQ(kept->lineEnd(0), 11);  // in English the line breaks inside the capitals
    pellix::PxUtil::setLanguage(0x40);
    kept->_Render(1.0f);
    EXPECT_EQ(kept->lineEnd(0), 8);  // in Japanese the capitals move to the next line whole
    pellix::PxUtil::setLanguage(1);

    // A one-line label draws its texture's region as wide as its text and 16 more.
    vUILabel* single = Label(300, 30, "Go", 1);
    auto drawnWidth = [&] {
        views->quads.clear();
        single->_Render(1.0f);
        return views->quads.empty() ? -1.0f : views->quads[0].w;
    };
    const float go = drawnWidth();
    EXPECT_FLOAT_EQ(drawnWidth(), go);
    single->setText(S("Go to jail"));
    const float longer = drawnWidth();
    EXPECT_GT(longer, go);
    EXPECT_NEAR(longer - go, float(font->getStringWidth("Go to jail")) - float(font->getStringWidth("Go")), 1.5f);
    single->font = Font("Quorvane Sans", 30);
    EXPECT_GT(drawnWidth(), longer);
}

TEST_F(Labels, CachedLabelsShareOneTexture) {
    vUILabel* a = Label(200, 30, "+200", 1);
    vUILabel* b = Label(200, 30, "+200", 1);
    vUILabel* other = Label(200, 30, "+200", 1, "Quorvane Sans", 30);
    for (vUILabel* l : {a, b, other}) l->m_useTextCache = true;
    b->textColor = UIColor::greenColor;  // the first label's rendering is what b shows
    a->_Render(1.0f);
    b->_Render(1.0f);
    other->_Render(1.0f);
    ASSERT_NE(a->m_textTexture, nullptr);
    EXPECT_EQ(a->m_textTexture, b->m_textTexture);
    EXPECT_NE(other->m_textTexture, a->m_textTexture);  // another font, another key
    EXPECT_EQ(vUILabel::text_cache().size(), 2u);
    shutdown_vUILabel();
    EXPECT_TRUE(vUILabel::text_cache().empty());
}

TEST_F(Labels, OnlyAnAlphaAwayFromOneUsesTheAlphaStack) {
    vUILabel* label = Label(200, 30, "Go", 1);
    struct Case {
        float alpha;
        float drawn;  // the alpha of the label's quad
    };
    const Case cases[] = {{0.9995f, 0.7f}, {0.998f, 0.998f}, {0.5f, 0.5f}};
    for (const Case& c : cases) {
        g->loadAlpha(0.7f);
        views->quads.clear();
        label->_Render(c.alpha);
        ASSERT_EQ(views->quads.size(), 1u) << c.alpha;
        EXPECT_FLOAT_EQ(views->quads[0].a, c.drawn) << c.alpha;
        EXPECT_FLOAT_EQ(g->getAlpha(), 0.7f);  // popped again
        EXPECT_FLOAT_EQ(views->quads[0].x, 10.0f + float(label->m_textOffsetX));
    }
}

TEST_F(Labels, QuarterTurnedLabelsExchangeTheirSidesAtTheFirstRender) {
    RotatedvUILabel90C* ninety = RotatedvUILabel90C::_alloc_impl();
    ninety->init();
    ninety->frame = CGRectMake(100, 100, 40, 200);
    ninety->font = Font("Quorvane Sans", 20);
    ninety->setText(S("Player 2"));
    m_made.push_back(ninety);
    ninety->_Render(1.0f);
    const CGRect f = ninety->frame;
    EXPECT_FLOAT_EQ(f.origin.x, 20);
    EXPECT_FLOAT_EQ(f.origin.y, 180);
    EXPECT_FLOAT_EQ(f.size.width, 200);
    EXPECT_FLOAT_EQ(f.size.height, 40);
    EXPECT_NEAR(ninety->transform->b, -1.0f, 1e-6f);  // -pi/2
    ninety->frame = CGRectMake(0, 0, 10, 50);         // later frames are not exchanged
    ninety->_Render(1.0f);
    EXPECT_FLOAT_EQ(ninety->frame->size.width, 10);

    RotatedvUILabel180* half = RotatedvUILabel180::_alloc_impl();
    half->init();
    half->frame = CGRectMake(5, 6, 99, 21);
    m_made.push_back(half);
    half->_Render(1.0f);
    EXPECT_FLOAT_EQ(half->frame->size.width, 99);
    EXPECT_NEAR(half->transform->a, -1.0f, 1e-6f);
    RotatedvUILabel270C* other = RotatedvUILabel270C::_alloc_impl();
    other->init();
    other->frame = CGRectMake(0, 0, 21, 99);
    m_made.push_back(other);
    other->_Render(1.0f);
    EXPECT_FLOAT_EQ(other->frame->size.width, 99);
    EXPECT_NEAR(other->transform->b, 1.0f, 1e-6f);  // -3pi/2
    // Made with initWithFrame the turned labels keep the identity transform.
    RotatedvUILabel90C* plain = RotatedvUILabel90C::_alloc_impl();
    plain->initWithFrame(CGRectMake(0, 0, 10, 20));
    m_made.push_back(plain);
    EXPECT_FLOAT_EQ(plain->transform->a, 1.0f);
}

// The arrows of the scroll indicator: a layout of the test's own under the name the controller loads.
void* BuildArrows(UIViewController* controller, UIView* root) {
    root->frame = CGRectMake(0, 0, 40, 200);
    auto* indicator = static_cast<ScrollIndicatorController*>(controller);
    UIView* top = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 40, 20));
    UIView* bottom = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 180, 40, 20));
    root->addSubviewNoRetain(top);
    root->addSubviewNoRetain(bottom);
    indicator->m_topArrow = top;
    indicator->m_bottomArrow = bottom;
    return nullptr;
}
CRegistrator s_arrows("xibScrollIndicator", &BuildArrows, "ScrollIndicatorController", "UIView", 40, 200);

TEST_F(Labels, TextViewsHoldAnInsetCentredLabelAndTakeEveryTouch) {
    vUITextView* view = vUITextView::_alloc_impl();
    view->initWithFrame(CGRectMake(0, 0, 300, 200));
    vUILabel* label = view->label;
    ASSERT_NE(label, nullptr);
    const CGRect f = label->frame;
    EXPECT_EQ(f.origin.x, 10);
    EXPECT_EQ(f.origin.y, 10);
    EXPECT_EQ(f.size.width, 280);
    EXPECT_EQ(f.size.height, 180);
    EXPECT_EQ(label->m_textAlignment, 1);
    EXPECT_EQ(label->m_lineBreakMode, 0);
    EXPECT_TRUE(label->m_resizeToText);
    EXPECT_EQ(label->m_backgroundColor, UIColor::clearColor);
    EXPECT_EQ(label->superview(), view);
    EXPECT_EQ(view->m_contentSize.width, 300);
    EXPECT_EQ(view->m_contentSize.height, 200);
    EXPECT_EQ(view->m_viewType, UIView::kViewTypeScroll);
    EXPECT_EQ(view->m_showsHorizontalScrollIndicator, 0);
    EXPECT_TRUE(view->touchesMoved(nullptr, nullptr));
    EXPECT_TRUE(view->touchesEnded(nullptr, nullptr));
    view->textAlignment = 2;
    EXPECT_EQ(label->m_textAlignment, 2);
    // A layout's text view has no label: the forwarding reads null and stores nothing.
    vUITextView* bare = vUITextView::_alloc_impl();
    bare->init();
    bare->text = S("nothing");
    EXPECT_EQ(static_cast<Kestrin::dString*>(bare->text), nullptr);
    bare->release();
    label->textView = nullptr;  // the label and its text view hold each other until this
    view->release();
}

TEST_F(Labels, TheIndicatorShowsOnlyForContentTallerThanItsScrollView) {
    UIManager::instantiate(nullptr, nullptr);
    ScrollIndicator* indicator = ScrollIndicator::_alloc_impl();
    indicator->initWithFrame(CGRectMake(0, 0, 40, 200));
    ASSERT_NE(indicator->Controller(), nullptr);
    ScrollIndicatorController* arrows = indicator->Controller();
    ASSERT_NE(arrows->m_bottomArrow, nullptr);
    EXPECT_FLOAT_EQ(arrows->m_bottomRestY, 180);
    QuorvaneScrollView* scroll = QuorvaneScrollView::_alloc_impl();
    scroll->initWithFrame(CGRectMake(0, 0, 300, 200));
    struct Case {
        float content;
        int hidden;
    };
    const Case cases[] = {{200, 1}, {201, 0}, {150, 1}, {500, 0}};
    for (const Case& c : cases) {
        scroll->contentSize = CGSizeMake(300, c.content);
        indicator->refresh(scroll);
        EXPECT_EQ(indicator->m_hidden, c.hidden) << c.content;
        EXPECT_EQ(arrows->m_visible, c.hidden ? 0 : 1) << c.content;
    }
    // Shown: the arrows fade in and bounce; forced off they are transparent at once.
    EXPECT_TRUE(UIView::IsAnimationRunning());
    indicator->forceAnimate(0);
    EXPECT_FLOAT_EQ(arrows->m_view->m_alpha, 0.0f);
    EXPECT_EQ(arrows->m_visible, 0);
    scroll->release();
    indicator->release();
}

}  // namespace
