// One host entry of the lobby: the host's name over a button of the same frame, so that its background picture
// does not hide the name (a label takes no touch: the button under it gets it). No action is wired (the lobby's entries
// come with the network screens).

#include "layouts/frontend/FrontEndKit.h"
#include "screens/QuorvaneButton.h"
#include "screens/frontend/LobbyButton.h"

using namespace Layouts;

QV_LAYOUT(xibLobbyButton, LobbyButton, UIView)

LobbyButton* xibLobbyButton_1024x768_init_namespace::xibLobbyButton_init_impl(LobbyButton* controller, UIView* root) {
    vUILabel* name = FrontEnd::NewLabel(CGRectMake(0, 5, 352, 59), {"Quorvane Sans", 22, 400}, "Quorvane Sans Medium",
                                        {.highlightedTextColor = White(1, 1)});
    QV_OUTLET(controller, m_nameLabel, name);
    Configure(root, CGRectMake(0, 0, 352, 67), {.background = White(1, 0)});
    QuorvaneButton* button = Make<QuorvaneButton>();
    Configure(button, CGRectMake(0, 5, 352, 59));
    FrontEnd::SetBackgroundButton(button, "load_button.png");
    QV_OUTLET(controller, m_button, button);

    Add(root, button);
    Add(root, name);

    controller->view = root;
    return controller;
}
