// The head-up display of a normal game: a transparent full-screen root that lets touches through to the board,
// the player bar along the top edge, the dock along the bottom, the fast-forward column and two tips. The HUD
// places them for the real screen after the load; it reaches the two containers as the parents of the dock and
// the bar, each their container's only child.

#include "layouts/LayoutKit.h"
#include "screens/QuorvaneButton.h"
#include "screens/SpecialView.h"
#include "screens/TipPopup.h"
#include "screens/ingame/Hud.h"
#include "screens/ingame/PlayerBox.h"
#include "screens/vUIDock.h"
#include "uikit/views/GhostView.h"

using namespace Layouts;

QV_LAYOUT(xibInGame, InGame, GhostView)

InGame* xibInGame_1024x768_init_namespace::xibInGame_init_impl(InGame* controller, GhostView* root) {
    QuorvaneButton* fastForwardButton =
        NewButton<QuorvaneButton>(CGRectMake(0, 0, 85, 52), AllStates("fastForward.png"), {.background = White(1, 0)});
    // Only a touch that ends inside the button ends the fast forward: sliding off it keeps the speed.
    Wire(fastForwardButton, controller, "enableFF", UIControlEventTouchDown);
    Wire(fastForwardButton, controller, "disableFF", UIControlEventTouchUpInside);
    TipPopup* manageTip = NewView<TipPopup>(CGRectMake(196, 150, 525, 84), {.tag = 26, .background = White(1, 0)});
    QV_OUTLET(controller, m_pManageTip, manageTip);
    UIView* fastForwardColumn = NewView<UIView>(CGRectMake(640, 446, 85, 132), {.background = White(1, 0)});
    QV_OUTLET(controller, m_pFastForwardView, fastForwardColumn);
    SpecialView* dockContainer = NewView<SpecialView>(CGRectMake(20, 938, 728, 87), {.background = White(1, 0)});
    vUIDock* dock = NewView<vUIDock>(CGRectMake(0, 0, 728, 87), {.background = White(1, 0)});
    QV_OUTLET(controller, m_pDock, dock);
    Configure(root, CGRectMake(0, 0, 768, 1024), {.background = White(1, 0)});
    SpecialView* playerBarContainer =
        NewView<SpecialView>(CGRectMake(0, -1, 768, 92), {.contentMode = 9, .background = White(1, 0)});
    PlayerBar* playerBar = NewView<PlayerBar>(CGRectMake(0, -1, 768, 92), {.background = White(1, 0)});
    QV_OUTLET(controller, m_pPlayerBar, playerBar);
    QuorvaneButton* skipButton = NewButton<QuorvaneButton>(CGRectMake(0, 80, 85, 52), AllStates("fastForward_End.png"),
                                                           {.background = White(1, 0)});
    Wire(skipButton, controller, "skipButton", UIControlEventTouchUpInside);
    TipPopup* endTurnTip = NewView<TipPopup>(CGRectMake(196, 261, 525, 84), {.tag = 25, .background = White(1, 0)});
    QV_OUTLET(controller, m_pEndTurnTip, endTurnTip);

    Add(root, playerBarContainer);
    Add(playerBarContainer, playerBar);
    Add(root, dockContainer);
    Add(dockContainer, dock);
    Add(fastForwardColumn, fastForwardButton);
    Add(fastForwardColumn, skipButton);
    Add(root, fastForwardColumn);
    Add(root, manageTip);
    Add(root, endTurnTip);

    controller->view = root;
    QV_OUTLET(controller, m_pGhostView, root);
    return controller;
}
