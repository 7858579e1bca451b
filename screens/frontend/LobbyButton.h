#pragma once
// One host entry of the lobby's list ("xibLobbyButton", 352 x 67): the host's name under a button as wide as the
// entry. An item controller, in no screen slot; the lobby makes one per host.
//
// Declared so far: the class record and the outlets the layout fills (the class names no action). Its behaviour
// comes with the lobby.

#include "uikit/views/UIViewController.h"

class QuorvaneButton;
class vUILabel;

class LobbyButton : public UIViewController {
    D_DECLARE_CLASS(LobbyButton, UIViewController)

public:
    LobbyButton() = default;

    // Outlets of the layout.
    vUILabel* m_nameLabel = nullptr;
    QuorvaneButton* m_button = nullptr;

protected:
    ~LobbyButton() override = default;
};
