#include "platform/core/PlatformTrace.h"

#include "platform/core/LogFormatter.h"
#include "runtime/trace/LogInterfaces.h"

namespace Qel::Vimble {

void InitTraceSystem() {
    static bool sbInitialised = false;
    if (sbInitialised) return;

    Qel::Trace::IServer* pServer = Qel::Trace::GetServer();
    if (!pServer) return;

    Qel::Trace::AutoRefCount<Qel::Trace::ILogReporter> reporter;
    pServer->GetLogReporter("AppDebugger", reporter.AsPPTypeParam(), 0);

    // The interface gives no way to the server's own allocator; a server made without one uses the package
    // allocator, which is taken here.
    LogFormatter* pFormatter =
        new (Qel::Trace::GetAllocator(), "QelmCore::LogFormatter::formatter") LogFormatter("QelmCore/LogFormatter");
    if (!pFormatter) return;

    // Held by the server from here on; reporters added later receive copies of it.
    pServer->SetDefaultFormatter(pFormatter);
    if (reporter.get()) reporter->SetFormatter(pFormatter);
    sbInitialised = true;
}

void ShutdownTraceSystem() {
    Qel::Trace::Shutdown();
}

}  // namespace Qel::Vimble
