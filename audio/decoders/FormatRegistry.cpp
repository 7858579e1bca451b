/*
 * Keeps one list of file format descriptions per System and asks each in turn whether it
 * recognises a block of bytes. The registry is made on first request and stored in the System's
 * object table together with its release function, which later frees the list. Registered
 * descriptions are copied, so the caller's own may go away afterwards. The AIFF entry at the end
 * supplies the callbacks for one such description.
 */
#include "audio/decoders/FormatRegistry.h"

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
    // A non-zero answer means the table did not take the object, so nothing else would ever free
    // it. The list is still empty here and deleting the registry is enough.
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
    if (copy->mIdentifySize > mMaxIdentifySize) mMaxIdentifySize = copy->mIdentifySize;
    if (copy->mParserContextSize > mMaxParserContextSize) mMaxParserContextSize = copy->mParserContextSize;
    // Walking the address of each link lets an empty list and a full one be handled alike: the
    // loop stops at the null link to fill, be it mpHead or the last mpNext.
    GenericFormatDesc** tail = &mpHead;
    for (; *tail; tail = &(*tail)->mpNext) {
        if ((*tail)->mFormatId == copy->mFormatId) {
            mpSystem->GetAllocator()->Free(copy, 0);
            return 0;
        }
    }
    *tail = copy;
    return 0;
}

const GenericFormatDesc* GenericFormatRegistry::IdentifyFormat(const void* data, uint32_t bytes) const {
    // Too few bytes (-1) and a mismatch (-2) both just move on to the next entry, as does an entry
    // with no identify function.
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
        GenericFormatDesc* next = d->mpNext;
        system->GetAllocator()->Free(d, 0);
        d = next;
    }
    r->mpHead = nullptr;
    system->Delete(r);
}

namespace {

const GenericFormatDesc gAiffDesc = {
    nullptr, &AiffFormat::IdentifyFn, &AiffFormat::ParseChunkFn, &AiffFormat::ParseDataFn, 0x41494646u /* "AIFF" */, 12,
    8};

}  // namespace

const GenericFormatDesc* AiffFormat::GetFormatDesc() {
    return &gAiffDesc;
}

int AiffFormat::IdentifyFn(const void* data, uint32_t bytes) {
    // The tags lie at bytes 0 to 3 and 8 to 11, so 12 bytes are needed; the four between them are
    // not looked at.
    if (bytes < 12) return -1;
    const auto* p = static_cast<const unsigned char*>(data);
    return std::memcmp(p, "FORM", 4) == 0 && std::memcmp(p + 8, "AIFF", 4) == 0 ? 0 : -2;
}

GenericFormatDesc::ParseChunkResult AiffFormat::ParseChunkFn(void*, const void*, uint32_t bytes, uint32_t,
                                                             uint32_t* pChunkLength) {
    if (pChunkLength) *pChunkLength = bytes;
    return GenericFormatDesc::kLastChunk;
}

void AiffFormat::ParseDataFn(void*, const void*, uint32_t, const void** ppData, uint32_t* pBytes, uint32_t* pSamples,
                             uint32_t* pbFirstChunk, GenericFileInfo* info) {
    if (ppData) *ppData = nullptr;
    if (pBytes) *pBytes = 0;
    if (pSamples) *pSamples = 0;
    if (pbFirstChunk) *pbFirstChunk = 0;
    if (info) *info = GenericFileInfo{0.0f, 0, 0, 0};
}

}  // namespace Qel::Audio::Core
