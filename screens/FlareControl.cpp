/*
 * Runs the timed and animated behaviour of four decorative views. In the flare container, a
 * one-shot timer picks a sub-view, schedules its successor and starts a fade-in, whose stop
 * callback starts the fade-out; the timer chain and the fades run side by side and do not wait for
 * each other. One static flag, shared by all flare containers, decides at each firing whether a
 * chain goes on. The other views load flipbook frames, hold references to two beam images, and
 * play a pop built from two overlapping animation blocks.
 */
#include "screens/FlareControl.h"

#include "engine/core/PxUtil.h"
#include "runtime/trace/Log.h"
#include "screens/UIManager.h"
#include "uikit/foundation/CGAffineTransform.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dRunLoop.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIImage.h"

D_IMPLEMENT_CLASS(FlareControl);
D_IMPLEMENT_CLASS(AuctionBidFlare);
D_IMPLEMENT_CLASS(LightBeams);
D_IMPLEMENT_CLASS(GraphicPop);
// The timer and the animation blocks below name their callbacks by string, so renaming a method
// means changing its line here and the string together.
D_INSTALL_SELECTOR(FlareControl, flareTimerElapsed);
D_INSTALL_SELECTOR(FlareControl, flareAnimateFadeOutComplete);
D_INSTALL_SELECTOR(FlareControl, flareAnimateInComplete);
D_INSTALL_SELECTOR(LightBeams, animationDidStop);

// A control that enters a superview while this is false still schedules one timer. If the flag is
// still false when that timer fires, the chain ends, and setting the flag later does not revive
// it: resetFlareTimer has to run again.
bool FlareControl::enableFlares = false;

namespace {

// A lit flare stops just short of opaque.
constexpr float kFlareLit = 0.998f;
constexpr float kNoFading = 0.001f;
// Up to 50 degrees.
constexpr float kPopTilt = 0.8726646f;

}  // namespace

// --- FlareControl ---

FlareControl::FlareControl() {
    // doInit and the timer chain leave this flag alone, so flares can be cycling in a control that
    // is still hidden.
    hidden = 1;
    m_viewType = kViewTypeFlare;
}

UIView* FlareControl::initWithFrame(const CGRect& f) {
    UIView* self = UIView::initWithFrame(f);
    if (self) doInit();
    return self;
}

UIView* FlareControl::initWithCoder(NSCoder* coder) {
    UIView* self = UIView::initWithCoder(coder);
    if (self) doInit();
    return self;
}

// Runs after the base initialiser, so that sub-views decoded from a layout already exist when
// hideSubviews darkens them. With these defaults a flare takes 1.5 s in and 1.5 s out, 3 s in all,
// which fits within the shortest delay of 3.5 s.
void FlareControl::doInit() {
    flareDelay = 3.5f;
    flareDuration = 1.5f;
    m_flareDelayRange = 2.1f;
    m_userInteractionEnabled = 0;
    hideSubviews();
}

void FlareControl::hideSubviews() {
    for (int32_t i = 0; i < subviewCount(); ++i) subviewAt(i)->alpha = 0.0f;
}

void FlareControl::didMoveToSuperview() {
    resetFlareTimer();
}

void FlareControl::willMoveToSuperview(UIView* to) {
    if (!to) cleanupFlareTimer();
}

float FlareControl::generateNextTimerDelay() {
    return float(flareDelay) + pellix::PxUtil::getRandomf(m_flareDelayRange);
}

// Cancelling first keeps at most one timer pending per control; overwriting the pointer would
// leave the old timer running with no way to stop it. The flare index is not reset, so a control
// put back into a superview carries on from where it was.
void FlareControl::resetFlareTimer() {
    cleanupFlareTimer();
    m_flareTimer = Kestrin::dTimer::scheduledTimerWithTimeInterval(double(generateNextTimerDelay()), this,
                                                                   "flareTimerElapsed", nullptr, false);
}

void FlareControl::cleanupFlareTimer() {
    if (m_flareTimer && m_flareTimer->isValid()) m_flareTimer->invalidate();
    m_flareTimer = nullptr;
}

Kestrin::dObject* FlareControl::flareTimerElapsed(Kestrin::dArray*) {
    // The timer that fired is this one; the run loop frees it after its action, so the pointer goes now.
    m_flareTimer = nullptr;
    // Returning before resetFlareTimer is what breaks the chain.
    if (!enableFlares) return nullptr;
    const uint32_t count = uint32_t(subviewCount());
    ++m_flareIndex;
    // The index moves before it is used, so with three sub-views a new control lights 1, 2, 0, 1
    // and so on. Testing against the current count also covers sub-views removed since the last
    // firing. With no sub-views the timer still goes on, and ones added later join in.
    if (m_flareIndex >= count) m_flareIndex = 0;
    resetFlareTimer();
    if (count > 0) generateFadeInAnimation(subviewAt(int32_t(m_flareIndex)));
    return nullptr;
}

void FlareControl::generateFadeInAnimation(UIView* view) {
    if (float(flareDuration) <= kNoFading) {
        view->alpha = kFlareLit;
        return;
    }
    // The view travels as the context, since the stop callback has no other way to know which
    // flare to fade out. The fade-out passes none because its callback ignores its arguments.
    UIView::beginAnimations(nullptr, view);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("flareAnimateInComplete");
    UIView::setAnimationDuration(double(float(flareDuration)));
    view->alpha = kFlareLit;
    UIView::commitAnimations();
}

Kestrin::dObject* FlareControl::flareAnimateInComplete(Kestrin::dArray* arguments) {
    // The arguments are {name, duration, context}: the context is the flare.
    UIView* view =
        arguments && arguments->count() > 2 ? Kestrin::dobj_cast<UIView>(arguments->objectAtIndex(2)) : nullptr;
    // Out of its superview the flare stays lit.
    if (view && superview()) generateFadeOutAnimation(view);
    return nullptr;
}

void FlareControl::generateFadeOutAnimation(UIView* view) {
    if (float(flareDuration) <= kNoFading) {
        view->alpha = 0.0f;
        return;
    }
    UIView::beginAnimations(nullptr, nullptr);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("flareAnimateFadeOutComplete");
    UIView::setAnimationDuration(double(float(flareDuration)));
    view->alpha = 0.0f;
    UIView::commitAnimations();
}

Kestrin::dObject* FlareControl::flareAnimateFadeOutComplete(Kestrin::dArray*) {
    // The flare stays faded out until its timer fires again.
    return nullptr;
}

void FlareControl::dealloc() {
    // The pending timer has this control as its target, so it must be cancelled before the base
    // tears the object down.
    cleanupFlareTimer();
    UIView::dealloc();
}

// --- AuctionBidFlare ---

const char* const AuctionBidFlare::kFlareFrames[kFrameCount] = {
    "auctionPanel_000", "auctionPanel_001", "auctionPanel_002", "auctionPanel_003", "auctionPanel_004",
    "auctionPanel_005", "auctionPanel_006", "auctionPanel_007", "auctionPanel_008", "auctionPanel_009",
    "auctionPanel_010", "auctionPanel_011", "auctionPanel_012", "auctionPanel_013", "auctionPanel_014",
    "auctionPanel_015", "auctionPanel_016", "auctionPanel_017", "auctionPanel_018", "auctionPanel_019",
    "auctionPanel_020", "auctionPanel_021", "auctionPanel_022", "auctionPanel_023", "auctionPanel_024",
    "auctionPanel_025", "auctionPanel_026", "auctionPanel_027", "auctionPanel_028", "auctionPanel_029",
};

UIView* AuctionBidFlare::initWithFrame(const CGRect& f) {
    UIView* self = UIView::initWithFrame(f);
    if (self) doInit();
    return self;
}

UIView* AuctionBidFlare::initWithCoder(NSCoder* coder) {
    UIView* self = UIView::initWithCoder(coder);
    if (self) doInit();
    return self;
}

// Without a manager or bundle every path is null, so all 30 frames count as missing and the view
// gets an empty array.
void AuctionBidFlare::doInit() {
    UIManager* manager = UIManager::getInstance();
    Kestrin::dBundle* bundle = manager ? manager->getUIBundle() : nullptr;
    Kestrin::NSMutableArray* frames = Kestrin::NSMutableArray::_alloc_impl()->initWithCapacity(kFrameCount);
    Kestrin::dString* png = Kestrin::dString::stringWithCString("png");
    int32_t missing = 0;
    for (int i = 0; i < kFrameCount; ++i) {
        Kestrin::dString* path =
            bundle ? bundle->pathForResource(Kestrin::dString::stringWithCString(kFlareFrames[i]), png) : nullptr;
        UIImage* image = path ? UIImage::_alloc_impl()->initWithContentsOfFile(path) : nullptr;
        if (!image) {
            ++missing;
            continue;
        }
        // Inserting at the current count appends, so the frames keep their order across gaps. The
        // array holds its own reference, and the release below gives up the one from the
        // allocation.
        frames->insertObject(image, frames->count());
        image->release();
    }
    // A frame that is not there is left out, so the flipbook plays what the pack has.
    if (missing) Qel::Log::Error("screens: %d of the bid flare's %d frames are missing", missing, kFrameCount);
    animationImages = frames;
    frames->release();
}

void AuctionBidFlare::dealloc() {
    UIImageView::dealloc();
}

// --- LightBeams ---

UIView* LightBeams::initWithFrame(const CGRect& f) {
    UIView* self = UIView::initWithFrame(f);
    // No beams are recorded here; both pointers stay null, which dealloc accepts.
    if (self) m_active = true;
    return self;
}

UIView* LightBeams::initWithCoder(NSCoder* coder) {
    UIView* self = UIView::initWithCoder(coder);
    if (!self) return self;
    m_active = true;
    setupImages();
    setupAnimations();
    return self;
}

// Needs the decoded sub-views in place. Call it once per instance: a second call would overwrite
// the retained pointers without releasing them.
void LightBeams::setupImages() {
    auto beam = [this](int32_t index) -> UIImageView* {
        UIImageView* v = index < subviewCount() ? Kestrin::dobj_cast<UIImageView>(subviewAt(index)) : nullptr;
        return v ? v->retain() : nullptr;
    };
    m_firstBeam = beam(0);
    m_secondBeam = beam(1);
}

Kestrin::dObject* LightBeams::removeFromSuperview(Kestrin::dArray* unused) {
    // Within this class only the initialisers set the flag, so a view added to a superview again
    // stays inactive.
    m_active = false;
    return UIView::removeFromSuperview(unused);
}

Kestrin::dObject* LightBeams::animationDidStop(Kestrin::dArray*) {
    // The beams' rotation runs without end; no animation of the container's needs an answer.
    return nullptr;
}

void LightBeams::dealloc() {
    // Looping over the addresses of the fields lets the loop null the fields themselves. A beam
    // still in a superview gets two releases, one for the reference handed over on removal and one
    // for the retain in setupImages; a beam already taken out gets only the second.
    for (UIImageView** beam : {&m_firstBeam, &m_secondBeam}) {
        if (!*beam) continue;
        if ((*beam)->superview()) {
            (*beam)->removeFromSuperview();
            (*beam)->release();  // the reference the subview array handed over
        }
        (*beam)->release();
        *beam = nullptr;
    }
    UIView::dealloc();
}

// --- GraphicPop ---

void GraphicPop::start() {
    // A finished pop leaves the view at alpha 0 and tilted, so each start resets it first. The
    // graphic must still be alive here, as the view held no reference to it until now.
    stop();
    hidden = 0;
    playAnimation();
}

void GraphicPop::stop() {
    hidden = 1;
    alpha = 1.0f;
    transform = CGAffineTransformIdentity;
}

void GraphicPop::playAnimation() {
    image = m_graphic;
    const float a = pellix::PxUtil::getRandomf(kPopTilt);
    const CGAffineTransform from =
        CGAffineTransformScale(CGAffineTransformRotate(CGAffineTransformIdentity, a), 0.13f, 0.13f);
    const float b = pellix::PxUtil::getRandomf(kPopTilt);
    const CGAffineTransform to =
        CGAffineTransformScale(CGAffineTransformRotate(CGAffineTransformIdentity, b), 1.0f, 1.0f);
    // Set outside an animation block, the small tilted transform applies at once and becomes the
    // starting point of the growth. The two tilts are drawn separately, so the amount of turning
    // differs from pop to pop.
    transform = from;
    UIView::beginAnimations(nullptr, nullptr);
    UIView::setAnimationDelay(0);
    UIView::setAnimationDuration(2.0);
    transform = to;
    UIView::commitAnimations();
    // Also set at once, between the blocks, so the fade starts from 0.65. Its delay of 1.2 s plus
    // 0.8 s ends at 2.0 s, together with the growth; change one timing and the other must follow.
    // Afterwards the view is invisible through its alpha only, not through hidden.
    alpha = kAlphaStart;
    UIView::beginAnimations(nullptr, nullptr);
    UIView::setAnimationDelay(1.2);
    UIView::setAnimationDuration(0.8);
    alpha = kAlphaEnd;
    UIView::commitAnimations();
}
