// Any bytes as SCSU input and as UTF-16 text: decompression, decomposition, case conversion, every break
// iterator and bidi resolution must stay inside their buffers, the measured lengths must agree with the written
// ones, and bidi resolution in one call must agree with its passes run one by one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/fuzz_seeds.h"
#include "text/layout/Bidi.h"
#include "text/layout/BreakIterator.h"
#include "text/unicode/UnicodeTransform.h"

using namespace Qel::Text;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    // Exactly sized copies, so any read past the end is caught.
    std::vector<char16_t> bytes(data, data + size);
    uint32_t n = DecompressSCSU(bytes.data(), uint32_t(bytes.size()), nullptr, 0);
    std::vector<char16_t> decoded(n);
    if (DecompressSCSU(bytes.data(), uint32_t(bytes.size()), decoded.data(), n) != n) std::abort();
    uint32_t again = CompressSCSU(decoded.data(), n, nullptr, 0);
    std::vector<char16_t> packed(again);
    CompressSCSU(decoded.data(), n, packed.data(), again);
    std::vector<char16_t> round(n);
    if (DecompressSCSU(packed.data(), again, round.data(), n) != n || round != decoded) std::abort();

    std::vector<char16_t> text(size / 2);
    for (size_t i = 0; i < text.size(); ++i) text[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
    const uint32_t count = uint32_t(text.size());
    uint32_t nfd = NormalizeD(text.data(), count, nullptr, 0);
    std::vector<char16_t> out(nfd / 2);
    NormalizeD(text.data(), count, out.data(), uint32_t(out.size()));
    std::vector<char16_t> cased(count / 2 + 1);
    for (int type = 1; type <= 4; ++type) ConvertCase(text.data(), count, cased.data(), uint32_t(cased.size()), type);

    const TextRun run{text.data(), count};
    LineBreakIterator line(&run, 1);
    for (uint32_t last = 0, guard = 0; !line.AtEnd() && guard <= count; ++guard) {
        uint32_t p = line.GetNextLineBreak(guard % 2 ? kLineBreakTypeCharacter : kLineBreakTypeDefault);
        if (p < last || p > count) std::abort();
        last = p;
    }
    WordBreakIterator word(&run, 1);
    SentenceBreakIterator sentence(&run, 1);
    ParagraphBreakIterator paragraph(&run, 1);
    while (!word.AtEnd()) word.GetNextWordBreak();
    while (!sentence.AtEnd()) sentence.GetNextSentenceBreak();
    while (!paragraph.AtEnd()) paragraph.GetNextParagraphBreak();
    if (count < 256) {
        word.GetPrevWordBreak();
        sentence.GetPrevSentenceBreak();
    }

    std::vector<AnalysisInfo> infos(count);
    const int base = int(size % 2);
    Bidi(base, text.data(), infos.data(), count);
    for (const AnalysisInfo& a : infos)
        if (a.mnBidiLevel > kBidiLevelMax) std::abort();
    // The single call gives what the four passes give one after the other.
    std::vector<AnalysisInfo> passes(count);
    if (BidiClassify(text.data(), passes.data(), count)) {
        BidiResolveExplicit(base, passes.data(), count);
        BidiResolveWeak(base, passes.data(), count);
        BidiResolveNeutral(base, passes.data(), count);
        BidiResolveImplicit(passes.data(), count);
    }
    for (uint32_t i = 0; i < count; ++i)
        if (infos[i].mnBidiLevel != passes[i].mnBidiLevel || infos[i].mnBidiClass != passes[i].mnBidiClass)
            std::abort();
    return 0;
}

// UTF-16 text (little-endian) of Latin, Greek, Japanese and a surrogate pair: what the string tables hold.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    for (const std::u16string& text :
         {std::u16string(u"Free parking: \u00e9t\u00e9"), std::u16string(u"\u0391\u03b8\u03ae\u03bd\u03b1"),
          std::u16string(u"\u65e5\u672c\u8a9e\U0001F3B2")}) {
        std::vector<uint8_t> bytes;
        for (char16_t u : text) bytes.insert(bytes.end(), {uint8_t(u), uint8_t(u >> 8)});
        seeds.push_back(bytes);
    }
}
