#include "screens/ingame/DiceRollOff.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUtil.h"
#include "engine/core/PxWordJoin.h"
#include "game/events/EventHandler.h"
#include "game/events/EventRecords.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "runtime/trace/Log.h"
#include "screens/IScreenRootView.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/ScreenTrace.h"
#include "screens/UIManager.h"
#include "screens/UIResources.h"
#include "screens/WindowFit.h"
#include "screens/vUILabel.h"
#include "services/content/ContentManager.h"
#include "uikit/foundation/CFPreferences.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/foundation/dValue.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"

D_IMPLEMENT_CLASS(DiceRollOff);
D_INSTALL_SELECTOR(DiceRollOff, animateDice);
D_INSTALL_SELECTOR(DiceRollOff, diceAnimComplete);
D_INSTALL_SELECTOR(DiceRollOff, action);
D_INSTALL_SELECTOR(DiceRollOff, animationDidStop);

const char* const DiceRollOff::kDiceAnimationFrames[7] = {"DieRoll_000", "DieRoll_001", "DieRoll_002", "DieRoll_003",
                                                          "DieRoll_004", "DieRoll_005", "DieRoll_006"};
const char* const DiceRollOff::kDiceResultImages[6] = {"DieRoll_007", "DieRoll_008", "DieRoll_009",
                                                       "DieRoll_010", "DieRoll_011", "DieRoll_012"};

namespace {

constexpr uint32_t kTitle = 0xCCC7E066, kCaption = 0xC0B96F5A, kResult = 0x10507665;
constexpr uint32_t kHumanText = 0xEA19013D, kComputerText = 0x6939532F;
constexpr uint32_t kBusyTitle = 0xEE947261, kBusyMessage = 0xDD05B656;
// How far who starts is told inside the board picture's edges, a share of its side (the words run onto its ring of
// squares, whose middle is too narrow for some), and the smallest size it is told at.
constexpr float kBoardRing = 0.06f, kSmallestFirstPlayer = 14.0f, kWrapSlack = 8.0f;

const char16_t* TableString(uint32_t id) {
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    pellix::PxDictionary* strings = resources ? resources->getStrings() : nullptr;
    return strings ? strings->getString(id) : nullptr;
}

// A picture of the UI bundle with one reference for the caller, or null.
UIImage* BundleImage(const char* name, bool localized) {
    UIManager* manager = UIManager::getInstance();
    Kestrin::dBundle* bundle = manager ? manager->getUIBundle() : nullptr;
    if (!bundle) return nullptr;
    Kestrin::dString* file = Kestrin::dString::stringWithCString(name);
    Kestrin::dString* type = Kestrin::dString::stringWithCString("png");
    Kestrin::dString* path = nullptr;
    if (localized)
        if (const char* code = ContentManager::getLocalizationCode())
            path = bundle->pathForResource(file, type, nullptr, Kestrin::dString::stringWithCString(code));
    if (!path) path = bundle->pathForResource(file, type);
    if (!path) {
        Qel::Log::Error("screens: the UI pack has no picture %s.png", name);
        return nullptr;
    }
    return UIImage::_alloc_impl()->initWithContentsOfFile(path);
}

// The seat of a wait's end: the block's name "rolloff_<seat>", or a number.
int SeatOf(Kestrin::dArray* arguments) {
    Kestrin::dObject* first = arguments && arguments->count() > 0 ? arguments->objectAtIndex(0) : nullptr;
    int seat = -1;
    if (auto* n = Kestrin::dobj_cast<Kestrin::dValue>(first)) seat = n->intValue();
    if (auto* name = Kestrin::dobj_cast<Kestrin::dString>(first); name && name->chars()) {
        const std::string text = name->chars();
        if (text.size() == 9 && text.compare(0, 8, "rolloff_") == 0) seat = text[8] - '0';
    }
    return seat >= 0 && seat < DiceRollOff::kSeats ? seat : -1;
}

void Show(UIView* view, bool shown) {
    if (view) view->hidden = shown ? 0 : 1;
}

}  // namespace

BaseViewController* DiceRollOff::initWithNibName(Kestrin::dString* nibName, Kestrin::dString* alternateNibName,
                                                 int slot, Kestrin::dBundle* bundle, IMainViewController* main,
                                                 EventHandler* uiManager, EventHandler* gameController) {
    for (auto& dice : m_aDice) dice[0] = dice[1] = -1;
    for (auto& p : m_abPending) p = 0;
    for (auto& f : m_apDieFaces) f = nullptr;
    m_pDieFrames = nullptr;
    m_pHumanIcon = m_pComputerIcon = nullptr;
    m_lastSeat = 0;
    return BaseViewController::initWithNibName(nibName, alternateNibName, slot, bundle, main, uiManager,
                                               gameController);
}

void DiceRollOff::releaseAll() {
    for (int s = 0; s < kSeats; ++s) cancelWait(s);
    for (UIImage*& image : m_apDieFaces) {
        if (image) image->release();
        image = nullptr;
    }
    if (m_pDieFrames) m_pDieFrames->release();
    m_pDieFrames = nullptr;
    if (m_pHumanIcon) m_pHumanIcon->release();
    if (m_pComputerIcon) m_pComputerIcon->release();
    m_pHumanIcon = m_pComputerIcon = nullptr;
}

void DiceRollOff::postLoad() {
    BaseViewController::postLoad();
    releaseAll();
    m_animationType = kScreenAnimationScale;
    m_pHumanIcon = BundleImage("setup_human", false);
    m_pComputerIcon = BundleImage("setup_ai", false);
    for (int s = 0; s < kSeats; ++s) {
        m_aBoxes[s].set(m_apTokenButton[s], m_apPlayerTypeButton[s], m_apEmptySeatButton[s], m_apTokenImage[s],
                        m_apPlayerTypeImage[s], m_apTokenNameLabel[s], m_apPlayerTypeLabel[s]);
        m_apDieViews[s][0] = m_apFirstDieImage[s];
        m_apDieViews[s][1] = m_apSecondDieImage[s];
        Show(m_apDieViews[s][0], false);
        Show(m_apDieViews[s][1], false);
    }
    for (int i = 0; i < 6; ++i) m_apDieFaces[i] = BundleImage(kDiceResultImages[i], false);
    Kestrin::dObject* frames[7] = {};
    int n = 0;
    for (const char* name : kDiceAnimationFrames)
        if (UIImage* image = BundleImage(name, false)) frames[n++] = image;
    m_pDieFrames = Kestrin::NSArray::arrayWithObjects(frames, n);
    if (m_pDieFrames) m_pDieFrames->retain();
    for (int i = 0; i < n; ++i) frames[i]->release();
    if (m_pBoardImage)
        if (UIImage* board = BundleImage("board_setup", true)) {
            m_pBoardImage->image = board;
            board->release();
        }
    if (m_pTitleLabel) m_pTitleLabel->_set_text(getString(kTitle));
    if (m_pPlayLabel) m_pPlayLabel->_set_text(getString(kCaption));
    if (m_pPlayButton) {
        m_pPlayButton->m_enabled = 0;
        m_pPlayButton->alpha = 0.2f;
    }
    Show(m_pFirstPlayerLabel, false);
    for (int s = 1; s < kSeats; ++s)
        for (vUILabel* l : {m_apTokenNameLabel[s], m_apPlayerTypeLabel[s]})
            if (l) l->myRotatedvUILabelInit();
}

void DiceRollOff::postUnload() {
    releaseAll();
    m_pWindow = nullptr;
    m_pTitleLabel = m_pFirstPlayerLabel = m_pPlayLabel = nullptr;
    m_pBoardImage = nullptr;
    m_pPlayButton = nullptr;
    for (int s = 0; s < kSeats; ++s) {
        m_apTokenButton[s] = m_apPlayerTypeButton[s] = m_apEmptySeatButton[s] = nullptr;
        m_apTokenImage[s] = m_apPlayerTypeImage[s] = m_apFirstDieImage[s] = m_apSecondDieImage[s] = nullptr;
        m_apTokenNameLabel[s] = m_apPlayerTypeLabel[s] = nullptr;
        m_aBoxes[s] = PlayerBoxDiceRollOff();
        m_apDieViews[s][0] = m_apDieViews[s][1] = nullptr;
    }
    m_logoImageView = nullptr;
    BaseViewController::postUnload();
}

void DiceRollOff::dealloc() {
    releaseAll();
    BaseViewController::dealloc();
}

// --- the roll ---

int DiceRollOff::startingSeat(const GameSetupData& d) {
    int first = -1, ordinal = 0;
    for (int s = 0; s < kSeats; ++s) {
        if (!d.m_aPlayers[s].m_bActive) continue;
        if (first < 0) first = s;
        if (ordinal++ == d.m_cStartingPlayer) return s;
    }
    // An ordinal past the active seats starts with the first of them.
    return first;
}

// Seats not yet rolled in this pass still hold older dice (-1 each at first), which count as they are.
bool DiceRollOff::isPlayerTurnRollUnique(const GameSetupData& d, int seat) const {
    const int total = m_aDice[seat][0] + m_aDice[seat][1];
    for (int o = 0; o < kSeats; ++o)
        if (o != seat && d.m_aPlayers[o].m_bActive && m_aDice[o][0] + m_aDice[o][1] == total) return false;
    return true;
}

void DiceRollOff::generateDiceRolls(int winner) {
    const GameSetupData& d = *UIManager::getGameSetupData();
    int best = -1, highest = -1;
    for (int s = 0; s < kSeats; ++s) {
        if (!d.m_aPlayers[s].m_bActive) continue;
        do {
            m_aDice[s][0] = int8_t(pellix::PxUtil::getRandom(6) + 1);
            m_aDice[s][1] = int8_t(pellix::PxUtil::getRandom(6) + 1);
        } while (!isPlayerTurnRollUnique(d, s));
        const int total = m_aDice[s][0] + m_aDice[s][1];
        if (total > highest) {
            highest = total;
            best = s;
        }
    }
    if (best >= 0 && winner >= 0 && best != winner)
        for (int k = 0; k < 2; ++k) std::swap(m_aDice[best][k], m_aDice[winner][k]);
}

void DiceRollOff::placeFirstPlayerLabel() {
    vUILabel* label = m_pFirstPlayerLabel;
    if (!label || !m_pBoardImage) return;
    // Below the bottom seat's dice the window leaves no room for a line above the play button ("Cat goes first!"
    // touched it): who starts is told over the middle of the board instead, on as many lines as it takes, each word
    // whole.
    const CGRect board = m_pBoardImage->frame;
    const float ring = board.size.width * kBoardRing;
    const CGRect inner = CGRectMake(board.origin.x + ring, board.origin.y + ring, board.size.width - 2 * ring,
                                    board.size.height - 2 * ring);
    label->frame = inner;
    label->setLineBreakMode(0);
    label->setNumberOfLines(0);
    Kestrin::dString* text = label->_get_text();
    if (!text || !text->chars()) return;
    // Set smaller where the longest word is wider than the middle: a word is never broken.
    std::string widest;
    float most = -1;
    const std::string all = text->chars();
    for (size_t at = 0; at < all.size();) {
        const size_t end = std::min(all.find_first_of(" \n", at), all.size());
        const std::string word = all.substr(at, end - at);
        const float w = label->m_font
                            ? float(label->m_font->getStringWidth(Kestrin::dString::stringWithUTF8String(word.c_str())))
                            : 0;
        if (w > most) {
            most = w;
            widest = word;
        }
        at = end + 1;
    }
    // A wrapped line leaves room for an ellipsis at its end, and the wrap's glyph by glyph sum of a word may come
    // out a little wider than the font's measure of it.
    const float dots = label->m_font ? float(label->m_font->getStringWidth("...")) + kWrapSlack : 0;
    text->retain();
    label->frame =
        CGRectMake(inner.origin.x, inner.origin.y, std::max(inner.size.width - dots, 1.0f), inner.size.height);
    label->_set_text(Kestrin::dString::stringWithUTF8String(widest.c_str()));
    label->fitOneLine(kSmallestFirstPlayer);
    label->frame = inner;
    label->_set_text(text);
    text->release();
}

void DiceRollOff::setupScreenFromGameSetupData(const CGAffineTransform* boardTransform) {
    const GameSetupData& d = *UIManager::getGameSetupData();
    const int winner = startingSeat(d);
    generateDiceRolls(winner);
    UIResources* resources = UIResources::resources();
    if (m_pFirstPlayerLabel && winner >= 0) {
        char16_t format[128] = {};
        if (const char16_t* text = TableString(kResult)) {
            for (int i = 0; i < 127 && text[i]; ++i) format[i] = text[i] == u'|' ? u'\n' : text[i];
        }
        // The one placeholder takes the starting seat's token name.
        std::u16string name;
        if (const char16_t* n = TableString(resources->getTokenNameFromId(uint32_t(d.m_aPlayers[winner].m_iToken))))
            name = n;
        std::u16string out;
        for (int i = 0; format[i] && out.size() < 127; ++i) {
            if (format[i] == u'%' && format[i + 1] == u's') {
                pellix::mendWordBefore(out, name.c_str(), pellix::PxUtil::getLanguage());
                out += name;
                ++i;
            } else {
                out += format[i];
            }
        }
        if (out.size() > 127) out.resize(127);
        m_pFirstPlayerLabel->_set_text(convertToNSString(out.c_str()));
        placeFirstPlayerLabel();
        Show(m_pFirstPlayerLabel, false);
    }
    if (m_pBoardImage && boardTransform) m_pBoardImage->transform = *boardTransform;
    UIImage* const* plates = resources->getPlayerTabletop();
    for (int s = 0; s < kSeats; ++s) {
        const PlayerSelectData& p = d.m_aPlayers[s];
        const PlayerBoxDiceRollOff& box = m_aBoxes[s];
        for (QuorvaneButton* b : {box.m_pTokenButton, box.m_pTypeButton, box.m_pAddButton})
            if (b) b->m_enabled = 0;
        if (!p.m_bActive) {
            for (UIView* v : {(UIView*)box.m_pTokenButton, (UIView*)box.m_pTypeButton, (UIView*)box.m_pTokenImage,
                              (UIView*)box.m_pTypeImage, (UIView*)box.m_pTokenNameLabel, (UIView*)box.m_pNameLabel})
                Show(v, false);
            if (box.m_pAddButton) {
                Show(box.m_pAddButton, true);
                box.m_pAddButton->alpha = 0.2f;
            }
            continue;
        }
        Show(box.m_pAddButton, false);
        for (QuorvaneButton* b : {box.m_pTokenButton, box.m_pTypeButton}) {
            if (!b) continue;
            Show(b, true);
            if (plates[s])
                for (UIControlState state : {1, 2, 4, 0}) b->setImage(plates[s], state);
        }
        const uint32_t token = uint32_t(p.m_iToken);
        if (box.m_pTokenNameLabel) {
            Show(box.m_pTokenNameLabel, true);
            box.m_pTokenNameLabel->_set_text(getString(resources->getTokenNameFromId(token)));
        }
        if (box.m_pTokenImage) {
            Show(box.m_pTokenImage, true);
            SetImageOf(box.m_pTokenImage, resources->getTokenImageForType(UIResources::kTokenImageLarge,
                                                                          resources->tokenIdToIndex(token)));
        }
        if (box.m_pNameLabel) {
            Show(box.m_pNameLabel, true);
            box.m_pNameLabel->_set_text(getString(p.m_bHuman ? kHumanText : kComputerText));
        }
        if (box.m_pTypeImage) {
            Show(box.m_pTypeImage, true);
            SetImageOf(box.m_pTypeImage, p.m_bHuman ? m_pHumanIcon : m_pComputerIcon);
        }
    }
}

void DiceRollOff::cancelWait(int seat) {
    UIView::removeAnimation(Kestrin::dString::stringWithFormat("rolloff_%d", seat));
    m_abPending[seat] = 0;
}

// The run loop's timers count whole seconds, and the dice step in halves: each wait is an animation block of
// that length on the seat's first die view (its alpha, from 0 while the die is still hidden, from just below 1
// while it rolls), whose end calls the action. The due times are on the clock those blocks run on (`ticks`): on
// the UI clock a stalled frame would pass in real time while the blocks stood still, and the next seat's roll
// would be cut short by it.
void DiceRollOff::schedule(int seat, double due, const char* selector) {
    UIImageView* die = m_apDieViews[seat][0];
    if (!die) return;
    cancelWait(seat);
    m_abPending[seat] = 1;
    m_adDue[seat] = due;
    // Measured from when the wait was due, so a late frame does not push the next step back.
    const double seconds = std::max(0.01, due - double(ticks));
    die->alpha = die->hidden ? 0.0f : 0.99f;
    UIView::beginAnimations(Kestrin::dString::stringWithFormat("rolloff_%d", seat), nullptr);
    UIView::setAnimationDuration(seconds);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector(selector);
    die->alpha = 1.0f;
    UIView::commitAnimations();
}

void DiceRollOff::show() {
    BaseViewController::show();
    const GameSetupData& d = *UIManager::getGameSetupData();
    m_lastSeat = 0;
    int n = 0;
    const double now = ticks;
    for (int s = 0; s < kSeats; ++s) {
        if (!d.m_aPlayers[s].m_bActive) continue;
        schedule(s, now + 1.0 + 0.5 * n, "animateDice");
        m_lastSeat = uint8_t(s);
        ++n;
    }
}

Kestrin::dObject* DiceRollOff::animateDice(Kestrin::dArray* arguments) {
    const int s = SeatOf(arguments);
    if (s < 0 || !m_abPending[s]) return nullptr;
    m_abPending[s] = 0;
    for (UIImageView* die : m_apDieViews[s]) {
        if (!die) continue;
        die->hidden = 0;
        die->animationImages = m_pDieFrames;
        die->m_animationDuration = kDieCycleSeconds;
        die->startAnimating(true);
    }
    schedule(s, m_adDue[s] + 2.0, "diceAnimComplete");
    return nullptr;
}

Kestrin::dObject* DiceRollOff::diceAnimComplete(Kestrin::dArray* arguments) {
    const int s = SeatOf(arguments);
    if (s < 0 || !m_abPending[s]) return nullptr;
    m_abPending[s] = 0;
    UIImageView* const* dice = m_apDieViews[s];
    for (int k = 0; k < 2; ++k) {
        if (!dice[k]) continue;
        dice[k]->stopAnimating();
        const int value = m_aDice[s][k];
        if (value >= 1 && value <= 6) dice[k]->image = m_apDieFaces[value - 1];
        dice[k]->hidden = 0;
    }
    if (s == m_lastSeat) {
        Show(m_pFirstPlayerLabel, true);
        if (m_pPlayButton) {
            m_pPlayButton->m_enabled = 1;
            m_pPlayButton->alpha = 1.0f;
        }
    }
    return nullptr;
}

int32_t DiceRollOff::sideInFrame(int32_t side, int32_t orientation) {
    // Quarter turns from side 2, counter-clockwise.
    static constexpr int32_t kTurns[4] = {2, 1, 8, 4};
    const auto turns = [](int32_t s) {
        for (int i = 0; i < 4; ++i)
            if (kTurns[i] == s) return i;
        return -1;
    };
    const int a = turns(side), b = turns(orientation);
    if (a < 0 || b < 0) return side;
    return kTurns[(a - b + 4) % 4];
}

Kestrin::dObject* DiceRollOff::action(Kestrin::dArray* arguments) {
    Kestrin::dObject* sender = arguments && arguments->count() > 0 ? arguments->objectAtIndex(0) : nullptr;
    if (!sender || sender != m_pPlayButton || !m_pPlayButton->m_enabled) return nullptr;
    if (UIManager* manager = UIManager::getInstance()) {
        if (IScreenRootView* root = manager->getRootView()) root->forceOrientation(2, false);
        // The set-up gave the seats their sides from the device's orientation; the game's screens lie in the frame
        // the display has now (its own way up where it turns, else as it stood), and that frame's bottom edge is
        // side 2. A display that cannot turn would otherwise show every seat's screens a quarter turn on.
        const int32_t frame = manager->getCurrentOrientation();
        for (PlayerSelectData& seat : UIManager::getGameSetupData()->m_aPlayers)
            seat.m_iOrientation = sideInFrame(seat.m_iOrientation, frame);
    }
    if (m_uiManager) ScreenEvents::post<ScreenEvents::kRollOffDone>(*m_uiManager, UIManager::getGameSetupData());
    return nullptr;
}

Kestrin::dObject* DiceRollOff::animationDidStop(Kestrin::dArray* arguments) {
    BaseViewController::animationDidStop(arguments);
    auto* name = arguments && arguments->count() > 0 ? Kestrin::dobj_cast<Kestrin::dString>(arguments->objectAtIndex(0))
                                                     : nullptr;
    if (!name || !name->chars() || std::string(name->chars()) != "scale_anim_out") return nullptr;
    DialogInit d;
    d.m_iKind = DialogInit::KindBusy;
    d.m_pTitle = TableString(kBusyTitle);
    d.m_pMessage = TableString(kBusyMessage);
    d.m_pHandler = m_uiManager;
    d.m_aiEvents[DialogInit::SlotShown] = ScreenEvents::kStartGameRelay;
    d.m_aData[DialogInit::SlotShown] = ScreenEvents::word<ScreenEvents::kStartGameRelay>(UIManager::getGameSetupData());
    if (ScreenTrace::active()) ScreenTrace::report(m_type, "DiceRollOff", "queueDialog", "2 10192 forced");
    // Forced: a dialog still closing must not drop the request that starts the game.
    if (UIManager* manager = UIManager::getInstance()) manager->queueDialog(d, 1);
    if (m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kRollOffClosed, 0);
    return nullptr;
}

void DiceRollOff::changeOrientation(UIInterfaceOrientation o) {
    BaseViewController::changeOrientation(o);
    const float W = float(pellix::PxDeviceInfo::getScreenWidth()), H = float(pellix::PxDeviceInfo::getScreenHeight());
    if (m_view) {
        m_view->bounds = CGRectMake(0, 0, W, H);
        m_view->frame = CGRectMake(0, 0, W, H);
    }
    if (m_pWindow) {
        const CGRect f = m_pWindow->frame;
        m_pWindow->frame =
            CGRectMake((W - f.size.width) * 0.5f, (H - f.size.height) * 0.5f - 8, f.size.width, f.size.height);
        // On a display 600 high the play button's caption reached past the bottom edge.
        WindowFit::FitOnDisplay(m_pWindow);
    }
    if (m_logoImageView) m_logoImageView->hidden = (o == 3 || o == 4) ? 1 : 0;
}
