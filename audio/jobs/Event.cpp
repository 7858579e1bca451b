/*
 * Stores an action's operands in the event's raw bytes and performs the action in Run; the
 * constructor overload decides the layout written and mType the layout read, so the two must
 * agree.
 */
#include "audio/jobs/Event.h"

#include "audio/jobs/JobInstance.h"
#include "audio/jobs/JobSchedulerImpl.h"

namespace Qel::Jobs {

Event::Event(Type type, uint32_t value, uint32_t* pDestination, uint32_t* pCount) : mType(type), mpCount(pCount) {
    std::memset(mData, 0, sizeof(mData));
    GetData<WriteUintData>() = {value, pDestination};
}

Event::Event(Type type, CallbackFunction pFunction, void* pArgument, uint32_t* pCount) : mType(type), mpCount(pCount) {
    std::memset(mData, 0, sizeof(mData));
    GetData<CallbackData>() = {pFunction, pArgument};
}

Event::Event(Type type, void* pValue, void** pDestination, uint32_t* pCount) : mType(type), mpCount(pCount) {
    std::memset(mData, 0, sizeof(mData));
    GetData<WritePointerData>() = {pValue, pDestination};
}

Event::Event(Type type, Detail::JobInstance* pInstance, uint64_t id) : mType(type), mpCount(nullptr) {
    std::memset(mData, 0, sizeof(mData));
    GetData<ReleaseBarrierData>() = {pInstance, id};
}

void Event::Run() const {
    // Handled ahead of the count, so a hold is given back on each run and never absorbed by a
    // shared count.
    if (mType == kTypeReleaseBarrier) {
        const ReleaseBarrierData d = GetData<ReleaseBarrierData>();
        d.mpInstance->ReleaseHold(d.mId);
        return;
    }
    // With a count of 3, the first two runs lower it to 2 and 1 and return; the third reaches 0
    // and acts. A null count, or one already at 0, is not lowered and the event acts at once.
    if (mpCount && __atomic_load_n(mpCount, __ATOMIC_ACQUIRE) != 0) {
        if (__atomic_sub_fetch(mpCount, 1u, __ATOMIC_ACQ_REL) != 0) return;
    }
    switch (mType) {
        case kTypeCallback: {
            const CallbackData d = GetData<CallbackData>();
            if (d.mpFunction) d.mpFunction(d.mpArgument);
            break;
        }
        case kTypeWriteUint: {
            const WriteUintData d = GetData<WriteUintData>();
            *d.mpDestination = d.mValue;
            break;
        }
        case kTypeWritePointer: {
            const WritePointerData d = GetData<WritePointerData>();
            *d.mpDestination = d.mpValue;
            break;
        }
        default:
            break;
    }
}

}  // namespace Qel::Jobs
