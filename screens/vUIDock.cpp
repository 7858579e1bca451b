#include "screens/vUIDock.h"

#include "screens/UIManager.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"

D_IMPLEMENT_CLASS(vUIDockIcon);
D_IMPLEMENT_CLASS(vUIDock);
D_IMPLEMENT_CLASS(vUIDockTop);
D_INSTALL_SELECTOR(vUIDockIcon, action);

Kestrin::dObject* vUIDockIcon::init() {
    UIViewController::init();
    UIManager* manager = UIManager::getInstance();
    return initWithNibName(Kestrin::dString::stringWithCString("xibvUIDockIcon"),
                           manager ? manager->getUIBundle() : nullptr);
}

Kestrin::dObject* vUIDockIcon::action(Kestrin::dArray*) {
    return nullptr;
}
