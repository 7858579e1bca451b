#include "runtime/trace/Tracer.h"

#include <cstdio>
#include <cstring>

#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace Qel::Trace {

Tracer::Tracer() {
    mBuffer[0] = 0;
}

Tracer::~Tracer() {}

int Tracer::AddRef() {
    return mnRefCount.Increment();
}

int Tracer::Release() {
    const int n = mnRefCount.Decrement();
    if (n != 0) return n;
    mnRefCount.SetValue(1);  // guards against a second destruction from calls made while destroying
    FinalRelease();
    return 0;
}

void Tracer::FinalRelease() {
    delete this;
}

void* Tracer::AsInterface(InterfaceId iid) {
    switch (iid) {
        case IUnknown32::kIID:
            return static_cast<IUnknown32*>(this);
        case ITracer::kIID:
            return static_cast<ITracer*>(this);
        default:
            return nullptr;
    }
}

int Tracer::Trace(const TraceHelper& helper, const char* pText) {
    if (!pText) return 0;
    Qel::Thread::AutoMutex lock(mMutex);
    // A message traced while this thread writes one (from the display function, say) is dropped.
    if (mbBusy) return 0;
    mbBusy = true;
    int result = 0;
    const uint32_t output = helper.GetOutputType();
    if (output & kOutputPrint) {
        // Printed through the log, which ends the text with a newline and flushes every call (so flush-on-write
        // changes nothing there).
        if (*pText) Qel::Log::Note("%s", pText);
        if (helper.GetLevel() >= kLevelFileInfo) {
            const ReportingLocation* pLocation = helper.GetReportingLocation();
            Qel::Log::Note("%s(%d): %s", pLocation->GetFilename() ? pLocation->GetFilename() : "", pLocation->GetLine(),
                           pLocation->GetFunction() ? pLocation->GetFunction() : "");
        }
    }
    if (output & kOutputDialog) {
        void* pContext = nullptr;
        DisplayTraceDialogFunc pDisplay = GetDisplayTraceDialogFunc(pContext);
        if (pDisplay) result = pDisplay("Alert", pText, pContext);
    }
    mbBusy = false;
    return result;
}

int Tracer::TraceV(const TraceHelper& helper, const char* pFormat, va_list args) {
    if (!pFormat) return 0;
    Qel::Thread::AutoMutex lock(mMutex);
    if (mbBusy) return 0;
    // The runtime's formatter itself, which the application's Vsnprintf8 hook only forwards to: the trace library
    // sits below the application and cannot call up into its hooks.
    const int n = Qel::StdC::Vsnprintf(mBuffer, kBufferSize, pFormat, args);
    if (n < 0 || n >= static_cast<int>(kBufferSize)) return 0;
    return Trace(helper, mBuffer);
}

}  // namespace Qel::Trace
