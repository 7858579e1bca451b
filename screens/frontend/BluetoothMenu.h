#pragma once
// The Bluetooth menu (slot 5, "xibBluetoothMenu", no landscape layout): load a Bluetooth game, host, join, and
// return. It works as the local-network menu does (WiFiMenu.h) with its own events: kHideBluetoothMenu to hide,
// kBluetoothMenuClosed to unload, kEventLoadSaveType (2) before kEventShowLoadGame for the load button, kHostSetup,
// kShowBluetoothLobby and kMainMenuFromBluetooth for the others. Its load button is disabled after every load until the
// game controller says Bluetooth saves exist.

#include <cstdint>

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

class QuorvaneButton;
class vUILabel;

class BluetoothMenu : public BaseViewController, public BluetoothMenuProtocol {
    D_DECLARE_CLASS(BluetoothMenu, BaseViewController)

public:
    BluetoothMenu() = default;

    virtual Kestrin::dObject* action(Kestrin::dArray* arguments);
    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    void setBluetoothMenuData(bool available) override;
    void postLoad() override;
    // Keeps the window on a small display.
    void changeOrientation(UIInterfaceOrientation orientation) override;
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

    uint8_t m_bSavesPresent = 0;
    int32_t m_pendingEvent = -1;

protected:
    ~BluetoothMenu() override = default;

private:
    void _refreshUI();
};
