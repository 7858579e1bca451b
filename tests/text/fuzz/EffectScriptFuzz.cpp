// Effect scripts: any bytes, or lines built from the instruction names and numbers the input picks, parsed into
// a program that must stay inside its words and report a sensible error line; a program that parses is run
// over glyphs of a real face through an outline font, and must draw only inside the work images.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz_seeds.h"
#include "text/FontServer.h"
#include "text/OutlineFont.h"
#include "text/Text.h"
#include "text/effects/Effects.h"

using namespace Qel::Text;

namespace {

std::vector<uint8_t> gFace;
FontServer* gServer = nullptr;

const char* const kNames[] = {"SetExpansion",
                              "SetGlyphMinAlpha",
                              "SetGlyphColor",
                              "SetGlyphOffset",
                              "SetGlyphHSpace",
                              "SetGlyphVSpace",
                              "SetGlyphSmooth",
                              "SetGlyphBrush",
                              "SetTargetImage",
                              "SetTargetMask",
                              "DrawGlyphSmearOutline",
                              "DrawGlyphBrushOutline",
                              "DrawGlyph",
                              "Clear",
                              "ApplyCurve",
                              "ApplyBoxBlur",
                              "Merge",
                              "CallUser",
                              "// note",
                              "bogus"};
const char* const kNumbers[] = {"0",        "1",    "2",          "3",           "5",    "13",  "20",
                                "-1",       "-30",  "255",        "0.5",         "2.5",  "1.1", "ff0000",
                                "80ff0000", "0x10", "4294967295", "-2147483648", "1e30", "nan"};

std::string Script(const uint8_t* data, size_t size) {
    std::string s;
    for (size_t i = 1; i < size; ++i) {
        const uint8_t b = data[i];
        if (b < 0x50)
            s += std::string(b & 1 ? "\n" : "\r\n") + kNames[(b >> 1) % 20];
        else if (b < 0xF0)
            s += std::string(" ") + kNumbers[b % 20];
        else
            s += b & 1 ? "\t" : "  ";
    }
    return s;
}

// Programs whose work would take long (huge images or many blur passes) are parsed but not run.
bool Quick(const uint32_t* w, uint32_t n) {
    for (uint32_t i = 0; i < n;) {
        const uint32_t op = w[i++];
        const int k = EffectsOperandCount(op);
        if (k < 0) continue;
        if (uint32_t(k) > n - i) break;
        if (op == kEOSetExpansion && (w[i] > 64 && w[i] < 0x80000000u)) return false;
        if (op == kEOApplyBoxBlur && w[i + 2] > 4) return false;
        i += uint32_t(k);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    gFace.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    Init();
    gServer = new FontServer(nullptr);
    SetFontServer(gServer);
    qv_fuzz::writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = size && (data[0] & 1) ? Script(data, size) : std::string(data, data + size);
    uint32_t words[kEffectInstructionListCapacity + 1];
    const uint32_t capacity = size ? 1 + data[0] % kEffectInstructionListCapacity : kEffectInstructionListCapacity;
    words[capacity] = 0xFEEDFACE;
    int32_t line = 0;
    const uint32_t n = CreateInstructionList(text.data(), text.size(), words, capacity, &line);
    if (n > capacity || words[capacity] != 0xFEEDFACE) __builtin_trap();
    if ((n > 0 && line != -1) || (line != -1 && line < 1)) __builtin_trap();
    if (!n || !Quick(words, n) || gFace.empty()) return 0;

    gServer->AddEffect(100, words, n);
    OutlineFont font(nullptr);
    font.AddRef();
    if (!font.Open(gFace.data(), uint32_t(gFace.size()), 0)) return 0;
    font.SetTransform(10.0f + float(size % 7));
    font.SetSmoothing(int32_t(size & 1));
    font.SetEffect(100, 1, 1, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF);
    FontMetrics m;
    font.GetFontMetrics(m);
    for (char16_t c : {u'A', u'g', u' ', u'@'}) {
        GlyphId id = 0;
        font.GetGlyphIds(&c, 1, &id, true);
        const Font::GlyphBitmap* b = nullptr;
        if (font.RenderGlyphBitmap(&b, id)) {
            volatile uint32_t sum = 0;
            for (uint32_t y = 0; y < b->mSizeY && b->mpData; ++y)
                for (uint32_t x = 0; x < b->mSizeX; ++x) sum = sum + b->mpData[y * b->mnStride + x * 4 + 3];
            font.DoneGlyphBitmap(b);
        }
    }
    font.Close();
    return 0;
}

// Effect scripts as the style sheets hold them (a first line break keeps the target from building a script of
// its own): an outline and a shadow.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    seeds.push_back(
        qv_fuzz::bytes("\nSetGlyphColor ff000000\nSetGlyphBrush 2 1 0.5\nDrawGlyphBrushOutline\n"
                       "SetGlyphColor ffffffff\nDrawGlyph\n"));
    seeds.push_back(
        qv_fuzz::bytes("\n// shadow\nSetTargetImage 1\nSetGlyphOffset 2 2\nSetGlyphColor 80000000\n"
                       "DrawGlyph\nApplyBoxBlur 1 2 2\nMerge 1 0\nSetTargetImage 0\nDrawGlyph\n"));
    seeds.push_back({1, 12, 200, 7, 33, 90, 4});
}
