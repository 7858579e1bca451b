#include "screens/ingame/Pause.h"

#include "uikit/foundation/dInvocation.h"

D_IMPLEMENT_CLASS(Pause);
D_INSTALL_SELECTOR(Pause, optionsPressed);
D_INSTALL_SELECTOR(Pause, helpAboutPressed);
D_INSTALL_SELECTOR(Pause, houseRulesPresed);
D_INSTALL_SELECTOR(Pause, saveExitPressed);
D_INSTALL_SELECTOR(Pause, abandonPresed);
D_INSTALL_SELECTOR(Pause, resumePressed);

Kestrin::dObject* Pause::optionsPressed(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* Pause::helpAboutPressed(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* Pause::houseRulesPresed(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* Pause::saveExitPressed(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* Pause::abandonPresed(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* Pause::resumePressed(Kestrin::dArray*) {
    return nullptr;
}
