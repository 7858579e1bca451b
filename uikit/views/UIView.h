#pragma once
// A node of the UI tree: a frame in its superview's coordinates and retained subviews in drawing order (the last
// on top); the superview is not retained. Every frame the tree is drawn again, depth first, by Render through the
// engine renderer's model-view matrix stack; each render stores the view's rectangle on screen, and touches are
// tested against those rectangles (what the user touches is what was drawn in the last frame).
//
// Properties are proxy members: assigning calls the virtual _set_ setter, reading the _get_ getter, so a subclass
// changes a property by overriding one of them. Assignments of frame, center, alpha and transform made while an
// animation block is open are also recorded and played back by _ProcessAnimations (UIViewAnimation.cpp), which
// runs on the animation clock `ticks` (seconds; the application adds 0.02 each frame).
//
// Main thread only; nothing is locked.

#include <cstdint>
#include <vector>

#include "uikit/foundation/CGAffineTransform.h"
#include "uikit/foundation/CGGeometry.h"
#include "uikit/foundation/dArray.h"
#include "uikit/views/UIPropertyProxy.h"
#include "uikit/views/UIResponder.h"

namespace pellix {
class PxColor;
}
namespace Kestrin {
class dString;
}
class UIColor;
class UIView;
class UIViewController;
class UIEvent;
class NSCoder;
typedef Kestrin::NSMutableArray NSMutableArray;
typedef Kestrin::NSArray NSArray;
typedef Kestrin::dString NSString;

// The animation clock, seconds.
extern float ticks;

enum UIViewContentMode : int32_t {
    UIViewContentModeScaleToFill = 0,
    UIViewContentModeScaleAspectFit = 1,
    UIViewContentModeScaleAspectFill = 2,
    UIViewContentModeRedraw = 3,
    UIViewContentModeCenter = 4,
    UIViewContentModeTop = 5,
    UIViewContentModeBottom = 6,
    UIViewContentModeLeft = 7,
    UIViewContentModeRight = 8,
    UIViewContentModeTopLeft = 9,
    UIViewContentModeTopRight = 10,
    UIViewContentModeBottomLeft = 11,
    UIViewContentModeBottomRight = 12,
};

enum UIViewAnimationCurve : int32_t {
    UIViewAnimationCurveEaseInOut = 0,
    UIViewAnimationCurveEaseIn = 1,
    UIViewAnimationCurveEaseOut = 2,
    UIViewAnimationCurveLinear = 3,
};

typedef int32_t UIViewAnimationTransition;

class UIView : public UIResponder {
    D_DECLARE_CLASS(UIView, UIResponder)

public:
    // 0 plain view, 1 special container (its state suppresses its descendants' drawing), 2 game button,
    // 3 sheen, 4 game scroll view, 6 flare.
    enum UIViewType : int32_t {
        kViewTypeNormal = 0,
        kViewTypeSpecial = 1,
        kViewTypeButton = 2,
        kViewTypeSheen = 3,
        kViewTypeScroll = 4,
        kViewTypeFlare = 6,
    };

    enum EAnimatingMember : int32_t {
        AnimFrame = 0,
        AnimBounds = 1,  // accepted, changes nothing
        AnimCenter = 2,
        AnimAlpha = 3,
        AnimTransform = 4,
        AnimContentStretch = 5,  // accepted, changes nothing
    };

    struct SAnimationSlice {
        float m_lastTime = -1;
        float m_endTime = -1;
        float m_beginTime = -1;
        int32_t m_step = 0;
        UIView* m_targetView = nullptr;  // not retained
        EAnimatingMember m_member = AnimFrame;
        float m_from[6] = {};
        float m_to[6] = {};
    };

    struct AnimationStack {
        std::vector<SAnimationSlice> m_slices;
        int32_t m_depth = -1;
        char m_name[64] = {};
        Kestrin::dObject* m_delegate = nullptr;  // not retained
        const char* m_willStartSelector = nullptr;
        const char* m_didStopSelector = nullptr;
        Kestrin::dObject* m_context = nullptr;  // not retained
        double m_duration = 0.2;
        double m_delay = 0;
        UIViewAnimationCurve m_curve = UIViewAnimationCurveEaseInOut;
        float m_repeatCount = 0;
        int32_t m_repeatAutoreverses = 0;
        int32_t m_beginsFromCurrentState = 0;
    };

    UIView();

    // --- the property proxies ---
    D_PROPERTY(UIView, CGRect, bounds);
    D_PROPERTY(UIView, CGPoint, center);
    D_PROPERTY(UIView, CGRect, frame);
    D_PROPERTY(UIView, CGAffineTransform, transform);
    D_OBJECT_PROPERTY(UIView, UIColor, backgroundColor);
    D_PROPERTY(UIView, float, alpha);
    D_PROPERTY(UIView, CGRect, contentStretch);
    D_PROPERTY(UIView, int, hidden);
    D_PROPERTY(UIView, int, isPopup);
    D_PROPERTY(UIView, UIViewType, viewType);

    // --- virtual operations, in slot order after UIResponder's ---
    // A plain view suppresses no drawing below it and has no popup to hide.
    virtual int getSpecialViewState() { return 0; }
    virtual void hideImmediately() {}
    // Drawing hooks: _Render under the view's matrix, in its superview's coordinates (it uses its own frame);
    // _PostChildsRender after the subviews, under the superview's matrix.
    virtual void _Render(float alpha);
    virtual void _PostChildsRender(float alpha);
    virtual bool isAnimating() { return false; }
    virtual void _MouseUp(int x, int y);
    virtual void _MouseDown(int x, int y);
    virtual void _MouseMove(int x, int y);
    virtual UIView* initWithFrame(const CGRect& frame);
    // Runs the coder (a layout initializer) on this view when there is one.
    virtual UIView* initWithCoder(NSCoder* coder);
    virtual void setTag(int tag) { m_tag = tag; }
    virtual void _set_bounds(const CGRect& bounds);
    virtual CGRect _get_bounds() const;
    virtual void _set_center(const CGPoint& center);
    virtual CGPoint _get_center() const;
    virtual void _set_frame(const CGRect& frame);
    virtual CGRect _get_frame() const { return m_frame; }
    virtual void _set_transform(const CGAffineTransform& transform);
    virtual CGAffineTransform _get_transform() const { return m_transform; }
    // Null: the touch dispatch never asks it; the pass-through views answer for their subviews.
    virtual UIView* hitTest(CGPoint point, UIEvent* event);
    virtual bool pointInside(CGPoint point, UIEvent* event);
    // A point in that view's coordinates in this view's: frame origins only, transforms ignored.
    virtual CGPoint convertPoint(CGPoint point, UIView* view, int flag);
    virtual CGRect convertRect(CGRect rect, UIView* view, int flag);
    virtual CGSize sizeThatFits(CGSize size);
    // No view has a layer of its own here.
    static const Kestrin::dClass* layerClass() { return nullptr; }
    virtual void sizeToFit() {}  // a plain view has no content to fit
    // The argument is not used (it is the named action's argument list).
    virtual Kestrin::dObject* removeFromSuperview(Kestrin::dArray* unused = nullptr);
    virtual void insertSubview(UIView* view, int32_t index);
    virtual void exchangeSubviewAtIndex(int32_t, int32_t) {}  // nothing reorders subviews by index
    virtual void addSubview(UIView* view);
    virtual void insertSubview(UIView* view, UIView* sibling, int below);
    virtual void bringSubviewToFront(UIView* view);
    virtual void sendSubviewToBack(UIView* view);
    // Hooks of the view tree's changes for the kinds of view that must hear of them; a plain view need not.
    virtual void didAddSubview(UIView*) {}
    virtual void willRemoveSubview(UIView*) {}
    virtual void willMoveToSuperview(UIView*) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(UIView*) {}
    virtual void didMoveToWindow() {}
    // The view itself or one of its direct subviews: deeper descendants are not.
    virtual bool isDescendantOfView(const UIView* view) const;
    virtual UIView* viewWithTag(int tag);
    virtual void setNeedsLayout() { m_needsLayout = true; }
    // Lays out the ancestors first, then this view when due.
    virtual void layoutIfNeeded();
    virtual void layoutSubviews() {}  // the hook of the views that place their subviews themselves
    virtual void drawRect(const CGRect& rect, const pellix::PxColor& colour);
    // Every view is drawn again each frame: there is nothing to mark.
    virtual void setNeedsDisplay() {}
    virtual void setNeedsDisplayInRect(const CGRect&) {}
    virtual void _set_backgroundColor(UIColor* colour);
    virtual UIColor* _get_backgroundColor() const { return m_backgroundColor; }
    virtual void _set_alpha(const float& alpha);
    virtual float _get_alpha() const { return m_alpha; }
    virtual void _set_contentStretch(const CGRect& stretch) { m_contentStretch = stretch; }
    virtual CGRect _get_contentStretch() const { return m_contentStretch; }
    virtual void _set_hidden(const int& hidden);
    virtual int _get_hidden() const { return m_hidden; }
    virtual void _set_isPopup(const int& popup) { m_isPopup = popup; }
    virtual int _get_isPopup() const { return m_isPopup; }
    virtual void _set_viewType(const UIViewType& type) { m_viewType = type; }
    virtual UIViewType _get_viewType() const { return m_viewType; }
    virtual void setBackgroundColor(UIColor* colour) { backgroundColor = colour; }

    void dealloc() override;
    bool touchesBegan(NSSet* touches, UIEvent* event) override;
    bool touchesMoved(NSSet* touches, UIEvent* event) override;
    bool touchesEnded(NSSet* touches, UIEvent* event) override;

    // --- plain operations ---
    // Draws the view and its subtree (see UIView.cpp for the steps).
    void Render();
    // addSubview, then one release: the parent keeps the only reference of a freshly made view.
    void addSubviewNoRetain(UIView* view);
    // A subview or, recursively, a subview of one.
    bool HasChild(const UIView* view) const;
    // Takes over the caller's reference of a view that is not in the tree (a layout's view that no parent holds)
    // and lets it go when this view is freed, so that it lives and dies with the tree.
    void keepUntilFreed(UIView* view);
    UIViewController* getViewController() const { return m_viewController; }
    float CalculateSelfAlpha() const;
    // The axis-aligned box of the transformed diagonal, centred on the transformed centre (whole pixels); the
    // rectangle unchanged for the identity transform.
    static CGRect ApplyTransform(const CGRect& rect, const CGAffineTransform& transform);
    int tag() const { return m_tag; }
    UIView* superview() const { return m_superview; }
    NSMutableArray* subviews() const { return m_subviews; }
    int32_t subviewCount() const { return m_subviews->count(); }
    UIView* subviewAt(int32_t index) const { return static_cast<UIView*>(m_subviews->objectAtIndex(index)); }

    // --- touches ---
    typedef bool (UIResponder::*TouchHandler)(NSSet*, UIEvent*);
    // Offers the touch to the subviews, the topmost first, by the screen rectangles of the last render.
    bool _sendTouchesToSubviews(TouchHandler handler, NSSet* touches, UIEvent* event);
    // Calls hideImmediately on every open popup and empties the list; true when it held any.
    static bool hideAllPopups();
    // The topmost leaf view under a window point, or null.
    UIView* PickObject(int x, int y);

    // --- animation blocks ---
    static void beginAnimations(NSString* name, Kestrin::dObject* context);
    static void commitAnimations();
    static void setAnimationDelegate(Kestrin::dObject* delegate);
    static void setAnimationWillStartSelector(const char* selector);
    static void setAnimationDidStopSelector(const char* selector);
    static void setAnimationDuration(double duration);
    static void setAnimationDelay(double delay);
    static void setAnimationCurve(UIViewAnimationCurve curve);
    static void setAnimationRepeatCount(float count);
    static void setAnimationRepeatAutoreverses(int autoreverses);
    static void setAnimationBeginsFromCurrentState(int fromCurrent);
    // Blocks start when they are committed and animate properties only: no start date, no transitions.
    static void setAnimationStartDate(Kestrin::dObject*) {}
    static void setAnimationTransition(UIViewAnimationTransition, UIView*, int) {}
    // Drops every record of that non-empty name; no selector is invoked, no end value set.
    static void removeAnimation(NSString* name);
    static void clearAnimationStack();
    static bool IsAnimationRunning();
    static float GetLeftAnimationsTime();
    // One step of every record on the clock `ticks`.
    static void _ProcessAnimations();
    static void __DumpStack(const AnimationStack& record);
    // A did-stop selector's finished flag, its arguments' second entry: a block that ran to its end passes its
    // duration there, read as true; a caller that passes false there tells of a block cut short. Arguments
    // without that entry count as finished.
    static bool animationFinished(Kestrin::dArray* arguments);

    static std::vector<AnimationStack> _allAnimations;
    static int32_t _stackPointer;
    static std::vector<int32_t> _stackDepths;
    static float _animDurationStack;
    static int32_t _animationsEnabled;

    // The open popups (not retained). Popups add themselves when they open; a view leaves the list when it is
    // freed. Building any view empties it.
    static std::vector<UIView*> m_visiblePopupLists;

    // --- fields ---
    bool m_trackingTouch = false;
    UIViewController* m_viewController = nullptr;  // not retained
    int m_hidden = 0;
    int m_isPopup = 0;
    UIViewType m_viewType = kViewTypeNormal;
    bool m_reportedHidden = true;
    int m_userInteractionEnabled = 1;
    int m_tag = 0;
    bool m_blocksTouches = false;
    // Written by the layout builders for every view; nothing reads them. Indexed by XibAttribute.
    enum XibAttribute {
        kXibMultipleTouchEnabled,
        kXibAutoresizesSubviews,
        kXibAutoresizingMask,
        kXibClipsToBounds,
        kXibOpaque,
        kXibClearsContextBeforeDrawing,
        kXibAttributeCount
    };
    int m_xibAttributes[kXibAttributeCount] = {};
    UIView* m_superview = nullptr;  // not retained
    NSMutableArray* m_subviews = nullptr;
    NSMutableArray* m_keptViews = nullptr;  // see keepUntilFreed
    UIColor* m_backgroundColor = nullptr;
    UIViewContentMode m_contentMode = UIViewContentModeScaleToFill;
    CGRect m_screenRect;
    // How the last draw carried the superview's coordinates onto the screen; the frame went through it to
    // m_screenRect, and a part of the view goes through it the same way.
    CGAffineTransform m_screenTransform;
    bool m_needsLayout = true;
    float m_alpha = 1.0f;
    CGRect m_frame;
    CGRect m_contentStretch;
    CGAffineTransform m_transform;
    CGPoint m_center;

protected:
    ~UIView() override = default;

    // Records an animation of the member when a block is open.
    static void _recordAnimation(UIView* view, EAnimatingMember member, const float* from, const float* to, int count);
    // Drops the records delegated to the view and the slices that animate it.
    static void _forgetAnimationsOf(UIView* view);
};
