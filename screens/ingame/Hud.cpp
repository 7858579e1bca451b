#include "screens/ingame/Hud.h"

#include "uikit/foundation/dInvocation.h"

D_IMPLEMENT_CLASS(HudBase);
D_IMPLEMENT_CLASS(InGame);
D_IMPLEMENT_CLASS(InTabletop);
D_INSTALL_SELECTOR(HudBase, enableFF);
D_INSTALL_SELECTOR(HudBase, disableFF);
D_INSTALL_SELECTOR(HudBase, skipButton);

Kestrin::dObject* HudBase::enableFF(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* HudBase::disableFF(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* HudBase::skipButton(Kestrin::dArray*) {
    return nullptr;
}
