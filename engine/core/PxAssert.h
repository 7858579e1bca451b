#pragma once
// Engine assertions. They guard misuse that would otherwise corrupt memory silently (a reference count wrapping
// round, a release with no reference left), so they stay on in every build of this tree; a shipping build may
// define PX_NO_ASSERTS to compile them out.

namespace pellix {

// Prints "ERROR:  Assertion failed: <what> (<file>:<line>)" and aborts.
[[noreturn]] void pxAssertFailed(const char* what, const char* file, int line);

}  // namespace pellix

#ifdef PX_NO_ASSERTS
#define PX_ASSERT(condition, what) ((void)0)
#else
#define PX_ASSERT(condition, what) ((condition) ? (void)0 : ::pellix::pxAssertFailed((what), __FILE__, __LINE__))
#endif
