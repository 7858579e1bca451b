/*
 * Keeps a button's looks per control state and turns touches into control events. The setters
 * retain their objects in maps through store, _Render picks from the image maps by m_touchInside,
 * and dealloc gives the references back. A touch runs from touchesBegan through touchesMoved to
 * touchesEnded; m_trackingTouch marks that a press is under way, and m_touchInside whether it is
 * currently over the button. The _Mouse methods work on the same two flags.
 */
#include "uikit/views/UIButton.h"

#include "uikit/foundation/dSet.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UITouch.h"

D_IMPLEMENT_CLASS(UIButton);
D_IMPLEMENT_CLASS(CPoster);

Kestrin::dString* const kMessage = Kestrin::dString::_intern("kMessage", sizeof "kMessage");

namespace {

// Puts a value in a state's slot, which owns one reference. A null value removes the entry, so the
// maps never hold null.
template <class T>
void store(std::map<UIControlState, T*>& map, T* value, UIControlState state) {
    // Retain before the release below: setting the object already stored, when the map holds its
    // last reference, would otherwise destroy it before it is put back.
    if (value) value->retain();
    auto it = map.find(state);
    if (it != map.end()) {
        if (it->second) it->second->release();
        if (value)
            it->second = value;
        else
            map.erase(it);
    } else if (value) {
        map[state] = value;
    }
}

template <class T>
T* find(const std::map<UIControlState, T*>& map, UIControlState state) {
    auto it = map.find(state);
    return it == map.end() ? nullptr : it->second;
}

template <class T>
void releaseAll(std::map<UIControlState, T*>& map) {
    for (auto& entry : map)
        if (entry.second) entry.second->release();
    map.clear();
}

}  // namespace

UIButton::UIButton() {
    // Constructed, not initialised: the layouts set its font, alignment and shadow; it is never drawn.
    m_titleLabel = UILabel::_alloc_impl();
}

UIButton* UIButton::buttonWithType(UIButtonType type) {
    UIButton* button = UIButton::_alloc_impl();
    button->init();
    button->m_buttonType = type;
    return button->autorelease();
}

void UIButton::setTitle(Kestrin::dString* title, UIControlState state) {
    // A null title is stored as an empty string, not removed, so titleForState then gives an empty
    // string rather than null.
    m_titles[state] = title && title->cString() ? title->cString() : "";
}

void UIButton::setTitleColor(UIColor* colour, UIControlState state) {
    store(m_titleColors, colour, state);
}

void UIButton::setTitleShadowColor(UIColor* colour, UIControlState state) {
    store(m_titleShadowColors, colour, state);
}

void UIButton::setImage(UIImage* image, UIControlState state) {
    store(m_images, image, state);
}

void UIButton::setBackgroundImage(UIImage* image, UIControlState state) {
    store(m_backgroundImages, image, state);
}

Kestrin::dString* UIButton::titleForState(UIControlState state) {
    auto it = m_titles.find(state);
    return it == m_titles.end() ? nullptr : Kestrin::dString::stringWithCString(it->second.c_str());
}

UIColor* UIButton::titleColorForState(UIControlState state) {
    return find(m_titleColors, state);
}

UIColor* UIButton::titleShadowColorForState(UIControlState state) {
    return find(m_titleShadowColors, state);
}

UIImage* UIButton::imageForState(UIControlState state) {
    return find(m_images, state);
}

UIImage* UIButton::backgroundImageForState(UIControlState state) {
    return find(m_backgroundImages, state);
}

CGRect UIButton::backgroundRectForBounds(CGRect) {
    Kestrin::_PrintNotImplemented("virtual CGRect UIButton::backgroundRectForBounds(CGRect)");
    return CGRectZero;
}

CGRect UIButton::contentRectForBounds(CGRect) {
    Kestrin::_PrintNotImplemented("virtual CGRect UIButton::contentRectForBounds(CGRect)");
    return CGRectZero;
}

CGRect UIButton::titleRectForContentRect(CGRect) {
    Kestrin::_PrintNotImplemented("virtual CGRect UIButton::titleRectForContentRect(CGRect)");
    return CGRectZero;
}

CGRect UIButton::imageRectForContentRect(CGRect) {
    Kestrin::_PrintNotImplemented("virtual CGRect UIButton::imageRectForContentRect(CGRect)");
    return CGRectZero;
}

void UIButton::_Render(float alpha) {
    // The flag doubles as the state: 0 is normal, 1 is highlighted. Images set for the disabled or
    // selected state are therefore not drawn, and a state without an image does not fall back to
    // the normal one.
    const UIControlState state = UIControlState(m_touchInside);
    const CGRect r = frame;
    if (UIImage* background = find(m_backgroundImages, state)) background->drawInRect(r, 0, alpha);
    // While the icon view animates, the button's own image is left out; the background still
    // shows.
    if (UIImage* image = find(m_images, state))
        if (!m_iconView || !m_iconView->isAnimating()) image->drawInRect(r, 0, alpha);
}

bool UIButton::isInside(NSSet* touches, CGPoint* inButton) const {
    UITouch* touch = touches ? static_cast<UITouch*>(touches->anyObject()) : nullptr;
    if (!touch) return false;
    // Filled for any touch, even one that is outside or on a disabled button; without a touch it
    // stays unset.
    if (inButton) *inButton = touch->locationInView(this);
    // The enabled check is repeated on each call, so a button disabled during a press treats the
    // next move as leaving and the release as outside.
    return m_enabled && CGRectContainsPoint(m_screenRect, touch->locationInView(nullptr));
}

bool UIButton::touchesBegan(NSSet* touches, UIEvent*) {
    CGPoint local;
    // A second press is refused while one is tracked, so touch down is sent once per tracked
    // touch.
    if (!isInside(touches, &local) || m_trackingTouch) return false;
    m_touchInside = 1;
    m_trackingTouch = true;
    _MouseDown(int(local.x), int(local.y));
    return true;
}

bool UIButton::touchesMoved(NSSet* touches, UIEvent*) {
    if (!m_trackingTouch) return false;
    if (isInside(touches, nullptr)) {
        if (m_touchInside == 0) {
            // Sent before the flag changes, so a target still sees the old state; _MouseDown sets
            // the flag first instead.
            doPerformControlEvents(UIControlEventTouchDragEnter);
            m_touchInside = 1;
        }
        return true;
    }
    if (m_touchInside == 1) {
        doPerformControlEvents(UIControlEventTouchDragExit);
        m_touchInside = 0;
    }
    // Tracking goes on after leaving: a later move back inside sends drag enter again.
    return false;
}

bool UIButton::touchesEnded(NSSet* touches, UIEvent*) {
    if (!m_trackingTouch) return false;
    if (isInside(touches, nullptr)) {
        // The flag still tells where the last move was. If that was outside and the touch ends
        // inside with no move between, no event is sent, though the touch is still reported as
        // handled.
        if (m_touchInside == 1) doPerformControlEvents(UIControlEventTouchUpInside);
        m_touchInside = 0;
        m_trackingTouch = false;
        return true;
    }
    doPerformControlEvents(UIControlEventTouchUpOutside);
    m_touchInside = 0;
    m_trackingTouch = false;
    return false;
}

void UIButton::_MouseDown(int, int) {
    m_touchInside = 1;
    doPerformControlEvents(UIControlEventTouchDown);
}

void UIButton::_MouseUp(int, int) {
    // Without a tracked touch this only clears the flags, so a stray mouse up sends nothing.
    if (m_trackingTouch)
        doPerformControlEvents(m_touchInside == 1 ? UIControlEventTouchUpInside : UIControlEventTouchUpOutside);
    m_trackingTouch = false;
    m_touchInside = 0;
}

// Only ever clears the highlight and sends no event. The edges count as outside: with bounds from
// 0 to 100 wide, x = 0 and x = 100 are out, 1 and 99 are in.
void UIButton::_MouseMove(int x, int y) {
    const CGRect b = bounds;
    const bool inside = float(x) > b.origin.x && float(x)<b.origin.x + b.size.width&& float(y)> b.origin.y &&
                        float(y) < b.origin.y + b.size.height;
    if (!inside && m_touchInside == 1) m_touchInside = 0;
}

void UIButton::dealloc() {
    // Gives back the references taken by store and, below, the label made in the constructor. The
    // icon view is not owned and is left alone.
    releaseAll(m_titleColors);
    releaseAll(m_backgroundImages);
    releaseAll(m_images);
    releaseAll(m_titleShadowColors);
    if (m_titleLabel) m_titleLabel->release();
    m_titleLabel = nullptr;
    UIControl::dealloc();
}
