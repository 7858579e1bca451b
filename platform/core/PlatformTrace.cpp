#include "platform/core/PlatformTrace.h"

#include "platform/core/LogFormatter.h"
#include "runtime/trace/LogInterfaces.h"
#include "runtime/trace/Server.h"

namespace Qel::Vimble {

void InitTraceSystem() {
    static bool sbInitialised = false;
    if (sbInitialised) return;

    Qel::Trace::IServer* pServer = Qel::Trace::GetServer();
    if (!pServer) return;

    Qel::Trace::AutoRefCount<Qel::Trace::ILogReporter> reporter;
    pServer->GetLogReporter("AppDebugger", reporter.AsPPTypeParam(), 0);

    // The formatter lives on the server's own allocator; another kind of server gives no way to one, and the
    // package allocator serves then.
    auto* pConcrete = static_cast<Qel::Trace::Server*>(pServer->AsInterface(Qel::Trace::Server::kIID));
    Qel::Trace::ICoreAllocator* pAllocator = pConcrete ? pConcrete->GetAllocator() : Qel::Trace::GetAllocator();
    LogFormatter* pFormatter =
        new (pAllocator, "QelmCore::LogFormatter::formatter") LogFormatter("QelmCore/LogFormatter");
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
