/*
 * Runs a prompt that pops in, waits for a touch, shrinks away and then posts the event it was
 * given. init stores that answer and calls show; hide starts the closing block, and
 * animationDidStop moves the prompt on by the name of the block that ended. m_visible and
 * m_animating together gate the touches: the prompt must be up and no opening or closing block
 * still running. m_baseTransform is the resting pose the animations scale from and return to.
 */
#include "screens/ingame/PassDevice.h"

#include <algorithm>

#include "engine/core/PxDeviceInfo.h"
#include "game/events/EventHandler.h"
#include "game/events/UIEventRecords.h"
#include "screens/ingame/OverlayScreen.h"
#include "screens/vUILabel.h"
#include "screens/vUITextView.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UIView.h"

D_IMPLEMENT_CLASS(PassDevice);
D_INSTALL_SELECTOR(PassDevice, animationDidStop);
D_INSTALL_SELECTOR(PassDevice, handleTouchbegin);
D_INSTALL_SELECTOR(PassDevice, handleTouchEnd);

// The answer and text are stored before show, which returns at once when the prompt is already up;
// a new request then replaces both in place without a second pop-in.
void PassDevice::init(const PassDeviceInit& request, Kestrin::dString* text) {
    m_closeHandler = request.m_pHandler;
    m_closeEvent = request.m_iEvent;
    m_closeData = request.m_pData;
    if (m_pTextView) m_pTextView->contentSize = CGSizeMake(0, 0);
    if (m_pMessageLabel) m_pMessageLabel->setText(text);
    show();
}

void PassDevice::retell(Kestrin::dString* before, Kestrin::dString* after) {
    OverlayScreen::Retell(m_pMessageLabel, before, after);
}

void PassDevice::show() {
    if (m_visible || m_animating) return;
    if (m_viewsLoaded) OverlayScreen::PopIn(this, m_pPicture, m_pBalloon, m_baseTransform);
    // Without the balloon's animation nothing would end the appearing state.
    m_animating = m_viewsLoaded && m_pBalloon;
    setVisible(true);
}

void PassDevice::hide() {
    if (!m_visible || m_animating) return;
    UIView* root = m_view;
    if (!m_viewsLoaded || !root) {
        setVisible(false);
        return;
    }
    OverlayScreen::BeginBlock(this, "scale_anim_out", double(0.15f));
    root->transform = CGAffineTransformScale(m_baseTransform, 0.1f, 0.1f);
    UIView::commitAnimations();
    // From here until the block ends, touches and a second hide are refused, while m_visible stays
    // true because the prompt is still on screen.
    m_animating = true;
}

// The picture and the balloon run separate chains, each a growth to 1.2 and a 0.1 s settling. Only
// the balloon's clears m_animating, as it ends last: 0.3 + 0.3 + 0.1 = 0.7 s against 0.4 s for the
// picture. The end of "scale_anim_in_tutorial_bg_2" therefore needs no branch.
Kestrin::dObject* PassDevice::animationDidStop(Kestrin::dArray* arguments) {
    const CGAffineTransform saved = m_baseTransform;
    if (OverlayScreen::NameIs(arguments, "scale_anim_in_tutorial_bg_1")) {
        if (m_viewsLoaded && m_pPicture) {
            OverlayScreen::BeginBlock(this, "scale_anim_in_tutorial_bg_2", double(0.1f));
            m_pPicture->transform = saved;
            UIView::commitAnimations();
        }
    } else if (OverlayScreen::NameIs(arguments, "scale_anim_in_tutorial_balloon_1")) {
        if (m_viewsLoaded && m_pBalloon) {
            OverlayScreen::BeginBlock(this, "scale_anim_in_tutorial_balloon_2", double(0.1f));
            m_pBalloon->transform = saved;
            UIView::commitAnimations();
        } else {
            // With no balloon left to settle, no second block would follow to clear the flag, and
            // touches would stay refused.
            m_animating = false;
        }
    } else if (OverlayScreen::NameIs(arguments, "scale_anim_in_tutorial_balloon_2")) {
        m_animating = false;
    } else if (OverlayScreen::NameIs(arguments, "scale_anim_out")) {
        // The answer goes once: a second end of a close (or a later touch) finds none to post.
        const int32_t event = m_closeEvent;
        m_closeEvent = -1;
        if (m_closeHandler && event != -1) m_closeHandler->enqueueEvent(uint32_t(event), m_closeData);
        // The root was left at a tenth of its size. It is put back outside a block, hence at once,
        // so that the next show starts from full scale.
        if (UIView* root = m_view; root && m_viewsLoaded) root->transform = saved;
        setVisible(false);
        m_animating = false;
    }
    return nullptr;
}

bool PassDevice::touchesBegan(NSSet*, UIEvent*) {
    if (!m_visible || m_animating) return false;
    if (m_pCloseImage) {
        // Starting from the resting size keeps a repeated touch from growing the mark out of a
        // half-finished state.
        m_pCloseImage->transform = m_baseTransform;
        // The block has no name, so its end matches no branch in animationDidStop and leaves the
        // prompt's state alone.
        OverlayScreen::BeginBlock(this, nullptr, double(0.3f));
        m_pCloseImage->transform = CGAffineTransformScale(m_baseTransform, 1.2f, 1.2f);
        UIView::commitAnimations();
    }
    return true;
}

bool PassDevice::touchesEnded(NSSet*, UIEvent*) {
    if (!m_visible || m_animating) return false;
    if (m_pCloseImage) {
        OverlayScreen::BeginBlock(this, nullptr, double(0.3f));
        m_pCloseImage->transform = m_baseTransform;
        UIView::commitAnimations();
    }
    hide();
    return true;
}

// The button's selectors join the path of the view's own touches. Null arguments will do, because
// touchesBegan and touchesEnded read neither.
Kestrin::dObject* PassDevice::handleTouchbegin(Kestrin::dArray*) {
    touchesBegan(nullptr, nullptr);
    return nullptr;
}

Kestrin::dObject* PassDevice::handleTouchEnd(Kestrin::dArray*) {
    touchesEnded(nullptr, nullptr);
    return nullptr;
}

void PassDevice::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    UIView* root = m_view;
    OverlayScreen::FitToScreen(root);
}

void PassDevice::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation, NSTimeInterval) {
    if (!m_viewsLoaded || !m_pContainer) return;
    const int w = int(pellix::PxDeviceInfo::getScreenWidth());
    const int h = int(pellix::PxDeviceInfo::getScreenHeight());
    // The sides are sorted and then assigned by the orientation, so the result is the same whether
    // the device reports its size from before or after the turn. For 1024 x 768 the centre is
    // (384, 512) in portrait and (512, 384) in landscape.
    const int shortSide = std::min(w, h), longSide = std::max(w, h);
    const bool portrait = orientation == 1 || orientation == 2;
    m_pContainer->center = portrait ? CGPointMake(float(shortSide / 2), float(longSide / 2))
                                    : CGPointMake(float(longSide / 2), float(shortSide / 2));
}

void PassDevice::postLoad() {
    BaseViewController::postLoad();
    // Loading wipes a stored answer, so init has to come after the load; -1 means there is nothing
    // to post.
    m_closeHandler = nullptr;
    m_closeEvent = -1;
    m_closeData = 0;
    m_animationType = kScreenAnimationNone;
}

// The outlets are not owned, so they are cleared and not released. It runs before the base takes
// its turn, and a second run, from dealloc after postUnload, changes nothing.
void PassDevice::cleanup() {
    m_pContainer = m_pBalloon = nullptr;
    m_pPicture = m_pCloseImage = nullptr;
    m_pTextView = nullptr;
    m_pMessageLabel = nullptr;
    m_pTouchButton = nullptr;
}

void PassDevice::postUnload() {
    cleanup();
    BaseViewController::postUnload();
}

void PassDevice::dealloc() {
    cleanup();
    BaseViewController::dealloc();
}
