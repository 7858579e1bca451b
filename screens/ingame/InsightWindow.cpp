#include "screens/ingame/InsightWindow.h"

#include "screens/UIManager.h"
#include "uikit/foundation/dString.h"

D_IMPLEMENT_CLASS(InsightWindowController);

Kestrin::dObject* InsightWindowController::init() {
    UIViewController::init();
    UIManager* manager = UIManager::getInstance();
    return initWithNibName(Kestrin::dString::stringWithCString("xibInsightWindow"),
                           manager ? manager->getUIBundle() : nullptr);
}
