#include "screens/TipPopup.h"

#include "screens/UIManager.h"
#include "uikit/foundation/dString.h"

D_IMPLEMENT_CLASS(TipPopupController);
D_IMPLEMENT_CLASS(TipPopup);

Kestrin::dObject* TipPopupController::init() {
    UIViewController::init();
    UIManager* manager = UIManager::getInstance();
    return initWithNibName(Kestrin::dString::stringWithCString("xibTipPopup"),
                           manager ? manager->getUIBundle() : nullptr);
}
