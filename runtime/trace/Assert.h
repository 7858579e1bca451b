#pragma once
// Assertions: checks of what the code itself promises (a reference count that may not wrap, a call that may not
// happen), never of input, which gets an error return and an "ERROR:  " line instead. On in debug and test
// builds (QV_ASSERTIONS is 1 unless defined 0, as CMake does for Release and MinSizeRel builds); compiled out
// otherwise, when the condition is not evaluated. The engine's PX_ASSERT forwards here; the UI toolkit's hooks
// (uikit/foundation/dObject.h) do not: a failed toolkit check neither reports nor stops.

namespace Qel::Assert {

// Logs "ERROR:  Assertion failed: <what> (<file>:<line>)", then runs the handler; without one it aborts.
void Failed(const char* what, const char* file, int line);

// A handler runs in place of the abort; when it returns, the code goes on past the failed check, which is
// what a test that watches an assertion fire wants. Any thread.
using Handler = void (*)(void* context, const char* what, const char* file, int line);
struct HandlerEntry {
    Handler handler = nullptr;
    void* context = nullptr;
};
// Installs a handler (a null one: abort again) and answers the one it replaced.
HandlerEntry SetHandler(HandlerEntry entry);

}  // namespace Qel::Assert

#ifndef QV_ASSERTIONS
#define QV_ASSERTIONS 1
#endif

#if QV_ASSERTIONS
#define QV_ASSERT(condition) ((condition) ? (void)0 : ::Qel::Assert::Failed(#condition, __FILE__, __LINE__))
#define QV_ASSERT_MSG(condition, what) ((condition) ? (void)0 : ::Qel::Assert::Failed((what), __FILE__, __LINE__))
#else
#define QV_ASSERT(condition) ((void)sizeof(!(condition)))
#define QV_ASSERT_MSG(condition, what) ((void)sizeof(!(condition)))
#endif
