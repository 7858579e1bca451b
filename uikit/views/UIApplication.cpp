#include "uikit/views/UIApplication.h"

#include <cstdlib>

D_IMPLEMENT_CLASS(UIApplication);

UIApplication* pUIApplication = nullptr;
int g_nIgnoringInteractionEvents = 0;

namespace {
struct CGContextStorage {
    int unused = 0;
} g_CGContext;
}  // namespace

CGContextRef UIGraphicsGetCurrentContext() {
    return reinterpret_cast<CGContextRef>(&g_CGContext);
}

UIApplication* UIApplication::sharedApplication() {
    if (!pUIApplication) {
        static const bool exitHandler = (std::atexit(shutdown_UIApplication), true);
        (void)exitHandler;
        pUIApplication = UIApplication::_alloc_impl();
        pUIApplication->init();
    }
    return pUIApplication;
}

void shutdown_UIApplication() {
    if (!pUIApplication) return;
    UIApplication* application = pUIApplication;
    pUIApplication = nullptr;
    application->release();
}

void UIApplication::beginIgnoringInteractionEvents() {
    ++g_nIgnoringInteractionEvents;
}

void UIApplication::endIgnoringInteractionEvents() {
    if (--g_nIgnoringInteractionEvents < 0) g_nIgnoringInteractionEvents = 0;
}

bool UIApplication::isIgnoringInteractionEvents() {
    return g_nIgnoringInteractionEvents > 0;
}

// Pages and mail leave through the platform's launchers (app/PlatformPages), never through the application
// object: it opens nothing.
bool UIApplication::openURL(Kestrin::dObject*) {
    return false;
}

bool UIApplication::canOpenURL(Kestrin::dObject*) {
    return false;
}

// Touches go from the root view down the view tree and controls call their targets themselves: the application
// object dispatches nothing.
void UIApplication::sendEvent(UIEvent*) {}

bool UIApplication::sendAction(const char*, Kestrin::dObject*, Kestrin::dObject*, UIEvent*) {
    return false;
}

// The game fills the screen: no status bar, and no notifications reach it.
void UIApplication::setStatusBarStyle(UIStatusBarStyle, bool) {}
void UIApplication::setStatusBarHidden(bool, bool) {}
void UIApplication::setStatusBarOrientation(UIInterfaceOrientation, bool) {}
void UIApplication::registerForRemoteNotificationTypes(UIRemoteNotificationType) {}
void UIApplication::unregisterForRemoteNotifications() {}

UIRemoteNotificationType UIApplication::enabledRemoteNotificationTypes() {
    return 0;
}
