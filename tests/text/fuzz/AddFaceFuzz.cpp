// Any bytes as a font given to the font server, either whole or as byte patches on a real face: adding must
// end cleanly, and a face that was added must give fonts that measure and render without faults.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "io/streams/MemoryStream.h"
#include "tests/fuzz_seeds.h"
#include "text/FontServer.h"
#include "text/Text.h"

using namespace Qel::Text;

namespace {
std::vector<uint8_t> gBase;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
    gBase.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    Init();
    qv_fuzz::writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> font;
    if (size > 0 && (data[0] & 1) && !gBase.empty()) {
        // Up to 16 patches of (3-byte offset, value), most of them on the tables in front of the outlines.
        font = gBase;
        for (size_t i = 1; i + 4 <= size && i < 1 + 16 * 4; i += 4) {
            const size_t span = (data[i] & 0x80) ? font.size() : std::min<size_t>(font.size(), 65536);
            const size_t at = (size_t(data[i] & 0x7F) << 16 | size_t(data[i + 1]) << 8 | data[i + 2]) % span;
            font[at] = data[i + 3];
        }
    } else {
        font.assign(data, data + size);
    }
    Qel::IO::MemoryStream stream(font.data(), static_cast<Qel::IO::size_type>(font.size()), true, false);
    stream.AddRef();
    stream.AddRef();  // the stream lives on the stack: no release may free it
    FontServer server(nullptr);
    server.Init();
    const bool added = server.AddFace(&stream, kFontTypeOutline) > 0;
    if (added) {
        TextStyle style;
        style.mSmooth = 1;
        Font* f = server.GetFont(&style, nullptr, 0, 0x4E00, -1, true);
        if (f) {
            GlyphId ids[8];
            const uint32_t n = f->GetGlyphIds(u"Ag\u00e9\u4e00_.W", 7, ids, true);
            for (uint32_t i = 0; i < n; ++i) {
                const Font::GlyphBitmap* b = nullptr;
                if (f->RenderGlyphBitmap(&b, ids[i])) {
                    volatile uint32_t sum = 0;
                    for (uint32_t r = 0; b->mpData && r < b->mSizeY; ++r)
                        for (uint32_t c = 0; c < b->mnStride; ++c) sum = sum + b->mpData[r * b->mnStride + c];
                    f->DoneGlyphBitmap(b);
                }
                Kerning k;
                if (i + 1 < n) f->GetKerning(ids[i], ids[i + 1], k, 0, true);
            }
            FontMetrics m;
            f->GetFontMetrics(m);
            f->Release();
        }
    }
    server.Shutdown();
    return 0;
}

// Patches of the outline font the target starts from (odd first byte): its header, its tables' directory and a
// glyph's outline.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    seeds.push_back({1, 0, 0, 4, 0x7F, 0, 0, 12, 0});
    seeds.push_back({1, 0, 0, 0x20, 0xFF, 0x80, 0x10, 0x00, 0x01});
    seeds.push_back({1, 0, 1, 0x10, 0, 0, 2, 0, 0x40, 0, 3, 0x33, 9});
}
