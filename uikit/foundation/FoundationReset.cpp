#include "uikit/foundation/FoundationReset.h"

#include "uikit/foundation/CFPreferences.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/foundation/dThread.h"

namespace Kestrin {

void ResetFoundationForTests() {
    // The application's shutdown order: what the pools may still hold goes before the pools drain.
    shutdown_CPreferences();
    shutdown_dBundle();
    shutdown_dThread();
    dAutoPool::_resetForTesting();
}

}  // namespace Kestrin
