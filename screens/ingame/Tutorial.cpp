#include "screens/ingame/Tutorial.h"

#include "uikit/foundation/dInvocation.h"

D_IMPLEMENT_CLASS(Tutorial);
D_INSTALL_SELECTOR(Tutorial, handleTouchbegin);
D_INSTALL_SELECTOR(Tutorial, handleTouchEnd);

Kestrin::dObject* Tutorial::handleTouchbegin(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* Tutorial::handleTouchEnd(Kestrin::dArray*) {
    return nullptr;
}
