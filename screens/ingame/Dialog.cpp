#include "screens/ingame/Dialog.h"

#include "uikit/foundation/dInvocation.h"

D_IMPLEMENT_CLASS(Dialog);
D_INSTALL_SELECTOR(Dialog, actionNegative);
D_INSTALL_SELECTOR(Dialog, actionOK);
D_INSTALL_SELECTOR(Dialog, actionPositive);

Kestrin::dObject* Dialog::actionNegative(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* Dialog::actionOK(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* Dialog::actionPositive(Kestrin::dArray*) {
    return nullptr;
}
