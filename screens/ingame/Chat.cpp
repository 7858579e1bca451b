#include "screens/ingame/Chat.h"

#include "screens/UIManager.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"

D_IMPLEMENT_CLASS(Chat);
D_IMPLEMENT_CLASS(ChatItem);

Kestrin::dObject* ChatItem::init() {
    UIViewController::init();
    UIManager* manager = UIManager::getInstance();
    return initWithNibName(Kestrin::dString::stringWithCString("xibChatItem"),
                           manager ? manager->getUIBundle() : nullptr);
}
