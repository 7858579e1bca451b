/*
 * Numbers the text of trace sites and offers it to a list of reporters, whose combined results go
 * back to the site. TraceV formats into a buffer and passes the text to Trace, which copies the
 * list under mMutex and runs the reporters on that copy, while mbBusy turns away messages that
 * arrive meanwhile. A default filter and formatter must be in place, through Init or the setters,
 * before a reporter is added, or it gets no copies of them. Methods call each other with mMutex
 * held, so the mutex has to be recursive.
 */
#include "runtime/trace/Server.h"

#include <cstring>

#include "runtime/stdc/Sprintf.h"
#include "runtime/stdc/String.h"
#include "runtime/trace/LogFilterGroupLevels.h"
#include "runtime/trace/LogFormatterSimple.h"
#include "runtime/trace/LogReporter.h"
#include "runtime/trace/TraceGlobals.h"

namespace Qel::Trace {

using Qel::Thread::AutoMutex;

// mpAllocator is declared before mReporters, so it is already set when the list's allocator is
// built from it.
Server::Server(ICoreAllocator* pAllocator)
    : mpAllocator(pAllocator ? pAllocator : Trace::GetAllocator()),
      mReporters(ContainerAllocator<AutoRefCount<ILogReporter>>(mpAllocator, "QelTrace/Server/LogReporters")) {
    mpBuffer = create_array(mpAllocator, mnBufferCapacity, nullptr);
    // With capacity 0, TraceV starts again from kInitialBufferCapacity at the first message too
    // long for its stack buffer.
    if (!mpBuffer) mnBufferCapacity = 0;
    mReporters.reserve(8);
}

Server::~Server() {
    delete_array(mpBuffer, mpAllocator);
    mpBuffer = nullptr;
    RemoveAllLogReporters();
    mnRefCount.SetValue(0);
    mDefaultFilter = nullptr;
    mDefaultFormatter = nullptr;
}

int Server::AddRef() {
    return mnRefCount.Increment();
}

int Server::Release() {
    const int n = mnRefCount.Decrement();
    if (n != 0) return n;
    // Raised to 1 so that an AddRef and Release pair during destruction counts 1, 2, 1 and does
    // not delete the object a second time.
    mnRefCount.SetValue(1);
    delete this;
    return 0;
}

void* Server::AsInterface(InterfaceId iid) {
    // The void* carries no type and the bases can lie at different addresses, so each id must be
    // answered with the pointer type its caller casts back to.
    switch (iid) {
        case IUnknown32::kIID:
        case IServer::kIID:
            return static_cast<IServer*>(this);
        case kIID:
            return this;
        case ITracer::kIID:
            return static_cast<ITracer*>(this);
        default:
            return nullptr;
    }
}

const char* Server::GetLevelName(int level) {
    if (level <= kLevelDebug) return "Debug";
    if (level <= kLevelInfo) return "Info";
    if (level <= kLevelWarn) return "Warn";
    if (level <= kLevelError) return "Error";
    return "Fatal";
}

// Can be called again, since it fills in only what is absent. The defaults come first because
// AddLogReporter clones them into the two reporters.
void Server::Init() {
    AutoMutex lock(mMutex);
    if (!mDefaultFilter)
        mDefaultFilter = new (mpAllocator, "QelTrace/Server/DefaultFilter/LogFilterGroupLevels")
            LogFilterGroupLevels("DefaultFilter", nullptr);
    if (!mDefaultFormatter)
        mDefaultFormatter =
            new (mpAllocator, "QelTrace/Server/DefaultFormatter") LogFormatterSimple("DefaultFormatter", nullptr);
    if (mReporters.empty()) {
        if (ILogReporter* p =
                new (mpAllocator, "QelTrace/Server/LogReporterDebugger") LogReporterDebugger("AppDebugger")) {
            // A new reporter starts at count 0; this reference keeps it alive through the call and
            // destroys it at the end of the block if the list did not take it.
            AutoRefCount<ILogReporter> hold(p);
            AddLogReporter(p, false);
        }
        if (ILogReporter* p =
                new (mpAllocator, "QelTrace/Server/LogReporterDialog") LogReporterDialog("AppAlertDialog", 2)) {
            AutoRefCount<ILogReporter> hold(p);
            AddLogReporter(p, false);
        }
    }
    UpdateLogFilters();
}

// Sites cache the filter's answer, so a changed reporter or level reaches them only when the table
// hands out the tracer again. Of the methods here only Init calls this; after the others it is up
// to the caller. No table is created just for this.
void Server::UpdateLogFilters() {
    if (ITraceHelperTable* pTable = Detail::PeekTraceHelperTable()) pTable->UpdateTracer();
}

void Server::SetAllEnabled(bool bEnabled) {
    if (ITraceHelperTable* pTable = Detail::PeekTraceHelperTable()) pTable->SetAllEnabled(bEnabled);
}

bool Server::AddLogReporter(ILogReporter* pReporter, bool bAddBeside) {
    if (!pReporter) return false;
    AutoMutex lock(mMutex);
    AutoRefCount<ILogReporter> hold(pReporter);
    AutoRefCount<ILogReporter> existing;
    // GetLogReporter stores a pointer it has already counted, which is why the raw slot is passed.
    // Only the first reporter of that name is looked at.
    GetLogReporter(pReporter->GetName(), existing.AsPPTypeParam(), 0);
    if (existing.get() == pReporter) return true;
    // With bAddBeside both stay in the list under one name and are told apart by the index of
    // GetLogReporter.
    if (existing.get() && !bAddBeside) RemoveLogReporter(existing);
    // Each reporter gets its own clone, so a later level change on one leaves the others alone.
    if (!pReporter->GetFormatter() && mDefaultFormatter.get()) {
        if (ILogFormatter* pCopy = mDefaultFormatter->Clone()) {
            pCopy->SetName(pReporter->GetName());
            pReporter->SetFormatter(pCopy);
        }
    }
    if (!pReporter->GetFilter() && mDefaultFilter.get()) {
        if (ILogFilter* pCopy = mDefaultFilter->Clone()) {
            pCopy->SetName(pReporter->GetName());
            pReporter->SetFilter(pCopy);
        }
    }
    try {
        mReporters.emplace_back(pReporter);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool Server::RemoveLogReporter(ILogReporter* pReporter) {
    AutoMutex lock(mMutex);
    for (auto it = mReporters.begin(); it != mReporters.end(); ++it) {
        if (it->get() == pReporter) {
            // Erasing drops the list's reference, so a caller without its own must not use
            // pReporter afterwards. The iterator is invalid from here on, hence the immediate
            // return.
            mReporters.erase(it);
            return true;
        }
    }
    return false;
}

void Server::RemoveAllLogReporters() {
    AutoMutex lock(mMutex);
    // Declared after the lock, so the old reporters are released while the mutex is still held,
    // when mReporters is already a fresh, empty list.
    ReporterList gone(std::move(mReporters));
    mReporters =
        ReporterList(ContainerAllocator<AutoRefCount<ILogReporter>>(mpAllocator, "QelTrace/Server/LogReporters"));
}

// Returns how many pointers were written, not how many reporters exist: three reporters and
// capacity 2 give 2. The caller must release each one.
unsigned Server::EnumerateLogReporters(ILogReporter** pArray, unsigned capacity) {
    if (!pArray) return 0;
    AutoMutex lock(mMutex);
    unsigned n = 0;
    for (auto& reporter : mReporters) {
        if (n == capacity) break;
        pArray[n] = reporter.get();
        if (pArray[n]) pArray[n]->AddRef();
        ++n;
    }
    return n;
}

// The name is compared without regard to case and index counts matches only: in the list "A",
// "File", "file", name "FILE" with index 1 finds the third. On success the caller owns a
// reference; otherwise the slot holds null.
bool Server::GetLogReporter(const char* pName, ILogReporter** ppReporter, int index) {
    if (!ppReporter) return false;
    *ppReporter = nullptr;
    if (!pName) return false;
    AutoMutex lock(mMutex);
    int count = 0;
    for (auto& reporter : mReporters) {
        if (!reporter.get() || Qel::StdC::Stricmp(reporter->GetName(), pName) != 0) continue;
        if (count++ == index) {
            reporter->AddRef();
            *ppReporter = reporter.get();
            return true;
        }
    }
    return false;
}

bool Server::SetOutputLevel(const char* pReporterName, const char* pGroup, int level, int index) {
    AutoMutex lock(mMutex);
    // Filters that do not answer to the LogFilterGroupLevels id are left as they are, and the
    // method still returns true. Level 0 removes the group's entry, so it cannot be stored as a
    // level.
    auto change = [&](ILogFilter* pFilter) {
        auto* pLevels =
            pFilter ? static_cast<LogFilterGroupLevels*>(pFilter->AsInterface(LogFilterGroupLevels::kIID)) : nullptr;
        if (!pLevels) return;
        if (level == 0)
            pLevels->RemoveGroupLevel(pGroup);
        else
            pLevels->AddGroupLevel(pGroup, level);
    };
    if (pReporterName) {
        AutoRefCount<ILogReporter> reporter;
        if (!GetLogReporter(pReporterName, reporter.AsPPTypeParam(), index)) return false;
        change(reporter->GetFilter());
        return true;
    }
    // The default filter changes too, so that reporters added later start from the same levels.
    change(mDefaultFilter);
    for (auto& reporter : mReporters)
        if (reporter.get()) change(reporter->GetFilter());
    return true;
}

// Affects only reporters added later; those in the list keep their clones.
void Server::SetDefaultFilter(ILogFilter* pFilter) {
    AutoMutex lock(mMutex);
    mDefaultFilter = pFilter;
}

void Server::SetDefaultFormatter(ILogFormatter* pFormatter) {
    AutoMutex lock(mMutex);
    mDefaultFormatter = pFormatter;
}

int Server::Trace(const TraceHelper& helper, const char* pText) {
    if (!pText) return 0;
    mMutex.Lock();
    // The recursive mutex would let a reporter that traces from inside Report come back in without
    // end; this flag stops it, and also drops messages of other threads.
    if (mbBusy) {
        mMutex.Unlock();
        return 0;
    }
    mbBusy = true;
    LogRecord record;
    record.SetTraceHelper(helper);
    // The number is used up before any filter is asked, so one reporter's output can show gaps.
    record.SetRecordInfo(mnRecordCounter++, pText, GetLevelName(helper.GetLevel()));
    // The reporters run on a copy of the list, so they may change the list meanwhile.
    constexpr size_t kInline = 16;
    // Up to 16 reporters need no heap memory. With 20, index 18 is found in moreCopy[2].
    AutoRefCount<ILogReporter> inlineCopy[kInline];
    std::vector<AutoRefCount<ILogReporter>> moreCopy;
    const size_t count = mReporters.size();
    for (size_t i = 0; i < count; ++i) {
        if (i < kInline)
            inlineCopy[i] = mReporters[i].get();
        else
            moreCopy.push_back(mReporters[i]);
    }
    mMutex.Unlock();

    int result = 0;
    for (size_t i = 0; i < count; ++i) {
        ILogReporter* pReporter = i < kInline ? inlineCopy[i].get() : moreCopy[i - kInline].get();
        // Results are ORed, so a dialog bit from any one reporter reaches the site.
        if (pReporter && !pReporter->IsFiltered(record)) result |= pReporter->Report(record);
    }

    mMutex.Lock();
    mbBusy = false;
    // LogReporter counts in a plain int, so the copies are dropped under the mutex, just as they
    // were taken.
    for (auto& r : inlineCopy) r = nullptr;
    moreCopy.clear();
    mMutex.Unlock();
    return result;
}

int Server::TraceV(const TraceHelper& helper, const char* pFormat, va_list args) {
    if (!pFormat) return 0;
    // Held until Trace returns, because the reporters read the text from the shared mpBuffer.
    // Trace's own unlock gives back only its inner level.
    AutoMutex lock(mMutex);
    // Checked before formatting, since a nested call would overwrite the mpBuffer text being
    // reported.
    if (mbBusy) return 0;
    char stack[kStackBufferSize];
    // A va_list is used up by one pass, and a long message needs a second.
    va_list copy;
    va_copy(copy, args);
    const int n = Qel::StdC::Vsnprintf(stack, kStackBufferSize, pFormat, copy);
    va_end(copy);
    stack[kStackBufferSize - 1] = 0;
    if (n < -1) return 0;
    if (n >= 0 && n < static_cast<int>(kStackBufferSize)) return Trace(helper, stack);
    if (n > 0 && mnBufferCapacity <= static_cast<uint32_t>(n)) {
        // Doubles until the text and its terminator fit: from 4096, a length of 4096 or 5000 gives
        // 8192. The 64-bit type keeps the doubling from wrapping.
        uint64_t capacity = mnBufferCapacity ? mnBufferCapacity : kInitialBufferCapacity;
        while (capacity <= static_cast<uint64_t>(n)) capacity *= 2;
        if (capacity > 0xFFFFFFFFu) return 0;
        char* pBigger = create_array(mpAllocator, static_cast<uint32_t>(capacity), nullptr);
        if (!pBigger) return 0;  // the message is dropped; the old buffer stays
        delete_array(mpBuffer, mpAllocator);
        mpBuffer = pBigger;
        mnBufferCapacity = static_cast<uint32_t>(capacity);
    }
    if (!mpBuffer || !mnBufferCapacity) return 0;
    va_copy(copy, args);
    const int m = Qel::StdC::Vsnprintf(mpBuffer, mnBufferCapacity, pFormat, copy);
    va_end(copy);
    mpBuffer[mnBufferCapacity - 1] = 0;
    if (m < -1) return 0;
    return Trace(helper, mpBuffer);
}

// One willing reporter is enough to let a site trace; with an empty list every site is filtered.
bool Server::IsFiltered(const TraceHelper& helper) {
    AutoMutex lock(mMutex);
    for (auto& reporter : mReporters)
        if (reporter.get() && !reporter->IsFiltered(helper)) return false;
    return true;
}

}  // namespace Qel::Trace
