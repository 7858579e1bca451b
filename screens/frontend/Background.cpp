/*
 * Plays a small picture pop at intervals, choosing the slot and the picture at random but neither
 * the same as last time. postLoad fills the slot and picture tables and starts a timer that fires
 * once; animationTimerFired plays a pop and arms the next timer, so the chain runs until dropTimer
 * breaks it. A rotation breaks the chain and starts it again if the screen is visible and its
 * views are loaded. setupAnimations drops the old timer before it makes a new one, which keeps a
 * single chain running.
 */
#include "screens/frontend/Background.h"

#include "engine/core/PxUtil.h"
#include "screens/FlareControl.h"
#include "screens/frontend/FrontEndImages.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dRunLoop.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"

D_INSTALL_SELECTOR(Background, animationTimerFired);

// The order gives the picture indices used in m_pGraphics. The table's length also bounds the
// loops over the pop slots, so the two have to change together.
const Background::GraphicPopImage Background::kGraphicPopImages[numBackgroundGraphics] = {
    {"Symbol_Question_000", false},
    {"Symbol_Currency", true},
    {"Symbol_Deck_000", false},
    {"Symbol_Dice_000", false},
};

bool Background::isOnScreen(UIView* view) {
    if (!view) return false;
    const CGRect f = view->frame;
    // Looks at the right and bottom edges: a view at x = -50 with width 40 ends at -10 and is off
    // the screen, while one at x = -40 ends at 0 and still counts.
    return f.origin.x + f.size.width >= 0 && f.origin.y + f.size.height >= 0;
}

void Background::postLoad() {
    BaseViewController::postLoad();
    if (m_pGraphics) m_pGraphics->release();
    m_pGraphics = nullptr;
    dropTimer();
    m_aPopSlots[0] = m_graphicPop1;
    m_aPopSlots[1] = m_graphicPop2;
    m_aPopSlots[2] = m_graphicPop3;
    m_aPopSlots[3] = m_graphicPop4;
    // Slot 0 and picture 0 count as just used, so the first pop after a load takes neither.
    m_nLastPop = 0;
    m_nLastGraphic = 0;
    Kestrin::dObject* graphics[numBackgroundGraphics] = {};
    for (int k = 0; k < numBackgroundGraphics; ++k) {
        UIImage* image = FrontEnd::LoadBundleImage(kGraphicPopImages[k].name, kGraphicPopImages[k].localized);
        // A missing picture keeps its place, so that the indices stay those of the table.
        graphics[k] = image ? static_cast<Kestrin::dObject*>(image) : UIImage::initWithTransparentImage(1, 1)->retain();
    }
    m_pGraphics = Kestrin::NSArray::arrayWithObjects(graphics, numBackgroundGraphics);
    // The array comes without a reference of its own for the caller, so one is taken here and
    // given back in releaseMembers or at the next load.
    if (m_pGraphics) m_pGraphics->retain();
    // Each entry carries one reference, from the load or from the retain on the transparent image.
    // The array holds its own, so these are given back.
    for (Kestrin::dObject* image : graphics) image->release();
    setupAnimations();
    if (m_pBackgroundImage) m_pBackgroundImage->release();
    m_pBackgroundImage = FrontEnd::LoadBundleImage("bg", true);
    // m_backgroundImage is the view and m_pBackgroundImage the picture. If the picture cannot be
    // loaded, the view keeps what it shows.
    if (m_backgroundImage && m_pBackgroundImage) m_backgroundImage->image = m_pBackgroundImage;
}

void Background::dropTimer() {
    if (!m_pAnimationTimer) return;
    // A timer that has already fired is no longer valid and only needs its reference released; a
    // pending one has to be stopped first.
    if (m_pAnimationTimer->isValid()) m_pAnimationTimer->invalidate();
    m_pAnimationTimer->release();
    m_pAnimationTimer = nullptr;
}

void Background::setupAnimations() {
    dropTimer();
    // The last argument makes the timer fire once. Each round has to call this method again to
    // keep the pops going.
    Kestrin::dTimer* timer =
        Kestrin::dTimer::scheduledTimerWithTimeInterval(kPopInterval, this, "animationTimerFired", nullptr, false);
    m_pAnimationTimer = timer ? timer->retain() : nullptr;
}

Kestrin::dObject* Background::animationTimerFired(Kestrin::dArray*) {
    // Looking for another on-screen pop ends: with fewer than two on the screen this round plays nothing.
    const uint8_t lastPop = m_nLastPop;
    int candidates = 0;
    for (int i = 0; i < numBackgroundGraphics; ++i) {
        // Returns before setupAnimations, so no further timer is armed until a load or a rotation
        // starts one.
        if (!m_aPopSlots[i]) return nullptr;  // an empty slot ends the pops
        if (i != lastPop && isOnScreen(m_aPopSlots[i])) ++candidates;
    }
    if (candidates > 0) {
        int i = lastPop;
        do {
            // Draws again until the slot fits: with slot 2 used last and slots 0, 2 and 3 on the
            // screen, only 0 or 3 ends the loop.
            i = pellix::PxUtil::getRandom(numBackgroundGraphics);
        } while (!isOnScreen(m_aPopSlots[i]) || i == lastPop);
        m_nLastPop = uint8_t(i);
        const uint8_t lastGraphic = m_nLastGraphic;
        int j = lastGraphic;
        do {
            // Needs no count of candidates beforehand, because the table always has pictures other
            // than the last one.
            j = pellix::PxUtil::getRandom(numBackgroundGraphics);
        } while (j == lastGraphic);
        m_nLastGraphic = uint8_t(j);
        GraphicPop* pop = m_aPopSlots[i];
        pop->setGraphic(m_pGraphics ? Kestrin::dobj_cast<UIImage>(m_pGraphics->objectAtIndex(j)) : nullptr);
        pop->start();
    }
    // Also reached when nothing was played, so the next round looks again for pops that have come
    // onto the screen.
    setupAnimations();
    return nullptr;
}

void Background::stopAnimations() {
    dropTimer();
    for (GraphicPop* pop : m_aPopSlots)
        if (pop) pop->stop();
}

void Background::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                           NSTimeInterval duration) {
    if (isVisible()) stopAnimations();
    BaseViewController::willAnimateRotationToInterfaceOrientation(orientation, duration);
    // Restarts the pops within the same call. Should the end of the rotation be reported
    // separately as well, setupAnimations replaces the timer and no second chain starts.
    didRotateFromInterfaceOrientation(orientation);
}

void Background::didRotateFromInterfaceOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::didRotateFromInterfaceOrientation(orientation);
    if (isVisible() && areViewsLoaded()) setupAnimations();
}

void Background::releaseMembers() {
    // The timer goes first, because its firing uses the slots and pictures that are given up
    // below.
    dropTimer();
    if (m_pGraphics) m_pGraphics->release();
    m_pGraphics = nullptr;
    for (GraphicPop*& pop : m_aPopSlots) pop = nullptr;
    if (m_pBackgroundImage) m_pBackgroundImage->release();
    m_pBackgroundImage = nullptr;
    m_graphicPop1 = m_graphicPop2 = m_graphicPop3 = m_graphicPop4 = nullptr;
    m_backgroundImage = nullptr;
}

void Background::postUnload() {
    BaseViewController::postUnload();
    releaseMembers();
}

void Background::dealloc() {
    releaseMembers();
    BaseViewController::dealloc();
}
