#include "screens/ingame/Stats.h"

#include "uikit/foundation/dInvocation.h"

D_IMPLEMENT_CLASS(Stats);
D_INSTALL_SELECTOR(Stats, action);

Kestrin::dObject* Stats::action(Kestrin::dArray*) {
    return nullptr;
}
