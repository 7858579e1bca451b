/*
 * Gives the overlays free functions for placing and turning views, running animation blocks,
 * posting events and replacing texts. No state is kept between calls: the views come from the
 * caller and the screen size is read afresh from the device. PopIn opens its blocks through
 * BeginBlock, and the delegate has to carry on from there in its animationDidStop, where NameIs
 * tells it which block has ended.
 */
#include "screens/ingame/OverlayScreen.h"

#include <string_view>

#include "engine/core/PxDeviceInfo.h"
#include "game/events/EventHandler.h"
#include "screens/BaseViewController.h"
#include "screens/QuorvaneButton.h"
#include "screens/UIManager.h"
#include "screens/WindowFit.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIView.h"

namespace OverlayScreen {

namespace {
constexpr float kPi = 3.14159265358979f;
}

void BeginBlock(Kestrin::dObject* delegate, const char* name, double duration, double delay, Kestrin::dObject* context,
                bool didStop) {
    // The block has to be open before the lines below, since they set the delegate, duration and
    // delay of the block begun last. A null name makes an unnamed block.
    UIView::beginAnimations(name ? Kestrin::dString::stringWithCString(name) : nullptr, context);
    UIView::setAnimationDelegate(delegate);
    if (didStop) UIView::setAnimationDidStopSelector("animationDidStop");
    UIView::setAnimationDuration(duration);
    if (delay > 0) UIView::setAnimationDelay(delay);
}

void PopIn(Kestrin::dObject* delegate, UIView* picture, UIView* balloon, const CGAffineTransform& base) {
    if (picture) {
        // Set outside the block, the small scale applies at once, and only the change to 1.2 is
        // animated. With a base scale of 0.5 the picture runs from 0.05 to 0.6.
        picture->transform = CGAffineTransformScale(base, 0.1f, 0.1f);
        BeginBlock(delegate, "scale_anim_in_tutorial_bg_1", double(0.3f));
        picture->transform = CGAffineTransformScale(base, 1.2f, 1.2f);
        UIView::commitAnimations();
    }
    if (balloon) {
        balloon->transform = CGAffineTransformScale(base, 0.1f, 0.1f);
        balloon->alpha = 0;
        // The delay equals the picture's duration, so the balloon starts as the picture reaches
        // its largest size; alpha 0 hides it until then.
        BeginBlock(delegate, "scale_anim_in_tutorial_balloon_1", double(0.3f), double(0.3f));
        balloon->transform = CGAffineTransformScale(base, 1.2f, 1.2f);
        balloon->alpha = 1;
        UIView::commitAnimations();
    }
}

float ScreenWidth() {
    return float(pellix::PxDeviceInfo::getScreenWidth());
}

float ScreenHeight() {
    return float(pellix::PxDeviceInfo::getScreenHeight());
}

void FitToScreen(UIView* view) {
    if (!view) return;
    const CGRect screen = CGRectMake(0, 0, ScreenWidth(), ScreenHeight());
    view->bounds = screen;
    view->frame = screen;
}

void PlaceOnScreen(UIView* view, float fx, float fy) {
    if (!view) return;
    CGRect frame = view->frame;
    // The factor divides the free space, not the screen: a window 400 wide on a screen 1024 wide
    // leaves 624, so 0.5 gives x = 312 and 1 puts it flush right. A window wider than the screen
    // gets a negative origin, 1200 at 0.5 giving -88.
    frame.origin.x = (ScreenWidth() - frame.size.width) * fx;
    frame.origin.y = (ScreenHeight() - frame.size.height) * fy;
    view->frame = frame;
}

bool IsTabletopMode() {
    UIManager* manager = UIManager::getInstance();
    return manager && manager->isTabletopMode();
}

float TurnAngle(UIInterfaceOrientation orientation) {
    switch (orientation) {
        case 2:
            return kPi;
        case 3:
            return 3 * kPi / 2;
        case 4:
            return kPi / 2;
        default:
            return 0;
    }
}

void FaceSeat(UIView* window, UIInterfaceOrientation orientation) {
    if (window) WindowFit::FitAtTable(window, WindowFit::ContentBesideIndicators(window), TurnAngle(orientation));
}

// These angles differ from TurnAngle's by a full turn for 3 and 4, so the resting pose is the same
// and only the sign of the angle changes.
float FlyAngle(UIInterfaceOrientation orientation) {
    switch (orientation) {
        case 2:
            return kPi;
        case 3:
            return -kPi / 2;
        case 4:
            return -3 * kPi / 2;
        default:
            return 0;
    }
}

void PassToBase(BaseViewController* screen, Kestrin::dArray* arguments) {
    Kestrin::dArray* copy = Kestrin::dArray::_alloc_impl();
    copy->init();
    for (int32_t i = 0; arguments && i < arguments->count(); ++i) copy->addObject(arguments->objectAtIndex(i));
    // The qualified name bypasses the virtual call. A plain call would land in the screen's own
    // override, which may be the very caller, and recurse without end. Null arguments reach the
    // base as an empty array.
    screen->BaseViewController::animationDidStop(copy);
    copy->release();
}

bool NameIs(Kestrin::dArray* arguments, const char* name) {
    // An empty array or a first argument that is no string, as an unnamed block may give, matches
    // no name. The comparison is by content, not by pointer.
    auto* text = arguments && arguments->count() > 0 ? Kestrin::dobj_cast<Kestrin::dString>(arguments->objectAtIndex(0))
                                                     : nullptr;
    return text && text->chars() && std::string_view(text->chars()) == name;
}

void Post(EventHandler* queue, uint32_t id, intptr_t data) {
    if (queue) queue->enqueueEvent(id, data);
}

CGPoint ScreenCentreOf(UIView* view) {
    if (!view) return CGPointMake(0, 0);
    const CGRect r = BaseViewController::getAbsoluteScreenPositionOf(view);
    return CGPointMake(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
}

void FakeTouch(QuorvaneButton* button, bool pressed) {
    if (!button) return;
    if (pressed)
        button->highlight(nullptr);
    else
        button->removeHighlight(nullptr);
}

bool Retell(vUILabel* label, const Kestrin::dString* before, Kestrin::dString* after) {
    if (!label || !before || !after) return false;
    Kestrin::dString* shown = label->_get_text();
    // Only a label that still shows exactly the old wording is changed, so a text set from
    // elsewhere in the meantime survives.
    if (!shown || !shown->isEqualToString(before)) return false;
    Kestrin::dString* copy = after->copy();
    label->setText(copy);
    copy->release();
    return true;
}

bool Retell(Kestrin::dString*& kept, const Kestrin::dString* before, Kestrin::dString* after) {
    if (!kept || !before || !after || !kept->isEqualToString(before)) return false;
    // Retaining before releasing keeps the text alive when kept and after are the same object.
    after->retain();
    kept->release();
    kept = after;
    return true;
}

}  // namespace OverlayScreen
