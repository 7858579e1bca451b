/*
 * Shows a pop-up list of text entries with an arrow on one side, reports the entry tapped to a
 * target object, and closes again. The artwork lives in a PopupListController, and each entry is a
 * PopupListButton whose view is placed in the controller's container. _myInit must run first,
 * because it creates the controller and stores the sizes that configure, through _resizeView, and
 * the animations work from. After configure, animateIn opens the list, control events come back
 * through selectors, and a tap that hits nothing in the list starts animateOut. The hidden
 * property and m_animating carry the open or closed state between these steps.
 */
#include "screens/PopupList.h"

#include <algorithm>
#include <cstring>

#include "screens/UIManager.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/CGAffineTransform.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIButton.h"
#include "uikit/views/UIImageView.h"

D_IMPLEMENT_CLASS(PopupListController);
D_IMPLEMENT_CLASS(PopupListButton);
D_IMPLEMENT_CLASS(PopupList);
// These four methods are reached by name: the same strings are passed to addTarget and
// setAnimationDidStopSelector below, so a renamed method needs its string changed too.
D_INSTALL_SELECTOR(PopupList, _buttonSelected);
D_INSTALL_SELECTOR(PopupList, _buttonHighlight);
D_INSTALL_SELECTOR(PopupList, _buttonUnhighlight);
D_INSTALL_SELECTOR(PopupList, animationDidStop);

namespace {

// The block names double as the open or close flag, since animationDidStop compares the name it
// receives with kPopupOut.
constexpr const char* kPopupIn = "popupInAnim";
constexpr const char* kPopupOut = "popupOutAnim";
// Height of the bottom edge piece and of the arrow as _resizeView reckons them; the middle part is
// the total less two of these.
constexpr int32_t kEdgeLength = 22;
// The smallest drawn size of an entry's text.
constexpr float kSmallestEntry = 13.0f;

// Null while there is no UIManager.
Kestrin::dBundle* popupBundle() {
    UIManager* manager = UIManager::getInstance();
    return manager ? manager->getUIBundle() : nullptr;
}

// Retains the new view, releases the old one.
template <class T>
void setOutlet(T*& slot, T* value) {
    // Retaining first matters when the same view is set again: releasing first could destroy it
    // before the retain.
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

// Takes the outlet out of its superview and gives up both references: the superview's (which removal hands to
// the view) and the outlet's own.
template <class T>
void dropOutlet(T*& slot) {
    // The slot is cleared at the end, so a second call finds null and releases nothing.
    if (!slot) return;
    if (slot->superview()) {
        slot->removeFromSuperview();
        slot->release();
    }
    slot->release();
    slot = nullptr;
}

// For control events the first argument is the sender, for animation callbacks the block's name;
// null when the array is missing or empty.
Kestrin::dObject* firstArgument(Kestrin::dArray* arguments) {
    return arguments && arguments->count() > 0 ? arguments->objectAtIndex(0) : nullptr;
}

}  // namespace

// --- PopupListController ---

Kestrin::dObject* PopupListController::init() {
    return initWithNibName(Kestrin::dString::stringWithCString("xibPopupList"), popupBundle());
}

void PopupListController::_set_imageLeft(UIImageView* view) {
    setOutlet(m_imageLeft, view);
}
void PopupListController::_set_imageRight(UIImageView* view) {
    setOutlet(m_imageRight, view);
}
void PopupListController::_set_container(UIView* view) {
    setOutlet(m_container, view);
}
void PopupListController::_set_buttonMarker(UIView* view) {
    setOutlet(m_buttonMarker, view);
}

void PopupListController::dealloc() {
    // The outlets are given up before the base dealloc, while the slots holding them still belong
    // to a live object.
    dropOutlet(m_imageLeft);
    dropOutlet(m_imageRight);
    dropOutlet(m_buttonMarker);
    dropOutlet(m_bottom);
    dropOutlet(m_middle);
    dropOutlet(m_container);
    UIViewController::dealloc();
}

// --- PopupListButton ---

Kestrin::dObject* PopupListButton::init() {
    return initWithNibName(Kestrin::dString::stringWithCString("xibPopupListButton"), popupBundle());
}

void PopupListButton::_set_label(vUILabel* view) {
    setOutlet(m_label, view);
}
void PopupListButton::_set_button(UIButton* view) {
    setOutlet(m_button, view);
}
void PopupListButton::_set_highlight(UIImageView* view) {
    setOutlet(m_highlight, view);
}

void PopupListButton::dealloc() {
    dropOutlet(m_label);
    dropOutlet(m_button);
    dropOutlet(m_highlight);
    UIViewController::dealloc();
}

// --- PopupList ---

Kestrin::dObject* PopupList::init() {
    UIView::init();
    _myInit();
    return this;
}

UIView* PopupList::initWithFrame(const CGRect& f) {
    UIView* self = UIView::initWithFrame(f);
    if (self) _myInit();
    return self;
}

UIView* PopupList::initWithCoder(NSCoder* coder) {
    UIView* self = UIView::initWithCoder(coder);
    if (self) _myInit();
    return self;
}

// Common set-up for all three init paths. It can run again on the same object: the entries are
// dropped and the state reset, but an existing controller is kept, so its view is not added twice.
void PopupList::_myInit() {
    // Items of an earlier configuration would stay in the container with nothing to own them.
    _clearContents();
    m_left = true;
    m_selector.clear();
    m_selectedIndex = -1;
    m_animating = false;
    isPopup = 1;
    m_contentMode = UIViewContentModeBottom;
    if (!m_controller) {
        m_controller = PopupListController::_alloc_impl();
        m_controller->init();
        if (UIView* content = m_controller->view) addSubview(content);
    }
    if (UIView* content = m_controller->m_view) {
        const CGRect f = content->frame;
        content->frame = CGRectMake(f.origin.x, f.origin.y, frame->size.width, frame->size.height);
    }
    const CGRect b = bounds;
    // The animations move the container's centre between m_leftX or m_rightX and m_centerX. These
    // values and the two heights are measured here once; later steps use the stored numbers, not
    // the live frame.
    m_centerX = b.size.width / 2;
    m_leftX = 0;
    m_rightX = b.size.width;
    m_halfHeight = frame->size.height / 2;
    m_height = frame->size.height;
}

// Destroys the entries and leaves m_count at 0, so a caller that sets a new count has to do it
// after this call.
void PopupList::_clearContents() {
    for (PopupListButton* item : m_buttons) {
        if (UIView* v = item->m_view) {
            // Removal leaves the superview's reference with the caller, so it is released here;
            // the item's own reference, held since configure allocated it, goes separately below.
            if (v->superview()) {
                v->removeFromSuperview();
                v->release();
            }
        }
        item->release();
    }
    m_buttons.clear();
    m_buttons.shrink_to_fit();
    m_count = 0;
}

// Fits the artwork to m_count rows of height h, keeping the list centred on the view's half
// height.
void PopupList::_resizeView(int32_t h) {
    UIView* container = m_controller ? m_controller->m_container : nullptr;
    // The view's height is designed for six rows, and what six rows leave over is the fixed
    // margin. With a height of 300 and rows of 44 the margin is 36; three rows give a total of 168
    // and a top of 150 - 84 = 66. Eight rows give 388 and a top of -44, so a long list extends
    // past the view equally above and below.
    const int32_t margin = int32_t(m_height - float(6 * h));
    const int32_t total = int32_t(m_count) * h + margin;
    const int32_t top = int32_t(m_halfHeight - float(total >> 1));
    if (container) {
        const CGRect f = container->frame;
        container->frame = CGRectMake(f.origin.x, float(top), f.size.width, float(total));
    }
    for (UIImageView* arrow :
         {m_controller ? m_controller->m_imageLeft : nullptr, m_controller ? m_controller->m_imageRight : nullptr}) {
        if (!arrow) continue;
        const CGRect f = arrow->frame;
        // Centres the arrow on the list: a total of 168 puts it at (168 - 22) / 2 = 73.
        arrow->frame = CGRectMake(f.origin.x, float((total - kEdgeLength) / 2), f.size.width, f.size.height);
    }
    // The side edges, the fill and the side shadow take the list's height, and the bottom edge with its shadow
    // comes under it; left at the six items' design, a shorter list showed the fill below its bottom edge.
    if (!m_controller) return;
    if (UIView* middle = m_controller->m_middle) {
        const CGRect m = middle->frame;
        middle->frame = CGRectMake(m.origin.x, 0, m.size.width, float(std::max(0, total - 2 * kEdgeLength)));
        // The original y positions are saved on the first pass only. Two pieces are placed half a
        // point above theirs, so working from the current frames would move them up by another
        // half point on every call.
        std::vector<float>& layoutY = m_controller->m_middleLayoutY;
        if (layoutY.empty())
            for (int32_t i = 0; i < middle->subviewCount(); ++i)
                layoutY.push_back(CGRect(middle->subviewAt(i)->frame).origin.y);
        for (int32_t i = 0; i < middle->subviewCount() && size_t(i) < layoutY.size(); ++i) {
            UIView* piece = middle->subviewAt(i);
            const CGRect f = piece->frame;
            // The shadow (first) and the fill (fourth) are drawn half a point higher, the shadow 7 shorter and the
            // fill 3 longer than the edges.
            const bool shadow = i == 0, fill = i == 3;
            const float y = shadow || fill ? layoutY[size_t(i)] - 0.5f : layoutY[size_t(i)];
            // For a total of 168 the edges become 124 high, the shadow 117 and the fill 127; a
            // very short list is clamped to 0 below instead of getting a negative height.
            const int32_t height = total - 2 * kEdgeLength + (shadow ? -7 : fill ? 3 : 0);
            piece->frame = CGRectMake(f.origin.x, y, f.size.width, float(std::max(0, height)));
        }
    }
    if (UIView* bottom = m_controller->m_bottom) {
        const CGRect b = bottom->frame;
        bottom->frame = CGRectMake(b.origin.x, float(total - kEdgeLength), b.size.width, b.size.height);
    }
}

// Rebuilds the list from scratch. A null items array gives an empty list, and a null action leaves
// the selector empty, so that a tap records its index but calls nobody.
void PopupList::configure(Kestrin::NSArray* items, const char* action, bool left, UIViewController* target) {
    m_target = target;
    _clearContents();
    setLeft(left);
    // Must follow _clearContents, which zeroes the count, and precede _resizeView, which reads it.
    m_count = items ? uint32_t(items->count()) : 0;
    m_selector = action ? action : "";
    UIView* marker = m_controller ? m_controller->m_buttonMarker : nullptr;
    UIView* container = m_controller ? m_controller->m_container : nullptr;
    CGRect mf = marker ? CGRect(marker->frame) : CGRectMake(0, 0, 0, 0);
    // The marker view is the template for a row: its x, width and height apply to each entry, and
    // its y, read again after the resize, is where the first one starts. Without a marker all of
    // them are 0.
    const int32_t mx = int32_t(mf.origin.x), mw = int32_t(mf.size.width), mh = int32_t(mf.size.height);
    _resizeView(mh);
    if (marker) mf = marker->frame;
    const int32_t my = int32_t(mf.origin.y);
    m_buttons.reserve(m_count);
    for (uint32_t i = 0; i < m_count; ++i) {
        PopupListButton* item = PopupListButton::_alloc_impl();
        item->init();
        m_buttons.push_back(item);
        // Asked for before the outlets are used, since in UIKit a controller's outlets are
        // connected when its view loads.
        UIView* v = item->view;
        // With the marker at y 10 and rows of 44, the third entry (i = 2) lands at 10 + 88 = 98.
        if (v) v->frame = CGRectMake(float(mx), float(my + int32_t(i) * mh), float(mw), float(mh));
        if (item->m_highlight) item->m_highlight->hidden = 1;
        if (UIButton* button = item->m_button) {
            // A release inside goes to _buttonSelected and not to _buttonUnhighlight, so the
            // chosen entry stays lit; dragging off, releasing outside or a cancelled touch clears
            // it.
            button->addTarget(this, "_buttonSelected", UIControlEventTouchUpInside);
            button->addTarget(this, "_buttonHighlight", UIControlEventTouchDown | UIControlEventTouchDragEnter);
            button->addTarget(this, "_buttonUnhighlight",
                              UIControlEventTouchDragExit | UIControlEventTouchUpOutside | UIControlEventTouchCancel);
        }
        if (item->m_label) {
            item->m_label->setText(Kestrin::dobj_cast<Kestrin::dString>(items->objectAtIndex(int32_t(i))));
            // Set smaller where it is longer than the entry's room, rather than cut.
            item->m_label->fitOneLine(kSmallestEntry);
        }
        if (v && container) container->addSubview(v);
    }
}

void PopupList::setIndex(uint32_t index, bool enabled) {
    // An index past the items names no button.
    if (index >= m_count || index >= m_buttons.size()) return;
    // The state is shown by alpha alone; the button's targets stay attached.
    if (UIButton* button = m_buttons[index]->m_button) button->alpha = enabled ? 1.0f : 0.5f;
}

// Besides choosing the arrow, the side decides which edge the list opens from and closes to.
void PopupList::setLeft(bool left) {
    m_left = left;
    if (!m_controller) return;
    if (m_controller->m_imageLeft) m_controller->m_imageLeft->hidden = left ? 0 : 1;
    if (m_controller->m_imageRight) m_controller->m_imageRight->hidden = left ? 1 : 0;
}

// The shift is relative, so repeated calls add up until _resizeView sets the arrow's y afresh.
void PopupList::_reset_arrow(int32_t distance) {
    UIImageView* arrow = m_controller ? m_controller->m_imageLeft : nullptr;
    if (!arrow) return;
    const CGRect f = arrow->frame;
    arrow->frame = CGRectMake(f.origin.x, f.origin.y - float(distance), f.size.width, f.size.height);
}

// Squeezes the container horizontally and moves its centre, keeping the centre's y. It works on
// the centre because a view's frame changes with its transform, while the centre does not.
void PopupList::placeContainer(float scaleX, float centreX) {
    UIView* container = m_controller ? m_controller->m_container : nullptr;
    if (!container) return;
    container->transform = CGAffineTransformMakeScale(scaleX, 1.0f);
    const CGPoint c = container->center;
    container->center = CGPointMake(centreX, c.y);
}

void PopupList::animateIn() {
    if (m_animating) return;
    // A tap that closed another popup only closes it.
    if (UIView::hideAllPopups()) return;
    UIView::m_visiblePopupLists.push_back(this);
    hidden = 0;
    // Set outside the animation block, so it takes effect at once as the starting pose. For a list
    // and container 200 wide opening from the left, the container spans -1 to 1 here and 0 to 200
    // at the end, so it appears to unfold from that edge.
    placeContainer(0.01f, m_left ? m_leftX : m_rightX);
    UIView::beginAnimations(Kestrin::dString::stringWithCString(kPopupIn), nullptr);
    UIView::setAnimationDuration(0.25);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("animationDidStop");
    placeContainer(1.0f, m_centerX);
    UIView::commitAnimations();
    m_animating = true;
    for (PopupListButton* item : m_buttons)
        if (item->m_highlight) item->m_highlight->hidden = 1;
}

void PopupList::animateOut() {
    if (m_animating) return;
    placeContainer(1.0f, m_centerX);
    UIView::beginAnimations(Kestrin::dString::stringWithCString(kPopupOut), nullptr);
    UIView::setAnimationDuration(0.25);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("animationDidStop");
    placeContainer(0.01f, m_left ? m_leftX : m_rightX);
    UIView::commitAnimations();
    // Has to be set before hideAllPopups: hideImmediately clears it again, so the list can be
    // reopened without waiting for the block to end.
    m_animating = true;
    // Closes this list at once too (hideImmediately); the block only resets the container when it ends.
    UIView::hideAllPopups();
}

// Closes without animation and puts the container back to full size at the centre, undoing
// whatever pose a running block had given it.
void PopupList::hideImmediately() {
    m_animating = false;
    UIView* container = m_controller ? m_controller->m_container : nullptr;
    if (container) container->transform = CGAffineTransformMakeScale(1.0f, 1.0f);
    hidden = 1;
    if (container) {
        const CGPoint c = container->center;
        container->center = CGPointMake(m_centerX, c.y);
    }
}

Kestrin::dObject* PopupList::animationDidStop(Kestrin::dArray* arguments) {
    auto* name = Kestrin::dobj_cast<Kestrin::dString>(firstArgument(arguments));
    // Both blocks end here. Only the closing one hides the list; a missing name is treated like
    // the opening one.
    if (name && name->chars() && std::strcmp(name->chars(), kPopupOut) == 0) hidden = 1;
    // The closing block leaves the container at a hundredth of its width by the edge, so the
    // resting pose is restored in either case.
    placeContainer(1.0f, m_centerX);
    m_animating = false;
    return nullptr;
}

Kestrin::dObject* PopupList::_buttonHighlight(Kestrin::dArray* arguments) {
    Kestrin::dObject* sender = firstArgument(arguments);
    // One pass lights the sender's entry and clears the others, so a highlight left by an earlier
    // touch goes out.
    for (PopupListButton* item : m_buttons)
        if (item->m_highlight) item->m_highlight->hidden = item->m_button == sender ? 0 : 1;
    return nullptr;
}

Kestrin::dObject* PopupList::_buttonUnhighlight(Kestrin::dArray* arguments) {
    Kestrin::dObject* sender = firstArgument(arguments);
    // Touches the sender's entry only, so an event from one button does not clear the highlight of
    // another.
    for (PopupListButton* item : m_buttons)
        if (item->m_button == sender && item->m_highlight) item->m_highlight->hidden = 1;
    return nullptr;
}

Kestrin::dObject* PopupList::_buttonSelected(Kestrin::dArray* arguments) {
    Kestrin::dObject* sender = firstArgument(arguments);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i]->m_button != sender) continue;
        // Stored before the target is called, because the handler receives this list as its
        // argument and can read the index from it.
        m_selectedIndex = int32_t(i);
        if (m_target && !m_selector.empty()) m_target->performSelector(m_selector.c_str(), this);
        break;
    }
    _buttonHighlight(arguments);
    return nullptr;
}

UIView* PopupList::hitTest(CGPoint point, UIEvent* event) {
    UIView* found = UIView::hitTest(point, event);
    // The base finds nothing either for a touch outside the list or because the list is hidden;
    // only the first case may close it. Returning this consumes the touch, so views underneath do
    // not react to the tap that dismisses the list. During an animation animateOut does nothing,
    // but the touch is still consumed.
    if (!found && int(hidden) == 0) {
        animateOut();
        return this;
    }
    return found;
}

void PopupList::dealloc() {
    // Entries go first, while the container holding their views still exists; the controller's
    // view is then detached in the same way before the controller itself is released.
    _clearContents();
    if (m_controller) {
        if (UIView* content = m_controller->m_view) {
            if (content->superview()) {
                content->removeFromSuperview();
                content->release();
            }
        }
        m_controller->release();
        m_controller = nullptr;
    }
    UIView::dealloc();
}
