#pragma once
// The game's drop-down chooser. A layout places a PopupList, sets its frame and calls _myInit; the screen
// configures it with its item texts, the name of its own action, the side it unfolds from and itself; a tap on
// the screen's button opens it (animateIn), which grows the framed column sideways out of its arrow's edge in
// 0.25 s. A tap on an item records its index and performs the screen's action with the popup as the argument;
// the screen reads selectedIndex and closes it (animateOut: hidden at once).
//
// The frame comes from the layout "xibPopupList" (PopupListController: the arrows, the animated container the
// items go into, an invisible marker with the first item's frame, and the side and bottom groups), each item
// from "xibPopupListButton" (PopupListButton: label, button, highlight). The popup's frame is designed for six
// items; any other count grows or shrinks the list about the popup's vertical centre. Opening any popup closes
// the open ones first: a tap that closed another popup does not open this one. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

class UIButton;
class UIImageView;
class vUILabel;

class PopupListController : public UIViewController {
    D_DECLARE_CLASS(PopupListController, UIViewController)

public:
    PopupListController() = default;

    // The outlets of "xibPopupList". The setters take a reference to the new view and release the old one.
    D_OBJECT_PROPERTY(PopupListController, UIImageView, imageLeft);
    D_OBJECT_PROPERTY(PopupListController, UIImageView, imageRight);
    D_OBJECT_PROPERTY(PopupListController, UIView, container);
    D_OBJECT_PROPERTY(PopupListController, UIView, buttonMarker);

    // initWithNibName ("xibPopupList", the UI bundle).
    Kestrin::dObject* init() override;
    void dealloc() override;

    virtual void _set_imageLeft(UIImageView* view);
    virtual UIImageView* _get_imageLeft() { return m_imageLeft; }
    virtual void _set_imageRight(UIImageView* view);
    virtual UIImageView* _get_imageRight() { return m_imageRight; }
    virtual void _set_container(UIView* view);
    virtual UIView* _get_container() { return m_container; }
    virtual void _set_buttonMarker(UIView* view);
    virtual UIView* _get_buttonMarker() { return m_buttonMarker; }

    UIImageView* m_imageLeft = nullptr;
    UIImageView* m_imageRight = nullptr;
    UIView* m_container = nullptr;
    UIView* m_buttonMarker = nullptr;
    // The groups of the side edges and fill (stretched to the list's height) and of the bottom edge; the layout
    // sets them with a reference of their own.
    UIView* m_middle = nullptr;
    UIView* m_bottom = nullptr;
    // The y of each of m_middle's children as the layout placed them, taken at the first resize: every resize
    // places them from these, so that a list configured again does not move them further.
    std::vector<float> m_middleLayoutY;

protected:
    ~PopupListController() override = default;
};

class PopupListButton : public UIViewController {
    D_DECLARE_CLASS(PopupListButton, UIViewController)

public:
    PopupListButton() = default;

    // The outlets of "xibPopupListButton", retained.
    D_OBJECT_PROPERTY(PopupListButton, vUILabel, label);
    D_OBJECT_PROPERTY(PopupListButton, UIButton, button);
    D_OBJECT_PROPERTY(PopupListButton, UIImageView, highlight);

    // initWithNibName ("xibPopupListButton", the UI bundle).
    Kestrin::dObject* init() override;
    void dealloc() override;

    virtual void _set_label(vUILabel* view);
    virtual vUILabel* _get_label() { return m_label; }
    virtual void _set_button(UIButton* view);
    virtual UIButton* _get_button() { return m_button; }
    virtual void _set_highlight(UIImageView* view);
    virtual UIImageView* _get_highlight() { return m_highlight; }

    vUILabel* m_label = nullptr;
    UIButton* m_button = nullptr;
    UIImageView* m_highlight = nullptr;

protected:
    ~PopupListButton() override = default;
};

class PopupList : public UIView {
    D_DECLARE_CLASS(PopupList, UIView)

public:
    PopupList() = default;

    Kestrin::dObject* init() override;
    UIView* initWithFrame(const CGRect& frame) override;
    UIView* initWithCoder(NSCoder* coder) override;
    void dealloc() override;
    void hideImmediately() override;
    bool isAnimating() override { return m_animating; }
    // Explicit callers only (the touch dispatch does not ask): a point outside every item closes the open list
    // and is claimed by it.
    UIView* hitTest(CGPoint point, UIEvent* event) override;

    // The named actions.
    virtual Kestrin::dObject* _buttonSelected(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* _buttonHighlight(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* _buttonUnhighlight(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments);

    // (Re)computes the geometry from the current frame; makes the frame's controller on first use. The layouts
    // call it again once they have set the frame.
    void _myInit();
    // Replaces the items; the last choice is kept.
    void configure(Kestrin::NSArray* items, const char* action, bool left, UIViewController* target);
    int32_t selectedIndex() const { return m_selectedIndex; }
    // Item at alpha 1.0 (enabled) or 0.5; it stays choosable. An index past the items is ignored.
    void setIndex(uint32_t index, bool enabled);
    void setLeft(bool left);
    // Moves the left arrow up by the distance.
    void _reset_arrow(int32_t distance);
    void animateIn();
    void animateOut();
    void _clearContents();
    // Lays the frame out for m_count items of the height.
    void _resizeView(int32_t itemHeight);

    uint32_t m_count = 0;
    std::vector<PopupListButton*> m_buttons;  // owned, top to bottom
    std::string m_selector;
    int32_t m_selectedIndex = -1;
    bool m_animating = false;
    float m_centerX = 0, m_leftX = 0, m_rightX = 0;
    float m_halfHeight = 0;
    float m_height = 0;
    PopupListController* m_controller = nullptr;  // owned
    bool m_left = true;
    UIViewController* m_target = nullptr;  // not owned

protected:
    ~PopupList() override = default;

private:
    // The container's transform scale (sx, 1) and centre x.
    void placeContainer(float scaleX, float centreX);
};
