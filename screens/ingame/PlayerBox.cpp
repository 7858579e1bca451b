#include "screens/ingame/PlayerBox.h"

#include "screens/UIManager.h"
#include "uikit/foundation/dString.h"

D_IMPLEMENT_CLASS(PlayerBox);
D_IMPLEMENT_CLASS(PlayerBoxTableTopController);
D_IMPLEMENT_CLASS(PlayerBoxHighlight);
D_IMPLEMENT_CLASS(PlayerBar);
D_IMPLEMENT_CLASS(PlayerBoxTableTop);

namespace {

UIViewController* NameLayout(UIViewController* controller, const char* layout) {
    UIManager* manager = UIManager::getInstance();
    return controller->initWithNibName(Kestrin::dString::stringWithCString(layout),
                                       manager ? manager->getUIBundle() : nullptr);
}

}  // namespace

Kestrin::dObject* PlayerBox::init() {
    UIViewController::init();
    return NameLayout(this, "xibPlayerBox");
}

Kestrin::dObject* PlayerBoxTableTopController::init() {
    UIViewController::init();
    return NameLayout(this, "xibPlayerBoxTableTop");
}

Kestrin::dObject* PlayerBoxHighlight::init() {
    UIViewController::init();
    return NameLayout(this, "xibPlayerBoxHighlight");
}
