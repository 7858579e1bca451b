/*
 * Builds the reader for one asset in memory the caller supplies, trying the in-memory kind first
 * and the streamed kind second. A null result means no memory, too little room or no source to
 * read from.
 */
#include "audio/streaming/SndReaderFactory.h"

#include <new>

#include "audio/players/SamplePlayer.h"
#include "audio/streaming/RamSpsReader.h"
#include "audio/streaming/StreamSpsReader.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

static_assert(sizeof(RamSpsReader) <= SamplePlayer::kReaderRoom && sizeof(StreamSpsReader) <= SamplePlayer::kReaderRoom,
              "the sample player's reader room holds either reader");

ISampleReader* SndReaderFactory::CreateReader(System* system, PlugIn*, void* memory, size_t size) {
    if (!memory) return nullptr;
    // A nonzero offset counts as in memory even without a reference, and takes precedence over a
    // stream path.
    if (mpAssetReference || mAssetDataOffset != 0) {
        if (size < sizeof(RamSpsReader)) {
            Qel::Log::Error("sample reader: %zu bytes of room, the in-memory reader needs %zu", size,
                            sizeof(RamSpsReader));
            return nullptr;
        }
        return new (memory) RamSpsReader(system, this);
    }
    // An empty path counts as no stream file.
    if (mpStreamFilePath && mpStreamFilePath[0]) {
        if (size < sizeof(StreamSpsReader)) {
            Qel::Log::Error("sample reader: %zu bytes of room, the streamed reader needs %zu", size,
                            sizeof(StreamSpsReader));
            return nullptr;
        }
        return new (memory) StreamSpsReader(system, this);
    }
    return nullptr;
}

}  // namespace Qel::Audio::Core
