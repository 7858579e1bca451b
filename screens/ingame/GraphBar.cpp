#include "screens/ingame/GraphBar.h"

#include "screens/UIManager.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"

D_IMPLEMENT_CLASS(GraphBar);
D_IMPLEMENT_CLASS(GraphBarController);

Kestrin::dObject* GraphBarController::init() {
    UIViewController::init();
    UIManager* manager = UIManager::getInstance();
    return initWithNibName(Kestrin::dString::stringWithCString("xibGraphBar"),
                           manager ? manager->getUIBundle() : nullptr);
}
