/*
 * Plays a two-stage text animation through the toolkit's animation blocks. myInit stores each
 * sub-view's centre and alpha under a key made from the view; resetView puts these back, and
 * playAnimation resets and then starts the flight. The end of one block starts the next stage
 * through a did-stop selector, so control returns by name and not by a direct call. A flag in each
 * view feeds one count shared by all of them, and the pulse view replaces only the stage after
 * arrival.
 */
#include "screens/FlyInView.h"

#include "game/events/ScreenEvents.h"
#include "screens/UIManager.h"
#include "uikit/foundation/CGAffineTransform.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dValue.h"

D_IMPLEMENT_CLASS(ViewStartingData);
D_IMPLEMENT_CLASS(FlyInView);
D_IMPLEMENT_CLASS(FlyInPulseView);
// Did-stop actions are passed to the animation blocks as strings, so the names installed here must
// match those strings letter for letter.
D_INSTALL_SELECTOR(FlyInView, finishedAnimatingToCenter);
D_INSTALL_SELECTOR(FlyInView, finishedAnimating);
D_INSTALL_SELECTOR(FlyInPulseView, finishedAnimatingToCenter);

namespace {

// A boxed number of the view's hash: any number of the same value finds the record.
Kestrin::dNumber* keyOf(UIView* view) {
    auto* key = static_cast<Kestrin::dNumber*>(Kestrin::dNumber::_alloc_impl()->initWithInt(int(view->hash())));
    key->autorelease();
    return key;
}

}  // namespace

ViewStartingData* ViewStartingData::initWithCenter(CGPoint centre, float value) {
    center = centre;
    alpha = value;
    return this;
}

UIView* FlyInView::initWithFrame(const CGRect& f) {
    UIView* self = UIView::initWithFrame(f);
    if (self) myInit();
    return self;
}

UIView* FlyInView::initWithCoder(NSCoder* coder) {
    UIView* self = UIView::initWithCoder(coder);
    if (self) myInit();
    return self;
}

// Takes the sub-views as they stand now, so it belongs where they are at their intended start.
// Called after a finished run it would record the container's centre and an alpha of 0.
void FlyInView::myInit() {
    // Each call records into a new dictionary; the earlier one goes.
    if (m_startingData) m_startingData->release();
    m_startingData = Kestrin::NSMutableDictionary::dictionaryWithCapacity(subviewCount());
    // The dictionary comes from a convenience constructor and is not owned until this retain; the
    // releases in myInit, updateStartingData and dealloc balance it.
    m_startingData->retain();
    for (int32_t i = 0; i < subviewCount(); ++i) {
        UIView* v = subviewAt(i);
        ViewStartingData* data = ViewStartingData::_alloc_impl();
        data->init();
        data->initWithCenter(v->center, v->alpha);
        m_startingData->setObject(data, keyOf(v));
        // The dictionary holds the record from here on, so the reference from the allocation is
        // given up.
        data->release();
    }
    resetView();
}

void FlyInView::updateStartingData() {
    if (m_startingData) m_startingData->release();
    // Cleared before myInit, which releases any dictionary it still finds and would otherwise
    // release this one twice.
    m_startingData = nullptr;
    myInit();
}

ViewStartingData* FlyInView::startingDataOf(UIView* view) const {
    return m_startingData ? Kestrin::dobj_cast<ViewStartingData>(m_startingData->objectForKey(keyOf(view))) : nullptr;
}

void FlyInView::resetView() {
    for (int32_t i = 0; i < subviewCount(); ++i) {
        UIView* v = subviewAt(i);
        v->transform = CGAffineTransformMakeScale(0.5f, 0.5f);
        v->hidden = 1;
        // A sub-view added after the last myInit has no record: it keeps its place and alpha.
        if (ViewStartingData* data = startingDataOf(v)) {
            v->center = data->center;
            v->alpha = data->alpha;
        }
    }
}

namespace {
int g_flights = 0;
}  // namespace

int FlyInView::FlightsUnderway() {
    return g_flights;
}

// Counts changes of state and not calls: playing again in mid-flight leaves the count at one for
// this view, and a second false takes nothing off.
void FlyInView::setFlying(bool flying) {
    if (flying == m_flying) return;
    g_flights += flying ? 1 : -1;
    m_flying = flying;
}

void FlyInView::playAnimation() {
    // Done before the block opens, so the jump back to the start is immediate and only the flight
    // is animated. The half-size scale is not touched in the block and lasts until arrival.
    resetView();
    setFlying(true);
    UIView::beginAnimations(nullptr, nullptr);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("finishedAnimatingToCenter");
    UIView::setAnimationDuration(kFlightSeconds);
    UIView::setAnimationDelay(0);
    const CGPoint target = center;
    for (int32_t i = 0; i < subviewCount(); ++i) {
        UIView* v = subviewAt(i);
        v->hidden = 0;
        v->center = target;
        v->alpha = 1.0f;
    }
    UIView::commitAnimations();
}

Kestrin::dObject* FlyInView::finishedAnimatingToCenter(Kestrin::dArray*) {
    setFlying(false);
    UIView::beginAnimations(nullptr, nullptr);
    // Only this block, the longer one, has a delegate. The fade below sets none, so
    // finishedAnimating is called for the growth alone. Both end together: 1.0 s of delay plus 0.5
    // s of fade is 1.5 s.
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("finishedAnimating");
    UIView::setAnimationDuration(1.5);
    for (int32_t i = 0; i < subviewCount(); ++i) subviewAt(i)->transform = CGAffineTransformIdentity;
    UIView::commitAnimations();
    // The fade-out runs over the last half second of the growth.
    UIView::beginAnimations(nullptr, nullptr);
    UIView::setAnimationDelay(1.0);
    UIView::setAnimationDuration(0.5);
    for (int32_t i = 0; i < subviewCount(); ++i) subviewAt(i)->alpha = 0.0f;
    UIView::commitAnimations();
    return nullptr;
}

Kestrin::dObject* FlyInView::finishedAnimating(Kestrin::dArray*) {
    if (UIManager* manager = UIManager::getInstance())
        manager->enqueueEvent(ScreenEvents::kRollTextShownRelay, intptr_t(0));
    return nullptr;
}

void FlyInView::dealloc() {
    // A view destroyed in mid-flight still takes itself off the shared count.
    setFlying(false);
    if (m_startingData) m_startingData->release();
    m_startingData = nullptr;
    UIView::dealloc();
}

Kestrin::dObject* FlyInPulseView::finishedAnimatingToCenter(Kestrin::dArray*) {
    // Changes the count on arrival only; for later pulses the flag is already false.
    setFlying(false);
    // Out of its superview the view stops after the pulse that runs; without sub-views there is nothing to pulse.
    if (!superview() || subviewCount() == 0) return nullptr;
    UIView* first = subviewAt(0);
    // Set outside the block, so each pulse starts at once from visible and half size, whatever the
    // last one left.
    first->alpha = 1.0f;
    first->transform = CGAffineTransformMakeScale(0.5f, 0.5f);
    UIView::beginAnimations(nullptr, nullptr);
    UIView::setAnimationDelegate(this);
    // Names this same method, so each pulse starts its successor until the check above returns
    // early.
    UIView::setAnimationDidStopSelector("finishedAnimatingToCenter");
    UIView::setAnimationDelay(0.5);
    UIView::setAnimationDuration(1.0);
    first->transform = CGAffineTransformIdentity;
    first->alpha = 0.0f;
    UIView::commitAnimations();
    return nullptr;
}
