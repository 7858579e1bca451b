// Shared pinnable buffers: a BufferReference stands for one block of sample memory that several users share and
// that its owner may replace while others use it. Users pin the reference (through a BufferHandle) before touching
// the memory and unpin it after; a replacement handed in as pending is swapped in at the last unpin, and a
// generation tells handles that the block behind them changed. All of it lives in one 32-bit pin register changed
// only by compare-and-set, so pinning takes no lock. A BufferManager lets a memory defragmenter wait until no
// client is inside a pinned section and holds new clients back while it runs. Any thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/thread/Condition.h"
#include "runtime/thread/Mutex.h"

namespace Qel::Audio::Core {

class BufferHandle;
class BufferManager;

struct BufferDesc {
    uint32_t mWords[2] = {0, 0};
};

class BufferReference {
public:
    static constexpr uint32_t kPinCountMask = 0xFFFFu;
    static constexpr uint32_t kGenerationShift = 16;
    static constexpr uint32_t kGenerationMask = 0x3FFu << kGenerationShift;
    static constexpr uint32_t kSwapPending = 1u << 26;
    static constexpr uint32_t kWakeRequested = 1u << 27;
    static constexpr uint32_t kDirty = 1u << 28;
    static constexpr uint32_t kWritable = 1u << 29;
    static constexpr uint32_t kCopyInProgress = 1u << 30;
    static constexpr uint32_t kBusy = 1u << 31;
    static constexpr uint32_t kCleared = kWritable | kDirty;

    BufferReference() = default;
    virtual ~BufferReference() = default;

    void Init(BufferManager* manager);
    void Clear();
    void SetBuffer(void* p) { mBuffer.store(p); }
    void* GetBuffer() const { return mBuffer.load(); }
    void SetBufferDesc(const BufferDesc& d) { mDesc = d; }
    const BufferDesc& GetBufferDesc() const { return mDesc; }
    void AddRef() { mRefCount.fetch_add(1); }
    void RemoveRef() { mRefCount.fetch_sub(1); }
    uint32_t GetRefCount() const { return mRefCount.load(); }

    uint32_t GetPinRegister() const { return mPinRegister.load(); }
    bool SetPinRegisterConditional(uint32_t value, uint32_t expected) {
        return mPinRegister.compare_exchange_strong(expected, value);
    }

    // The current block; refreshes the handle's block and generation when they changed.
    void* Pin(BufferHandle* handle);
    void Unpin();
    // 0, or -1 (and the pending pointer dropped) while the block is dirty or pinned for writing.
    int SetPending(void* p);
    // 0: out is the block a swap replaced (or null); -1: out is the owner's replacement, never swapped in.
    int ClearPending(void** out);
    bool IsPendingComplete() const;
    // 0, or -1 while pinned, not pending, dirty or busy.
    int DoSwap();
    void SetReadOnly();
    void SetWritable();
    int ClearDirty();
    int SetCopyLock() { return -1; }  // Copy locks are not supported: nothing sets their bits.
    void ClearCopyLock() {}           // No copy lock is ever set, so none to clear.

    static uint32_t GenerationOf(uint32_t r) { return (r & kGenerationMask) >> kGenerationShift; }

private:
    BufferManager* mpManager = nullptr;
    BufferDesc mDesc;
    std::atomic<void*> mBuffer{nullptr};
    std::atomic<void*> mPending{nullptr};
    std::atomic<uint32_t> mPinRegister{0};
    std::atomic<uint32_t> mRefCount{0};
};

class BufferManager {
public:
    BufferManager();
    ~BufferManager() = default;
    BufferManager(const BufferManager&) = delete;
    BufferManager& operator=(const BufferManager&) = delete;

    void PinAllBuffers();
    void UnpinAllBuffers();
    uint32_t GetNumClientsWaiting();
    // True when no defragmentation runs.
    bool IsHalted();
    void BeginDefragmentation();
    void EndDefragmentation();
    void BeginSyncCopy(BufferReference* ref);
    void EndSyncCopy(BufferReference* ref);
    void WaitOnCopy(BufferReference* ref);
    void WakeOnUnpinned(BufferReference*) {}  // Nobody sleeps on an unpin here: nothing to wake.

private:
    Qel::Thread::Mutex mMutex;
    Qel::Thread::Condition mResume;
    Qel::Thread::Condition mIdle;
    Qel::Thread::Condition mCopyDone;
    BufferReference* mpCopyTarget = nullptr;
    uint32_t mClients = 0;
    uint8_t mbDefragmenting = 0;
};

// A handle that may refer to a shared BufferReference; all zero when new. It holds one counted reference on its
// reference unless it was attached without counting.
class BufferHandle {
public:
    enum ReferenceCountBehavior : int { kDoNotAddRef = 0, kAddRef = 1 };

    BufferHandle() = default;
    ~BufferHandle() {
        if (mpReference) mpReference->RemoveRef();
    }
    BufferHandle(const BufferHandle&) = delete;
    BufferHandle& operator=(const BufferHandle&) = delete;

    void SetReference(BufferReference* ref, ReferenceCountBehavior behavior);
    void Pin();
    void Unpin();
    void* GetBuffer() const { return mpBuffer; }
    char* GetBuffer(uint32_t offset) const { return static_cast<char*>(mpBuffer) + offset; }
    void SetReadOnly() {
        if (mpReference) mpReference->SetReadOnly();
    }
    BufferReference* GetReference() const { return mpReference; }
    uint16_t GetGeneration() const { return mGeneration; }
    uint16_t GetPinCount() const { return mPinCount; }

    // Written by BufferReference::Pin.
    void Refresh(void* buffer, uint16_t generation) {
        mpBuffer = buffer;
        mGeneration = generation;
    }
    void SetPlainBuffer(void* p) { mpBuffer = p; }

protected:
    void* mpBuffer = nullptr;
    BufferReference* mpReference = nullptr;
    uint16_t mGeneration = 0;
    uint16_t mPinCount = 0;
};

// Never holds a counted reference.
class WeakBufferHandle : public BufferHandle {
public:
    WeakBufferHandle() = default;
    ~WeakBufferHandle() { mpReference = nullptr; }
    void Clear() {
        mpBuffer = nullptr;
        mpReference = nullptr;
        mGeneration = 255;
        mPinCount = 0;
    }
    void Copy(const BufferHandle& other) {
        mpBuffer = other.GetBuffer();
        mpReference = other.GetReference();
        mGeneration = 255;
    }
    void SetReference(BufferReference* ref) {
        mpBuffer = nullptr;
        mpReference = ref;
        mGeneration = 255;
    }
};

// A handle and a byte offset into its buffer, or, without a handle, the offset itself as an address.
class OffsetBufferHandle {
public:
    OffsetBufferHandle(BufferHandle* handle, uintptr_t offset) : mpHandle(handle), mOffset(offset) {}
    OffsetBufferHandle(BufferHandle& handle, uintptr_t offset) : mpHandle(&handle), mOffset(offset) {}
    void Pin() {
        if (mpHandle) mpHandle->Pin();
    }
    void Unpin() {
        if (mpHandle) mpHandle->Unpin();
    }
    char* GetBuffer() const {
        return mpHandle ? mpHandle->GetBuffer(static_cast<uint32_t>(mOffset)) : reinterpret_cast<char*>(mOffset);
    }
    void AddOffset(intptr_t n) { mOffset += n; }

private:
    BufferHandle* mpHandle;
    uintptr_t mOffset;
};

}  // namespace Qel::Audio::Core
