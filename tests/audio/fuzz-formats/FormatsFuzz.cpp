// Arbitrary bytes through a format reader (AIFF, then MP3, as a caller that wants MP3 registers them), offered as a
// stream would offer them: a growing window of unparsed bytes, in pieces of sizes the input chooses. Every chunk
// must lie inside what was offered, and every piece of decoder data inside its chunk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/core/System.h"
#include "audio/streaming/AiffFormat.h"
#include "audio/streaming/FormatRegistry.h"
#include "audio/streaming/Mp3Format.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "tests/fuzz_seeds.h"

using namespace Qel::Audio::Core;

namespace {

GenericFormatRegistry* TheRegistry() {
    static GenericFormatRegistry* r = [] {
        qv_fuzz::discardLog();
        System* s = System::CreateInstance(Qel::Allocator::ICoreAllocator::GetDefaultAllocator(), 0x4000);
        GenericFormatRegistry* g = GenericFormatRegistry::GetInstance(s);
        g->RegisterFormat(AiffFormat::GetFormatDesc());
        g->RegisterFormat(Mp3Format::GetFormatDesc());
        return g;
    }();
    return r;
}

void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

}  // namespace

void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    // 16-bit stereo AIFF at 44100 Hz, 300 frames.
    std::vector<uint8_t> aiff = {3,   'F', 'O', 'R',  'M',  0,    0,    0,  0, 'A', 'I', 'F', 'F',
                                 'C', 'O', 'M', 'M',  0,    0,    0,    18, 0, 2,   0,   0,   1,
                                 44,  0,   16,  0x40, 0x0E, 0xAC, 0x44, 0,  0, 0,   0,   0,   0};
    const uint8_t ssnd[] = {'S', 'S', 'N', 'D', 0, 0, 4, 184, 0, 0, 0, 0, 0, 0, 0, 0};
    aiff.insert(aiff.end(), ssnd, ssnd + sizeof(ssnd));
    for (int i = 0; i < 1200; ++i) aiff.push_back(static_cast<uint8_t>(i));
    seeds.push_back(aiff);
    // MP3: an ID3v2 head, MPEG-1 and MPEG-2 frames, garbage between.
    std::vector<uint8_t> mp3 = {7, 'I', 'D', '3', 4, 0, 0, 0, 0, 0, 10};
    mp3.insert(mp3.end(), 10, 0);
    for (int i = 0; i < 6; ++i) {
        Put32(mp3, i < 3 ? 0xFFFB9064u : 0xFFF39064u);
        mp3.insert(mp3.end(), (i < 3 ? 417 : 261) - 4, static_cast<uint8_t>(i));
        if (i == 3) mp3.insert(mp3.end(), 77, 0x55);
    }
    seeds.push_back(mp3);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    GenericFormatRegistry* registry = TheRegistry();
    const uint32_t contextSize = registry->GetMaxParserContextSize();
    std::vector<unsigned char> a(contextSize), b(contextSize);
    FormatReader reader;
    reader.Init(registry, a.data(), b.data(), contextSize);
    reader.Reset(data[0] & 0x80 ? (data[0] & 0x7F) * 97u : 0u);
    reader.SetPreferredChunkSize(256u + (data[0] & 0x0F) * 300u);
    unsigned seed = data[0];
    const uint8_t* file = data + 1;
    const size_t length = size - 1;
    // The file in a buffer of its own, so that a read past it is seen.
    std::vector<uint8_t> copy(file, file + length);
    size_t parsed = 0, available = 0;
    bool ended = false;
    while (!ended && parsed < length) {
        seed = seed * 1103515245u + 12345u;
        available = std::min(length, available + 1 + (seed >> 16) % 3000);
        for (;;) {
            const unsigned offered = static_cast<unsigned>(available - parsed);
            if (offered == 0) break;
            unsigned chunk = 0;
            int result = FormatReader::ChunkParser(copy.data() + parsed, offered, 0, &reader, nullptr, nullptr, &chunk);
            if (result == 0 && available == length) {
                result = 2;  // the stream's end: the rest is one final chunk
                chunk = offered;
            }
            if (result == 0) break;
            if (chunk == 0 || chunk > offered) chunk = offered;  // as the stream treats such an answer
            const void* out = nullptr;
            uint32_t bytes = 0, samples = 0, first = 0, flag = 0;
            reader.ReadChunk(copy.data() + parsed, chunk, &out, &bytes, &samples, &first, &flag);
            if (out) {
                const auto* p = static_cast<const uint8_t*>(out);
                if (p < copy.data() + parsed || p + bytes > copy.data() + parsed + chunk) std::abort();
            }
            parsed += chunk;
            if (result == 2) {
                ended = true;
                break;
            }
        }
    }
    return 0;
}
