// Fonts from the pack's font folder through the text service: the size rules and the cache, measuring, the
// three renderers, the label's texture, and the buffers against font_reference.py (FreeType through
// python3-freetype with the text engine's settings).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/hooks/ApplicationHooks.h"
#include "runtime/allocator/CoreAllocator.h"
#include "runtime/stdc/NumberText.h"
#include "tests/uikit/views/ViewFixture.h"
#include "text/FontServer.h"
#include "text/gles/TextService.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UILabel.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The process allocator, noting the blocks of the font descriptions UIFont takes from it: their sizes while they
// are out, and how many were given back.
class DescriptionCounting : public Qel::Allocator::CoreAllocatorNewDelete {
public:
    void* Alloc(size_t size, const char* name, unsigned flags) override {
        void* p = CoreAllocatorNewDelete::Alloc(size, name, flags);
        if (p && name && std::strcmp(name, "UIFont/FontDescriptions") == 0) out.push_back({p, size});
        return p;
    }
    using CoreAllocatorNewDelete::Alloc;
    void Free(void* pointer, size_t size) override {
        for (size_t i = 0; i < out.size(); ++i)
            if (out[i].first == pointer) {
                sizes.push_back(out[i].second);
                out.erase(out.begin() + long(i));
                break;
            }
        CoreAllocatorNewDelete::Free(pointer, size);
    }
    std::vector<std::pair<void*, size_t>> out;
    std::vector<size_t> sizes;  // of the blocks given back, in order
};

// The application's hooks with a text service of its own, made once for the whole program: the font cache and
// the font folder are the process's.
class TextHooks : public Qel::QuorvaneZerirad::ApplicationHookSource {
public:
    Qel::Allocator::ICoreAllocator* HookAllocator() override { return &allocator; }
    unsigned HookWidth() override { return 1024; }
    unsigned HookHeight() override { return 600; }
    void* HookGraphicsInterface(const char* name) override {
        return context ? context->GetGraphicsInterface(name) : nullptr;
    }
    const char* HookPlatformName() override { return nullptr; }
    const char* HookName() override { return nullptr; }
    Qel::Text::TextService* HookTextService() override { return &service; }

    static TextHooks& Get() {
        static TextHooks* hooks = [] {
            auto* h = new TextHooks();
            h->service.Init(&h->allocator);
            // A face outside the pack, for the reference comparison.
            const std::u16string path(kDejaVu, kDejaVu + std::strlen(kDejaVu));
            h->service.GetFontServer()->AddFace(path.c_str(), Qel::Text::kFontTypeOutline);
            return h;
        }();
        return *hooks;
    }

    DescriptionCounting allocator;
    Qel::Text::TextService service;
    Qel::Graphics::IGraphicsContext* context = nullptr;  // the fixture's recording GL
};

Kestrin::dString* S(const char* text) {
    return Kestrin::dString::stringWithCString(text);
}

class Fonts : public Testing::Views {
protected:
    void SetUp() override {
        Views::SetUp();
        TextHooks::Get().context = &gl;
        Qel::QuorvaneZerirad::SetApplicationHookSource(&TextHooks::Get());
    }
    void TearDown() override {
        shutdown_UIFont();
        Qel::QuorvaneZerirad::SetApplicationHookSource(nullptr);
        TextHooks::Get().context = nullptr;
        Views::TearDown();
    }
    static std::u16string Key(const char16_t* family, float size, float weight) {
        char16_t a[20], b[20];
        Qel::StdC::FtoaEnglish(size, a, 20, 8, false);
        Qel::StdC::FtoaEnglish(double(unsigned(weight)), b, 20, 8, false);
        return std::u16string(family) + a + b;
    }
};

}  // namespace

TEST_F(Fonts, SizesAreScaledAndSmallOnesGrowHeavierUnderTheirAskedKey) {
    struct Case {
        float size, weight;
        float styleSize, styleWeight;
        float keySize;
    };
    const Case cases[] = {{20, 400, 15, 400, 15}, {16, 400, 13, 550, 12}, {40, 700, 30, 700, 30}};
    for (const Case& c : cases) {
        UIFont* font = UIFont::fontWithName(S("Quorvane Sans"), c.size, c.weight);
        ASSERT_NE(font, nullptr) << c.size;
        EXPECT_FLOAT_EQ(font->textStyle().mSize, c.styleSize);
        EXPECT_FLOAT_EQ(font->textStyle().mWeight, c.styleWeight);
        EXPECT_EQ(font->textStyle().mSmooth, 1);
        EXPECT_EQ(UIFont::fonts().count(Key(u"Quorvane Sans", c.keySize, c.weight)), 1u) << c.size;
    }
    // 400 and 400.7 share an entry: the weight is a whole number in the key.
    UIFont* a = UIFont::fontWithName(S("Quorvane Sans"), 20, 400);
    UIFont* b = UIFont::fontWithName(S("Quorvane Sans"), 20, 400.7f);
    EXPECT_EQ(a, b);
    EXPECT_EQ(UIFont::fonts().size(), 3u);
    // A family no face carries falls back to "Quorvane Sans" at the same scaled size.
    UIFont* fallback = UIFont::fontWithName(S("Nowhere Grotesk"), 20, 400);
    EXPECT_EQ(fallback, a);
    EXPECT_EQ(UIFont::createFont(S("Nowhere Grotesk"), 15, 400), nullptr);
    EXPECT_EQ(UIFont::fonts().size(), 3u);  // the failure is not remembered
}

// Each font made enumerates the faces into one array from the application's allocator and gives it back; a
// font found in the cache enumerates nothing.
TEST_F(Fonts, TheFaceDescriptionsComeFromTheApplicationsAllocatorAndGoBack) {
    ASSERT_NE(UIFont::fontWithName(S("DejaVu Sans"), 30, 400), nullptr);  // the font folder is read by now
    DescriptionCounting& allocator = TextHooks::Get().allocator;
    allocator.sizes.clear();
    Qel::Text::FontDescription probe;
    const uint32_t faces = TextHooks::Get().service.GetFontServer()->EnumerateFonts(&probe, 1);
    ASSERT_GT(faces, 0u);
    ASSERT_NE(UIFont::fontWithName(S("DejaVu Sans"), 24, 400), nullptr);
    ASSERT_NE(UIFont::fontWithName(S("DejaVu Sans"), 24, 400), nullptr);
    EXPECT_EQ(UIFont::createFont(S("Nowhere Grotesk"), 15, 400), nullptr);
    EXPECT_TRUE(allocator.out.empty());
    const size_t block = 4 + faces * sizeof(Qel::Text::FontDescription);  // the count, then the descriptions
    EXPECT_EQ(allocator.sizes, (std::vector<size_t>{block, block}));
}

TEST_F(Fonts, MeasuringAddsThePairOffsetsOfGlyphIds) {
    UIFont* font = UIFont::fontWithName(S("DejaVu Sans"), 32, 400);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getStringWidth(""), 0u);
    EXPECT_EQ(font->getStringHeight(""), unsigned(font->metrics().mLineHeight + 0.5f));
    // '?' is glyph 34 and 'h' glyph 75 in this face: the pair is 3 pixels wider than the advances.
    const unsigned question = font->getStringWidth("?"), h = font->getStringWidth("h");
    EXPECT_EQ(font->getStringWidth("?h"), unsigned(question + h + 3));
    EXPECT_EQ(font->getStringWidth("? h"), font->getStringWidth("?") + font->getStringWidth(" ") + h);
    struct Pair {
        uint16_t first, second;
        float offset;
    };
    const Pair pairs[] = {{34, 75, 3}, {34, 36, 1}, {74, 0, 1}, {75, 70, 1}, {17, 16, 1}, {16, 17, 0}, {36, 75, 0}};
    for (const Pair& p : pairs) EXPECT_EQ(UIFont::getOffset(p.first, p.second), p.offset) << p.first << " " << p.second;
}

TEST_F(Fonts, DrawingPlacesThePairFurtherAndShadowsNeedPasses) {
    UIFont* font = UIFont::fontWithName(S("DejaVu Sans"), 40, 400);
    ASSERT_NE(font, nullptr);
    const unsigned W = 128, H = 48;
    std::vector<uint32_t> pair(W * H, 0), apart(W * H, 0);
    font->drawStringInMem(u"?h", 2, 0, pair.data(), W, H, 0xFFFFFFFF);
    // The same two glyphs drawn one at a time, the second 3 pixels past the first's advance.
    font->drawStringInMem(u"?", 2, 0, apart.data(), W, H, 0xFFFFFFFF);
    std::vector<uint32_t> second(W * H, 0);
    font->drawStringInMem(u"h", 2 + float(font->getStringWidth("?")) + 3, 0, second.data(), W, H, 0xFFFFFFFF);
    size_t compared = 0;
    for (size_t i = 0; i < pair.size(); ++i)
        if (apart[i] == 0) {
            EXPECT_EQ(pair[i], second[i]) << i;
            compared += second[i] != 0;
        }
    EXPECT_GT(compared, 50u);
    // No shadow passes write nothing, blur or not.
    std::vector<uint32_t> untouched(W * H, 0x12345678u);
    for (bool blur : {false, true}) {
        font->drawShadowStringInMem(u"?h", 2, 0, untouched.data(), W, H, 0xFF000000u, blur, 0);
        EXPECT_EQ(untouched, std::vector<uint32_t>(W * H, 0x12345678u));
    }
    // Coverage in one row only (the last row never gets any): every covered pixel is black rim.
    std::vector<uint32_t> row(W * 2, 0);
    font->drawGradientStringInMem(u"EEE", 2, 2 - font->metrics().mBaseline, row.data(), W, 2, 0xFF0000FFu, 0xFF00FFFFu);
    size_t covered = 0;
    for (uint32_t word : row) {
        if (!word) continue;
        ++covered;
        EXPECT_EQ(word, 0xFF000000u);
    }
    EXPECT_GT(covered, 5u);
}

TEST_F(Fonts, OverlapsSaturateLongTextsFitAndGradientChannelsStayInTheirByte) {
    UIFont* font = UIFont::fontWithName(S("DejaVu Sans"), 80, 400);  // 60 pixels
    ASSERT_NE(font, nullptr);
    const unsigned W = 160, H = 90;
    // "_" and "j" overlap at this size: their coverage sums past 255 there.
    std::vector<uint32_t> both(W * H, 0), under(W * H, 0), hook(W * H, 0);
    font->drawStringInMem(u"_j", 2, 0, both.data(), W, H, 0xFFFFFFFF);
    font->drawStringInMem(u"_", 2, 0, under.data(), W, H, 0xFFFFFFFF);
    font->drawStringInMem(u"j", 2 + float(font->getStringWidth("_")), 0, hook.data(), W, H, 0xFFFFFFFF);
    size_t summed = 0;
    for (size_t i = 0; i < both.size(); ++i) {
        const unsigned a = under[i] >> 24, b = hook[i] >> 24;
        EXPECT_EQ(both[i] >> 24, std::min(a + b, 255u)) << i;  // wrapping would give a dark pixel
        summed += a + b > 255;
    }
    EXPECT_GT(summed, 0u);
    // A text far longer than 512 units: its glyph ids fit, and the drawing stops at the right edge.
    const std::u16string text(2000, u'a');
    std::vector<uint32_t> line(W * H, 0);
    font->drawStringInMem(text.c_str(), 0, 0, line.data(), W, H, 0xFFFFFFFF);
    for (unsigned r = 0; r < H; ++r) EXPECT_EQ(line[size_t(r) * W + W - 1], 0u);  // the last column stays empty
    EXPECT_GT(std::count_if(line.begin(), line.end(), [](uint32_t w) { return w != 0; }), 100);
    // Channels 0x10 and 0x80 move by up to 255: they are clamped, not wrapped below both ends.
    std::vector<uint32_t> ramp(W * H, 0);
    font->drawGradientStringInMem(u"IIII", 2, 0, ramp.data(), W, H, 0xFF101010u, 0xFF808080u);
    size_t inner = 0, clamped = 0;
    for (uint32_t word : ramp) {
        if (!word || word == 0xFF000000u) continue;
        ++inner;
        const unsigned channel = word & 0xFF;
        EXPECT_GE(channel, 0x10u);
        clamped += channel == 255;
    }
    EXPECT_GT(inner, 100u);
    EXPECT_GT(clamped, 0u);
}

TEST_F(Fonts, ALabelGetsAPowerOfTwoTextureOnceAndKeepsIt) {
    UIFont* font = UIFont::fontWithName(S("DejaVu Sans"), 20, 400);
    ASSERT_NE(font, nullptr);
    // A text between 65 and 128 pixels wide, one line between 17 and 32 high.
    const char* text = "Trade deeds";
    ASSERT_GT(font->getStringWidth(text), 64u);
    ASSERT_LE(font->getStringWidth(text), 128u);
    ASSERT_GT(font->getStringHeight(text), 16u);
    ASSERT_LE(font->getStringHeight(text), 32u);
    UILabel* label = UILabel::_alloc_impl();
    label->init();
    label->frame = CGRectMake(0, 0, 100, 20);
    label->font = font;
    label->_set_text(S(text));
    label->Render();
    ASSERT_NE(label->m_textTexture, nullptr);
    EXPECT_EQ(label->m_textTexture->getWidth(), 128);
    EXPECT_EQ(label->m_textTexture->getHeight(), 32);
    pellix::PxTexture* texture = label->m_textTexture;
    label->_set_text(S("A much longer text than before, past any power of two"));
    label->Render();
    EXPECT_EQ(label->m_textTexture, texture);
    label->release();
}

namespace {

struct ReferenceCase {
    const char* family;
    float size, weight;
    const char* text;
    unsigned width, height;
    float x, y;
    unsigned colour;
    int shadow;
    bool blur;
    unsigned passes;
    bool gradient;
};

// The face file the font server chose for a family and weight of the pack or the test face.
std::string FaceFile(const char* family, float weight) {
    if (std::string(family) == "DejaVu Sans") return kDejaVu;
    return std::string(UIFont::GetDefaultFontPathC()) + (weight >= 550 ? "QuorvaneSans-Bold.ttf" : "QuorvaneSans.ttf");
}

}  // namespace

TEST_F(Fonts, BuffersEqualThoseOfTheFreeTypeReference) {
    const char* source = std::getenv("QV_SOURCE_DIR");
    const char* build = std::getenv("QV_BINARY_DIR");
    if (!source || !build) GTEST_SKIP() << "run through ctest";
    const ReferenceCase cases[] = {
        {"Quorvane Sans", 20, 400, "Hello, World!", 160, 32, 2, 0, 0xFF2040C0u, 0, false, 0, false},
        {"Quorvane Sans", 32, 400, "Wave AVA", 200, 48, 3, 1, 0xFFFFFFFFu, 1, true, 4, false},
        {"Quorvane Sans", 28, 700, "Gradient g", 200, 40, 1, 0, 0, 0, false, 0, true},
        {"Quorvane Sans", 28, 400, "Shadowed", 180, 48, 1, 0, 0xFFFFD000u, 1, true, 4, true},
        {"DejaVu Sans", 40, 400, "?h sch-p.", 220, 56, 2, 0, 0xFF80FF40u, 0, false, 0, false},
        {"DejaVu Sans", 16, 400, "small text", 100, 20, 0, 0, 0xFFFFFFFFu, 1, false, 2, false},
        {"DejaVu Sans", 30, 400, "clipped at the right edge", 120, 40, 4, 0, 0xFFFFFFFFu, 1, true, 4, false},
    };
    const fs::path dir = fs::path(build) / "test-data" / ("uikit-fonts-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream list(dir / "cases.txt");
    int n = 0;
    for (const ReferenceCase& c : cases) {
        UIFont* font = UIFont::fontWithName(S(c.family), c.size, c.weight);
        ASSERT_NE(font, nullptr) << c.family;
        std::vector<uint32_t> buffer(size_t(c.width) * c.height, 0);
        font->drawStringInMem(c.text, c.x, c.y, buffer.data(), c.width, c.height, c.colour, c.shadow, CGSizeMake(4, 4),
                              c.blur, uint8_t(c.passes), c.gradient, 0xFF0000FFu, 0xFF00FFFFu);
        const std::string file = "case" + std::to_string(n++) + ".bin";
        std::ofstream(dir / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(buffer.data()), std::streamsize(buffer.size() * 4));
        char line[1024];
        std::snprintf(line, sizeof line, "%s\t%s\t%.9g\t%.9g\t%.9g\t%u\t%u\t%.9g\t%.9g\t%u\t%d\t%d\t%u\t%d\t%s\n",
                      file.c_str(), FaceFile(c.family, font->textStyle().mWeight).c_str(),
                      double(font->textStyle().mSize), double(font->metrics().mBaseline),
                      double(font->metrics().mLineHeight), c.width, c.height, double(c.x), double(c.y), c.colour,
                      c.shadow, c.blur ? 1 : 0, c.passes, c.gradient ? 1 : 0, c.text);
        list << line;
    }
    list.close();
    const std::string command = "/usr/bin/python3 '" + std::string(source) + "/tests/uikit/views/font_reference.py' '" +
                                dir.string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream out(dir / "out.txt");
    const std::string report((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << report;
    if (status == 0) fs::remove_all(dir);
}
