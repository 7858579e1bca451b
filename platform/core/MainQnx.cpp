/*
 * Runs the program's main loop: starts the system, repeats passes while it is alive, then shuts it
 * down and hands back the exit code.
 */
#include "platform/core/MainQnx.h"

#include <cstdio>

#include "platform/core/Message.h"
#include "platform/core/SystemQnx.h"
#include "runtime/trace/Log.h"

namespace Qel {
namespace Vimble {

Qel::Messaging::Server* gMessageDispatcher = nullptr;

void RunMainLoopPass(SystemQnx& system) {
    // An invisible window posts no update message and waits for a navigator event instead.
    if (system.GetMainWindowState() == SystemQnx::kWindowInvisible)
        system.WaitNavigatorPpsEvent();
    else if (gMessageDispatcher)
        gMessageDispatcher->MessagePost(Message::kMsgRawUpdate, nullptr, 0, nullptr);
    system.ProcessNavigatorPpsEvents();
    if (gMessageDispatcher) gMessageDispatcher->ProcessQueue();
    system.FpsLimiterEndOfFrame();
}

int Run() {
    int exitCode;
    {
        SystemQnx system;
        bool ready = system.PreInit(nullptr) && system.Init();
        gMessageDispatcher = system.GetMessageDispatcher();
        if (ready) {
            while (system.IsAlive()) RunMainLoopPass(system);
        } else {
            Qel::Log::Error("platform: start-up failed");
        }
        // Runs after a failed start too. The exit code is read before the block ends, because
        // system is destroyed there.
        system.Shutdown();
        gMessageDispatcher = nullptr;
        exitCode = ready ? system.GetExitCode() : 1;
    }
    return exitCode;
}

}  // namespace Vimble
}  // namespace Qel
