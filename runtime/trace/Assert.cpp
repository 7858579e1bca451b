/*
 * Reports a failed check to the log, then passes it to the installed handler or, without one,
 * aborts the process.
 */
#include "runtime/trace/Assert.h"

#include <cstdlib>
#include <mutex>

#include "runtime/trace/Log.h"

namespace Qel::Assert {

namespace {
std::mutex& handlerLock() {
    static std::mutex s_lock;
    return s_lock;
}
HandlerEntry s_handler;
}  // namespace

void Failed(const char* what, const char* file, int line) {
    Qel::Log::Error("Assertion failed: %s (%s:%d)", what ? what : "?", file ? file : "?", line);
    // Copied under the lock but called after its release, so a handler may itself call SetHandler
    // without deadlocking.
    HandlerEntry entry;
    {
        std::lock_guard<std::mutex> guard(handlerLock());
        entry = s_handler;
    }
    if (!entry.handler) std::abort();
    entry.handler(entry.context, what, file, line);
}

HandlerEntry SetHandler(HandlerEntry entry) {
    std::lock_guard<std::mutex> guard(handlerLock());
    const HandlerEntry previous = s_handler;
    s_handler = entry;
    return previous;
}

}  // namespace Qel::Assert
