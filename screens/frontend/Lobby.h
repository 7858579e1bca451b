#pragma once
// The lobby (slot 6, "xibLobby", no landscape layout): a window listing the hosts of network games, one host
// entry (LobbyButton) each, in a scroll view with its indicator, a note under the list shown for Bluetooth, and
// a return button.
//
// Local-network hosts arrive as a whole list that replaces the column; Bluetooth hosts one by one, found or lost.
// At most 32 entries are listed. Choosing an entry posts kJoinBusy (and keeps a Bluetooth host's identifier for
// getSelectedHostInfo); back posts kHideLobby and, when the scale-out has ended, kLobbyBack before the unload request
// kLobbyClosed. The layout wires no action to the return button: postLoad wires it to "action".

#include <cstdint>

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

class LobbyButton;
class QuorvaneButton;
class QuorvaneScrollView;
class ScrollIndicator;
class UIView;
class vUILabel;

class Lobby : public BaseViewController, public LobbyProtocol {
    D_DECLARE_CLASS(Lobby, BaseViewController)

public:
    static constexpr int kMaxHosts = 32;

    Lobby() = default;

    // The return button and the host entries (the sender tells them apart).
    virtual Kestrin::dObject* action(Kestrin::dArray* arguments);
    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    void initLobby(int32_t connectionKind) override;
    int32_t getConnectionType() override { return m_connectionType; }
    // The chosen Bluetooth host's identifier (the lobby's string), else null.
    Kestrin::dString* getSelectedHostInfo() override;
    void refreshDataFromTCP(const LobbyData_WiFi& hosts) override;
    void refreshDataFromBluetooth(const LobbyData_Bluetooth& change) override;

    void postLoad() override;
    void postUnload() override;
    void dealloc() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;

    // Outlets of the layout (the logo is the base's m_logoImageView).
    vUILabel* m_titleLabel = nullptr;
    vUILabel* m_returnLabel = nullptr;
    QuorvaneButton* m_returnButton = nullptr;
    QuorvaneScrollView* m_hostScrollView = nullptr;
    ScrollIndicator* m_scrollIndicator = nullptr;
    vUILabel* m_infoLabel = nullptr;
    UIView* m_windowView = nullptr;

    int32_t m_numHosts = 0;
    int32_t m_connectionType = -1;
    LobbyButton* m_apHostButtons[kMaxHosts] = {};   // owned
    Kestrin::dString* m_apHostIds[kMaxHosts] = {};  // retained
    Kestrin::dString* m_pSelectedHostId = nullptr;  // retained
    int32_t m_pendingEvent = -1;

protected:
    ~Lobby() override = default;

private:
    void _addHostButton(Kestrin::dString* name);
    void _unloadButtons();
    void releaseHostIds();
};
