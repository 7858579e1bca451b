// The trace package's process-wide values, kept in the registry of named globals so that every library of the
// process shares one of each.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/trace/Trace.h"

namespace Qel::Trace {

struct QelTraceShutdownValue {
    static constexpr uint32_t kId = 194459706;
    std::atomic<bool> mbShutdown{false};
};

struct QelTraceDialogEnabledValue {
    static constexpr uint32_t kId = 15615573;
    std::atomic<int32_t> mnEnabled{0};
};

struct QelTraceDialogCallbackValue {
    static constexpr uint32_t kId = 2450108056u;
    TraceDialogCallback mpCallback = nullptr;
    void* mpContext = nullptr;
};

struct QelTraceHelperTablePtr {
    static constexpr uint32_t kId = 4003759587u;
    AutoRefCount<ITraceHelperTable> mpTable;
    ICoreAllocator* mpAllocator = nullptr;  // for creating the table; null: the package allocator
};

struct QelTracerPtr {
    static constexpr uint32_t kId = 245663238;
    AutoRefCount<ITracer> mpTracer;
    ICoreAllocator* mpAllocator = nullptr;  // for creating the tracer; null: the package allocator
};

struct QelTraceDisplayDialogValue {
    static constexpr uint32_t kId = 194460365;
    DisplayTraceDialogFunc mpFunction = DisplayTraceDialog;
    void* mpContext = nullptr;
};

namespace Detail {
// The current site table without making one; null when there is none or after shut-down.
ITraceHelperTable* PeekTraceHelperTable();
}  // namespace Detail

}  // namespace Qel::Trace
