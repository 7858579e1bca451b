/*
 * Registers the Probe class and holds the list its dealloc appends to.
 */
#include "tests/uikit/foundation/ObjectProbe.h"

D_IMPLEMENT_CLASS(Probe);

std::vector<int>& Probe::deallocated() {
    static std::vector<int> ids;
    return ids;
}
