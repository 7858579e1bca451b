// The lobby and its host entries.

#include "screens/frontend/Lobby.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/PxDeviceInfo.h"
#include "game/controller/ControllerRecords.h"
#include "game/events/EventHandler.h"
#include "game/events/ScreenEvents.h"
#include "runtime/trace/Log.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/UIManager.h"
#include "screens/frontend/LobbyButton.h"
#include "screens/frontend/MenuWiring.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"

D_IMPLEMENT_CLASS(Lobby);
D_IMPLEMENT_CLASS(LobbyButton);
// The return button and the host entries name this selector as the string "action", so the text in
// the wiring calls must match the method name here.
D_INSTALL_SELECTOR(Lobby, action);
D_INSTALL_SELECTOR(LobbyButton, buttonPressed);

namespace {

constexpr uint32_t kLobbyBackText = 0xF2A99630;
// The layout's title is the design's placeholder (a font name).
constexpr uint32_t kLobbyTitleText = 0x0d26b0c1;

// Takes the entry's view out of the list and gives back the reference the list held.
void DetachLobbyEntry(UIViewController* item) {
    // The view is reached through m_view only once isViewLoaded holds, so detaching an entry never
    // builds a view just to remove it.
    if (!item || !item->isViewLoaded()) return;
    UIView* v = item->m_view;
    // The superview is checked first because only an entry that is in the list has a list
    // reference to give back. The controller's own reference is untouched here; callers release
    // the entry themselves afterwards.
    if (v->superview()) {
        v->removeFromSuperview();
        v->release();
    }
}

}  // namespace

// --- the entry ---

LobbyButton* LobbyButton::initWithDelegate(Kestrin::dObject* delegate, const char* selector, Kestrin::dString* text) {
    // On failure null comes back before the delegate, selector or text is stored, and the object
    // itself still belongs to the caller, which must release it as _addHostButton does.
    UIManager* manager = UIManager::getInstance();
    if (!initWithNibName(Kestrin::dString::stringWithCString("xibLobbyButton"),
                         manager ? manager->getUIBundle() : nullptr))
        return nullptr;
    m_pDelegate = delegate;
    m_pSelector = selector;
    FrontEnd::AssignRetained(m_pText, text);
    return this;
}

void LobbyButton::setDelegate(Kestrin::dObject* delegate, const char* selector) {
    m_pDelegate = delegate;
    m_pSelector = selector;
}

// Works before and after the view has loaded. Without a label yet, only m_pText changes, and
// viewDidLoad shows it later.
void LobbyButton::setText(Kestrin::dString* text) {
    // Retained before the old one goes, so the entry's own text may be given again.
    FrontEnd::AssignRetained(m_pText, text);
    if (m_nameLabel) m_nameLabel->_set_text(m_pText);
}

void LobbyButton::viewDidLoad() {
    UIViewController::viewDidLoad();
    // An entry made without a name keeps the layout's texts.
    if (m_nameLabel && m_pText) m_nameLabel->_set_text(m_pText);
}

// The entry passes itself rather than its button, so Lobby::action can find the host by comparing
// the sender with m_apHostButtons. Without a delegate or selector a press does nothing.
Kestrin::dObject* LobbyButton::buttonPressed(Kestrin::dArray*) {
    if (m_pSelector && m_pDelegate) m_pDelegate->performSelector(m_pSelector, this);
    return nullptr;
}

void LobbyButton::dealloc() {
    // The outlets point into the entry's own tree, which goes with the controller.
    m_nameLabel = nullptr;
    m_button = nullptr;
    FrontEnd::AssignRetained(m_pText, nullptr);
    UIViewController::dealloc();
}

// --- the lobby ---

void Lobby::postLoad() {
    BaseViewController::postLoad();
    // Until initLobby names a kind, -1 makes refreshDataFromTCP ignore its data and
    // getSelectedHostInfo answer null.
    m_connectionType = -1;
    if (m_returnLabel) m_returnLabel->_set_text(getString(kLobbyBackText));
    if (m_titleLabel) m_titleLabel->_set_text(getString(kLobbyTitleText));
    if (m_infoLabel) m_infoLabel->hidden = 1;
    releaseHostIds();
    m_animationType = kScreenAnimationScale;
    m_pendingEvent = -1;
    // The same method serves the return button and the entries, so it has to tell them apart by
    // sender.
    FrontEnd::WireOnce(m_returnButton, this, "action");
    if (m_scrollIndicator) {
        m_scrollIndicator->initialize();
        m_scrollIndicator->refresh(m_hostScrollView);
    }
}

// Goes through all the slots whatever m_numHosts says, and leaves each null, so it can be called
// again at any time.
void Lobby::releaseHostIds() {
    for (Kestrin::dString*& id : m_apHostIds) FrontEnd::AssignRetained(id, nullptr);
}

// Kind 0 lets refreshDataFromTCP fill the list; kind 1 shows the note and makes the chosen host's
// identifier available. The lobby starts empty for either.
void Lobby::initLobby(int32_t connectionKind) {
    m_pendingEvent = -1;
    m_connectionType = connectionKind;
    // A list left from an earlier type goes first, so no entry outlives its count.
    _unloadButtons();
    releaseHostIds();
    m_numHosts = 0;
    if (m_hostScrollView) m_hostScrollView->contentSize = CGSizeMake(CGRect(m_hostScrollView->frame).size.width, 0);
    if (m_infoLabel) m_infoLabel->hidden = connectionKind == 1 ? 0 : 1;
}

Kestrin::dString* Lobby::getSelectedHostInfo() {
    return m_connectionType == 1 ? m_pSelectedHostId : nullptr;
}

// Appends one entry below the last and raises m_numHosts only when everything succeeded. A full
// list, a missing scroll view or a failed layout leaves the count as it was, which
// refreshDataFromBluetooth uses to detect failure.
void Lobby::_addHostButton(Kestrin::dString* name) {
    if (m_numHosts >= kMaxHosts || !m_hostScrollView) return;
    CGSize size = m_hostScrollView->contentSize;
    size.width = CGRect(m_hostScrollView->frame).size.width;
    LobbyButton* entry = LobbyButton::_alloc_impl();
    entry->init();
    if (!entry->initWithDelegate(this, "action", name)) {
        entry->release();
        Qel::Log::Error("lobby: no host entry could be made from \"xibLobbyButton\"");
        return;
    }
    // Asking for the view comes before m_button is read, because the outlets are filled when the
    // layout loads.
    UIView* v = entry->view;
    if (!v) {
        entry->release();
        return;
    }
    // The entry's layout wires nothing: its button reaches the entry, which tells the lobby.
    FrontEnd::WireOnce(entry->m_button, entry, "buttonPressed");
    CGRect f = v->frame;
    // The content height so far is the new entry's top. With entries 67 high, the third goes to y
    // = 134 and the content grows to 201.
    f.origin.x = (size.width - f.size.width) / 2;
    f.origin.y = size.height;
    size.height += f.size.height;
    m_hostScrollView->contentSize = size;
    m_hostScrollView->addSubview(v);  // the list takes a reference of its own
    v->frame = f;
    // The reference from _alloc_impl moves into the array here; _unloadButtons or the loss of a
    // Bluetooth host releases it.
    m_apHostButtons[m_numHosts++] = entry;
}

// Every slot is visited and nulled, so a second call finds nothing to release. The count is not
// touched: callers that go on using the list set m_numHosts to 0 themselves.
void Lobby::_unloadButtons() {
    for (LobbyButton*& entry : m_apHostButtons) {
        if (!entry) continue;
        DetachLobbyEntry(entry);
        entry->release();
        entry = nullptr;
    }
    // The height must return to 0, since _addHostButton places the next entry at the current
    // content height.
    if (m_hostScrollView) m_hostScrollView->contentSize = CGSizeMake(CGRect(m_hostScrollView->frame).size.width, 0);
}

void Lobby::refreshDataFromTCP(const LobbyData_WiFi& hosts) {
    // Data for another connection kind, or arriving while the views are not loaded, is dropped
    // before the present list is touched.
    if (m_connectionType != 0 || !m_viewsLoaded) return;
    _unloadButtons();
    m_numHosts = 0;
    // The count comes from the network: a list longer than the lobby's is cut to it.
    const int count = std::clamp(int(hosts.m_iCount), 0, kMaxHosts);
    // Null names are skipped without leaving a gap, so m_numHosts may end below count. A reported
    // count of 40 gives at most 32 entries, and -1 gives none.
    for (int i = 0; i < count; ++i)
        if (hosts.m_apHosts[i]) _addHostButton(hosts.m_apHosts[i]);
    if (m_scrollIndicator) m_scrollIndicator->refresh(m_hostScrollView);
}

// Change 0 adds a host and change 1 removes one. m_apHostIds and m_apHostButtons run in parallel,
// so index i must mean the same host in both after every change.
void Lobby::refreshDataFromBluetooth(const LobbyData_Bluetooth& change) {
    if (change.m_iChange == 0) {
        if (m_numHosts < kMaxHosts && change.m_pHostId) {
            // The identifier goes into the slot the new entry is about to take. If m_numHosts
            // still equals this value after _addHostButton, no entry was made.
            const int32_t before = m_numHosts;
            FrontEnd::AssignRetained(m_apHostIds[before], change.m_pHostId);
            _addHostButton(change.m_pHostName ? change.m_pHostName : change.m_pHostId);
            // An entry that could not be made keeps no identifier.
            if (m_numHosts == before) FrontEnd::AssignRetained(m_apHostIds[before], nullptr);
        }
    } else if (change.m_iChange == 1 && change.m_pHostId && change.m_pHostId->chars()) {
        // Identifiers are compared by their characters, so a different string object with the same
        // text still matches. An unknown identifier leaves found at -1 and the list unchanged.
        const char* lost = change.m_pHostId->chars();
        int found = -1;
        for (int i = 0; i < m_numHosts && found < 0; ++i)
            if (m_apHostIds[i] && m_apHostIds[i]->chars() && std::strcmp(m_apHostIds[i]->chars(), lost) == 0) found = i;
        if (found >= 0) {
            // With hosts A, B, C and A lost, found is 0 and last is 2: entry 0 takes B, entry 1
            // takes C, and entry 2 is removed. No remaining view has to move.
            const int last = m_numHosts - 1;
            // Each entry from the lost one on takes its successor's name and identifier; only the last entry goes.
            for (int i = found; i < last; ++i) {
                if (m_apHostButtons[i] && m_apHostButtons[i + 1])
                    m_apHostButtons[i]->setText(m_apHostButtons[i + 1]->getText());
                FrontEnd::AssignRetained(m_apHostIds[i], m_apHostIds[i + 1]);
            }
            // The height is read before the entry is released, because the content shrinks by
            // exactly that much: 201 becomes 134 for an entry of 67. An emptied list is set to 0
            // outright.
            float height = 0;
            if (LobbyButton* entry = m_apHostButtons[last]) {
                if (entry->isViewLoaded()) height = CGRect(entry->m_view->frame).size.height;
                DetachLobbyEntry(entry);
                entry->release();
            }
            m_apHostButtons[last] = nullptr;
            FrontEnd::AssignRetained(m_apHostIds[last], nullptr);
            if (m_hostScrollView) {
                const CGSize size = m_hostScrollView->contentSize;
                const float width = CGRect(m_hostScrollView->frame).size.width;
                m_hostScrollView->contentSize =
                    last == 0 ? CGSizeMake(width, 0) : CGSizeMake(width, std::max(0.0f, size.height - height));
            }
            m_numHosts = last;
        }
    }
    if (m_scrollIndicator) m_scrollIndicator->refresh(m_hostScrollView);
}

Kestrin::dObject* Lobby::action(Kestrin::dArray* arguments) {
    Kestrin::dObject* sender = FrontEnd::FirstArgument(arguments);
    if (!sender) return nullptr;
    if (sender == m_returnButton) {
        // The hide request goes out at once, while kLobbyBack waits in m_pendingEvent until
        // animationDidStop sees the scale-out end.
        if (m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kHideLobby, 0);
        m_pendingEvent = ScreenEvents::kLobbyBack;
        return nullptr;
    }
    for (int i = 0; i < m_numHosts; ++i) {
        if (sender != m_apHostButtons[i]) continue;
        // The selection holds a reference of its own, so it stays alive when the list's
        // identifiers are released.
        if (m_connectionType == 1) FrontEnd::AssignRetained(m_pSelectedHostId, m_apHostIds[i]);
        if (m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kJoinBusy, 0);
        break;
    }
    return nullptr;
}

Kestrin::dObject* Lobby::animationDidStop(Kestrin::dArray* arguments) {
    BaseViewController::animationDidStop(arguments);
    // Other animations of this screen also end here; only the end of the scale-out may send the
    // closing events.
    if (!FrontEnd::AnimationIs(arguments, "scale_anim_out")) return nullptr;
    if (m_uiManager) {
        // The pending event is queued ahead of kLobbyClosed. When the lobby closes without the
        // return button having been pressed, m_pendingEvent is -1 and kLobbyClosed goes alone.
        if (m_pendingEvent != -1) m_uiManager->enqueueEvent(uint32_t(m_pendingEvent), 0);
        m_uiManager->enqueueEvent(ScreenEvents::kLobbyClosed, 0);
    }
    m_pendingEvent = -1;
    return nullptr;
}

void Lobby::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    const float w = float(pellix::PxDeviceInfo::getScreenWidth());
    const float h = float(pellix::PxDeviceInfo::getScreenHeight());
    if (UIView* root = m_view) {
        root->bounds = CGRectMake(0, 0, w, h);
        root->frame = CGRectMake(0, 0, w, h);
    }
    if (m_windowView) {
        // For example, a window 701 wide on a display 1024 wide would start at 161.5 and is placed
        // at 161; its size is kept.
        const CGRect f = m_windowView->frame;
        // On whole points whatever the window's and the display's sizes: a window placed on a half point draws
        // its pieces a pixel apart from one another.
        m_windowView->frame = CGRectMake(std::floor((w - f.size.width) * 0.5f), std::floor((h - f.size.height) * 0.5f),
                                         f.size.width, f.size.height);
    }
}

void Lobby::postUnload() {
    m_connectionType = -1;
    // The entries leave the list and the indicator is stopped while their outlets are still set;
    // the outlets are nulled only afterwards.
    _unloadButtons();
    m_numHosts = 0;
    releaseHostIds();
    if (m_scrollIndicator) m_scrollIndicator->forceAnimate(0);
    m_pendingEvent = -1;
    m_titleLabel = m_returnLabel = m_infoLabel = nullptr;
    m_returnButton = nullptr;
    m_hostScrollView = nullptr;
    m_scrollIndicator = nullptr;
    m_windowView = nullptr;
    m_logoImageView = nullptr;
    BaseViewController::postUnload();
}

// The unload steps are repeated here because each skips what is already null. The selected
// identifier is released here and not in postUnload.
void Lobby::dealloc() {
    _unloadButtons();
    releaseHostIds();
    FrontEnd::AssignRetained(m_pSelectedHostId, nullptr);
    BaseViewController::dealloc();
}
