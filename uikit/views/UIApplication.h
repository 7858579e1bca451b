#pragma once
// The toolkit's application object, the current drawing context and the interaction-ignoring counter. The
// application shell owns the real lifecycle; nearly everything here does nothing.

#include <cstdint>

#include "uikit/foundation/CGAffineTransform.h"
#include "uikit/views/UIResponder.h"

namespace Kestrin {
class dString;
}

typedef int32_t UIStatusBarStyle;
typedef int32_t UIRemoteNotificationType;
typedef int32_t UIInterfaceOrientation;

class UIApplication : public UIResponder {
    D_DECLARE_CLASS(UIApplication, UIResponder)

public:
    UIApplication() = default;

    // Made on first use; released at exit or by shutdown_UIApplication.
    static UIApplication* sharedApplication();

    virtual void beginIgnoringInteractionEvents();
    // Never below 0.
    virtual void endIgnoringInteractionEvents();
    virtual bool isIgnoringInteractionEvents();
    virtual bool openURL(Kestrin::dObject* url);
    virtual bool canOpenURL(Kestrin::dObject* url);
    virtual void sendEvent(UIEvent* event);
    virtual bool sendAction(const char* action, Kestrin::dObject* target, Kestrin::dObject* sender, UIEvent* event);
    virtual void setStatusBarStyle(UIStatusBarStyle style, bool animated);
    virtual void setStatusBarHidden(bool hidden, bool animated);
    virtual void setStatusBarOrientation(UIInterfaceOrientation orientation, bool animated);
    virtual void registerForRemoteNotificationTypes(UIRemoteNotificationType types);
    virtual void unregisterForRemoteNotifications();
    virtual UIRemoteNotificationType enabledRemoteNotificationTypes();

    // 1 at start-up and on every touch begin, 0 after 180 seconds without a touch (set by the shell).
    int m_activityFlag = 0;

protected:
    ~UIApplication() override = default;
};

extern UIApplication* pUIApplication;
extern int g_nIgnoringInteractionEvents;

void shutdown_UIApplication();

// The address of the one drawing context (which nothing dereferences).
CGContextRef UIGraphicsGetCurrentContext();
