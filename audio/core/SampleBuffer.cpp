/*
 * Lays a SampleBuffer record over memory the caller supplies, and hands out the mixer's scratch
 * blocks from one fixed range. SampleBuffer's calls pass through SampleBufferModule to the Impl
 * functions, which allocate nothing. A StackAllocator needs Init before Alloc, and Free in the
 * reverse order of Alloc, because it only moves the top back.
 */
#include "audio/core/SampleBuffer.h"

#include "audio/core/Utility.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

uint32_t SampleBuffer::GetSize(unsigned channels, unsigned format, unsigned samples, uint32_t* pAlignment,
                               System* system) {
    return SampleBufferModule::GetSize(channels, format, samples, pAlignment, system);
}

SampleBuffer* SampleBuffer::CreateInstance(unsigned channels, unsigned format, unsigned samples, void* record,
                                           void* storage, System* system) {
    return SampleBufferModule::CreateInstance(channels, format, samples, record, storage, system);
}

uint32_t SampleBufferModule::GetSizeImpl(unsigned, unsigned, unsigned, uint32_t* pAlignment, System*) {
    if (pAlignment) *pAlignment = 16;
    return sizeof(SampleBuffer);
}

SampleBuffer* SampleBufferModule::CreateInstanceImpl(unsigned channels, unsigned, unsigned samples, void* record,
                                                     void* storage, System* system) {
    auto* b = static_cast<SampleBuffer*>(record);
    b->mpSystem = system;
    b->mpData = static_cast<float*>(storage);
    b->mNumSamples = 0;
    // 250 samples give a channel stride of 256, and 256 stay 256. CalculateStorageSize rounds the
    // same way, so the two must change together.
    b->mMaxSamples = static_cast<uint16_t>((samples + 7u) & ~7u);
    b->mChannels = static_cast<uint8_t>(channels);
    return b;
}

void StackAllocator::Init(void* begin, void* end) {
    mpEnd = reinterpret_cast<char*>(AlignDown(reinterpret_cast<uintptr_t>(end), uintptr_t(128)));
    mpBase = AlignUp(static_cast<char*>(begin), 128);
    mpTop = mpBase;
}

bool StackAllocator::Alloc(StackMemoryHandle* handle, int size) {
    // 100 bytes take 128 and 129 take 256, which keeps the top aligned. A size of 0 or less
    // succeeds with an empty block.
    const uintptr_t rounded = AlignUp(static_cast<uintptr_t>(size < 0 ? 0 : size), uintptr_t(128));
    if (rounded > static_cast<uintptr_t>(mpEnd - mpTop)) {
        Qel::Log::Error("audio: the mixer's scratch memory is exhausted (%d bytes asked, %ld left)", size,
                        static_cast<long>(mpEnd - mpTop));
        handle->mpStart = nullptr;
        handle->mpEnd = nullptr;
        return false;
    }
    handle->mpStart = mpTop;
    mpTop += rounded;
    handle->mpEnd = mpTop;
    return true;
}

void StackAllocator::Free(StackMemoryHandle* handle) {
    // The null start left by a failed Alloc makes this a no-op. Otherwise every block allocated
    // after this one goes with it.
    if (handle->mpStart) mpTop = handle->mpStart;
}

}  // namespace Qel::Audio::Core
