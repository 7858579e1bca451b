#include "screens/ingame/RollView.h"

#include "screens/UIManager.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"

D_IMPLEMENT_CLASS(RollView);
D_INSTALL_SELECTOR(RollView, arrowBounceUpStop);
D_INSTALL_SELECTOR(RollView, arrowBounceDownStop);

Kestrin::dObject* RollView::init() {
    UIViewController::init();
    UIManager* manager = UIManager::getInstance();
    return initWithNibName(Kestrin::dString::stringWithCString("xibRollView"),
                           manager ? manager->getUIBundle() : nullptr);
}

Kestrin::dObject* RollView::arrowBounceUpStop(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* RollView::arrowBounceDownStop(Kestrin::dArray*) {
    return nullptr;
}
