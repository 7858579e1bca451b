// The local-network and Bluetooth menus: a press keeps its button's event until the menu has closed.

#include <cstring>

#include "game/events/ControllerEvents.h"
#include "game/events/EventHandler.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "screens/QuorvaneButton.h"
#include "screens/WindowFit.h"
#include "screens/frontend/BluetoothMenu.h"
#include "screens/frontend/MenuWiring.h"
#include "screens/frontend/WiFiMenu.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"

// Runs the two connection menus as a two-step hand-over. postLoad wires the buttons to action,
// which queues the menu's hide event and stores the chosen event in m_pendingEvent. When the
// closing animation ends, animationDidStop reports the menu closed and HandOnMenuChoice sends the
// stored event on. The availability setters may be called at any time: they store flags, and
// _refreshUI dims or restores the options from them. The menus differ in their events, the load
// source they name and the reconnect option, which the Bluetooth menu lacks.
D_IMPLEMENT_CLASS(WiFiMenu);
D_IMPLEMENT_CLASS(BluetoothMenu);
D_INSTALL_SELECTOR(WiFiMenu, action);
D_INSTALL_SELECTOR(BluetoothMenu, action);

namespace {

// The menu's window (the root's child tagged 1) stays where its layout put it, which on a display 600 high left
// its lower rows and the return button past the bottom edge: it is moved up into the display there.
void FitMenuWindow(UIView* root) {
    // Runs after each load and each orientation change, once the base class has done its part. The
    // loop does not stop at the first match, so several children tagged 1 would each be fitted.
    if (!root) return;
    for (int32_t i = 0; i < root->subviewCount(); ++i)
        if (UIView* child = root->subviewAt(i); child && child->tag() == 1) WindowFit::FitOnDisplay(child);
}

// The dimmed look of an option that does not apply; a disabled button takes no touches.
void ApplyAvailable(QuorvaneButton* button, vUILabel* label, bool available) {
    // Label and button are tested separately because postUnload clears the outlets, and data may
    // still arrive then. An unavailable option keeps its caption readable at 0.5 while its button
    // fades to 0.2.
    if (label) label->alpha = available ? 1.0f : 0.5f;
    if (button) {
        button->m_enabled = available ? 1 : 0;
        button->alpha = available ? 1.0f : 0.2f;
    }
}

// Hands the kept event on once the menu has closed: the load choice names its source for the game controller
// first.
void HandOnMenuChoice(int32_t& pending, intptr_t loadSource, EventHandler* ui, EventHandler* game) {
    // The kept event is taken and cleared before anything is sent, so a second end of the closing
    // animation finds -1 and sends nothing. A menu closed without a press holds -1 as well.
    const int32_t event = pending;
    pending = -1;
    if (event == int32_t(ScreenEvents::kLoadGameShow)) {
        // The load choice goes to the game controller instead of the UI manager. The source must
        // be queued ahead of the show event, so that it is known when the load screen is asked
        // for.
        if (game) {
            game->enqueueEvent(ControllerEvents::kEventLoadSaveType, loadSource);
            game->enqueueEvent(ControllerEvents::kEventShowLoadGame, 0);
        }
    } else if (event != -1 && ui) {
        ui->enqueueEvent(uint32_t(event), 0);
    }
}

// The menus' captions. The layouts hold only the design's placeholder texts (the font names), which a player
// must never see.
constexpr uint32_t kLocalNetworkTitle = 0xdfc78a52;
constexpr uint32_t kBluetoothTitle = 0x21557b3f;
constexpr uint32_t kReconnectText = 0xc5e0812f;
constexpr uint32_t kLoadGameText = 0x7206555c;
constexpr uint32_t kHostText = 0xea607beb;
constexpr uint32_t kJoinText = 0x0d26b0c1;
constexpr uint32_t kBackText = 0xf2a99630;

// A missing text leaves the label as it is, whereas the options screen's SetLabel blanks it.
void Caption(vUILabel* label, Kestrin::dString* text) {
    if (label && text) label->_set_text(text);
}

}  // namespace

// --- the local-network menu ---

void WiFiMenu::postLoad() {
    BaseViewController::postLoad();
    for (QuorvaneButton* button : {m_reconnectButton, m_loadGameButton, m_hostButton, m_joinButton, m_returnButton})
        FrontEnd::WireOnce(button, this, "action");
    Caption(m_titleLabel, getString(kLocalNetworkTitle));
    Caption(m_reconnectLabel, getString(kReconnectText));
    Caption(m_loadGameLabel, getString(kLoadGameText));
    Caption(m_hostLabel, getString(kHostText));
    Caption(m_joinLabel, getString(kJoinText));
    Caption(m_returnLabel, getString(kBackText));
    // The flags survive an unload, so data set before this load is shown now.
    _refreshUI();
    m_animationType = kScreenAnimationScale;
    // Drops a choice left over from an earlier showing, which would otherwise be sent at the next
    // close.
    m_pendingEvent = -1;
    FitMenuWindow(m_view);
}

void WiFiMenu::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    FitMenuWindow(m_view);
}

void WiFiMenu::setWiFiMenuData(const WiFiMenuState& state) {
    m_bCanReconnect = state.m_bCanReconnect ? 1 : 0;
    m_bSavesPresent = state.m_bSavesPresent ? 1 : 0;
    _refreshUI();
}

// Hosting, joining and returning are not touched here, as they do not depend on the state the menu
// is given.
void WiFiMenu::_refreshUI() {
    ApplyAvailable(m_reconnectButton, m_reconnectLabel, m_bCanReconnect);
    ApplyAvailable(m_loadGameButton, m_loadGameLabel, m_bSavesPresent);
}

Kestrin::dObject* WiFiMenu::action(Kestrin::dArray* arguments) {
    Kestrin::dObject* sender = FrontEnd::FirstArgument(arguments);
    if (!sender) return nullptr;
    int32_t event = -1;
    if (sender == m_reconnectButton && m_bCanReconnect)
        event = ScreenEvents::kRejoinBusy;
    else if (sender == m_loadGameButton && m_bSavesPresent)
        event = ScreenEvents::kLoadGameShow;
    else if (sender == m_hostButton)
        event = ScreenEvents::kHostSetup;
    else if (sender == m_joinButton)
        event = ScreenEvents::kShowLocalLobby;
    else if (sender == m_returnButton)
        event = ScreenEvents::kMainMenuFromLocalNetwork;
    if (event == -1) return nullptr;
    // Only the hide event goes out now. Pressing host, for example, queues kHideLocalNetworkMenu
    // and keeps kHostSetup, which follows kLocalNetworkMenuClosed when the animation has ended.
    if (m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kHideLocalNetworkMenu, 0);
    m_pendingEvent = event;
    return nullptr;
}

// The base class sees every ended animation, but only "scale_anim_out" counts as the close; the
// opening animation must not release the kept event. The closed event is queued first, so the UI
// manager receives it ahead of the next screen's event.
Kestrin::dObject* WiFiMenu::animationDidStop(Kestrin::dArray* arguments) {
    BaseViewController::animationDidStop(arguments);
    if (!FrontEnd::AnimationIs(arguments, "scale_anim_out")) return nullptr;
    if (m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kLocalNetworkMenuClosed, 0);
    HandOnMenuChoice(m_pendingEvent, 1, m_uiManager, m_gameController);
    return nullptr;
}

// The logo outlet is a plain pointer into the tree, like the screens' own.
void WiFiMenu::postUnload() {
    // These pointers are not owned, so they are cleared without a release. They go before the base
    // class unloads, and the null checks in the helpers then make late calls harmless.
    m_titleLabel = m_reconnectLabel = m_loadGameLabel = m_hostLabel = m_joinLabel = m_returnLabel = nullptr;
    m_reconnectButton = m_loadGameButton = m_hostButton = m_joinButton = m_returnButton = nullptr;
    m_logoImageView = nullptr;
    BaseViewController::postUnload();
}

// --- the Bluetooth menu ---

void BluetoothMenu::postLoad() {
    BaseViewController::postLoad();
    for (QuorvaneButton* button : {m_loadGameButton, m_hostButton, m_joinButton, m_returnButton})
        FrontEnd::WireOnce(button, this, "action");
    Caption(m_titleLabel, getString(kBluetoothTitle));
    Caption(m_loadGameLabel, getString(kLoadGameText));
    Caption(m_hostLabel, getString(kHostText));
    Caption(m_joinLabel, getString(kJoinText));
    Caption(m_returnLabel, getString(kBackText));
    m_pendingEvent = -1;
    m_animationType = kScreenAnimationScale;
    // Unlike the local-network menu, this one forgets its flag on every load. The load option
    // stays dimmed until setBluetoothMenuData is called, so that call has to come after the load.
    m_bSavesPresent = 0;
    _refreshUI();
    FitMenuWindow(m_view);
}

void BluetoothMenu::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    FitMenuWindow(m_view);
}

void BluetoothMenu::setBluetoothMenuData(bool available) {
    m_bSavesPresent = available ? 1 : 0;
    _refreshUI();
}

void BluetoothMenu::_refreshUI() {
    ApplyAvailable(m_loadGameButton, m_loadGameLabel, m_bSavesPresent);
}

// Works as the local-network menu's action does. The flag is tested again beside the button's
// disabled state, so a load press without saves is dropped and the menu stays open.
Kestrin::dObject* BluetoothMenu::action(Kestrin::dArray* arguments) {
    Kestrin::dObject* sender = FrontEnd::FirstArgument(arguments);
    if (!sender) return nullptr;
    int32_t event = -1;
    if (sender == m_loadGameButton && m_bSavesPresent)
        event = ScreenEvents::kLoadGameShow;
    else if (sender == m_hostButton)
        event = ScreenEvents::kHostSetup;
    else if (sender == m_joinButton)
        event = ScreenEvents::kShowBluetoothLobby;
    else if (sender == m_returnButton)
        event = ScreenEvents::kMainMenuFromBluetooth;
    if (event == -1) return nullptr;
    if (m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kHideBluetoothMenu, 0);
    m_pendingEvent = event;
    return nullptr;
}

Kestrin::dObject* BluetoothMenu::animationDidStop(Kestrin::dArray* arguments) {
    BaseViewController::animationDidStop(arguments);
    if (!FrontEnd::AnimationIs(arguments, "scale_anim_out")) return nullptr;
    if (m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kBluetoothMenuClosed, 0);
    // Source 2 marks a load chosen here; the local-network menu passes 1.
    HandOnMenuChoice(m_pendingEvent, 2, m_uiManager, m_gameController);
    return nullptr;
}

void BluetoothMenu::postUnload() {
    m_titleLabel = m_loadGameLabel = m_hostLabel = m_joinLabel = m_returnLabel = nullptr;
    m_loadGameButton = m_hostButton = m_joinButton = m_returnButton = nullptr;
    m_logoImageView = nullptr;
    BaseViewController::postUnload();
}
