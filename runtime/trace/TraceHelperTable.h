// The process-wide table of trace sites. It hands every registered site the current tracer.
#pragma once

#include <vector>

#include "runtime/thread/Atomic.h"
#include "runtime/thread/Mutex.h"
#include "runtime/trace/Trace.h"

namespace Qel::Trace {

class TraceHelperTable : public ITraceHelperTable, public ZoneObject {
public:
    TraceHelperTable();
    TraceHelperTable(const TraceHelperTable& other);
    TraceHelperTable& operator=(const TraceHelperTable&) = delete;
    // Every site still registered is handed a null tracer, so none keeps a pointer to a tracer that may be
    // destroyed after the table.
    ~TraceHelperTable() override;

    int AddRef() override;
    int Release() override;
    void* AsInterface(InterfaceId iid) override;

    void UpdateTracer() override;
    void UpdateTracer(ITracer* pTracer) override;
    void SetAllEnabled(bool bEnabled) override;
    void RegisterHelper(TraceHelper& helper) override;
    void UnregisterHelper(TraceHelper& helper) override;
    TraceHelper* ReserveHelper(TraceType kind, const char* pGroup, int level,
                               const ReportingLocation& location) override;

    // The allocator of the site list.
    void SetAllocator(ICoreAllocator* pAllocator);
    ICoreAllocator* GetAllocator() const { return mHelpers.get_allocator().mpAllocator; }

    static constexpr size_t kInitialCapacity = 4096;

private:
    using HelperList = std::vector<TraceHelper*, Allocator::StlAllocator<TraceHelper*>>;

    ITracer* mpTracer = nullptr;  // not counted
    HelperList mHelpers;
    mutable Qel::Thread::Mutex mMutex;
    Qel::Thread::AtomicInt<int> mnRefCount{0};
};

}  // namespace Qel::Trace
