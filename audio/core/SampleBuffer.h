// Blocks of float channels lying one after the other (SampleBuffer), and the mixer's last-in, first-out scratch
// memory (StackAllocator).
#pragma once

#include <cstdint>

namespace Qel::Audio::Core {

class System;

// Channel i starts at data + i x max samples; max samples is the requested count rounded up to 8, so that vector
// kernels run on whole groups. The storage belongs to whoever allocated it, not to the record.
class SampleBuffer {
public:
    static uint32_t GetSize(unsigned channels, unsigned format, unsigned samples, uint32_t* pAlignment, System* system);
    static SampleBuffer* CreateInstance(unsigned channels, unsigned format, unsigned samples, void* record,
                                        void* storage, System* system);
    static uint32_t CalculateStorageSize(unsigned channels, unsigned samples) {
        return channels * ((samples + 7u) & ~7u) * 4u;
    }

    float* LockChannel(unsigned channel) const { return mpData + channel * mMaxSamples; }
    void UnlockChannel(unsigned) const {}  // Channels live in plain memory: unlocking has no work.
    uint16_t GetNumSamples() const { return mNumSamples; }
    void SetNumSamples(uint16_t n) { mNumSamples = n; }
    uint16_t GetMaxSamples() const { return mMaxSamples; }
    uint8_t GetNumChannels() const { return mChannels; }
    float* GetData() const { return mpData; }

private:
    friend struct SampleBufferModule;

    System* mpSystem;
    float* mpData;
    [[maybe_unused]] uint32_t mUnused;
    uint16_t mNumSamples;
    uint16_t mMaxSamples;
    uint8_t mChannels;
};

struct SampleBufferModule {
    static uint32_t GetSize(unsigned channels, unsigned format, unsigned samples, uint32_t* pAlignment,
                            System* system) {
        return GetSizeImpl(channels, format, samples, pAlignment, system);
    }
    static SampleBuffer* CreateInstance(unsigned channels, unsigned format, unsigned samples, void* record,
                                        void* storage, System* system) {
        return CreateInstanceImpl(channels, format, samples, record, storage, system);
    }
    static uint32_t GetSizeImpl(unsigned channels, unsigned format, unsigned samples, uint32_t* pAlignment,
                                System* system);
    static SampleBuffer* CreateInstanceImpl(unsigned channels, unsigned format, unsigned samples, void* record,
                                            void* storage, System* system);
};

// Hooks for platforms with code modules and DMA; nothing to do here.
inline void ModuleRegistry() {}
inline void ModuleRegistryProcess() {}
// Transfers into local memory: this platform has none to wait for.
struct DmaManagerModule {
    static void Wait() {}
};
inline void EnsureBuffersRestricted() {}

struct StackMemoryHandle {
    char* mpStart = nullptr;
    char* mpEnd = nullptr;
    // Clears the handle: it holds nothing and its owner does not free it.
    void AvertWarning() {
        mpStart = nullptr;
        mpEnd = nullptr;
    }
    void* Get() const { return mpStart; }
};

// A stack over a fixed range, in 128-byte units; blocks are freed last in, first out.
class StackAllocator {
public:
    // The range is aligned inwards to 128 bytes.
    void Init(void* begin, void* end);
    // The handle receives the block; false (and an empty handle) when it would pass the range's end, with one
    // "ERROR:  " line: the top never leaves the range.
    bool Alloc(StackMemoryHandle* handle, int size);
    void Free(StackMemoryHandle* handle);
    char* GetBase() const { return mpBase; }
    char* GetTop() const { return mpTop; }
    char* GetEnd() const { return mpEnd; }

private:
    char* mpEnd = nullptr;
    char* mpBase = nullptr;
    char* mpTop = nullptr;
};

}  // namespace Qel::Audio::Core
