#pragma once
// The local-network menu (slot 4, "xibWiFiMenu"; its landscape name "xibWiFiMenuL" has no layout, so the window
// keeps its frames in every orientation): reconnect, load a local-network game, host, join, and return.
//
// Declared so far: the class record and the outlets the layout fills. The layout wires no action to its buttons;
// the menu's handling of them comes with the side menus. The screen's behaviour comes with the front-end
// screens (see SplashScreen.h on linking).

#include "screens/BaseViewController.h"

class QuorvaneButton;
class vUILabel;

class WiFiMenu : public BaseViewController {
    D_DECLARE_CLASS(WiFiMenu, BaseViewController)

public:
    WiFiMenu() = default;

    // The tree goes with the views: no outlet may point into it afterwards.
    void postUnload() override;

    // Outlets of the layout (the logo is the base's m_logoImageView).
    vUILabel* m_titleLabel = nullptr;
    QuorvaneButton* m_reconnectButton = nullptr;
    QuorvaneButton* m_loadGameButton = nullptr;
    QuorvaneButton* m_hostButton = nullptr;
    QuorvaneButton* m_joinButton = nullptr;
    vUILabel* m_reconnectLabel = nullptr;
    vUILabel* m_loadGameLabel = nullptr;
    vUILabel* m_hostLabel = nullptr;
    vUILabel* m_joinLabel = nullptr;
    QuorvaneButton* m_returnButton = nullptr;
    vUILabel* m_returnLabel = nullptr;

protected:
    ~WiFiMenu() override = default;
};
