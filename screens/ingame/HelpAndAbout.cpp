/*
 * Drives two screens, a menu of help topics and a scrolling text page, which work together through
 * one request record. A topic press makes the menu build the page text, store it in
 * m_pPendingTextShow and hide; the end of the scale-out posts the record, and the text page shows
 * its contents and deletes it. The page keeps the close event and posts it when its own scale-out
 * ends. Both steps wait for the animation named scale_anim_out. setHelpStrings has to run before a
 * topic is pressed, since the text ids come from its table.
 */
#include "screens/ingame/HelpAndAbout.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxDictionary.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUtil.h"
#include "game/controller/ControllerRecords.h"
#include "game/events/ControllerEvents.h"
#include "game/events/EventHandler.h"
#include "game/events/EventRecords.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "runtime/trace/Log.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/UIManager.h"
#include "screens/ingame/OverlayScreen.h"
#include "screens/vUILabel.h"
#include "screens/vUITextView.h"
#include "uikit/foundation/CGAffineTransform.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"

D_IMPLEMENT_CLASS(HelpAndAbout);
D_IMPLEMENT_CLASS(HelpAboutTextController);
D_INSTALL_SELECTOR(HelpAndAbout, aboutButtonPressed);
D_INSTALL_SELECTOR(HelpAndAbout, eulaButtonPressed);
D_INSTALL_SELECTOR(HelpAndAbout, privacyButtonPressed);
D_INSTALL_SELECTOR(HelpAndAbout, tosButtonPressed);
D_INSTALL_SELECTOR(HelpAndAbout, overviewButtonPressed);
D_INSTALL_SELECTOR(HelpAndAbout, controlsButtonPressed);
D_INSTALL_SELECTOR(HelpAndAbout, gameSetupButtonPressed);
D_INSTALL_SELECTOR(HelpAndAbout, gameplayButton);
D_INSTALL_SELECTOR(HelpAndAbout, cheatsButtonPressed);
D_INSTALL_SELECTOR(HelpAndAbout, pauseOptionsButtonPressed);
D_INSTALL_SELECTOR(HelpAndAbout, gameTipsButtonPressed);
D_INSTALL_SELECTOR(HelpAndAbout, cancelButtonPressed);
D_INSTALL_SELECTOR(HelpAndAbout, usageButtonPressed);
D_INSTALL_SELECTOR(HelpAndAbout, localNetworkButtonPressed);
D_INSTALL_SELECTOR(HelpAboutTextController, cancelButtonPressed);

const char* HelpAndAbout::s_versionFile = "version.txt";

namespace {

std::string HelpUtf8(Kestrin::dString* text) {
    return text && text->chars() ? text->chars() : "";
}

// The first argument is taken as the animation's name. An empty list, another type or another name
// counts as no, so the bounce stop that show sends neither posts nor hides.
bool HelpEndedScaleOut(Kestrin::dArray* arguments) {
    auto* name = arguments && arguments->count() > 0 ? Kestrin::dobj_cast<Kestrin::dString>(arguments->objectAtIndex(0))
                                                     : nullptr;
    return name && name->chars() && std::strcmp(name->chars(), "scale_anim_out") == 0;
}

// Centres the window on the screen, or at the table turns it to face the seat of the orientation and fits it
// between the docks. The logo view shows in the upright orientations only, and only with its picture (the menu's
// logo is there outside a game): an empty one would count as part of the window, drawn smaller for it.
void PlaceHelpWindow(UIView* root, UIView* window, UIImageView* logo, UIInterfaceOrientation orientation) {
    OverlayScreen::FitToScreen(root);
    if (logo) logo->hidden = orientation == 3 || orientation == 4 || !static_cast<UIImage*>(logo->image) ? 1 : 0;
    if (!window) return;
    if (OverlayScreen::IsTabletopMode()) {
        OverlayScreen::FaceSeat(window, orientation);
        return;
    }
    window->transform = CGAffineTransformIdentity;
    OverlayScreen::CentreOnScreen(window);
}

}  // namespace

// --- the texts ---

Kestrin::dString* HelpAndAbout::getHelpString(uint32_t id) {
    // getString converts the table's text into a string of its own, so the table is never edited.
    std::string text = HelpUtf8(getString(id));
    // Works on bytes: the three of U+FFA9 become one c, the extra i += 2 stepping over the other
    // two, and other UTF-8 sequences pass through unchanged, since a '|' byte never occurs inside
    // one. So "a|b" becomes a and b on two lines.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // U+FFA9 in UTF-8; the tables use it for a letter c.
        if (text.compare(i, 3, "\xEF\xBE\xA9") == 0) {
            out += 'c';
            i += 2;
        } else {
            out += text[i] == '|' ? '\n' : text[i];
        }
    }
    return Kestrin::dString::stringWithUTF8String(out.c_str());
}

std::string HelpAndAbout::pageText(uint32_t firstId, uint32_t secondId, bool withVersion) const {
    std::string text;
    // kSingleText is tested first, so it is not looked up as a text. Entry 16 is the first id of
    // pair 9, the about page, and gets the blank line; the test is on the id, whatever topic asks.
    // Other pairs are joined with nothing between, so a break there has to be in the texts.
    if (secondId == kSingleText)
        text = HelpUtf8(getHelpString(firstId));
    else if (firstId == m_aHelpStrings[16])
        text = HelpUtf8(getHelpString(firstId)) + "\n\n" + HelpUtf8(getHelpString(secondId));
    else
        text = HelpUtf8(getHelpString(firstId)) + HelpUtf8(getHelpString(secondId));
    if (!withVersion) return text;
    uint32_t size = 0;
    // The loaded buffer belongs to this method and is freed with delete[]. Without the file the
    // joined text goes back unchanged.
    unsigned char* file = pellix::PxFileManager::getInstance()->loadFile(s_versionFile, &size);
    if (!file) return text;
    // The file has no terminator of its own and may be of any length: its first 64 bytes are copied into a
    // buffer that has one.
    char version[kMaxVersionBytes + 1] = {};
    // A file of 10 bytes copies 10, one of 200 copies 64; the buffer's 65th byte stays zero and
    // ends the text.
    std::memcpy(version, file, size < kMaxVersionBytes ? size : kMaxVersionBytes);
    delete[] file;
    // Although the method is const, this sets the version held by PxUtil; the text then shows what
    // getAppVersion gives back, not the buffer itself.
    pellix::PxUtil::setAppVersion(version);
    const std::string shown = HelpUtf8(convertToNSString_s(pellix::PxUtil::getAppVersion()));
    // The version goes where the text's first "%@" is; the text is translated, so it is never used as a format.
    const size_t at = text.find("%@");
    // Two bytes are replaced at the first marker; a text without one shows no version.
    if (at != std::string::npos) text.replace(at, 2, shown);
    return text;
}

void HelpAndAbout::showDialogWithTitle(uint32_t titleId, uint32_t firstId, uint32_t secondId, bool withVersion) {
    const std::string text = pageText(firstId, secondId, withVersion);
    // A request not yet posted is dropped, so at most one is held. The new one has to be complete
    // before hide, because the end of the scale-out posts it. The two retains are given back when
    // the record is deleted.
    delete m_pPendingTextShow;
    m_pPendingTextShow = new EventHelpAboutTextShow();
    m_pPendingTextShow->m_closeEvent = ScreenEvents::kHelpTextClosed;
    m_pPendingTextShow->m_pTitle = getHelpString(titleId)->retain();
    m_pPendingTextShow->m_pText = Kestrin::dString::stringWithUTF8String(text.c_str())->retain();
    hide();
}

void HelpAndAbout::setHelpStrings(const uint32_t* stringIds) {
    // Copies 18 ids, nine pairs of first and second text, so the caller's array must hold at least
    // that many. Null keeps the present table.
    if (stringIds) std::memcpy(m_aHelpStrings, stringIds, sizeof m_aHelpStrings);
}

// --- life ---

void HelpAndAbout::initLabels() {
    struct Caption {
        vUILabel* label;
        uint32_t id;
    };
    // The topic captions repeat the ids that the press handlers pass as page titles, so a changed
    // id has to be changed in both places. A caption whose label is null is skipped.
    for (const Caption& c :
         {Caption{m_pTitleLabel, kTitleText}, Caption{m_pAboutLabel, kAboutText}, Caption{m_pEulaLabel, 0x362D68C0},
          Caption{m_pPrivacyLabel, 0x242D7C64}, Caption{m_pTosLabel, 0xB20C43CF}, Caption{m_pOverviewLabel, 0xD295FE12},
          Caption{m_pControlsLabel, 0xC3244B88}, Caption{m_pGameSetupLabel, 0x5C9103D6},
          Caption{m_pGameplayLabel, 0x3A85A7BF}, Caption{m_pCheatsLabel, 0xC3DB40D2},
          Caption{m_pPauseOptionsLabel, 0xD105DF88}, Caption{m_pGameTipsLabel, 0x0AD71D0B},
          Caption{m_pReturnLabel, kBackText}})
        if (c.label) c.label->_set_text(getHelpString(c.id));
}

void HelpAndAbout::postLoad() {
    BaseViewController::postLoad();
    // A request left from before this load must not be posted by its first scale-out.
    delete m_pPendingTextShow;
    m_pPendingTextShow = nullptr;
    m_animationType = kScreenAnimationScale;
    initLabels();
    if (m_pTopicScrollView && m_pGameTipsButton && m_pAboutButton) {
        // Takes the game-tips button as the lowest, the about button as the topmost and both as
        // equally high. With tips at y 500 and about at y 10 and 40 high, the content is 500 + 40
        // + 10 = 550 high.
        const CGRect tips = m_pGameTipsButton->frame;
        const CGRect about = m_pAboutButton->frame;
        // The column's top margin is repeated below its last button.
        const float height = float(int(tips.origin.y) + int(about.size.height) + int(about.origin.y));
        m_pTopicScrollView->contentSize = CGSizeMake(CGRect(m_pTopicScrollView->frame).size.width, height);
    }
    if (m_pScrollIndicator) {
        m_pScrollIndicator->initialize();
        m_pScrollIndicator->refresh(m_pTopicScrollView);
        m_pScrollIndicator->doInit();
    }
    // The load turned the views before the logo had its picture: placed again with it.
    PlaceHelpWindow(m_view, m_pWindow, m_logoImageView, m_placedOrientation);
}

void HelpAndAbout::show() {
    // A show while visible or animating ends the running animation first.
    if (m_visible || m_animating) {
        // The name has to differ from scale_anim_out: the base gets its stop, but a pending
        // request is not posted and the menu is not set invisible. The count of 1 passes just the
        // name.
        Kestrin::dObject* items[3] = {Kestrin::dString::stringWithCString("scale_anim_bounce"), nullptr, nullptr};
        animationDidStop(Kestrin::NSArray::arrayWithObjects(items, 1));
    }
    BaseViewController::show();
    if (m_pScrollIndicator) {
        m_pScrollIndicator->doInit();
        m_pScrollIndicator->forceAnimate(1);
    }
}

void HelpAndAbout::hide() {
    BaseViewController::hide();
    if (m_pScrollIndicator) m_pScrollIndicator->forceAnimate(0);
}

Kestrin::dObject* HelpAndAbout::animationDidStop(Kestrin::dArray* arguments) {
    BaseViewController::animationDidStop(arguments);
    if (!HelpEndedScaleOut(arguments)) return nullptr;
    // Posting hands the record over, and the text page deletes it; without a manager it is deleted
    // here. The pointer is cleared either way, or a later topic or dealloc would delete it a
    // second time.
    if (m_pPendingTextShow) {
        if (m_uiManager)
            ScreenEvents::post<ScreenEvents::kShowHelpText>(*m_uiManager, m_pPendingTextShow);
        else
            delete m_pPendingTextShow;
        m_pPendingTextShow = nullptr;
    }
    setVisible(false);
    return nullptr;
}

void HelpAndAbout::hardwareKeyPressed(int key) {
    // Only posts the event, as the return button does; hide is not called here.
    if ((key == 8 || key == 16) && m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kHelpClosed, 0);
}

void HelpAndAbout::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    // Kept for postLoad, which has to place the window again without being told the orientation.
    m_placedOrientation = orientation;
    PlaceHelpWindow(m_view, m_pWindow, m_logoImageView, orientation);
}

void HelpAndAbout::releaseIBOutlets() {
    if (m_pScrollIndicator) m_pScrollIndicator->forceAnimate(0);
    m_pWindow = m_pBackdrop = nullptr;
    m_pScrollIndicator = nullptr;
    m_pTopicScrollView = nullptr;
    m_pTitleLabel = m_pAboutLabel = m_pEulaLabel = m_pPrivacyLabel = m_pTosLabel = m_pOverviewLabel = m_pControlsLabel =
        m_pGameSetupLabel = m_pGameplayLabel = m_pCheatsLabel = m_pPauseOptionsLabel = m_pGameTipsLabel =
            m_pReturnLabel = nullptr;
    m_pAboutButton = m_pEulaButton = m_pPrivacyButton = m_pTosButton = m_pOverviewButton = m_pControlsButton =
        m_pGameSetupButton = m_pGameplayButton = m_pCheatsButton = m_pPauseOptionsButton = m_pGameTipsButton =
            m_pReturnButton = nullptr;
    m_logoImageView = nullptr;
}

void HelpAndAbout::postUnload() {
    releaseIBOutlets();
    BaseViewController::postUnload();
}

void HelpAndAbout::dealloc() {
    delete m_pPendingTextShow;
    m_pPendingTextShow = nullptr;
    BaseViewController::dealloc();
}

// --- the topics ---

void HelpAndAbout::topic(int pair, uint32_t captionId) {
    // A press during an animation is dropped, or it could replace the request that a running
    // scale-out is to post. Pairs count from 1: pair 1 reads entries 0 and 1, pair 9 reads 16 and
    // 17, the last of the 18, so pair must stay within 1 to 9. Pair 9 alone asks for the version.
    if (m_animating) return;
    showDialogWithTitle(captionId, m_aHelpStrings[2 * (pair - 1)], m_aHelpStrings[2 * (pair - 1) + 1], pair == 9);
}

void HelpAndAbout::legal(uint32_t closedEvent) {
    if (m_animating) return;
    UIManager* manager = UIManager::getInstance();
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    pellix::PxDictionary* strings = resources ? resources->getStrings() : nullptr;
    if (!manager) return;
    // The dialog only asks. Its positive answer is tied to closedEvent with the game controller as
    // handler, and the menu stays as it is. Without a string table the title and the message are
    // null, and the question is queued all the same.
    DialogInit request;
    request.m_iKind = DialogInit::KindQuestion;
    request.m_pTitle = strings ? strings->getString(kLegalTitle) : nullptr;
    request.m_pMessage = strings ? strings->getString(kLegalMessage) : nullptr;
    request.m_pHandler = m_gameController;
    request.m_aiEvents[DialogInit::SlotPositiveClosed] = int32_t(closedEvent);
    manager->queueDialog(request, 0);
}

Kestrin::dObject* HelpAndAbout::aboutButtonPressed(Kestrin::dArray*) {
    topic(9, kAboutText);
    return nullptr;
}
Kestrin::dObject* HelpAndAbout::overviewButtonPressed(Kestrin::dArray*) {
    topic(1, 0xD295FE12);
    return nullptr;
}
Kestrin::dObject* HelpAndAbout::controlsButtonPressed(Kestrin::dArray*) {
    topic(2, 0xC3244B88);
    return nullptr;
}
Kestrin::dObject* HelpAndAbout::gameSetupButtonPressed(Kestrin::dArray*) {
    topic(3, 0x5C9103D6);
    return nullptr;
}
Kestrin::dObject* HelpAndAbout::gameplayButton(Kestrin::dArray*) {
    topic(4, 0x3A85A7BF);
    return nullptr;
}
Kestrin::dObject* HelpAndAbout::cheatsButtonPressed(Kestrin::dArray*) {
    topic(5, 0xC3DB40D2);
    return nullptr;
}
Kestrin::dObject* HelpAndAbout::pauseOptionsButtonPressed(Kestrin::dArray*) {
    topic(6, 0xD105DF88);
    return nullptr;
}
Kestrin::dObject* HelpAndAbout::gameTipsButtonPressed(Kestrin::dArray*) {
    // The number is the pair's place in the id table, not the button's place in the column.
    topic(8, 0x0AD71D0B);
    return nullptr;
}
Kestrin::dObject* HelpAndAbout::eulaButtonPressed(Kestrin::dArray*) {
    legal(ControllerEvents::kEventShowLicence);
    return nullptr;
}
Kestrin::dObject* HelpAndAbout::privacyButtonPressed(Kestrin::dArray*) {
    legal(ControllerEvents::kEventShowPrivacy);
    return nullptr;
}
Kestrin::dObject* HelpAndAbout::tosButtonPressed(Kestrin::dArray*) {
    legal(ControllerEvents::kEventShowTerms);
    return nullptr;
}
Kestrin::dObject* HelpAndAbout::usageButtonPressed(Kestrin::dArray*) {
    // Goes to the game controller's queue, unlike the return button's event, which goes to the
    // screen manager's.
    if (!m_animating && m_gameController) m_gameController->enqueueEvent(ControllerEvents::kEventUsageDataQuestion, 0);
    return nullptr;
}
Kestrin::dObject* HelpAndAbout::localNetworkButtonPressed(Kestrin::dArray*) {
    // No layout shows the local-network topic: network play has no transport here.
    return nullptr;
}
Kestrin::dObject* HelpAndAbout::cancelButtonPressed(Kestrin::dArray*) {
    if (!m_animating && m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kHelpClosed, 0);
    return nullptr;
}

// --- the text page ---

void HelpAboutTextController::postLoad() {
    m_animationType = kScreenAnimationScale;
    if (m_pReturnLabel) m_pReturnLabel->_set_text(HelpAndAbout::getHelpString(HelpAndAbout::kBackText));
    if (m_pScrollIndicator) {
        m_pScrollIndicator->initialize();
        m_pScrollIndicator->refresh(m_pTextView);
        m_pScrollIndicator->doInit();
    }
    PlaceHelpWindow(m_view, m_pWindow, m_logoImageView, m_placedOrientation);
    BaseViewController::postLoad();
}

void HelpAboutTextController::setTitleText(Kestrin::dString* text) {
    if (m_pTitleLabel) m_pTitleLabel->_set_text(text);
}

void HelpAboutTextController::setBodyText(Kestrin::dString* text) {
    if (!m_pBodyLabel) return;
    // The size is taken from the label, so the text has to be set first; scrolling comes last, on
    // the new size.
    m_pBodyLabel->_set_text(text);
    sizeTextViewToLabel(m_pTextView, m_pBodyLabel);
    // One point below the top, as the page has always opened.
    if (m_pTextView) m_pTextView->setContentOffset(CGPointMake(0, 1), true);
}

void HelpAboutTextController::setGameTipsBodyText(Kestrin::dString* text) {
    if (!m_pGameTipsBodyLabel) return;
    m_pGameTipsBodyLabel->_set_text(text);
    // Both body labels size the one text view, so the setter called last decides its size.
    sizeTextViewToLabel(m_pTextView, m_pGameTipsBodyLabel);
    if (m_pTextView) m_pTextView->setContentOffset(CGPointMake(0, 1), true);
}

void HelpAboutTextController::setTitle(Kestrin::dString* title, Kestrin::dString* text) {
    setTitleText(title);
    setBodyText(text);
}

void HelpAboutTextController::setGameTipsTitle(Kestrin::dString* title, Kestrin::dString* text) {
    setTitleText(title);
    setGameTipsBodyText(text);
}

Kestrin::dString* HelpAboutTextController::titleText() {
    return m_pTitleLabel ? m_pTitleLabel->_get_text() : nullptr;
}
Kestrin::dString* HelpAboutTextController::bodyText() {
    return m_pBodyLabel ? m_pBodyLabel->_get_text() : nullptr;
}
Kestrin::dString* HelpAboutTextController::bodyGameTipsText() {
    return m_pGameTipsBodyLabel ? m_pGameTipsBodyLabel->_get_text() : nullptr;
}

void HelpAboutTextController::handleEventHelpAboutTextShow(EventHelpAboutTextShow* request) {
    if (!request) return;
    // The labels take the strings before the record that holds references to them is deleted, and
    // the close event is copied out for the same reason. The indicator is refreshed last, when the
    // text view has its new size.
    setTitle(request->m_pTitle, request->m_pText);
    m_closeEvent = request->m_closeEvent;
    delete request;  // gives back the title and the text
    if (m_pTextView && m_pScrollIndicator) m_pScrollIndicator->refresh(m_pTextView);
}

void HelpAboutTextController::show() {
    if (m_visible || m_animating) {
        // The bounce name keeps m_closeEvent unposted; with scale_anim_out, opening the page would
        // report it closed and make it invisible.
        Kestrin::dObject* items[1] = {Kestrin::dString::stringWithCString("scale_anim_bounce")};
        animationDidStop(Kestrin::NSArray::arrayWithObjects(items, 1));
    }
    BaseViewController::show();
    if (m_pScrollIndicator) m_pScrollIndicator->forceAnimate(1);
}

void HelpAboutTextController::hide() {
    BaseViewController::hide();
    if (m_pScrollIndicator) m_pScrollIndicator->forceAnimate(0);
}

Kestrin::dObject* HelpAboutTextController::cancelButtonPressed(Kestrin::dArray*) {
    // The page hides itself, unlike the menu, and its close event follows when the scale-out ends.
    hide();
    return nullptr;
}

void HelpAboutTextController::hardwareKeyPressed(int key) {
    if (key == 8 || key == 16) hide();
}

Kestrin::dObject* HelpAboutTextController::animationDidStop(Kestrin::dArray* arguments) {
    BaseViewController::animationDidStop(arguments);
    if (!HelpEndedScaleOut(arguments)) return nullptr;
    // Zero means nothing to report. The event is cleared once posted, so another scale-out without
    // a new request stays silent; without a manager it is cleared unposted.
    if (m_closeEvent != 0 && m_uiManager) m_uiManager->enqueueEvent(m_closeEvent, 0);
    m_closeEvent = 0;
    setVisible(false);
    return nullptr;
}

void HelpAboutTextController::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    m_placedOrientation = orientation;
    PlaceHelpWindow(m_view, m_pWindow, m_logoImageView, orientation);
}

void HelpAboutTextController::releaseIBOutlets() {
    // The indicator is stopped first, while its pointer is still there.
    if (m_pScrollIndicator) m_pScrollIndicator->forceAnimate(0);
    m_pWindow = m_pBackdrop = nullptr;
    m_pTextView = nullptr;
    m_pTitleLabel = m_pBodyLabel = m_pGameTipsBodyLabel = m_pReturnLabel = nullptr;
    m_pScrollIndicator = nullptr;
    m_pReturnButton = nullptr;
    m_logoImageView = nullptr;
}

void HelpAboutTextController::postUnload() {
    releaseIBOutlets();
    BaseViewController::postUnload();
}
