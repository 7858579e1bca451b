#include "screens/ingame/PassDevice.h"

#include "uikit/foundation/dInvocation.h"

D_IMPLEMENT_CLASS(PassDevice);
D_INSTALL_SELECTOR(PassDevice, handleTouchbegin);
D_INSTALL_SELECTOR(PassDevice, handleTouchEnd);

Kestrin::dObject* PassDevice::handleTouchbegin(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* PassDevice::handleTouchEnd(Kestrin::dArray*) {
    return nullptr;
}
