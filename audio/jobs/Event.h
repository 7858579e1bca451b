// One action to perform when a job reaches a moment (its start or its completion), or when a caller runs it:
// store a 32-bit value, store a pointer, call a function, or release one hold of a job instance. A count shared
// by n events makes only the event that brings it to 0 act. Events are plain values copied by assignment.
#pragma once

#include <cstdint>
#include <cstring>

#include "audio/jobs/JobTypes.h"

namespace Qel::Jobs {

class Event {
public:
    // The moment an event or a dependency waits for: every value other than kWhenDone means the start.
    enum When : int32_t { kWhenStart = 0, kWhenDone = 1 };

    enum Type : uint32_t {
        kTypeNone = 0,
        kTypeWriteUint = 1,
        kTypeCallback = 2,
        kTypeWritePointer = 3,
        kTypeReleaseBarrier = 0x80000001u,
    };

    using CallbackFunction = void (*)(void*);

    struct WriteUintData {
        uint32_t mValue;
        uint32_t* mpDestination;
    };
    struct CallbackData {
        CallbackFunction mpFunction;
        void* mpArgument;
    };
    struct WritePointerData {
        void* mpValue;
        void** mpDestination;
    };
    struct ReleaseBarrierData {
        Detail::JobInstance* mpInstance;
        uint64_t mId;
    };

    Event() : mType(kTypeNone), mpCount(nullptr) { std::memset(mData, 0, sizeof(mData)); }
    Event(Type type, uint32_t value, uint32_t* pDestination, uint32_t* pCount);
    Event(Type type, CallbackFunction pFunction, void* pArgument, uint32_t* pCount);
    Event(Type type, void* pValue, void** pDestination, uint32_t* pCount);
    Event(Type type, Detail::JobInstance* pInstance, uint64_t id);

    Type GetType() const { return mType; }
    uint32_t* GetCount() const { return mpCount; }

    template <typename D>
    const D& GetData() const {
        static_assert(sizeof(D) <= sizeof(mData));
        return *reinterpret_cast<const D*>(mData);
    }
    template <typename D>
    D& GetData() {
        static_assert(sizeof(D) <= sizeof(mData));
        return *reinterpret_cast<D*>(mData);
    }

    // Releasing a barrier may run the released job nested in this call (immediate dispatch).
    void Run() const;

private:
    Type mType;
    uint32_t* mpCount;
    alignas(8) unsigned char mData[16];
};

}  // namespace Qel::Jobs
