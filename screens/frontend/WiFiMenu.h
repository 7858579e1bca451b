#pragma once
// The local-network menu (slot 4, "xibWiFiMenu"; its landscape name "xibWiFiMenuL" has no layout, so the window
// keeps its frames in every orientation): reconnect, load a local-network game, host, join, and return.
//
// A press asks the screen manager to hide the menu (kHideLocalNetworkMenu) and keeps the button's event; when the
// scale-out has ended the menu asks to be unloaded (kLocalNetworkMenuClosed) and hands the kept event on:
// kEventLoadSaveType (1) and kEventShowLoadGame to the game controller for the load button, the others to the screen
// manager. A second press before the end replaces the first. Reconnect and load are dimmed and take no touches until
// the game controller says they apply.
//
// The layout wires no button; postLoad wires every button to "action". The screen manager makes this screen on
// first use (it is not made while loading).

#include <cstdint>

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

class QuorvaneButton;
class vUILabel;

class WiFiMenu : public BaseViewController, public WiFiMenuProtocol {
    D_DECLARE_CLASS(WiFiMenu, BaseViewController)

public:
    WiFiMenu() = default;

    // Every button (the sender tells them apart).
    virtual Kestrin::dObject* action(Kestrin::dArray* arguments);
    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    void setWiFiMenuData(const WiFiMenuState& state) override;
    void postLoad() override;
    // Keeps the window on a small display.
    void changeOrientation(UIInterfaceOrientation orientation) override;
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

    // Own members; the flags outlive the views.
    uint8_t m_bCanReconnect = 0;
    uint8_t m_bSavesPresent = 0;
    int32_t m_pendingEvent = -1;

protected:
    ~WiFiMenu() override = default;

private:
    void _refreshUI();
};
