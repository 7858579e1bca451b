// One host entry of the lobby: the host's name over a button of the same frame, so that its background picture
// does not hide the name (a label takes no touch: the button under it gets it). No action is wired (the lobby's entries
// come with the network screens).

#include "layouts/frontend/FrontEndKit.h"
#include "screens/QuorvaneButton.h"
#include "screens/frontend/LobbyButton.h"

using namespace Layouts;

QV_LAYOUT(xibLobbyButton, LobbyButton, UIView)

namespace xibLobbyButton_1024x768_init_namespace {

// The members no behaviour reads, one row per view in creation order (the root first).
const FrontEnd::Stored kStored[] = {
    {.mask = 18, .opaque = 0},  // 0 UIView
    {.mask = 36},               // 1 vUILabel
    {},                         // 2 QuorvaneButton
};

}  // namespace xibLobbyButton_1024x768_init_namespace

LobbyButton* xibLobbyButton_1024x768_init_namespace::xibLobbyButton_init_impl(LobbyButton* controller, UIView* root) {
    const FrontEnd::StoredRows stored("xibLobbyButton", root, kStored);
    vUILabel* name = FrontEnd::NewLabel(CGRectMake(0, 5, 352, 59), {"Quorvane Sans", 22, 400}, "Quorvane Sans Medium",
                                        {.highlightedTextColor = White(1, 1)});
    QV_OUTLET(controller, m_nameLabel, name);
    FrontEnd::Configure(root, CGRectMake(0, 0, 352, 67), {.background = White(1, 0)});
    QuorvaneButton* button = FrontEnd::Make<QuorvaneButton>();
    FrontEnd::Configure(button, CGRectMake(0, 5, 352, 59));
    FrontEnd::SetBackgroundButton(button, "load_button.png");
    QV_OUTLET(controller, m_button, button);

    Add(root, button);
    Add(root, name);

    controller->view = root;
    return controller;
}
