/*
 * Keeps the list of live trace sites and pushes the current tracer to each of them, both when a
 * site registers and when the tracer changes. One mutex guards the list and the tracer pointer
 * together, so a site cannot slip in between and miss a change. The table is reference counted and
 * deletes itself on the last Release.
 */
#include "runtime/trace/TraceHelperTable.h"

#include <algorithm>
#include <new>

#include "runtime/allocator/ICoreAllocator.h"

namespace Qel::Trace {

namespace {
constexpr const char* kListTag = "QelTrace/TraceHelperTable";
}

TraceHelperTable::TraceHelperTable() : mHelpers(ContainerAllocator<TraceHelper*>(Trace::GetAllocator(), kListTag)) {}

// The copy takes the sites and the list's allocator but starts with a null tracer and a count of
// 0.
TraceHelperTable::TraceHelperTable(const TraceHelperTable& other)
    : ITraceHelperTable(), ZoneObject(), mHelpers(ContainerAllocator<TraceHelper*>(other.GetAllocator(), kListTag)) {
    Qel::Thread::AutoMutex lock(other.mMutex);
    mHelpers.assign(other.mHelpers.begin(), other.mHelpers.end());
}

TraceHelperTable::~TraceHelperTable() {
    Qel::Thread::AutoMutex lock(mMutex);
    for (TraceHelper* pHelper : mHelpers) pHelper->UpdateTracer(nullptr);
}

int TraceHelperTable::AddRef() {
    return mnRefCount.Increment();
}

int TraceHelperTable::Release() {
    const int n = mnRefCount.Decrement();
    if (n != 0) return n;
    // With the count back at 1, an AddRef and Release pair made during destruction goes to 2 and
    // back to 1, never again to 0.
    mnRefCount.SetValue(1);
    delete this;
    return 0;
}

void* TraceHelperTable::AsInterface(InterfaceId iid) {
    switch (iid) {
        case IUnknown32::kIID:
            return static_cast<IUnknown32*>(this);
        case ITraceHelperTable::kIID:
            return static_cast<ITraceHelperTable*>(this);
        default:
            return nullptr;
    }
}

void TraceHelperTable::UpdateTracer() {
    Qel::Thread::AutoMutex lock(mMutex);
    // The overload locks mMutex again on the same thread, so the mutex has to be recursive.
    UpdateTracer(mpTracer);
}

void TraceHelperTable::UpdateTracer(ITracer* pTracer) {
    Qel::Thread::AutoMutex lock(mMutex);
    // Kept for sites that register later. No reference is taken, so the tracer must outlive its
    // stay here.
    mpTracer = pTracer;
    for (TraceHelper* pHelper : mHelpers) pHelper->UpdateTracer(pTracer);
}

void TraceHelperTable::SetAllEnabled(bool bEnabled) {
    Qel::Thread::AutoMutex lock(mMutex);
    for (TraceHelper* pHelper : mHelpers) pHelper->SetEnabled(bEnabled);
}

void TraceHelperTable::RegisterHelper(TraceHelper& helper) {
    Qel::Thread::AutoMutex lock(mMutex);
    helper.UpdateTracer(mpTracer);
    if (mHelpers.empty()) mHelpers.reserve(kInitialCapacity);
    mHelpers.push_back(&helper);
}

void TraceHelperTable::UnregisterHelper(TraceHelper& helper) {
    Qel::Thread::AutoMutex lock(mMutex);
    // Done even for a site that is not in the list, which then simply has nothing to erase.
    helper.UpdateTracer(nullptr);
    auto it = std::find(mHelpers.begin(), mHelpers.end(), &helper);
    if (it != mHelpers.end()) mHelpers.erase(it);
}

TraceHelper* TraceHelperTable::ReserveHelper(TraceType kind, const char* pGroup, int level,
                                             const ReportingLocation& location) {
    // Built outside the table's lock: the new site registers through the package's creation lock, which is
    // always taken before a table's lock, never after.
    void* p = Trace::GetAllocator()->Alloc(sizeof(TraceHelper), nullptr, 0, alignof(TraceHelper), 0);
    if (!p) return nullptr;
    // The constructor registers the site, so it comes back already listed. Its memory is from the
    // package allocator, which is the one to give delete_object.
    return new (p) TraceHelper(kind, pGroup, level, location);
}

void TraceHelperTable::SetAllocator(ICoreAllocator* pAllocator) {
    Qel::Thread::AutoMutex lock(mMutex);
    if (!pAllocator) pAllocator = Trace::GetAllocator();
    HelperList moved(mHelpers.begin(), mHelpers.end(), ContainerAllocator<TraceHelper*>(pAllocator, kListTag));
    mHelpers = std::move(moved);  // the adapter propagates, so the list now lives on the new allocator
}

}  // namespace Qel::Trace
