#pragma once
// The lobby (slot 6, "xibLobby", no landscape layout): a window listing the hosts of network games, one host
// entry (LobbyButton) each, in a scroll view with its indicator, a note under the list, and a return button.
//
// Declared so far: the class record, the outlets the layout fills and the named action "action" (no effect yet).
// The layout wires no button to it. The screen's behaviour comes with the front-end screens (see SplashScreen.h
// on linking).

#include "screens/BaseViewController.h"

class QuorvaneButton;
class QuorvaneScrollView;
class ScrollIndicator;
class UIView;
class vUILabel;

class Lobby : public BaseViewController {
    D_DECLARE_CLASS(Lobby, BaseViewController)

public:
    Lobby() = default;

    // The return button and the host entries (the sender tells them apart).
    virtual Kestrin::dObject* action(Kestrin::dArray* arguments);

    // The tree goes with the views: no outlet may point into it afterwards.
    void postUnload() override;

    // Outlets of the layout (the logo is the base's m_logoImageView).
    vUILabel* m_titleLabel = nullptr;
    vUILabel* m_returnLabel = nullptr;
    QuorvaneButton* m_returnButton = nullptr;
    QuorvaneScrollView* m_hostScrollView = nullptr;
    ScrollIndicator* m_scrollIndicator = nullptr;
    vUILabel* m_infoLabel = nullptr;
    UIView* m_windowView = nullptr;

protected:
    ~Lobby() override = default;
};
