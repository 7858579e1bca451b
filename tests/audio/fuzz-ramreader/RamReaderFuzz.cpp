// Arbitrary bytes as a sound asset in memory through the in-memory sample reader, driven as the sample player
// drives it (with EndStream after a few loops): every chunk must lie inside the asset, and the walk must end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/core/BufferReference.h"
#include "audio/core/System.h"
#include "audio/players/SamplePlayer.h"
#include "audio/streaming/SndReaderFactory.h"
#include "content/snd/SndWriter.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "tests/fuzz_seeds.h"

using namespace Qel::Audio::Core;
namespace Snd = Quorvane::Content::Snd;

namespace {

System* TheSystem() {
    static System* s = [] {
        qv_fuzz::discardLog();
        return System::CreateInstance(Qel::Allocator::ICoreAllocator::GetDefaultAllocator(), 0x4000);
    }();
    return s;
}

}  // namespace

void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    for (int32_t loop : {-1, 0, 2048}) {
        std::vector<Snd::SndBlock> blocks;
        for (int c = 0; c < 4; ++c) blocks.push_back({1024, std::vector<uint8_t>(2048, static_cast<uint8_t>(c))});
        Snd::SndHeader h;
        h.layout = 1;
        h.headChunk = true;
        h.loopStart = loop;
        h.playType = loop < 0 ? 0 : 1;
        h.loopOffset = loop < 0 ? 0 : 16 + static_cast<uint32_t>(loop) / 1024 * 2056;
        seeds.push_back(Snd::writeSndAsset(h, blocks));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> asset(data, data + size);
    BufferReference ref;
    ref.SetBuffer(asset.data());
    SndReaderFactory factory;
    factory.mpAssetReference = &ref;
    factory.mAssetSize = static_cast<uint32_t>(asset.size());
    alignas(16) unsigned char room[SamplePlayer::kReaderRoom];
    ISampleReader* r = factory.CreateReader(TheSystem(), nullptr, room, sizeof(room));
    if (!r) std::abort();
    r->Prepare(nullptr, 1.0f, 0.0);
    EncodedSampleInfo info;
    if (r->GetSampleInfo(&info) == ISampleReader::kReady) {
        int loops = 0;
        bool open = false;
        // An unknown chunk type answers "not yet" for ever: the player would wait, the walk here gives up.
        for (int step = 0, notYet = 0; step < 20000 && notYet < 3; ++step) {
            EncodedChunkInfo chunk;
            const int got = open ? r->GetEncodedChunk(&chunk) : ISampleReader::kEnded;
            if (got == ISampleReader::kNotYet) {
                ++notYet;
                continue;
            }
            if (got == ISampleReader::kEnded) {
                EncodedSegmentInfo seg;
                if (r->GetEncodedSegmentInfo(&seg) != ISampleReader::kReady) break;
                if (seg.mSegmentPosition != 0 && ++loops == 3) r->EndStream();
                open = true;
                continue;
            }
            if (chunk.mpDataHandle != nullptr && chunk.mDataOffset + chunk.mBytes > asset.size()) std::abort();
            if (chunk.mpDataHandle == nullptr) std::abort();
            r->ReleaseEncodedChunk(&chunk);
        }
    }
    r->Release();
    return 0;
}
