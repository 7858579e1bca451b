/*
 * Finds the registered format a file belongs to and drives that format's functions over its bytes.
 * Descriptors form a linked list walked from the oldest entry. For each file the owner calls Reset
 * first; ChunkParser then identifies the format, stores its descriptor and cuts chunks, and
 * ReadChunk picks the descriptor up to turn those chunks into payload and file information.
 */
#include "audio/streaming/FormatRegistry.h"

#include <cstring>

#include "audio/core/System.h"

namespace Qel::Audio::Core {

GenericFormatRegistry* GenericFormatRegistry::GetInstance(System* system) {
    if (!system) return nullptr;
    if (void* found = system->LocateObject(kObjectId)) return static_cast<GenericFormatRegistry*>(found);
    GenericFormatRegistry* r = nullptr;
    system->New2(r, "Qel::Audio::Core::GenericFormatRegistry", 0, 16);
    if (!r) return nullptr;
    r->mpSystem = system;
    // From here the object table holds the registry with ReleaseFn; if the entry is refused, the
    // new registry is deleted at once so that it cannot leak.
    if (system->AddObject(kObjectId, r, &ReleaseFn) != 0) {
        system->Delete(r);
        return nullptr;
    }
    return r;
}

int GenericFormatRegistry::RegisterFormat(const GenericFormatDesc* desc) {
    auto* copy = static_cast<GenericFormatDesc*>(
        mpSystem->GetAllocator()->Alloc(sizeof(GenericFormatDesc), "Qel::Audio::Core::GenericFormatDesc", 0, 16, 0));
    if (!copy) return -1;
    *copy = *desc;
    copy->mpNext = nullptr;
    // The sizes grow before the search for a duplicate, so even a description that is then dropped
    // can enlarge them.
    if (copy->mIdentifySize > mMaxIdentifySize) mMaxIdentifySize = copy->mIdentifySize;
    if (copy->mParserContextSize > mMaxParserContextSize) mMaxParserContextSize = copy->mParserContextSize;
    GenericFormatDesc** tail = &mpHead;
    for (; *tail; tail = &(*tail)->mpNext) {
        // A duplicate id frees the new copy and still returns 0.
        if ((*tail)->mFormatId == copy->mFormatId) {
            mpSystem->GetAllocator()->Free(copy, 0);
            return 0;
        }
    }
    *tail = copy;
    return 0;
}

const GenericFormatDesc* GenericFormatRegistry::IdentifyFormat(const void* data, uint32_t bytes) const {
    for (const GenericFormatDesc* d = mpHead; d; d = d->mpNext)
        if (d->mpIdentify && d->mpIdentify(data, bytes) == 0) return d;
    return nullptr;
}

int GenericFormatRegistry::GetCount() const {
    int n = 0;
    for (const GenericFormatDesc* d = mpHead; d; d = d->mpNext) ++n;
    return n;
}

void GenericFormatRegistry::ReleaseFn(System* system, void* object, uint32_t) {
    auto* r = static_cast<GenericFormatRegistry*>(object);
    for (GenericFormatDesc* d = r->mpHead; d;) {
        // The link is read before the node that holds it is freed.
        GenericFormatDesc* next = d->mpNext;
        system->GetAllocator()->Free(d, 0);
        d = next;
    }
    r->mpHead = nullptr;
    system->Delete(r);
}

void FormatReader::Init(GenericFormatRegistry* registry, void* chunkParserContext, void* dataParserContext,
                        uint32_t contextSize) {
    mpRegistry = registry;
    mpChunkContext = chunkParserContext;
    mpDataContext = dataParserContext;
    mContextSize = contextSize;
}

// Must run before the first bytes of a new file reach ChunkParser: the cleared function pointers
// force a new identification, and the zeroed contexts put a format's parser back in its starting
// state.
void FormatReader::Reset(uint32_t byteLimit) {
    mpParseChunk = nullptr;
    mpParseData = nullptr;
    SetFormatDesc(nullptr);
    mInfo = GenericFileInfo{0.0f, 0, 0, -1};
    mPreferredChunkSize = kDefaultPreferredChunkSize;
    mByteLimit = byteLimit;
    mBytesLeft = byteLimit;
    if (mpChunkContext) std::memset(mpChunkContext, 0, mContextSize);
    if (mpDataContext) std::memset(mpDataContext, 0, mContextSize);
}

vx::core::filesys::Stream::ParseReturnValue FormatReader::ChunkParser(void* data, unsigned size, int, void* user,
                                                                      vx::core::filesys::Stream::FilterFunction, void*,
                                                                      unsigned* chunkLength) {
    using Stream = vx::core::filesys::Stream;
    auto* r = static_cast<FormatReader*>(user);
    *chunkLength = 0;
    // The parse function doubles as the mark that the file has been identified, so this search
    // ends with the first match.
    if (!r->mpParseChunk) {
        const GenericFormatDesc* d = r->mpRegistry ? r->mpRegistry->IdentifyFormat(data, size) : nullptr;
        if (d) {
            r->SetFormatDesc(d);
            r->mpParseChunk = d->mpParseChunk;
        } else if (!r->mpRegistry || size >= r->mpRegistry->GetMaxIdentifySize()) {
            // Unrecognised: the bytes are given up as one last chunk.
            *chunkLength = size;
            return Stream::kParseFinal;
        } else {
            // Fewer bytes than the largest identify size may still turn into a match. If that size
            // is 12, 8 unknown bytes wait here, while 12 are given up above.
            return Stream::kParseNone;
        }
    }
    uint32_t usable = size;
    bool atLimit = false;
    if (r->mByteLimit != 0) {
        usable = size < r->mBytesLeft ? size : r->mBytesLeft;
        atLimit = r->mBytesLeft <= size;
    }
    uint32_t length = 0;
    int result = r->mpParseChunk(r->mpChunkContext, data, usable, r->mPreferredChunkSize, &length);
    if (length > usable) length = usable;
    r->mBytesLeft -= r->mByteLimit != 0 ? length : 0;
    // At the limit no more bytes will come, so a request for more becomes the last chunk. With 46
    // bytes left and 4-byte frames, 44 are cut first; the remaining 2 hold no frame and go out
    // here.
    if ((r->mByteLimit != 0 && r->mBytesLeft == 0) || (atLimit && result == GenericFormatDesc::kMoreData)) {
        result = GenericFormatDesc::kLastChunk;
        length = usable;
    }
    *chunkLength = length;
    // The number is carried over unchanged, so ParseChunkResult and the stream's return values
    // have to agree.
    return static_cast<Stream::ParseReturnValue>(result);
}

void FormatReader::ReadChunk(const void* data, uint32_t bytes, const void** ppData, uint32_t* pBytes,
                             uint32_t* pSamples, uint32_t* pbFirstChunk, uint32_t* pFlag) {
    // Looked up on the first chunk and kept until Reset; it stays null for a file no format
    // claimed, which then yields decoder id 0.
    if (!mpParseData) {
        if (const GenericFormatDesc* d = GetFormatDesc()) mpParseData = d->mpParseData;
    }
    if (mpParseData) {
        mpParseData(mpDataContext, data, bytes, ppData, pBytes, pSamples, pbFirstChunk, &mInfo);
        return;
    }
    *ppData = nullptr;
    *pBytes = 0;
    *pSamples = 0;
    *pbFirstChunk = 0;
    if (pFlag) *pFlag = 0;
    mInfo = GenericFileInfo{0.0f, 0, 0, 0};
}

}  // namespace Qel::Audio::Core
