/*
 * Keeps one trace site per file and line, made through the current site table on first request and
 * owned by the map until ReleaseHelpers. The mutex covers lookup and creation together, so two
 * threads asking for one location get the same site.
 */
#include "runtime/trace/TempTraceHelperMap.h"

#include <cstring>

#include "runtime/stdc/Hash.h"

namespace Qel::Trace {

namespace {
constexpr const char* kMapTag = "QelTrace/TempTraceHelperMap";
}

size_t ReportingLocationHash::operator()(const ReportingLocation& location) const {
    const char* pFile = location.GetFilename() ? location.GetFilename() : "";
    const uint32_t hash = Qel::StdC::FNV1_String8(pFile, Qel::StdC::kFNV1InitialValue, Qel::StdC::kCharCaseAsIs);
    return static_cast<uint32_t>(hash * static_cast<uint32_t>(location.GetLine()));
}

bool ReportingLocationEqual::operator()(const ReportingLocation& a, const ReportingLocation& b) const {
    const char* pA = a.GetFilename() ? a.GetFilename() : "";
    const char* pB = b.GetFilename() ? b.GetFilename() : "";
    return a.GetLine() == b.GetLine() && std::strcmp(pA, pB) == 0;
}

TempTraceHelperMap::TempTraceHelperMap(ICoreAllocator* pAllocator)
    : mpAllocator(pAllocator ? pAllocator : Trace::GetAllocator()),
      mMap(0, ReportingLocationHash(), ReportingLocationEqual(),
           ContainerAllocator<std::pair<const ReportingLocation, TraceHelper*>>(mpAllocator, kMapTag)) {}

TempTraceHelperMap::~TempTraceHelperMap() {
    ReleaseHelpers();
}

TraceHelper* TempTraceHelperMap::ReserveHelper(TraceType kind, const char* pGroup, int level,
                                               const ReportingLocation& location) {
    Qel::Thread::AutoMutex lock(mMutex);
    if (!mbEnabled) return nullptr;
    auto it = mMap.find(location);
    // A known location keeps the kind, group and level of its first request; the new arguments are
    // ignored.
    if (it != mMap.end()) return it->second;
    ITraceHelperTable* pTable = GetTraceHelperTable();
    if (!pTable) return nullptr;
    TraceHelper* pHelper = pTable->ReserveHelper(kind, pGroup, level, location);
    // The key copies only the string pointers, so the file name text must outlive the entry.
    if (pHelper) mMap.emplace(*pHelper->GetReportingLocation(), pHelper);
    return pHelper;
}

void TempTraceHelperMap::ReleaseHelpers() {
    Qel::Thread::AutoMutex lock(mMutex);
    // The table makes sites on the package allocator, so they go back there and not to
    // mpAllocator, which serves the map's own storage. Pointers handed out earlier are dead after
    // this.
    for (auto& entry : mMap) delete_object(entry.second, Trace::GetAllocator());
    mMap.clear();
    mbEnabled = false;
}

void TempTraceHelperMap::SetAllocator(ICoreAllocator* pAllocator) {
    Qel::Thread::AutoMutex lock(mMutex);
    mpAllocator = pAllocator ? pAllocator : Trace::GetAllocator();
    // Only the entries are copied to the new storage; the sites stay where they are, so pointers
    // held by callers remain valid.
    HelperMap moved(mMap.begin(), mMap.end(), 0, ReportingLocationHash(), ReportingLocationEqual(),
                    ContainerAllocator<std::pair<const ReportingLocation, TraceHelper*>>(mpAllocator, kMapTag));
    mMap = std::move(moved);
}

}  // namespace Qel::Trace
