#include "screens/PopupList.h"

#include "screens/UIManager.h"
#include "uikit/foundation/dString.h"

D_IMPLEMENT_CLASS(PopupListController);
D_IMPLEMENT_CLASS(PopupListButton);
D_IMPLEMENT_CLASS(PopupList);

namespace {

UIViewController* NameLayout(UIViewController* controller, const char* layout) {
    UIManager* manager = UIManager::getInstance();
    return controller->initWithNibName(Kestrin::dString::stringWithCString(layout),
                                       manager ? manager->getUIBundle() : nullptr);
}

}  // namespace

Kestrin::dObject* PopupListController::init() {
    UIViewController::init();
    return NameLayout(this, "xibPopupList");
}

Kestrin::dObject* PopupListButton::init() {
    UIViewController::init();
    return NameLayout(this, "xibPopupListButton");
}
