#include "screens/ingame/HeatMap.h"

#include "uikit/foundation/dInvocation.h"

D_IMPLEMENT_CLASS(HeatMap);
D_INSTALL_SELECTOR(HeatMap, tipButtonPressed);
D_INSTALL_SELECTOR(HeatMap, backButtonPressed);

Kestrin::dObject* HeatMap::tipButtonPressed(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* HeatMap::backButtonPressed(Kestrin::dArray*) {
    return nullptr;
}
