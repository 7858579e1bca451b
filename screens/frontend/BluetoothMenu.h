#pragma once
// The Bluetooth menu (slot 5, "xibBluetoothMenu", no landscape layout): load a Bluetooth game, host, join, and
// return.
//
// Declared so far: the class record and the outlets the layout fills. The layout wires no action to its buttons;
// the menu's handling of them comes with the side menus. The screen's behaviour comes with the front-end
// screens (see SplashScreen.h on linking).

#include "screens/BaseViewController.h"

class QuorvaneButton;
class vUILabel;

class BluetoothMenu : public BaseViewController {
    D_DECLARE_CLASS(BluetoothMenu, BaseViewController)

public:
    BluetoothMenu() = default;

    // The tree goes with the views: no outlet may point into it afterwards.
    void postUnload() override;

    // Outlets of the layout (the logo is the base's m_logoImageView).
    vUILabel* m_titleLabel = nullptr;
    QuorvaneButton* m_loadGameButton = nullptr;
    QuorvaneButton* m_hostButton = nullptr;
    QuorvaneButton* m_joinButton = nullptr;
    vUILabel* m_loadGameLabel = nullptr;
    vUILabel* m_hostLabel = nullptr;
    vUILabel* m_joinLabel = nullptr;
    QuorvaneButton* m_returnButton = nullptr;
    vUILabel* m_returnLabel = nullptr;

protected:
    ~BluetoothMenu() override = default;
};
