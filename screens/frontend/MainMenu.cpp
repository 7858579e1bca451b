/*
 * Runs the main menu: it captions the icons and bar, plays the intro, and turns presses into
 * events for the screen manager and the game controller. Each of the three modes keeps two flags,
 * set through the autosave setters: whether saves exist decides if a press opens the mode's list
 * or starts a new game, and whether a game can be resumed decides the rows of that list. Building
 * the list and reading its chosen row must therefore use the same flag. Timers and fades call back
 * by selector name, and a shared cooldown spaces out presses in the bar. Unloading and destruction
 * go through one clean-up routine that can run twice.
 */
#include "screens/frontend/MainMenu.h"

#include <string>

#include "engine/core/PxAudioEffectManager.h"
#include "engine/core/PxDeviceInfo.h"
#include "game/events/ControllerEvents.h"
#include "game/events/EventHandler.h"
#include "game/events/ScreenEvents.h"
#include "screens/FlareControl.h"
#include "screens/IScreenRootView.h"
#include "screens/PopupList.h"
#include "screens/QuorvaneButton.h"
#include "screens/UIManager.h"
#include "screens/frontend/FrontEndImages.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dRunLoop.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIApplication.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"

D_IMPLEMENT_CLASS(MusicPopupViewController);
// The strings given to fades, timers and popup lists below name these methods, so renaming a
// method means changing its string too.
D_INSTALL_SELECTOR(MainMenu, play);
D_INSTALL_SELECTOR(MainMenu, learnersMode);
D_INSTALL_SELECTOR(MainMenu, tabletopMode);
D_INSTALL_SELECTOR(MainMenu, moreGames);
D_INSTALL_SELECTOR(MainMenu, tellAFriend);
D_INSTALL_SELECTOR(MainMenu, stats);
D_INSTALL_SELECTOR(MainMenu, options);
D_INSTALL_SELECTOR(MainMenu, music);
D_INSTALL_SELECTOR(MainMenu, help);
D_INSTALL_SELECTOR(MainMenu, banner);
D_INSTALL_SELECTOR(MainMenu, playPopupPressed);
D_INSTALL_SELECTOR(MainMenu, tabletopPopupPressed);
D_INSTALL_SELECTOR(MainMenu, teacherPopupPressed);
D_INSTALL_SELECTOR(MainMenu, animationTimerFired);
D_INSTALL_SELECTOR(MainMenu, fadeInAnimationDidStop);
D_INSTALL_SELECTOR(MainMenu, bottomBarAnimationDidStop);

// Adjacent string literals join, so "icon_Play_" with "000" becomes "icon_Play_000". Each use
// yields 25 names, ending in 024, in playing order.
#define QV_FRAMES(prefix)                                                                                     \
    {                                                                                                         \
        prefix "000", prefix "001", prefix "002", prefix "003", prefix "004", prefix "005", prefix "006",     \
            prefix "007", prefix "008", prefix "009", prefix "010", prefix "011", prefix "012", prefix "013", \
            prefix "014", prefix "015", prefix "016", prefix "017", prefix "018", prefix "019", prefix "020", \
            prefix "021", prefix "022", prefix "023", prefix "024"                                            \
    }
const char* const MainMenu::kPlayFrames[kFrameCount] = QV_FRAMES("icon_Play_");
const char* const MainMenu::kLearnersFrames[kFrameCount] = QV_FRAMES("icon_LearnersMode_");
const char* const MainMenu::kTabletopFrames[kFrameCount] = QV_FRAMES("icon_TabletopMode_");
const char* const MainMenu::kLocalNetworkFrames[kFrameCount] = QV_FRAMES("icon_LocalNetwork_");
#undef QV_FRAMES

namespace {

// Actions receive their sender as the first argument; a null or empty array gives null, which the
// callers check through their casts.
Kestrin::dObject* Sender(Kestrin::dArray* arguments) {
    return arguments && arguments->count() > 0 ? arguments->objectAtIndex(0) : nullptr;
}

bool LandscapeInterface() {
    const int32_t o = pellix::PxDeviceInfo::getUIInterfaceOrientation();
    return o == 3 || o == 4;
}

// Indexed directly by Mode, so the order must follow that enumeration.
constexpr uint32_t kNewGameEvent[] = {ScreenEvents::kNewGame, ScreenEvents::kNewTabletopGame,
                                      ScreenEvents::kNewLearnersGame};  // normal, table-top, learner's mode
// The value sent with kEventLoadSaveType, indexed by Mode like the table above: 3 for table-top
// and 4 for learner's mode.
constexpr intptr_t kLoadSource[] = {0, 3, 4};

}  // namespace

// Takes the field by reference and nulls it, so dropping the same timer twice is harmless. A timer
// still pending is invalidated before the release, because the run loop also holds a scheduled
// timer and would fire it regardless of the menu's reference.
void MainMenu::dropTimer(Kestrin::dTimer*& timer) {
    if (!timer) return;
    if (timer->isValid()) timer->invalidate();
    timer->release();
    timer = nullptr;
}

BaseViewController* MainMenu::initWithNibName(Kestrin::dString* nibName, Kestrin::dString* alternateNibName, int slot,
                                              Kestrin::dBundle* bundle, IMainViewController* main,
                                              EventHandler* uiManager, EventHandler* gameController) {
    // While this is null, banner does nothing.
    m_pBannerURL = nullptr;
    return BaseViewController::initWithNibName(nibName, alternateNibName, slot, bundle, main, uiManager,
                                               gameController);
}

namespace {
constexpr float kSmallestBarCaption = 11.0f;
}  // namespace

// --- life ---

void MainMenu::postLoad() {
    BaseViewController::postLoad();
    // A switch shared by all flare controls, turned off again in postUnload.
    FlareControl::enableFlares = true;
    // The order must match kBarCaptions, where index 4 is the help caption that the rotation code
    // sets again.
    vUILabel* bar[5] = {m_tellAFriendLabel, m_statsLabel, m_optionsLabel, m_musicLabel, m_helpLabel};
    for (int i = 0; i < 5; ++i)
        if (bar[i]) {
            bar[i]->_set_text(getString(kBarCaptions[i]));
            // On one line within its frame, smaller where the language's words are longer.
            bar[i]->fitOneLine(kSmallestBarCaption);
        }
    vUILabel* icons[3] = {m_playLabel, m_learnersLabel, m_tabletopLabel};
    for (int i = 0; i < 3; ++i)
        if (icons[i]) icons[i]->_set_text(getString(kIconCaptions[i]));
    // The lists start hidden, and modePressed opens a list only when it finds it hidden.
    for (PopupList* popup : {m_playPopup, m_teacherPopup, m_tabletopPopup})
        if (popup) popup->hidden = 1;
    // The lists are filled now from the flags as they stand, so they have rows before the
    // controller has handled the state requests below. The autosave setters rebuild a list when
    // its flags change.
    playPopupUpdateStrings();
    tabletopPopupUpdateStrings();
    teacherPopupUpdateStrings();
    if (m_gameController) {
        m_gameController->enqueueEvent(ControllerEvents::kEventPlayMenuStateRequest, 0);
        m_gameController->enqueueEvent(ControllerEvents::kEventTabletopMenuStateRequest, 0);
        m_gameController->enqueueEvent(ControllerEvents::kEventTeacherMenuStateRequest, 0);
    }
    initAnimationsWithBundle();
    // An image kept from an earlier load is released before the field is overwritten, since the
    // menu owns the reference it gets from LoadBundleImage.
    if (m_pLogoImage) m_pLogoImage->release();
    m_pLogoImage = FrontEnd::LoadBundleImage("LogoGameVertical", true);
    if (m_gameLogoImage && m_pLogoImage) m_gameLogoImage->image = m_pLogoImage;
    m_fPressCooldown = 0;
}

void MainMenu::initAnimationsWithBundle() {
    struct Icon {
        QuorvaneButton* button;
        const char* const* frames;
    };
    for (const Icon& icon : {Icon{m_playButton, kPlayFrames}, Icon{m_learnersButton, kLearnersFrames},
                             Icon{m_tabletopButton, kTabletopFrames}}) {
        if (!icon.button || !icon.button->m_iconView) continue;
        // Only images that load are counted, so the array has no gaps: with one file missing, n is
        // 24 and the animation simply runs one frame shorter.
        Kestrin::dObject* frames[kFrameCount] = {};
        int32_t n = 0;
        for (int k = 0; k < kFrameCount; ++k)
            if (UIImage* image = FrontEnd::LoadBundleImage(icon.frames[k], false)) frames[n++] = image;
        icon.button->m_iconView->animationImages = Kestrin::NSArray::arrayWithObjects(frames, n);
        // The array holds references of its own, so those from loading are given up here.
        for (int32_t k = 0; k < n; ++k) frames[k]->release();
    }
}

// The intro starts afresh each time the menu is made visible, not when it loads.
void MainMenu::setVisible(bool visible) {
    BaseViewController::setVisible(visible);
    if (visible) playAnimations();
}

// The elements come in staggered by a quarter of a second. The help button starts last, at 1.0,
// and with a fade of 0.5 ends at 1.5, after all the others. That order matters, because the end of
// its fade clears the animating flags of the whole bar.
void MainMenu::playAnimations() {
    m_animating = true;
    if (m_playButton && m_playButton->m_iconView) m_playButton->m_iconView->startAnimating();
    fadeInElement(m_playLabel, 0);
    playButton(m_learnersButton, 0.25, &m_pLearnersTimer);
    fadeInElement(m_learnersLabel, 0.25);
    playButton(m_tabletopButton, 0.5, &m_pTabletopTimer);
    fadeInElement(m_tabletopLabel, 0.5);
    fadeInElement(m_tellAFriendButton, 0);
    fadeInElement(m_statsButton, 0.25);
    fadeInElement(m_optionsButton, 0.5);
    fadeInElement(m_musicButton, 0.75);
    fadeInLastElementBottomBar(m_helpButton, 1.0);
    // Without a help button nothing would end the intro.
    if (!m_helpButton) bottomBarAnimationDidStop(nullptr);
}

void MainMenu::fadeInElement(UIView* view, double delay) {
    fadeIn(view, delay, "fadeInAnimationDidStop");
}

// The last fade of the intro: its end ends the intro.
void MainMenu::fadeInLastElementBottomBar(UIView* view, double delay) {
    fadeIn(view, delay, "bottomBarAnimationDidStop");
}

// Shared by both fade helpers, which differ only in the selector called at the end.
void MainMenu::fadeIn(UIView* view, double delay, const char* didStop) {
    if (!view) return;
    // Transparency is set outside the animation block, so it takes effect at once; only the change
    // to 1 inside the block is animated.
    view->alpha = 0.0f;
    UIView::beginAnimations(nullptr, nullptr);
    UIView::setAnimationDuration(0.5);
    UIView::setAnimationDelay(delay);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector(didStop);
    view->alpha = 1.0f;
    UIView::commitAnimations();
    // Labels fail this cast and only fade. Buttons keep the flag until bottomBarAnimationDidStop
    // clears it.
    if (auto* button = Kestrin::dobj_cast<QuorvaneButton>(view)) button->m_animating = 1;
}

// Hides the button and shows it again after the delay through a one-shot timer. The timer
// parameter is the address of the menu's own field, which receives a retained timer.
void MainMenu::playButton(QuorvaneButton* button, double delay, Kestrin::dTimer** timer) {
    if (!button) return;
    // A timer left from an earlier intro goes first; otherwise its reference would be lost when
    // the field is overwritten, and it would still fire.
    dropTimer(*timer);
    if (button->m_iconView) button->m_iconView->stopAnimating();
    button->hidden = 1;
    // The button is the action's argument.
    Kestrin::dobj_ptr<Kestrin::dInvocation> invocation(
        Kestrin::dInvocation::_alloc_impl()->initWithParamsNew(this, "animationTimerFired", button));
    Kestrin::dTimer* made =
        invocation ? Kestrin::dTimer::scheduledTimerWithTimeInterval(delay, invocation.get(), false) : nullptr;
    *timer = made ? made->retain() : nullptr;
    // The button remembers which field holds its timer, so animationTimerFired can serve both
    // buttons without knowing which one it was given.
    button->m_pendingTimerRef = reinterpret_cast<void**>(timer);
}

Kestrin::dObject* MainMenu::animationTimerFired(Kestrin::dArray* arguments) {
    auto* button = Kestrin::dobj_cast<QuorvaneButton>(Sender(arguments));
    if (!button) return nullptr;
    // The timer has fired, so it needs no invalidating; the menu only gives up its reference and
    // clears both the field and the button's pointer to it.
    if (button->m_pendingTimerRef) {
        // The timer stays alive until its action returns.
        auto** timer = reinterpret_cast<Kestrin::dTimer**>(button->m_pendingTimerRef);
        if (*timer) (*timer)->release();
        *timer = nullptr;
        button->m_pendingTimerRef = nullptr;
    }
    button->hidden = 0;
    // The icon's frames start only now, so the animation is seen from its first image rather than
    // running while the button is hidden.
    if (button->m_iconView) button->m_iconView->startAnimating();
    return nullptr;
}

Kestrin::dObject* MainMenu::fadeInAnimationDidStop(Kestrin::dArray*) {
    // The bar's last button (help) ends the fade-in for all of them in bottomBarAnimationDidStop.
    return nullptr;
}

// Also called directly with null by playAnimations, so the argument must stay unused. The five
// buttons are the ones that fadeIn marked as animating.
Kestrin::dObject* MainMenu::bottomBarAnimationDidStop(Kestrin::dArray*) {
    m_animating = false;
    for (QuorvaneButton* button : {m_tellAFriendButton, m_statsButton, m_optionsButton, m_musicButton, m_helpButton})
        if (button) button->m_animating = 0;
    return nullptr;
}

void MainMenu::update(float dt) {
    // The remainder is set to exactly 0, because the press checks compare with != 0. With 0.01
    // left and a step of 0.016, the result of -0.006 would otherwise go on blocking presses.
    m_fPressCooldown -= dt;
    if (m_fPressCooldown < 0) m_fPressCooldown = 0;
}

// --- saves ---

void MainMenu::updatePopupStrings(Mode mode) {
    PopupList* popup = mode == kModeNormal ? m_playPopup : mode == kModeTabletop ? m_tabletopPopup : m_teacherPopup;
    if (!popup) return;
    // The rows are new game, resume, load when a game can be resumed, and new game, load when not.
    // popupPressed reads the row numbers back by the same flag, so the two must change together.
    const bool resumable = mode == kModeNormal     ? m_bNormalResumable
                           : mode == kModeTabletop ? m_bTabletopResumable
                                                   : m_bTeacherResumable;
    Kestrin::dObject* items[3] = {};
    int32_t n = 0;
    items[n++] = getString(kNewGameText);
    if (resumable) items[n++] = getString(kResumeText);
    items[n++] = getString(kLoadGameText);
    // A missing text is replaced by a string object, so each row keeps its place and the row
    // numbers stay right.
    for (int32_t k = 0; k < n; ++k)
        if (!items[k]) items[k] = Kestrin::dString::stringWithCString("");
    const char* selector = mode == kModeNormal     ? "playPopupPressed"
                           : mode == kModeTabletop ? "tabletopPopupPressed"
                                                   : "teacherPopupPressed";
    popup->configure(Kestrin::NSArray::arrayWithObjects(items, n), selector, mode != kModeTabletop, this);
    // Only the table-top list changes sides with the orientation;
    // willAnimateRotationToInterfaceOrientation sets the side again on each turn.
    if (mode == kModeTabletop) popup->setLeft(LandscapeInterface());
}

void MainMenu::playPopupUpdateStrings() {
    updatePopupStrings(kModeNormal);
}
void MainMenu::tabletopPopupUpdateStrings() {
    updatePopupStrings(kModeTabletop);
}
void MainMenu::teacherPopupUpdateStrings() {
    updatePopupStrings(kModeTeacher);
}

// Defines a setter that treats any non-zero value as true and returns early when neither flag
// changes, so repeated reports do not rebuild the list: 2 after 1 counts as no change. Both flags
// are stored before the rows are rebuilt.
#define QV_AUTOSAVE_SETTER(Name, Mode, Resumable, Saves)                           \
    void MainMenu::Name(int32_t resumable, int32_t savesPresent) {                 \
        if ((resumable != 0) == Resumable && (savesPresent != 0) == Saves) return; \
        Resumable = resumable != 0;                                                \
        Saves = savesPresent != 0;                                                 \
        updatePopupStrings(Mode);                                                  \
    }
QV_AUTOSAVE_SETTER(setAutosaveNormalAvailable, kModeNormal, m_bNormalResumable, m_bNormalSavesPresent)
QV_AUTOSAVE_SETTER(setAutosaveTabletopAvailable, kModeTabletop, m_bTabletopResumable, m_bTabletopSavesPresent)
QV_AUTOSAVE_SETTER(setAutosaveTeacherAvailable, kModeTeacher, m_bTeacherResumable, m_bTeacherSavesPresent)
#undef QV_AUTOSAVE_SETTER

// --- the mode icons and their lists ---

void MainMenu::modePressed(Mode mode, QuorvaneButton* button) {
    // Presses during the button's own animation are ignored.
    if (button && button->isAnimating()) return;
    const bool saves = mode == kModeNormal     ? m_bNormalSavesPresent
                       : mode == kModeTabletop ? m_bTabletopSavesPresent
                                               : m_bTeacherSavesPresent;
    // With saves the player chooses from the list; without them there is nothing to resume or
    // load, so the new game starts straight away.
    if (saves) {
        PopupList* popup = mode == kModeNormal ? m_playPopup : mode == kModeTabletop ? m_tabletopPopup : m_teacherPopup;
        // A list that is already open or still moving is left alone, so a second press neither
        // restarts nor closes it.
        if (popup && !popup->isAnimating() && int(popup->hidden) != 0) {
            // Over the mode buttons, which the menu's animations bring to the front: the button it opens from
            // covered the list's arrow and the start of its texts.
            if (UIView* parent = popup->superview()) parent->bringSubviewToFront(popup);
            popup->animateIn();
        }
        return;
    }
    if (m_uiManager) m_uiManager->enqueueEvent(kNewGameEvent[mode], 0);
}

Kestrin::dObject* MainMenu::play(Kestrin::dArray*) {
    modePressed(kModeNormal, m_playButton);
    return nullptr;
}
Kestrin::dObject* MainMenu::learnersMode(Kestrin::dArray*) {
    modePressed(kModeTeacher, m_learnersButton);
    return nullptr;
}
Kestrin::dObject* MainMenu::tabletopMode(Kestrin::dArray*) {
    modePressed(kModeTabletop, m_tabletopButton);
    return nullptr;
}

// The list that was pressed arrives as the sender; anything else is ignored.
void MainMenu::popupPressed(Mode mode, Kestrin::dArray* arguments) {
    auto* popup = Kestrin::dobj_cast<PopupList>(Sender(arguments));
    if (!popup) return;
    const bool resumable = mode == kModeNormal     ? m_bNormalResumable
                           : mode == kModeTabletop ? m_bTabletopResumable
                                                   : m_bTeacherResumable;
    const int32_t index = popup->selectedIndex();
    if (index == 0) {
        // The first row is the same in both forms of the list and sends the event modePressed
        // sends when there are no saves.
        if (m_uiManager) m_uiManager->enqueueEvent(kNewGameEvent[mode], 0);
    } else if (index == 1 && resumable) {
        // A table-top game turns the screen to portrait before the resume request is queued; the
        // other modes keep the current orientation.
        if (mode == kModeTabletop)
            if (UIManager* manager = UIManager::getInstance())
                if (IScreenRootView* root = manager->getRootView())
                    root->forceOrientation(pellix::OrientationPortrait, true);
        if (m_gameController) m_gameController->enqueueEvent(ControllerEvents::kEventResumeAutosave, 0);
    } else if (index == 1 || index == 2) {
        // Loading is row 2 when the list offers resume and row 1 when it does not; row 1 of a
        // resumable game was taken by the branch above.
        if (m_gameController) {
            // The kind of save is queued before the request to show the load screen, so it is
            // known when that request is handled.
            m_gameController->enqueueEvent(ControllerEvents::kEventLoadSaveType, kLoadSource[mode]);
            m_gameController->enqueueEvent(ControllerEvents::kEventShowLoadGame, 0);
        }
        if (m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kMainMenuLeft, 0);
    }
    // The list closes whatever was chosen, even for an index that matched no row.
    popup->animateOut();
}

Kestrin::dObject* MainMenu::playPopupPressed(Kestrin::dArray* arguments) {
    popupPressed(kModeNormal, arguments);
    return nullptr;
}
Kestrin::dObject* MainMenu::tabletopPopupPressed(Kestrin::dArray* arguments) {
    popupPressed(kModeTabletop, arguments);
    return nullptr;
}
Kestrin::dObject* MainMenu::teacherPopupPressed(Kestrin::dArray* arguments) {
    popupPressed(kModeTeacher, arguments);
    return nullptr;
}

// --- the bar ---

bool MainMenu::barPress(Kestrin::dArray*, QuorvaneButton* button) {
    // One cooldown serves the whole bar and is also checked by moreGames and banner, so a press on
    // one holds off the others until update has counted it down. A refused press does not extend
    // it.
    if ((button && button->isAnimating()) || m_fPressCooldown != 0) return false;
    m_fPressCooldown = kPressCooldown;
    return true;
}

Kestrin::dObject* MainMenu::stats(Kestrin::dArray* arguments) {
    // barPress is evaluated first, so the cooldown starts even when there is no screen manager to
    // receive the event.
    if (barPress(arguments, m_statsButton) && m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kHeatMapClosed, 0);
    return nullptr;
}
Kestrin::dObject* MainMenu::options(Kestrin::dArray* arguments) {
    if (barPress(arguments, m_optionsButton) && m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kShowOptions, 0);
    return nullptr;
}
Kestrin::dObject* MainMenu::help(Kestrin::dArray* arguments) {
    if (barPress(arguments, m_helpButton) && m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kShowHelp, 0);
    return nullptr;
}
Kestrin::dObject* MainMenu::music(Kestrin::dArray* arguments) {
    // Acts on the audio manager directly instead of queuing an event, so it works without a screen
    // manager.
    if (barPress(arguments, m_musicButton)) pellix::PxAudioEffectManager::getInstance().stopBackgroundMusic();
    return nullptr;
}

Kestrin::dObject* MainMenu::tellAFriend(Kestrin::dArray* arguments) {
    if (!barPress(arguments, m_tellAFriendButton)) return nullptr;
    // The composer may be absent on a device; the press then ends here, with the cooldown already
    // running.
    IMailComposer* composer = IMailComposer::installed();
    if (!composer) return nullptr;
    Kestrin::dString* subject = getString(kMailSubject);
    Kestrin::dString* body = getString(kMailBody);
    // The text is copied so that it can be altered without touching the shared string; a missing
    // body becomes empty text.
    std::string text = body && body->chars() ? body->chars() : "";
    // The text marks line breaks with a bar: "Hi|Bye" is sent as two lines.
    for (char& c : text)
        if (c == '|') c = '\n';
    composer->SetTo("", true);
    composer->SetSubject(subject && subject->chars() ? subject->chars() : "", true);
    composer->SetBody(text.c_str(), true);
    composer->Launch();
    return nullptr;
}

Kestrin::dObject* MainMenu::moreGames(Kestrin::dArray*) {
    // Checks the cooldown itself rather than through barPress, as there is no button whose
    // animation would matter.
    if (m_fPressCooldown != 0) return nullptr;
    if (m_gameController) m_gameController->enqueueEvent(ControllerEvents::kEventMoreGames, 0);
    m_fPressCooldown = kPressCooldown;
    return nullptr;
}

Kestrin::dObject* MainMenu::banner(Kestrin::dArray*) {
    // Nothing sets a banner's address yet; the guard only runs when the application did open one.
    if (!m_pBannerURL || m_fPressCooldown != 0) return nullptr;
    if (UIApplication* app = UIApplication::sharedApplication())
        if (app->openURL(m_pBannerURL)) m_fPressCooldown = kPressCooldown;
    return nullptr;
}

void MainMenu::hardwareKeyPressed(int key) {
    if (key == 8 || key == 16)
        if (UIManager* manager = UIManager::getInstance()) manager->exitToOS();
}

void MainMenu::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation, NSTimeInterval duration) {
    BaseViewController::willAnimateRotationToInterfaceOrientation(orientation, duration);
    const int32_t current = pellix::PxDeviceInfo::getUIInterfaceOrientation();
    // The side follows the orientation the device reports now, while the help caption below is
    // placed for the orientation passed in.
    if (m_tabletopPopup) m_tabletopPopup->setLeft(current == 3 || current == 4);
    if (!m_helpLabel) return;
    if (orientation == 1 || orientation == 2) {
        const CGRect f = m_helpLabel->frame;
        // The limit is exclusive: a width of exactly 600 gets the narrower caption of 123.
        // Position and height stay as they are in portrait, while landscape sets the whole frame.
        const float width = pellix::PxDeviceInfo::getScreenWidth() > 600 ? 143.0f : 123.0f;
        m_helpLabel->frame = CGRectMake(f.origin.x, f.origin.y, width, f.size.height);
    } else if (orientation == 3 || orientation == 4) {
        m_helpLabel->frame = CGRectMake(-25, 95, 143, 40);
    }
    m_helpLabel->_set_text(getString(kBarCaptions[4]));
}

// --- clean-up ---

void MainMenu::releaseLayoutViews() {
    // Called from both postUnload and dealloc. Everything released or stopped here has its pointer
    // nulled as well, so a second pass finds nothing to do.
    FlareControl* flares[] = {m_logoFlares,     m_cornerFlares,   m_playFlares,
                              m_tabletopFlares, m_learnersFlares, m_networkFlares};
    for (FlareControl* flare : flares)
        if (flare) flare->cleanupFlareTimer();
    // The buttons hold addresses of the menu's timer fields. These are cleared so that no button
    // is left pointing into a menu that may go before it.
    for (QuorvaneButton* button : {m_learnersButton, m_tabletopButton})
        if (button) button->m_pendingTimerRef = nullptr;
    dropTimer(m_pLearnersTimer);
    dropTimer(m_pTabletopTimer);
    if (m_pLogoImage) m_pLogoImage->release();
    m_pLogoImage = nullptr;
    // The portrait layout puts the music caption and button in no parent, so the layout's reference is theirs
    // alone; in the landscape records' tree they have a parent, which holds them.
    if (m_musicButton && !m_musicButton->superview()) m_musicButton->release();
    if (m_musicLabel && !m_musicLabel->superview()) m_musicLabel->release();
    // These two are nulled right after their possible release, as a second pass would otherwise
    // release them again.
    m_musicButton = nullptr;
    m_musicLabel = nullptr;
    m_playButton = m_learnersButton = m_tabletopButton = m_tellAFriendButton = m_statsButton = m_optionsButton =
        m_helpButton = nullptr;
    m_playPopup = m_teacherPopup = m_tabletopPopup = nullptr;
    m_playLabel = m_learnersLabel = m_tabletopLabel = m_tellAFriendLabel = m_statsLabel = m_optionsLabel = m_helpLabel =
        nullptr;
    m_gameLogoImage = nullptr;
    m_logoFlares = m_cornerFlares = m_playFlares = m_tabletopFlares = m_learnersFlares = m_networkFlares = nullptr;
}

void MainMenu::postUnload() {
    BaseViewController::postUnload();
    FlareControl::enableFlares = false;
    releaseLayoutViews();
}

void MainMenu::dealloc() {
    // Covers a menu destroyed without having been unloaded; after postUnload this call has no
    // effect.
    releaseLayoutViews();
    BaseViewController::dealloc();
}
