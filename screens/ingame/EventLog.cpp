#include "screens/ingame/EventLog.h"

#include "screens/UIManager.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"

D_IMPLEMENT_CLASS(EventLog);
D_IMPLEMENT_CLASS(EventLogLabel);
D_IMPLEMENT_CLASS(EventLogLabelView);
D_INSTALL_SELECTOR(EventLog, actionClose);

Kestrin::dObject* EventLog::actionClose(Kestrin::dArray*) {
    return nullptr;
}

Kestrin::dObject* EventLogLabelView::init() {
    UIViewController::init();
    UIManager* manager = UIManager::getInstance();
    return initWithNibName(Kestrin::dString::stringWithCString("xibEventLogLabelView"),
                           manager ? manager->getUIBundle() : nullptr);
}
