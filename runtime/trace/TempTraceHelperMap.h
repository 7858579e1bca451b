// Trace sites made on demand, one per source location, for code that cannot own a site object itself.
#pragma once

#include <unordered_map>

#include "runtime/thread/Mutex.h"
#include "runtime/trace/Trace.h"

namespace Qel::Trace {

// FNV-1 of the file name text (case kept) times the line.
struct ReportingLocationHash {
    size_t operator()(const ReportingLocation& location) const;
};

// Same file name text and same line; the function is not compared.
struct ReportingLocationEqual {
    bool operator()(const ReportingLocation& a, const ReportingLocation& b) const;
};

class TempTraceHelperMap {
public:
    // Null means the package allocator.
    explicit TempTraceHelperMap(ICoreAllocator* pAllocator = nullptr);
    ~TempTraceHelperMap();
    TempTraceHelperMap(const TempTraceHelperMap&) = delete;
    TempTraceHelperMap& operator=(const TempTraceHelperMap&) = delete;

    // The site of that location, made through the current site table when absent. Null when the map is disabled
    // (after ReleaseHelpers), when there is no table or when the table makes none.
    TraceHelper* ReserveHelper(TraceType kind, const char* pGroup, int level, const ReportingLocation& location);
    // Destroys every site of the map and disables the map.
    void ReleaseHelpers();

    void SetAllocator(ICoreAllocator* pAllocator);
    ICoreAllocator* GetAllocator() const { return mpAllocator; }

private:
    using HelperMap = std::unordered_map<ReportingLocation, TraceHelper*, ReportingLocationHash, ReportingLocationEqual,
                                         Allocator::StlAllocator<std::pair<const ReportingLocation, TraceHelper*>>>;

    Qel::Thread::Mutex mMutex;
    ICoreAllocator* mpAllocator;
    HelperMap mMap;
    bool mbEnabled = true;
};

}  // namespace Qel::Trace
