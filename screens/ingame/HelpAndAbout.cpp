#include "screens/ingame/HelpAndAbout.h"

#include "uikit/foundation/dInvocation.h"

D_IMPLEMENT_CLASS(HelpAndAbout);
D_IMPLEMENT_CLASS(HelpAboutTextController);
D_INSTALL_SELECTOR(HelpAndAbout, aboutButtonPressed);
D_INSTALL_SELECTOR(HelpAndAbout, eulaButtonPressed);
D_INSTALL_SELECTOR(HelpAndAbout, privacyButtonPressed);
D_INSTALL_SELECTOR(HelpAndAbout, tosButtonPressed);
D_INSTALL_SELECTOR(HelpAndAbout, overviewButtonPressed);
D_INSTALL_SELECTOR(HelpAndAbout, controlsButtonPressed);
D_INSTALL_SELECTOR(HelpAndAbout, gameSetupButtonPressed);
D_INSTALL_SELECTOR(HelpAndAbout, gameplayButton);
D_INSTALL_SELECTOR(HelpAndAbout, cheatsButtonPressed);
D_INSTALL_SELECTOR(HelpAndAbout, pauseOptionsButtonPressed);
D_INSTALL_SELECTOR(HelpAndAbout, gameTipsButtonPressed);
D_INSTALL_SELECTOR(HelpAndAbout, cancelButtonPressed);
D_INSTALL_SELECTOR(HelpAndAbout, usageButtonPressed);
D_INSTALL_SELECTOR(HelpAndAbout, localNetworkButtonPressed);
D_INSTALL_SELECTOR(HelpAboutTextController, cancelButtonPressed);

Kestrin::dObject* HelpAndAbout::aboutButtonPressed(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* HelpAndAbout::eulaButtonPressed(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* HelpAndAbout::privacyButtonPressed(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* HelpAndAbout::tosButtonPressed(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* HelpAndAbout::overviewButtonPressed(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* HelpAndAbout::controlsButtonPressed(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* HelpAndAbout::gameSetupButtonPressed(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* HelpAndAbout::gameplayButton(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* HelpAndAbout::cheatsButtonPressed(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* HelpAndAbout::pauseOptionsButtonPressed(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* HelpAndAbout::gameTipsButtonPressed(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* HelpAndAbout::cancelButtonPressed(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* HelpAndAbout::usageButtonPressed(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* HelpAndAbout::localNetworkButtonPressed(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* HelpAboutTextController::cancelButtonPressed(Kestrin::dArray*) {
    return nullptr;
}
