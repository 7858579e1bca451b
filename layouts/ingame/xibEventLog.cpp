// The event log: on a pass-through layer, a small window with a half-transparent black panel holding the entries'
// scroll view and its indicator, and a close button on the window's top right corner. The widths are the menu
// design's less twice an inset of 84. The root takes the portrait size of the application's display as read
// while it builds (the shorter side as its width), whichever way the display lies, and keeps it.

#include "layouts/LayoutKit.h"
#include "layouts/deal/DealLayoutKit.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/ingame/EventLog.h"
#include "uikit/views/GhostView.h"

using namespace Layouts;

QV_LAYOUT(xibEventLog, EventLog, GhostView)

EventLog* xibEventLog_1024x768_init_namespace::xibEventLog_init_impl(EventLog* controller, GhostView* root) {
    const Look clear{.background = White(1, 0)};
    GhostView* ghostLayer = NewView<GhostView>(CGRectMake(0, 0, 768, 1024), clear);
    QV_OUTLET(controller, m_pGhostLayer, ghostLayer);
    UIView* window = NewView<UIView>(CGRectMake(21, 26, 558, 284), clear);
    QV_OUTLET(controller, m_pWindow, window);
    UIView* logPanel = NewView<UIView>(CGRectMake(22, 22, 514, 240), {.background = Rgba(0, 0, 0, 0.5f)});
    const Deal::DisplaySides display = Deal::ReadDisplay();
    Configure(root, CGRectMake(0, 0, float(display.shortSide), float(display.longSide)), clear);
    QuorvaneButton* closeButton =
        NewButton<QuorvaneButton>(CGRectMake(510, 0, 48, 48), AllStates("close.png"), {.tag = 222});
    QV_OUTLET(controller, m_pCloseButton, closeButton);
    Wire(closeButton, controller, "actionClose", UIControlEventTouchUpInside);
    QuorvaneScrollView* scrollView =
        NewView<QuorvaneScrollView>(CGRectMake(8, 10, 498, 220), {.contentMode = 6, .background = White(1, 0.85f)});
    scrollView->m_showsHorizontalScrollIndicator = 0;
    QV_OUTLET(controller, m_pLogScrollView, scrollView);
    ScrollIndicator* indicator = NewView<ScrollIndicator>(CGRectMake(303, 13, 498, 220), {.interaction = 0});
    QV_OUTLET(controller, m_pScrollIndicator, indicator);
    indicator->doInit();

    Add(root, ghostLayer);
    Add(ghostLayer, window);
    Add(window, logPanel);
    Add(window, closeButton);
    Add(logPanel, scrollView);
    Add(logPanel, indicator);

    controller->view = root;
    return controller;
}
