/*
 * Fades in the token pictures, tracks the loading stage and reports when the splash may go.
 * postLoad gathers the pictures into m_pIconArray, and setVisible gives each one a delayed
 * animation. The last animation's stop callback and setLoadStage both end in
 * tryToFinishSplashScreen, which tests the two conditions together. postLoad must run before the
 * show: without the array no fade starts and no callback follows.
 */
#include "screens/frontend/SplashScreen.h"

#include "engine/core/PxDeviceInfo.h"
#include "game/events/EventHandler.h"
#include "game/events/ScreenEvents.h"
#include "screens/frontend/FrontEndImages.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"

// setVisible passes this method to the animation as text, so the name here and the string there
// must match.
D_INSTALL_SELECTOR(SplashScreen, lastIconAnimatedIn);

void SplashScreen::setVisible(bool visible) {
    BaseViewController::setVisible(visible);
    if (!visible || !m_pIconArray) return;
    const int32_t n = m_pIconArray->count();
    if (n <= 0) return;
    // The total time is split evenly: 8 pictures get 0.625 s each, so picture 0 starts at 5 s and
    // picture 7 runs from 9.375 s to 10 s. The check above keeps the divisor from being zero.
    const double step = kIconsDuration / n;
    for (int32_t i = 0; i < n; ++i) {
        auto* icon = Kestrin::dobj_cast<UIView>(m_pIconArray->objectAtIndex(i));
        if (!icon) continue;
        // Set outside the animation block, so the picture vanishes at once; only the change to 1
        // inside the block is animated.
        icon->alpha = 0.0f;
        UIView::beginAnimations(nullptr, nullptr);
        UIView::setAnimationDelay(kIconDelay + i * step);
        UIView::setAnimationDuration(step);
        // One callback is enough, since the last picture's fade is the last to end.
        if (i == n - 1) {
            UIView::setAnimationDelegate(this);
            UIView::setAnimationDidStopSelector("lastIconAnimatedIn");
        }
        icon->alpha = 1.0f;
        UIView::commitAnimations();
    }
}

void SplashScreen::setLoadStage(int32_t stage) {
    m_nLoadStage = stage;
    // Only an exact match counts, so the stage count has to be set before the final stage is
    // reported; setLoadStageCount itself checks nothing.
    if (m_nLoadStage == m_nLoadStageCount) tryToFinishSplashScreen();
}

Kestrin::dObject* SplashScreen::lastIconAnimatedIn(Kestrin::dArray*) {
    m_bIconsShown = true;
    tryToFinishSplashScreen();
    return nullptr;
}

void SplashScreen::tryToFinishSplashScreen() {
    if (m_bIconsShown && m_nLoadStage == m_nLoadStageCount && m_uiManager)
        m_uiManager->enqueueEvent(ScreenEvents::kSplashDone, 0);
}

void SplashScreen::setLoadingText() {
    if (m_messageLabel) m_messageLabel->_set_text(getString(kLoadingText));
}

void SplashScreen::placeIconPanel() {
    if (!m_tokenTray) return;
    const CGRect f = m_tokenTray->frame;
    const float w = float(pellix::PxDeviceInfo::getScreenWidth()), h = float(pellix::PxDeviceInfo::getScreenHeight());
    // Centred across, with 70% of the free height above the tray: on a 1000-high screen a 200-high
    // tray sits at y = 560, leaving 240 below.
    m_tokenTray->frame = CGRectMake((w - f.size.width) * 0.5f, (h - f.size.height) * 0.7f, f.size.width, f.size.height);
}

void SplashScreen::postLoad() {
    BaseViewController::postLoad();
    setLoadingText();
    // A repeated load drops the earlier array before building a new one.
    if (m_pIconArray) m_pIconArray->release();
    Kestrin::dObject* icons[kIconCount] = {m_anchorImage, m_lanternImage, m_rocketImage,  m_catImage,
                                           m_bellImage,   m_kettleImage,  m_bicycleImage, m_crownImage};
    // A picture the layout did not make is left out; the others keep their order.
    Kestrin::dObject* present[kIconCount] = {};
    int32_t count = 0;
    for (Kestrin::dObject* icon : icons)
        if (icon) present[count++] = icon;
    m_pIconArray = Kestrin::NSArray::arrayWithObjects(present, count);
    // The array comes from a convenience constructor, so it needs its own retain to last until
    // releaseMembers.
    if (m_pIconArray) m_pIconArray->retain();
    if (m_pLogoImage) m_pLogoImage->release();
    // Not retained here: the reference the loader returns is the one releaseMembers gives back.
    m_pLogoImage = FrontEnd::LoadBundleImage("LogoGameVertical", true);
    if (m_gameLogoImage && m_pLogoImage) m_gameLogoImage->image = m_pLogoImage;
    placeIconPanel();
}

void SplashScreen::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    const int32_t w = pellix::PxDeviceInfo::getScreenWidth(), h = pellix::PxDeviceInfo::getScreenHeight();
    // Only displays with a side of exactly 600 pixels swap the picture; the choice follows the
    // device's reported orientation, not the argument, and an unrecognised one leaves the picture
    // alone.
    if (m_loadingBackground && (w == 600 || h == 600)) {
        const int32_t screen = pellix::PxDeviceInfo::getOrientation();
        const bool landscape = screen == pellix::OrientationLandscape || screen == pellix::OrientationLandscapeReversed;
        const bool portrait = screen == pellix::OrientationPortrait || screen == pellix::OrientationPortraitUpsideDown;
        if (landscape || portrait)
            m_loadingBackground->image = UIImage::imageNamed(Kestrin::dString::stringWithCString(
                landscape ? "loading_bg_600_landscape.png" : "loading_bg_600_portrait.png"));
    }
    placeIconPanel();
}

void SplashScreen::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                             NSTimeInterval duration) {
    BaseViewController::willAnimateRotationToInterfaceOrientation(orientation, duration);
    setLoadingText();
}

void SplashScreen::didRotateFromInterfaceOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::didRotateFromInterfaceOrientation(orientation);
    setLoadingText();
}

// Runs from both postUnload and dealloc; nulling each pointer after its release makes a second run
// harmless.
void SplashScreen::releaseMembers() {
    if (m_pIconArray) m_pIconArray->release();
    m_pIconArray = nullptr;
    if (m_pLogoImage) m_pLogoImage->release();
    m_pLogoImage = nullptr;
    // The views belong to the screen's tree, which goes with the root view.
    m_anchorImage = m_lanternImage = m_rocketImage = m_catImage = m_bellImage = m_kettleImage = m_bicycleImage =
        m_crownImage = nullptr;
    m_tokenTray = nullptr;
    m_messageLabel = nullptr;
    m_gameLogoImage = nullptr;
    m_loadingBackground = nullptr;
}

void SplashScreen::postUnload() {
    BaseViewController::postUnload();
    releaseMembers();
}

void SplashScreen::dealloc() {
    // Comes before the base's dealloc, after which the members may no longer be touched.
    releaseMembers();
    BaseViewController::dealloc();
}
