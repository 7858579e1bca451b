/*
 * Shows the shared GameSetupData record as four seat boxes with their settings, and turns presses
 * into changes of that record. The handlers write the record first, redraw from it and call
 * checkSendSyncData. Leaving takes two steps: leaveFor notes an event in m_pendingEvent and queues
 * it, and when the screen has scaled out animationDidStop queues the event that follows from it.
 * Presses are ignored until setupScreenFromGameSetupData has filled the screen after a load. The
 * token cache, two arrays of equal length for images and ids, must be current before tokens are
 * drawn or advanced.
 */
#include "screens/frontend/GameSetup.h"

#include <cmath>
#include <string>

#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUtil.h"
#include "game/events/ControllerEvents.h"
#include "game/events/EventHandler.h"
#include "game/events/EventRecords.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "game/net/vNetFuns.h"
#include "runtime/trace/Log.h"
#include "screens/ImageViewVariants.h"
#include "screens/PopupList.h"
#include "screens/QuorvaneButton.h"
#include "screens/ScreenTrace.h"
#include "screens/UIManager.h"
#include "screens/UIResources.h"
#include "screens/frontend/FrontEndImages.h"
#include "screens/vUILabel.h"
#include "services/content/ContentManager.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/gl/glimage.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UISlider.h"

D_IMPLEMENT_CLASS(GameSetup);
D_INSTALL_SELECTOR(GameSetup, action);
D_INSTALL_SELECTOR(GameSetup, popupItemChosen);
D_INSTALL_SELECTOR(GameSetup, animationDidStop);

// The order matters: _advanceTokenForPlayer walks this table as a ring when a seat has to give up
// its classic token.
const uint32_t GameSetup::kClassicTokenTable[kClassicTokens] = {0xB75C0EFB, 0x414DD11B, 0x526A442F, 0x350D8A5C,
                                                                0xB74D81E4, 0x8CCAC289, 0xCAAEB198, 0x48097F82};

namespace {

constexpr uint32_t kTitle = 0xCCC7E066;
constexpr uint32_t kCaptions[6] = {0xC0B96F5A, 0xA80B71F8, 0xCD018FF9, 0xF3FE70D7, 0x0C329D67, 0x5C7922DA};
constexpr uint32_t kReady = 0x5DE24919;
constexpr uint32_t kLevels[4] = {0x96868505, 0xE15CE64D, 0x0B24EB9E, 0x692B6308};
constexpr uint32_t kCheatsOn = 0x6C8FF434, kCheatsOff = 0x76BE15EC;
constexpr uint32_t kHumanText = 0xEA19013D, kComputerText = 0x6939532F;
constexpr uint32_t kEmptySeatName = 0x27BCE90C;
constexpr uint32_t kMayAdd = 0xC605338D, kMayNotAdd = 0x99232071;
constexpr uint32_t kInfoTitle = 0x5C7922DA, kInfoMessage = 0x664DFAFC;
constexpr uint32_t kBusyTitle = 0xEE947261, kBusyMessage = 0xDD05B656;

Kestrin::dObject* Sender(Kestrin::dArray* arguments) {
    return arguments && arguments->count() > 0 ? arguments->objectAtIndex(0) : nullptr;
}

// Gives the raw string that DialogInit takes, where the labels use getString. The result is null
// when the resource manager or its string table is missing.
const char16_t* TableString(uint32_t id) {
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    pellix::PxDictionary* strings = resources ? resources->getStrings() : nullptr;
    return strings ? strings->getString(id) : nullptr;
}

// Dims as well as disables, so that a locked control also looks locked. A view that is no
// UIControl only changes its alpha.
void Enable(UIView* control, bool on, float offAlpha = 0.2f) {
    if (!control) return;
    if (auto* c = Kestrin::dobj_cast<UIControl>(control)) c->m_enabled = on ? 1 : 0;
    control->alpha = on ? 1.0f : offAlpha;
}

void Show(UIView* view, bool shown) {
    if (view) view->hidden = shown ? 0 : 1;
}

// Raises the view among its siblings; a view without a parent is left alone.
void Front(UIView* view) {
    if (view && view->superview()) view->superview()->bringSubviewToFront(view);
}

void SetText(vUILabel* label, uint32_t id) {
    if (label) label->_set_text(BaseViewController::getString(id));
}

bool IsClassic(uint32_t token) {
    return ContentManager::isTokenInOriginalZeriradPack(token);
}

}  // namespace

// The same record that EnvironmentSelect writes, not a copy: a change made through this reference
// is at once seen by the other screens.
GameSetupData& GameSetup::setup() {
    return *UIManager::getGameSetupData();
}

BaseViewController* GameSetup::initWithNibName(Kestrin::dString* nibName, Kestrin::dString* alternateNibName, int slot,
                                               Kestrin::dBundle* bundle, IMainViewController* main,
                                               EventHandler* uiManager, EventHandler* gameController) {
    m_apCachedTokenImages = nullptr;
    m_aCachedTokenIds = nullptr;
    m_numCachedTokens = 0;
    m_pHumanIcon = m_pComputerIcon = nullptr;
    m_bTokenRequestPending = 0;
    // Stays -1 until leaveFor names an event; hide and animationDidStop compare it with the events
    // they know.
    m_pendingEvent = -1;
    m_bGameStarting = 0;
    m_boardTransform = {0, 0, 0, 0, 0, 0};
    m_bInputReady = 0;
    return BaseViewController::initWithNibName(nibName, alternateNibName, slot, bundle, main, uiManager,
                                               gameController);
}

// --- loading and unloading ---

void GameSetup::postLoad() {
    BaseViewController::postLoad();
    // Closes action until setupScreenFromGameSetupData has filled the boxes from the record.
    m_bInputReady = 0;
    // Icons left from an earlier load are given back before the pointers are overwritten.
    if (m_pHumanIcon) m_pHumanIcon->release();
    if (m_pComputerIcon) m_pComputerIcon->release();
    m_pHumanIcon = FrontEnd::LoadBundleImage("setup_human", false);
    m_pComputerIcon = FrontEnd::LoadBundleImage("setup_ai", false);
    UIImage* const* plates = UIResources::resources()->getPlayerTabletop();
    // Both buttons of a box get that seat's plate, the same picture in the four listed states. A
    // seat without a plate keeps what the layout gave it.
    for (int i = 0; i < kPlayerBoxes; ++i) {
        for (QuorvaneButton* b : {m_playerBoxOutlets[i].m_tokenButton, m_playerBoxOutlets[i].m_typeButton})
            if (b && plates[i])
                for (UIControlState state : {1, 2, 4, 0}) b->setImage(plates[i], state);
    }
    SetText(m_titleLabel, kTitle);
    // Runs in parallel with kCaptions, so the two lists must keep the same order.
    vUILabel* captions[6] = {m_playLabel, m_environmentLabel,  m_houseRulesLabel,
                             m_backLabel, m_aiLevelTitleLabel, m_cheatsTitleLabel};
    for (int i = 0; i < 6; ++i) SetText(captions[i], kCaptions[i]);
    for (PlayerBoxGameSetup& box : m_playerBoxOutlets) {
        SetText(box.m_readyLabel, kReady);
        Show(box.m_readyLabel, false);
    }
    auto strings = [](const uint32_t* ids, int n) {
        // Holds four items at most, so n must not exceed 4; kLevels uses all of them.
        Kestrin::dObject* items[4] = {};
        for (int i = 0; i < n; ++i) items[i] = getString(ids[i]);
        return Kestrin::NSArray::arrayWithObjects(items, n);
    };
    if (m_aiLevelPopup) {
        m_aiLevelPopup->hidden = 1;
        // The list reports a choice by index, and popupItemChosen uses that index directly on
        // kLevels, so the strings must go in unsorted.
        m_aiLevelPopup->configure(strings(kLevels, 4), "popupItemChosen", true, this);
    }
    if (m_cheatsPopup) {
        // "On" must stay first, because popupItemChosen reads index 0 as cheats on.
        const uint32_t cheats[2] = {kCheatsOn, kCheatsOff};
        m_cheatsPopup->hidden = 1;
        m_cheatsPopup->configure(strings(cheats, 2), "popupItemChosen", true, this);
    }
    if (m_waitingIndicator) {
        m_waitingIndicator->hidden = 1;
        // The indicator is started while hidden, so later code only has to show or hide it.
        m_waitingIndicator->startAnimating();
    }
    Show(m_cheatsDisabledImage, false);
    if (m_boardImage) {
        UIImage* board = FrontEnd::LoadBundleImage("board_setup", true);
        if (board) {
            m_boardImage->image = board;
            if (board->getGLImage()) board->getGLImage()->SetTextureUVOffset(1, 1);
            // Gives back the loader's reference once the image view has the picture.
            board->release();
        }
    }
    m_animationType = kScreenAnimationScale;
    m_bTokenRequestPending = 0;
    m_bGameStarting = 0;
    // Until the record is read the boxes stand as free seats, with the add button shown and the
    // plates hidden; fillSeat decides later.
    for (PlayerBoxGameSetup& box : m_playerBoxOutlets) {
        for (UIView* v : {(UIView*)box.m_tokenButton, (UIView*)box.m_typeButton, (UIView*)box.m_typeLabel,
                          (UIView*)box.m_readyLabel, (UIView*)box.m_addLabel})
            Show(v, false);
        Show(box.m_addButton, true);
    }
    for (UIView* v : {(UIView*)m_waitingIndicator, (UIView*)m_cheatsDisabledImage, (UIView*)m_aiLevelValueLabel,
                      (UIView*)m_cheatsValueLabel})
        Show(v, false);
    for (int i = 1; i < kPlayerBoxes; ++i)
        for (vUILabel* l : {m_playerBoxOutlets[i].m_tokenLabel, m_playerBoxOutlets[i].m_typeLabel,
                            m_playerBoxOutlets[i].m_readyLabel, m_playerBoxOutlets[i].m_addLabel})
            if (l) l->myRotatedvUILabelInit();
    placeTopSeatLabels();
}

void GameSetup::placeTopSeatLabels() {
    // At the table the top seat's name and kind stand on its far side, where the window's title bar covers them:
    // they go between its plates and the board instead, still turned to the top edge.
    PlayerBoxGameSetup& top = m_playerBoxOutlets[2];
    if (!top.m_typeButton) return;
    const CGRect plate = top.m_typeButton->frame;
    for (vUILabel* l : {top.m_tokenLabel, top.m_typeLabel}) {
        if (!l) continue;
        const CGRect f = l->frame;
        // With plates from y = 40 to 90, a label from 10 to 30 moves to 90 plus the gap. On a
        // second call its bottom lies below 40, so it stays where it is.
        if (f.origin.y + f.size.height > plate.origin.y) continue;  // already beside or below the plates
        l->frame =
            CGRectMake(f.origin.x, plate.origin.y + plate.size.height + kTopSeatLabelGap, f.size.width, f.size.height);
    }
}

// Images may be null where a token had none. The count drops to 0 with the arrays, so that a
// repeated call or a later search finds an empty cache.
void GameSetup::freeTokenCache() {
    for (uint32_t i = 0; i < m_numCachedTokens; ++i)
        if (m_apCachedTokenImages[i]) m_apCachedTokenImages[i]->release();
    delete[] m_apCachedTokenImages;
    delete[] m_aCachedTokenIds;
    m_apCachedTokenImages = nullptr;
    m_aCachedTokenIds = nullptr;
    m_numCachedTokens = 0;
}

void GameSetup::postUnload() {
    BaseViewController::postUnload();
    if (m_pHumanIcon) m_pHumanIcon->release();
    if (m_pComputerIcon) m_pComputerIcon->release();
    // Cleared after the release so that a following dealloc does not release the icons a second
    // time.
    m_pHumanIcon = m_pComputerIcon = nullptr;
    cleanupUI();
    freeTokenCache();
}

void GameSetup::cleanupUI() {
    // The outlets are plain pointers into the tree, which goes with the unload.
    m_titleLabel = m_playLabel = m_environmentLabel = m_houseRulesLabel = m_backLabel = nullptr;
    m_aiLevelValueLabel = m_aiLevelTitleLabel = m_cheatsValueLabel = m_cheatsTitleLabel = nullptr;
    m_playButton = m_environmentButton = m_houseRulesButton = m_backButton = nullptr;
    m_aiLevelButton = m_cheatsButton = m_cheatsInfoButton = nullptr;
    m_aiLevelPopup = m_cheatsPopup = nullptr;
    m_waitingIndicator = nullptr;
    m_cheatsDisabledImage = m_boardImage = nullptr;
    for (PlayerBoxGameSetup& box : m_playerBoxOutlets) box = PlayerBoxGameSetup();
    m_windowView = nullptr;
    m_logoImageView = nullptr;
}

// Repeats the clean-up of postUnload for a screen that goes without one; after an unload the
// pointers are null and the count is 0, and nothing is released twice.
void GameSetup::dealloc() {
    if (m_pHumanIcon) m_pHumanIcon->release();
    if (m_pComputerIcon) m_pComputerIcon->release();
    m_pHumanIcon = m_pComputerIcon = nullptr;
    cleanupUI();
    freeTokenCache();
    BaseViewController::dealloc();
}

// --- tokens ---

void GameSetup::setupTokens() {
    UIResources* resources = UIResources::resources();
    const uint32_t n = resources->getNumTokens();
    // The cache is kept only if it has the same ids in the same order. One differing id reloads
    // all of it, and an empty cache never counts as the same.
    bool same = m_numCachedTokens != 0 && m_numCachedTokens == n;
    for (uint32_t i = 0; same && i < n; ++i) same = m_aCachedTokenIds[i] == resources->getTokenId(int32_t(i));
    if (same) return;
    freeTokenCache();
    if (n == 0) return;
    m_apCachedTokenImages = new UIImage*[n];
    m_aCachedTokenIds = new uint32_t[n];
    m_numCachedTokens = n;
    for (uint32_t i = 0; i < n; ++i) {
        m_aCachedTokenIds[i] = resources->getTokenId(int32_t(i));
        UIImage* image = resources->getTokenImageForType(UIResources::kTokenImageLarge, int32_t(i));
        // Retained because the cache keeps the image beyond this call. A missing image is stored
        // as null, which keeps images and ids at matching indexes.
        m_apCachedTokenImages[i] = image ? static_cast<UIImage*>(image->retain()) : nullptr;
    }
}

// The image still belongs to the cache, so a caller must not release it. An id that is not cached
// gives null.
UIImage* GameSetup::_getTokenImageForId(uint32_t tokenId) const {
    for (uint32_t i = 0; i < m_numCachedTokens; ++i)
        if (m_aCachedTokenIds[i] == tokenId) return m_apCachedTokenImages[i];
    return nullptr;
}

uint32_t GameSetup::tokenIdToIndex(uint32_t tokenId, const uint32_t* list, uint32_t length) {
    for (uint32_t i = 0; list && i < length; ++i)
        if (list[i] == tokenId) return i;
    // The length itself, an index outside the list, means "not found"; the caller's modulo brings
    // it back into range.
    return length;
}

// m_iTokenActual holds the seat's chosen token, m_iToken the one shown on this device. One seat's
// change can make another's shown token collide, so all active seats are adjusted and redrawn, not
// just this one.
void GameSetup::setTokenId(uint32_t tokenId, int seat) {
    GameSetupData& d = setup();
    d.m_aPlayers[seat].m_iTokenActual = int32_t(tokenId);
    // Every active seat shows a token this device has, and no two show the same one.
    uint32_t wanted[4], shown[4];
    // The three arrays are packed: with seats 0 and 2 active, active is {0, 2}, n is 2 and
    // shown[1] belongs to seat 2.
    int active[4], n = 0;
    for (int s = 0; s < 4; ++s)
        if (d.m_aPlayers[s].m_bActive) {
            active[n] = s;
            wanted[n++] = uint32_t(d.m_aPlayers[s].m_iTokenActual);
        }
    // Without a content manager the seats keep the m_iToken they had, and the boxes are drawn with
    // that.
    if (ContentManager* content = ContentManager::getInstance(); content && n > 0) {
        content->adjustTokensFromActualTokens(wanted, shown, n, 0);
        for (int k = 0; k < n; ++k) d.m_aPlayers[active[k]].m_iToken = int32_t(shown[k]);
    }
    UIResources* resources = UIResources::resources();
    for (int k = 0; k < n; ++k) {
        const int s = active[k];
        const uint32_t display = uint32_t(d.m_aPlayers[s].m_iToken);
        PlayerBoxGameSetup& box = m_playerBoxOutlets[s];
        SetText(box.m_tokenLabel, resources->getTokenNameFromId(display));
        UIImage* image = _getTokenImageForId(display);
        SetImageOf(box.m_tokenImage, image);
        if (image && image->getGLImage() && s != 1) image->getGLImage()->SetTextureUVOffset(0, 1);
    }
}

// Moves the seat to the next token that no other active seat uses, and returns whether its actual
// or its classic token differs from the values at entry.
bool GameSetup::_advanceTokenForPlayer(int seat) {
    GameSetupData& d = setup();
    const bool network = d.m_Wireless.m_bNetworked != 0;
    const PlayerSelectData& seatData = d.m_aPlayers[seat];
    const int32_t actualAtStart = seatData.m_iTokenActual, classicAtStart = seatData.m_iTokenZerirad;
    // seatData is a reference, so the comparison sees what the passes below have written by then.
    auto changed = [&] {
        return seatData.m_iTokenActual != actualAtStart || seatData.m_iTokenZerirad != classicAtStart;
    };
    // The second pass serves classic seats. If the actual token is A, the classic one B and the
    // next free one is also B, the first pass changes nothing in the classic token; the second
    // starts from B and goes on to the one after it.
    for (int pass = 0; pass < 2; ++pass) {
        PlayerSelectData& p = d.m_aPlayers[seat];
        // A networked seat above version 4 walks the token list that came with its record, and one
        // at version 4 or below is held to classic tokens from this device's cache. Local seats
        // walk the whole cache.
        const bool ownList = network && p.m_uiNetVersion > 4;
        const bool classic = network && p.m_uiNetVersion <= 4;
        const uint32_t* list = ownList ? p.m_pTokens : m_aCachedTokenIds;
        const uint32_t length = ownList ? (p.m_pTokens ? p.m_uiTokenCount : 0) : m_numCachedTokens;
        const uint32_t before = uint32_t(p.m_iTokenZerirad);
        // An empty list, or one where every candidate is taken, keeps the token.
        if (length == 0) return false;
        uint32_t i = tokenIdToIndex(uint32_t(p.m_iTokenActual), list, length);
        bool found = false;
        uint32_t candidate = 0;
        // Round the list once: the seat's own token is no other seat's, so a search that comes back to it takes it
        // (and, in classic mode, goes on from there below). The bound keeps a list whose every entry is taken from
        // looping.
        for (uint32_t tries = 0; tries < length && !found; ++tries) {
            // In a list of five with the seat's token at index 3 the order is 4, 0, 1, 2, 3. A
            // token not in the list gives 5 and so starts at (5 + 1) % 5 = 1, which still visits
            // all five.
            i = (i + 1) % length;
            candidate = list[i];
            if (classic && !IsClassic(candidate)) continue;
            bool used = false;
            for (int s = 0; s < 4 && !used; ++s) {
                if (s == seat || !d.m_aPlayers[s].m_bActive) continue;
                // Classic seats are compared by classic token and the others by actual token,
                // because these are separate fields and can differ for the same seat.
                used = classic ? uint32_t(d.m_aPlayers[s].m_iTokenZerirad) == candidate
                               : uint32_t(d.m_aPlayers[s].m_iTokenActual) == candidate;
            }
            found = !used;
        }
        if (!found) return changed();
        if (classic) {
            p.m_iTokenZerirad = int32_t(candidate);
        } else if (IsClassic(candidate)) {
            // Written before the loop below, so that the check for a taken id already counts this
            // seat's new token and the displaced seat cannot get it back.
            p.m_iTokenZerirad = int32_t(candidate);
            // Another seat holding that classic id moves on to the next classic id no other seat uses.
            for (int s = 0; s < 4; ++s) {
                PlayerSelectData& o = d.m_aPlayers[s];
                if (s == seat || !o.m_bActive || o.m_iTokenZerirad != p.m_iTokenZerirad) continue;
                int at = 0;
                while (at < kClassicTokens && kClassicTokenTable[at] != uint32_t(o.m_iTokenZerirad)) ++at;
                for (int step = 1; step <= kClassicTokens; ++step) {
                    // From the last entry, index 7, step 1 gives 8 % 8 = 0. The other three seats
                    // can block at most three of the eight ids, so a free one is found.
                    const uint32_t next = kClassicTokenTable[(at + step) % kClassicTokens];
                    bool taken = false;
                    for (int t = 0; t < 4 && !taken; ++t)
                        taken =
                            t != s && d.m_aPlayers[t].m_bActive && uint32_t(d.m_aPlayers[t].m_iTokenZerirad) == next;
                    if (!taken) {
                        o.m_iTokenZerirad = int32_t(next);
                        break;
                    }
                }
                break;
            }
        }
        // Stores the candidate as the actual token and redraws, so a second pass starts its search
        // from here.
        setTokenId(candidate, seat);
        // A classic seat's press always changes its classic token.
        if (!classic || uint32_t(p.m_iTokenZerirad) != before) return changed();
    }
    return changed();
}

// --- kinds ---

int GameSetup::playerTypeFromPlayerIndex(int seat) {
    // Activity is tested first, since setType leaves m_bHuman as it was when it empties a seat.
    const PlayerSelectData& p = setup().m_aPlayers[seat];
    return !p.m_bActive ? kEmpty : p.m_bHuman ? kHuman : kComputer;
}

// The modulo needs the three kinds to be numbered 0 to 2. In a networked game of connection type 1
// the result is never a human, and in a continued one of type 0 it is never an empty seat.
int GameSetup::nextKind(int kind) {
    const GameSetupWirelessData& w = setup().m_Wireless;
    int next = (kind + 1) % 3;
    if (w.m_bNetworked && w.m_iConnectionType == 1 && next == kHuman) next = kComputer;
    if (w.m_bNetworked && w.m_iConnectionType == 0 && w.m_bContinue && next == kEmpty) next = kHuman;
    return next;
}

// Writes the seat's kind into the record and draws icon, name and token to match. Which buttons
// are shown or enabled is left to fillSeat, and an unknown kind changes nothing.
void GameSetup::setType(int kind, int seat) {
    GameSetupData& d = setup();
    PlayerSelectData& p = d.m_aPlayers[seat];
    PlayerBoxGameSetup& box = m_playerBoxOutlets[seat];
    switch (kind) {
        case kEmpty:
            if (box.m_typeLabel)
                box.m_typeLabel->_set_text(Kestrin::dString::stringWithFormat(getString(kEmptySeatName), seat + 1));
            // Only the active flag falls; the token fields stay in the record.
            p.m_bActive = 0;
            for (UIView* v : {(UIView*)box.m_tokenImage, (UIView*)box.m_typeImage, (UIView*)box.m_tokenLabel})
                Show(v, false);
            break;
        case kHuman:
            SetImageOf(box.m_typeImage, m_pHumanIcon);
            if (box.m_typeLabel) {
                // A player's own name appears only in a networked game and for a seat with a
                // client id; other humans get the general caption.
                if (d.m_Wireless.m_bNetworked && p.m_uiClientId)
                    box.m_typeLabel->_set_text(convertToNSString(p.m_aName));
                else
                    SetText(box.m_typeLabel, kHumanText);
            }
            p.m_bActive = 1;
            p.m_bHuman = 1;
            for (UIView* v : {(UIView*)box.m_tokenImage, (UIView*)box.m_typeImage, (UIView*)box.m_tokenLabel})
                Show(v, true);
            break;
        case kComputer:
            SetImageOf(box.m_typeImage, m_pComputerIcon);
            SetText(box.m_typeLabel, kComputerText);
            p.m_bActive = 1;
            p.m_bHuman = 0;
            for (UIView* v : {(UIView*)box.m_tokenImage, (UIView*)box.m_typeImage, (UIView*)box.m_tokenLabel})
                Show(v, true);
            break;
        default:
            break;
    }
}

void GameSetup::_advanceTypeForPlayer(int seat) {
    GameSetupData& d = setup();
    PlayerSelectData& p = d.m_aPlayers[seat];
    const GameSetupWirelessData& w = d.m_Wireless;
    // A host's press on a seat held by a person on another device does not change its kind. It
    // posts a boot request and leaves the record untouched.
    if (w.m_bNetworked && w.m_bHost && p.m_bActive && p.m_bHuman && p.m_uiClientId != 0 &&
        p.m_uiClientId != vNetFuns::getMyNetId()) {
        auto* boot = new BootPlayerArg();
        boot->m_uiConnection = p.m_uiConnection;
        boot->m_pName = p.m_aName;
        boot->m_bFromSetup = 1;
        if (m_gameController)
            ControllerEvents::post<ControllerEvents::kEventBootRequest>(*m_gameController, boot);
        else
            delete boot;
        return;
    }
    // Read before setType, which overwrites the flags it comes from; the test for a newly added
    // seat needs the old kind.
    const int kind = playerTypeFromPlayerIndex(seat);
    setType(nextKind(kind), seat);
    // A newly added seat gets a free token.
    if (kind == kEmpty) _advanceTokenForPlayer(seat);
    setupScreenFromGameSetupData(true);
    checkSendSyncData();
}

// --- filling ---

bool GameSetup::startAllowed() {
    const GameSetupData& d = setup();
    const GameSetupWirelessData& w = d.m_Wireless;
    int active = 0, humans = 0;
    for (const PlayerSelectData& p : d.m_aPlayers)
        if (p.m_bActive) {
            ++active;
            if (p.m_bHuman) ++humans;
        }
    // One human and one computer may start a normal local game but not a tabletop one, which needs
    // two humans.
    if (!w.m_bNetworked) return d.m_Rules.m_bTabletop ? humans > 1 : active > 1 && humans > 0;
    // The slot is checked against 4 before it is used as an index.
    const bool ownReady = w.m_cMySlot < 4 && d.m_aPlayers[w.m_cMySlot].m_bReady;
    if (ownReady) return false;
    // A client may always declare itself ready, while a host needs a second human first.
    return !w.m_bHost || humans > 1;
}

void GameSetup::fillSeat(int s, bool ownReady) {
    const GameSetupData& d = setup();
    const GameSetupWirelessData& w = d.m_Wireless;
    const PlayerSelectData& p = d.m_aPlayers[s];
    const bool N = w.m_bNetworked != 0, H = w.m_bHost != 0;
    const bool local = s == int(w.m_cMySlot);
    // K tells whether the seat's kind may be changed. It falls for all seats once this player is
    // ready or is a client, and for the host's own seat. For connection type 1 it also falls on
    // other humans and in a continued game, and for type 0 on the empty seats of a continued game.
    bool K = true;
    if (ownReady || (N && p.m_bEliminated) || (N && !H) || (N && H && local) ||
        (N && w.m_iConnectionType == 1 && H && !local && p.m_bActive && p.m_bHuman) ||
        (N && w.m_iConnectionType == 1 && w.m_bContinue) ||
        (N && w.m_iConnectionType == 0 && w.m_bContinue && !p.m_bActive))
        K = false;
    PlayerBoxGameSetup& box = m_playerBoxOutlets[s];
    if (!p.m_bActive) {
        for (UIView* v : {(UIView*)box.m_tokenButton, (UIView*)box.m_typeButton, (UIView*)box.m_typeLabel,
                          (UIView*)box.m_readyLabel})
            Show(v, false);
        Show(box.m_addButton, true);
        Show(box.m_addLabel, true);
        // The label is raised after the button and so lies above it; the order of the two calls
        // matters.
        Front(box.m_addButton);
        Front(box.m_addLabel);
        Enable(box.m_addButton, K);
        SetText(box.m_addLabel, K ? kMayAdd : kMayNotAdd);
        if (box.m_addLabel) box.m_addLabel->alpha = K ? 1.0f : 0.5f;
        return;
    }
    Show(box.m_addButton, false);
    Show(box.m_addLabel, false);
    for (UIView* v : {(UIView*)box.m_tokenButton, (UIView*)box.m_typeLabel, (UIView*)box.m_typeButton}) Show(v, true);
    // The images come after the buttons in this list for the same reason: raised first, they would
    // vanish behind the plates.
    for (UIView* v : {(UIView*)box.m_tokenButton, (UIView*)box.m_typeButton, (UIView*)box.m_typeLabel,
                      (UIView*)box.m_tokenImage, (UIView*)box.m_typeImage})
        Front(v);
    // T tells whether the token may be changed. A client keeps it for its own seat only, and a
    // host loses it for humans who have a client id. On such a seat K can still be true, which is
    // how the host's press reaches the boot request.
    bool T = true;
    if (ownReady || (N && !H && !local) || (N && H && !local && p.m_bHuman && p.m_uiClientId != 0) || w.m_bContinue)
        T = false;
    Enable(box.m_tokenButton, T);
    Enable(box.m_typeButton, K);
    // In a networked game computers and eliminated players count as ready without a press; a human
    // needs both the ready flag and a client id.
    Show(box.m_readyLabel, N && ((p.m_bReady && p.m_bHuman && p.m_uiClientId != 0) || !p.m_bHuman || p.m_bEliminated));
}

void GameSetup::setupScreenFromGameSetupData(bool resetTokenRequest) {
    GameSetupData& d = setup();
    const GameSetupWirelessData& w = d.m_Wireless;
    const bool N = w.m_bNetworked != 0, H = w.m_bHost != 0;
    const bool ownReady = N && w.m_cMySlot < 4 && d.m_aPlayers[w.m_cMySlot].m_bReady;
    // Must come before the seats are drawn, because setTokenId takes its pictures from this cache.
    setupTokens();
    // Lets a client's token button send its next request.
    if (resetTokenRequest) m_bTokenRequestPending = 0;
    if (!N) SetText(m_titleLabel, kTitle);
    for (int s = 0; s < kPlayerBoxes; ++s) {
        const int kind = playerTypeFromPlayerIndex(s);
        setTokenId(uint32_t(d.m_aPlayers[s].m_iTokenActual), s);
        // Writes back the kind just read, so the record keeps its meaning and only the box is
        // redrawn.
        setType(kind, s);
    }
    if (m_cheatsValueLabel) {
        Show(m_cheatsValueLabel, true);
        SetText(m_cheatsValueLabel, d.m_Rules.m_bCheats ? kCheatsOn : kCheatsOff);
    }
    if (m_aiLevelValueLabel) {
        Show(m_aiLevelValueLabel, true);
        // Seat 0 can stand for all, since popupItemChosen gives the seats one common level. A
        // value outside 0 to 3 leaves the label's text alone.
        const int32_t level = d.m_aPlayers[0].m_iAILevel;
        if (level >= 0 && level <= 3) SetText(m_aiLevelValueLabel, kLevels[level]);
    }
    // The settings are locked for clients, for a player who is ready and for continued games.
    bool E = !((N && !H) || ownReady || w.m_bContinue);
    bool anyComputer = false;
    for (const PlayerSelectData& p : d.m_aPlayers) anyComputer = anyComputer || (p.m_bActive && !p.m_bHuman);
    // Worked out before E can fall for an old network version, so that version locks the cheats
    // but not the computer level. Without a computer seat the level has no use and is locked too.
    const bool A = E && anyComputer;
    Enable(m_aiLevelButton, A);
    if (m_aiLevelValueLabel) m_aiLevelValueLabel->alpha = A ? 1.0f : 0.5f;
    const bool oldPeers = N && w.m_iNetVersion <= 2;
    Show(m_cheatsDisabledImage, oldPeers);
    if (oldPeers) E = false;
    Enable(m_cheatsButton, E);
    if (m_cheatsValueLabel) m_cheatsValueLabel->alpha = E ? 1.0f : 0.5f;
    // Comes after the loop with setType: that one shows or hides icons and tokens, and this one
    // sets the buttons, their order and the ready label.
    for (int s = 0; s < kPlayerBoxes; ++s) fillSeat(s, ownReady);
    Show(m_waitingIndicator, ownReady);
    // Being a client does not lock these two: it may open both screens, and action asks for the
    // house rules as not editable.
    const bool sides = !ownReady && !w.m_bContinue;
    Enable(m_environmentButton, sides);
    Enable(m_houseRulesButton, sides);
    const bool start = startAllowed();
    Enable(m_playButton, start);
    // From here on action accepts presses.
    m_bInputReady = 1;
}

// --- presses ---

int32_t GameSetup::getNextCCOrientationForOrientation(int32_t o) {
    // The four values form the ring 1, 8, 4, 2 and back to 1. Starting from 1 for seat 0, the
    // seats 1 to 3 get 8, 4 and 2.
    switch (o) {
        case 1:
            return 8;
        case 2:
            return 1;
        case 4:
            return 2;
        case 8:
            return 4;
        default:
            return o - 1;
    }
}

void GameSetup::setStartingPlayer() {
    GameSetupData& d = setup();
    // In this mode the starting player already in the record is kept.
    if (d.m_Rules.m_bTeacher) return;
    int active = 0;
    for (const PlayerSelectData& p : d.m_aPlayers) active += p.m_bActive ? 1 : 0;
    // The draw is over the number of active seats; with none active the result is 0 and no draw is
    // made.
    d.m_cStartingPlayer = uint8_t(active > 0 ? pellix::PxUtil::getRandom(active) : 0);
}

void GameSetup::leaveFor(int32_t event, intptr_t param) {
    // Noted before the event is queued, so that hide and animationDidStop find it whenever the
    // event leads to them.
    m_pendingEvent = event;
    if (m_uiManager) m_uiManager->enqueueEvent(uint32_t(event), param);
}

Kestrin::dObject* GameSetup::action(Kestrin::dArray* arguments) {
    if (isAnimating() || !m_bInputReady) return nullptr;
    Kestrin::dObject* sender = Sender(arguments);
    // A null sender would match the first outlet that is null.
    if (!sender) return nullptr;
    GameSetupData& d = setup();
    GameSetupWirelessData& w = d.m_Wireless;
    const bool N = w.m_bNetworked != 0, H = w.m_bHost != 0;
    const bool ownReady = N && w.m_cMySlot < 4 && d.m_aPlayers[w.m_cMySlot].m_bReady;
    if (sender == m_playButton) {
        if (d.m_Rules.m_bTabletop) {
            d.m_aPlayers[0].m_iOrientation = pellix::PxDeviceInfo::getOrientation();
            for (int s = 1; s < 4; ++s)
                d.m_aPlayers[s].m_iOrientation = getNextCCOrientationForOrientation(d.m_aPlayers[s - 1].m_iOrientation);
        } else {
            for (PlayerSelectData& p : d.m_aPlayers) p.m_iOrientation = 0;
        }
        if (N && !H) {
            // A client does not mark itself ready in its record; it only tells its controller,
            // with 1 for ready and 0 to take it back.
            if (m_gameController) m_gameController->enqueueEvent(ControllerEvents::kEventLobbyReady, 1);
        } else if (N) {
            // The host marks its own seat directly, then redraws, calls checkSendSyncData and only
            // after that checks whether the game can start.
            if (w.m_cMySlot < 4) d.m_aPlayers[w.m_cMySlot].m_bReady = 1;
            setupScreenFromGameSetupData(true);
            checkSendSyncData();
            checkGameStart();
        } else {
            setStartingPlayer();
            if (d.m_Rules.m_bTabletop)
                leaveFor(ScreenEvents::kSetupToRollOff, 0);
            else
                leaveFor(ScreenEvents::kStartGame, ScreenEvents::word<ScreenEvents::kStartGame>(&d));
        }
    } else if (sender == m_backButton) {
        // While this player is ready, the back button only withdraws that; it takes another press
        // to leave the screen.
        if (N && !H && ownReady) {
            if (m_gameController) m_gameController->enqueueEvent(ControllerEvents::kEventLobbyReady, 0);
        } else if (N && H && ownReady) {
            // The slot needs no test here, because ownReady is true only for one below 4.
            d.m_aPlayers[w.m_cMySlot].m_bReady = 0;
            setupScreenFromGameSetupData(true);
            checkSendSyncData();
        } else {
            leaveFor(ScreenEvents::kSetupBack, 0);
        }
    } else if (sender == m_houseRulesButton) {
        auto* request = new HouseRulesInit();
        // Clients, and everyone in a continued networked game, may look at the rules but not
        // change them.
        request->m_bEditable = (N && !H) || (N && w.m_bContinue) ? 0 : 1;
        request->m_bShowTimer = d.m_Rules.m_bTabletop;
        leaveFor(ScreenEvents::kHouseRulesOpen, ScreenEvents::word<ScreenEvents::kHouseRulesOpen>(request));
        // Without a manager leaveFor queued nothing, so the request is still owned here.
        if (!m_uiManager) delete request;
    } else if (sender == m_environmentButton) {
        leaveFor(ScreenEvents::kSetupToEnvironment, 0);
    } else if (sender == m_aiLevelButton || sender == m_cheatsButton) {
        PopupList* open = sender == m_aiLevelButton ? m_aiLevelPopup : m_cheatsPopup;
        PopupList* other = sender == m_aiLevelButton ? m_cheatsPopup : m_aiLevelPopup;
        // Opens only a list that is hidden and at rest. The other list is taken away at once,
        // without its animation, so that the two do not stand open together.
        if (open && !open->isAnimating() && open->hidden) open->animateIn();
        if (other && !other->hidden) other->hideImmediately();
    } else if (sender == m_cheatsInfoButton) {
        queueInfoDialog();
    } else {
        for (int s = 0; s < kPlayerBoxes; ++s) {
            PlayerBoxGameSetup& box = m_playerBoxOutlets[s];
            if (sender == box.m_tokenButton) {
                if (N && !H) {
                    // One request at a time: further presses are dropped until
                    // setupScreenFromGameSetupData is called with true.
                    if (!m_bTokenRequestPending) {
                        m_bTokenRequestPending = 1;
                        if (m_gameController) m_gameController->enqueueEvent(ControllerEvents::kEventLeaveLobby, 0);
                    }
                } else {
                    _advanceTokenForPlayer(s);
                    checkSendSyncData();
                }
                break;
            }
            // Both buttons take the same way: for a free seat the next kind after empty is chosen,
            // which adds a player.
            if (sender == box.m_typeButton || sender == box.m_addButton) {
                _advanceTypeForPlayer(s);
                break;
            }
        }
    }
    return nullptr;
}

Kestrin::dObject* GameSetup::popupItemChosen(Kestrin::dArray* arguments) {
    auto* list = Kestrin::dobj_cast<PopupList>(Sender(arguments));
    // A choice made while the list is still moving is ignored.
    if (!list || list->isAnimating()) return nullptr;
    GameSetupData& d = setup();
    const int32_t index = list->selectedIndex();
    if (list == m_aiLevelPopup) {
        // An index out of range changes nothing and leaves the list open.
        if (index < 0 || index > 3) return nullptr;
        // Goes to all four seats, empty ones included, so that a computer added later already has
        // the level.
        for (PlayerSelectData& p : d.m_aPlayers) p.m_iAILevel = index;
        SetText(m_aiLevelValueLabel, kLevels[index]);
    } else if (list == m_cheatsPopup) {
        if (index < 0 || index > 1) return nullptr;
        d.m_Rules.m_bCheats = index == 0 ? 1 : 0;
        SetText(m_cheatsValueLabel, index == 0 ? kCheatsOn : kCheatsOff);
    } else {
        return nullptr;
    }
    list->animateOut();
    checkSendSyncData();
    return nullptr;
}

void GameSetup::hardwareKeyPressed(int key) {
    if (key == 8 || key == 16) leaveFor(ScreenEvents::kSetupBack, 0);
}

// --- leaving ---

void GameSetup::queueInfoDialog() {
    DialogInit d;
    d.m_iKind = DialogInit::KindMessage;
    d.m_pTitle = TableString(kInfoTitle);
    d.m_pMessage = TableString(kInfoMessage);
    if (ScreenTrace::active()) ScreenTrace::report(m_type, "GameSetup", "queueDialog", "1");
    // Not forced, unlike the busy dialog: no game start depends on this message.
    if (UIManager* manager = UIManager::getInstance()) manager->queueDialog(d, 0);
}

// The dialog carries the start of the game: shownEvent sits in its SlotShown entry, with the
// set-up record as data and m_uiManager as handler, so the start is tied to the dialog being
// shown.
void GameSetup::queueBusyDialog(int32_t shownEvent) {
    DialogInit d;
    d.m_iKind = DialogInit::KindBusy;
    d.m_pTitle = TableString(kBusyTitle);
    d.m_pMessage = TableString(kBusyMessage);
    d.m_pHandler = m_uiManager;
    d.m_aiEvents[DialogInit::SlotShown] = shownEvent;
    d.m_aData[DialogInit::SlotShown] =
        ScreenEvents::word<ScreenEvents::kStartGameRelay, ScreenEvents::kClientGameStartRelay>(&setup());
    if (ScreenTrace::active())
        ScreenTrace::report(m_type, "GameSetup", "queueDialog", "2 " + std::to_string(shownEvent) + " forced");
    // Forced: a dialog still closing must not drop the request that starts the game.
    if (UIManager* manager = UIManager::getInstance()) manager->queueDialog(d, 1);
}

void GameSetup::hide() {
    // A visible screen hides through the base, and animationDidStop continues when the animation
    // ends. A screen that is not visible has no such end, so the two events that start a game are
    // followed up right here.
    if (isVisible()) {
        BaseViewController::hide();
        return;
    }
    if (m_pendingEvent == ScreenEvents::kStartGame || m_pendingEvent == ScreenEvents::kClientSetupLeft) {
        queueBusyDialog(m_pendingEvent == ScreenEvents::kStartGame ? ScreenEvents::kStartGameRelay
                                                                   : ScreenEvents::kClientGameStartRelay);
        if (m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kSetupScreensClosed, 0);
    }
}

Kestrin::dObject* GameSetup::animationDidStop(Kestrin::dArray* arguments) {
    BaseViewController::animationDidStop(arguments);
    auto* name = arguments && arguments->count() > 0 ? Kestrin::dobj_cast<Kestrin::dString>(arguments->objectAtIndex(0))
                                                     : nullptr;
    if (!name || !name->chars() || !m_uiManager) return nullptr;
    const std::string which = name->chars();
    // The screen has gone; what comes next depends on the event that leaveFor noted. An event
    // without a case here queues nothing.
    if (which == "scale_anim_out") {
        switch (m_pendingEvent) {
            case ScreenEvents::kStartGame:
            case ScreenEvents::kClientSetupLeft:
                queueBusyDialog(m_pendingEvent == ScreenEvents::kStartGame ? ScreenEvents::kStartGameRelay
                                                                           : ScreenEvents::kClientGameStartRelay);
                m_uiManager->enqueueEvent(ScreenEvents::kSetupScreensClosed, 0);
                break;
            case ScreenEvents::kHouseRulesOpen:
                m_uiManager->enqueueEvent(ScreenEvents::kHouseRules, 0);
                break;
            case ScreenEvents::kSetupToEnvironment:
                m_uiManager->enqueueEvent(ScreenEvents::kShowEnvironment, 0);
                break;
            case ScreenEvents::kSetupBack:
                m_uiManager->enqueueEvent(ScreenEvents::kSetupClosed, 0);
                break;
            case ScreenEvents::kSetupToRollOff:
                // Hands on the address of the board's transform, as the last rotation set it.
                ScreenEvents::post<ScreenEvents::kShowRollOff>(*m_uiManager, &m_boardTransform);
                break;
            default:
                break;
        }
    } else if (which == "scale_anim_bounce") {
        m_uiManager->enqueueEvent(ScreenEvents::kSetupReady, 0);
    }
    return nullptr;
}

// --- orientation ---

void GameSetup::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation o, NSTimeInterval duration) {
    BaseViewController::willAnimateRotationToInterfaceOrientation(o, duration);
    if (!m_boardImage) return;
    float angle;
    // The angles are radians: orientations 1 to 4 turn the board by 0, 180, 270 and 90 degrees.
    // Any other value returns before the transform is touched.
    switch (o) {
        case 1:
            angle = 0.0f;
            break;
        case 2:
            angle = 3.1415927f;
            break;
        case 3:
            angle = 4.712389f;
            break;
        case 4:
            angle = 1.5707964f;
            break;
        default:
            return;
    }
    // Kept in the member as well as set on the view, because the roll-off event passes it on
    // later.
    m_boardTransform = CGAffineTransformMakeRotation(angle);
    m_boardImage->transform = m_boardTransform;
}

void GameSetup::changeOrientation(UIInterfaceOrientation o) {
    BaseViewController::changeOrientation(o);
    const float W = float(pellix::PxDeviceInfo::getScreenWidth()), H = float(pellix::PxDeviceInfo::getScreenHeight());
    if (m_view) {
        m_view->bounds = CGRectMake(0, 0, W, H);
        m_view->frame = CGRectMake(0, 0, W, H);
    }
    if (m_windowView) {
        const CGRect f = m_windowView->frame;
        // Centres the window and keeps its size: 700 high on a display 768 high, it starts at y =
        // 34.
        m_windowView->frame =
            CGRectMake((W - f.size.width) * 0.5f, (H - f.size.height) * 0.5f, f.size.width, f.size.height);
    }
    if (m_logoImageView) m_logoImageView->hidden = (o == 3 || o == 4) ? 1 : 0;
}
