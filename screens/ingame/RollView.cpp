/*
 * Shows the roll prompt, fits it to its two texts and keeps its arrow bouncing. The bounce is a
 * chain of two named animations: the end of one half calls a stop handler, which starts the other
 * half while the visible flag is set. _set_visible fades the view and starts the chain, and the
 * arrow's height recorded when the view loads is the base for both halves. The flag that tells the
 * halves apart also decides how low setTarget places the view.
 */
#include "screens/ingame/RollView.h"

#include "screens/UIManager.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIImageView.h"

D_IMPLEMENT_CLASS(RollView);
// The bounce halves name these two handlers as strings in setAnimationDidStopSelector, so a rename
// has to be made in both places.
D_INSTALL_SELECTOR(RollView, arrowBounceUpStop);
D_INSTALL_SELECTOR(RollView, arrowBounceDownStop);

namespace {

constexpr const char* kArrowOut = "rollview_arrow_anim_out";  // the upward half
constexpr const char* kArrowIn = "rollview_arrow_anim_in";    // the downward half
constexpr const char* kFade = "rollview_fade";                // a show's or hide's fade

CGRect Frame(UIView* view) {
    return view ? static_cast<CGRect>(view->frame) : CGRectMake(0, 0, 0, 0);
}

void Widen(UIView* view, float by) {
    if (!view) return;
    CGRect f = view->frame;
    f.size.width += by;
    view->frame = f;
}

void MoveX(UIView* view, float by) {
    if (!view) return;
    CGRect f = view->frame;
    f.origin.x += by;
    view->frame = f;
}

// How much wider the label's text is than the label (negative: narrower).
float Growth(vUILabel* label) {
    if (!label) return 0;
    // The wrap has to come first, as the width is then read from the wrapped lines.
    label->crudeWordWrap();
    return label->getMaxLineWidth() - Frame(label).size.width;
}

}  // namespace

Kestrin::dObject* RollView::init() {
    UIViewController::init();
    UIManager* manager = UIManager::getInstance();
    if (!initWithNibName(Kestrin::dString::stringWithCString("xibRollView"),
                         manager ? manager->getUIBundle() : nullptr))
        return nullptr;
    // Says visible though nothing bounces yet: the HUD hides the prompt right after making it.
    m_bVisible = 1;
    return this;
}

void RollView::viewDidLoad() {
    UIViewController::viewDidLoad();
    // Both halves work out the arrow's y from this height and not from where the arrow stands, so
    // an interrupted bounce cannot make it drift.
    m_fArrowRestY = Frame(m_pArrowImage).origin.y;
}

void RollView::setText(Kestrin::dString* title, Kestrin::dString* subtitle) {
    if (m_pTitleLabel) m_pTitleLabel->setText(title);
    if (m_pSubtitleLabel) m_pSubtitleLabel->setText(subtitle);
    const float titleGrowth = Growth(m_pTitleLabel);
    const float subtitleGrowth = Growth(m_pSubtitleLabel);
    // The larger growth wins, so both texts fit. With labels 100 wide and lines of 130 and 90, the
    // growths are 30 and -10 and everything widens by 30. A missing label counts as 0, which then
    // keeps the box from narrowing.
    const float g = titleGrowth > subtitleGrowth ? titleGrowth : subtitleGrowth;
    Widen(m_pTitleLabel, g);
    Widen(m_pSubtitleLabel, g);
    if (isViewLoaded()) Widen(m_view, g);
    // The box grows to the right from a fixed left edge, so its middle moves by half the growth
    // and its right cap by all of it.
    MoveX(m_pArrowImage, g / 2);
    if (m_pFillView) {
        Widen(m_pFillView, g);
        const float width = Frame(m_pFillView).size.width;
        for (int32_t i = 0; i < m_pFillView->subviewCount(); ++i) {
            UIView* piece = m_pFillView->subviewAt(i);
            CGRect f = piece->frame;
            // The second piece is the shadow under the fill, inset at both ends.
            f.size.width = i == 1 ? width - 4 : width;
            piece->frame = f;
        }
    }
    MoveX(m_pRightCap, g);
}

void RollView::setTarget(CGPoint point, bool animated) {
    if (animated) UIView::beginAnimations(nullptr, nullptr);
    m_ptTarget = point;
    if (isViewLoaded()) {
        CGRect f = m_view->frame;
        f.origin = point;
        // Only the view is shifted, not m_ptTarget: for a target y of 200 it stands at 210 while
        // the arrow flag is down, which is also the state before the first bounce.
        if (!m_bArrowUp) f.origin.y += kArrowBounce;
        m_view->frame = f;
    }
    if (animated) UIView::commitAnimations();
}

void RollView::_set_visible(const int& value) {
    const int v = value != 0 ? 1 : 0;
    // Since init leaves the flag at 1, setting true straight after it returns here without a fade
    // or a bounce.
    if (v == m_bVisible) return;
    // Halves still running from an earlier show are dropped, so that two chains never drive the
    // arrow together.
    UIView::removeAnimation(Kestrin::dString::stringWithCString(kArrowIn));
    UIView::removeAnimation(Kestrin::dString::stringWithCString(kArrowOut));
    UIView::beginAnimations(Kestrin::dString::stringWithCString(kFade), nullptr);
    // The flag is stored before the bounce starts because the stop handlers read it to decide
    // whether to go on.
    m_bVisible = v;
    // Reading the property builds the view if needed, so viewDidLoad has recorded the arrow's
    // height before arrowBounceUp uses it.
    UIView* root = view;
    if (v) {
        root->alpha = 1.0f;
        arrowBounceUp();
    } else {
        root->alpha = 0.0f;
    }
    UIView::commitAnimations();
}

void RollView::setAlphaNow(float alpha) {
    UIView::removeAnimation(Kestrin::dString::stringWithCString(kFade));
    if (isViewLoaded()) m_view->alpha = alpha;
}

void RollView::arrowBounceUp() {
    m_bArrowUp = true;
    UIView::beginAnimations(Kestrin::dString::stringWithCString(kArrowOut), nullptr);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDuration(kBounceHalf);
    UIView::setAnimationDidStopSelector("arrowBounceUpStop");
    if (m_pArrowImage) {
        CGRect f = m_pArrowImage->frame;
        f.origin.y = m_fArrowRestY - kArrowBounce;
        m_pArrowImage->frame = f;
    }
    UIView::commitAnimations();
}

void RollView::arrowBounceDown() {
    m_bArrowUp = false;
    UIView::beginAnimations(Kestrin::dString::stringWithCString(kArrowIn), nullptr);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDuration(kBounceHalf);
    UIView::setAnimationDidStopSelector("arrowBounceDownStop");
    if (m_pArrowImage) {
        CGRect f = m_pArrowImage->frame;
        f.origin.y = m_fArrowRestY;
        m_pArrowImage->frame = f;
    }
    UIView::commitAnimations();
}

Kestrin::dObject* RollView::arrowBounceUpStop(Kestrin::dArray*) {
    // A prompt hidden during a half starts no further one, so the chain ends here or in the other
    // handler.
    if (m_bVisible) arrowBounceDown();
    return nullptr;
}

Kestrin::dObject* RollView::arrowBounceDownStop(Kestrin::dArray*) {
    if (m_bVisible) arrowBounceUp();
    return nullptr;
}
