#include "runtime/trace/TraceGlobals.h"

#include <pthread.h>

#include "runtime/stdc/Globals.h"
#include "runtime/trace/LogInterfaces.h"
#include "runtime/trace/TraceHelperTable.h"
#include "runtime/trace/Tracer.h"

namespace Qel::Trace {

namespace {

using Qel::StdC::AutoStaticOSGlobalPtr;

// Bound before ordinary static initialisers, so that sites built by those (in any library, in any order) find
// every value already bound; the values themselves are made on first use.
__attribute__((init_priority(11000)))
AutoStaticOSGlobalPtr<QelTraceDialogCallbackValue, QelTraceDialogCallbackValue::kId>
    gTraceDialogCallback;
__attribute__((init_priority(11000))) AutoStaticOSGlobalPtr<QelTraceHelperTablePtr, QelTraceHelperTablePtr::kId>
    gTraceHelperTable;
__attribute__((init_priority(11000))) AutoStaticOSGlobalPtr<QelTracerPtr, QelTracerPtr::kId> gTracer;

__attribute__((init_priority(11000))) AutoStaticOSGlobalPtr<QelTraceShutdownValue, QelTraceShutdownValue::kId>
    gShutdownValue;
__attribute__((init_priority(11000))) AutoStaticOSGlobalPtr<QelTraceDialogEnabledValue, QelTraceDialogEnabledValue::kId>
    gTraceDialogEnabled;
__attribute__((init_priority(11000))) AutoStaticOSGlobalPtr<QelTraceDisplayDialogValue, QelTraceDisplayDialogValue::kId>
    gDisplayTraceDialogValue;

// Guards creating and replacing the table and the tracer. Constant-initialised, so it works from any static
// initialiser, and never destroyed. Recursive: making the tracer makes the table first.
pthread_mutex_t gCreateMutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;

class CreateLock {
public:
    CreateLock() { pthread_mutex_lock(&gCreateMutex); }
    ~CreateLock() { pthread_mutex_unlock(&gCreateMutex); }
};

bool IsShutdown() {
    return gShutdownValue->mbShutdown.load();
}

}  // namespace

namespace Detail {
ITraceHelperTable* PeekTraceHelperTable() {
    if (IsShutdown()) return nullptr;
    CreateLock lock;
    return gTraceHelperTable->mpTable.get();
}
}  // namespace Detail

ITracer* CreateDefaultTracer(ICoreAllocator* pAllocator) {
    return new (pAllocator, "QelTrace/Tracer") Tracer;
}

ITraceHelperTable* CreateDefaultTraceHelperTable(ICoreAllocator* pAllocator) {
    return new (pAllocator, "QelTrace/TraceHelperTable") TraceHelperTable;
}

ITraceHelperTable* GetTraceHelperTable() {
    if (IsShutdown()) return nullptr;
    CreateLock lock;
    QelTraceHelperTablePtr& holder = *gTraceHelperTable;
    if (!holder.mpTable.get()) {
        ICoreAllocator* pAllocator = holder.mpAllocator ? holder.mpAllocator : GetAllocator();
        holder.mpTable = CreateDefaultTraceHelperTable(pAllocator);
    }
    return holder.mpTable.get();
}

void SetTraceHelperTable(ITraceHelperTable* pTable) {
    AutoRefCount<ITraceHelperTable> old;
    {
        CreateLock lock;
        old = gTraceHelperTable->mpTable.get();
        gTraceHelperTable->mpTable = pTable;
    }
    // The replaced table (if this was its last holder) goes here, outside the lock.
}

ITracer* GetTracer() {
    if (IsShutdown()) return nullptr;
    CreateLock lock;
    QelTracerPtr& holder = *gTracer;
    if (!holder.mpTracer.get()) {
        ITraceHelperTable* pTable = GetTraceHelperTable();
        if (ITracer* pTracer = CreateDefaultTracer(holder.mpAllocator)) {
            holder.mpTracer = pTracer;
            if (pTable) pTable->UpdateTracer(pTracer);
        }
    }
    return holder.mpTracer.get();
}

void SetTracer(ITracer* pTracer) {
    AutoRefCount<ITracer> old;
    {
        CreateLock lock;
        old = gTracer->mpTracer.get();
        // The sites move to the new tracer before the old one can be destroyed.
        if (ITraceHelperTable* pTable = GetTraceHelperTable()) pTable->UpdateTracer(pTracer);
        gTracer->mpTracer = pTracer;
    }
}

IServer* GetServer() {
    ITracer* pTracer = GetTracer();
    return pTracer ? static_cast<IServer*>(pTracer->AsInterface(IServer::kIID)) : nullptr;
}

void SetServer(IServer* pServer) {
    SetTracer(pServer ? pServer->AsTracer() : nullptr);
}

void Shutdown() {
    AutoRefCount<ITraceHelperTable> table;
    AutoRefCount<ITracer> tracer;
    {
        CreateLock lock;
        gShutdownValue->mbShutdown.store(true);
        table = gTraceHelperTable->mpTable.get();
        // No site may keep the tracer, even when something else keeps the table alive.
        if (table.get()) table->UpdateTracer(nullptr);
        gTraceHelperTable->mpTable = nullptr;
        tracer = gTracer->mpTracer.get();
        gTracer->mpTracer = nullptr;
    }
    // Table first, then the tracer; both are destroyed here when nothing else holds them.
    table = nullptr;
    tracer = nullptr;
}

bool GetTraceDialogEnabled() {
    return gTraceDialogEnabled->mnEnabled.load() == 1;
}
void SetTraceDialogEnabled(bool bEnabled) {
    gTraceDialogEnabled->mnEnabled.store(bEnabled ? 1 : 0);
}

void SetTraceDialogCallback(TraceDialogCallback pCallback, void* pContext) {
    CreateLock lock;
    gTraceDialogCallback->mpCallback = pCallback;
    gTraceDialogCallback->mpContext = pContext;
}

void SetDisplayTraceDialogFunc(DisplayTraceDialogFunc pFunction, void* pContext) {
    CreateLock lock;
    gDisplayTraceDialogValue->mpFunction = pFunction;
    gDisplayTraceDialogValue->mpContext = pContext;
}

DisplayTraceDialogFunc GetDisplayTraceDialogFunc(void*& pContext) {
    CreateLock lock;
    pContext = gDisplayTraceDialogValue->mpContext;
    return gDisplayTraceDialogValue->mpFunction;
}

DisplayTraceDialogFunc GetDefaultDisplayTraceDialogFunc(void*& pContext) {
    pContext = nullptr;
    return DisplayTraceDialog;
}

int DisplayTraceDialog(const char*, const char*, void*) {
    (void)GetTraceDialogEnabled();  // no dialog on this platform, whatever the flag says
    return 1;
}

}  // namespace Qel::Trace

bool QelIsDebuggerPresent() {
    // Not asked of the machine: traces never break into a debugger.
    return false;
}
