#pragma once
// The owner of one root view, built on the first read of `view` from the layout registered under the
// controller's layout name (CRegistrator). The controller renders its view every frame (one animation step for
// the whole process first) and is told when the view is shown and hidden between two renders.

#include <cstdint>
#include <vector>

#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIPropertyProxy.h"
#include "uikit/views/UIResponder.h"

class UIView;
class UIBarButtonItem;
typedef int32_t UIInterfaceOrientation;
typedef double NSTimeInterval;

class UIViewController : public UIResponder {
    D_DECLARE_CLASS(UIViewController, UIResponder)

public:
    UIViewController() = default;

    D_OBJECT_PROPERTY(UIViewController, UIView, view);
    D_OBJECT_PROPERTY(UIViewController, Kestrin::dString, nibName);
    D_OBJECT_PROPERTY(UIViewController, Kestrin::dBundle, nibBundle);

    // One animation step, then the view (loaded when needed) when it is visible.
    virtual void Render();
    // Keeps the name and the bundle; the view is not built here.
    virtual UIViewController* initWithNibName(Kestrin::dString* name, Kestrin::dBundle* bundle);
    virtual void _set_view(UIView* view);
    // Loads the view first when there is none.
    virtual UIView* _get_view();
    // Builds the view from the registered layout; nothing when a view is set. A name with no registration
    // leaves the controller without a view (and logs the key once per call).
    virtual void loadView();
    virtual void viewDidLoad();
    virtual void viewDidUnload() {}  // the hooks of the controller's life below are for subclasses
    virtual bool isViewLoaded() const { return m_view != nullptr; }
    virtual void _set_nibName(Kestrin::dString* name);
    // The name set, else the runtime class name up to "Controller".
    virtual Kestrin::dString* _get_nibName();
    virtual void _set_nibBundle(Kestrin::dBundle* bundle);
    // The bundle set, else the main bundle.
    virtual Kestrin::dBundle* _get_nibBundle();
    // Hooks for subclasses: the render reports the appearances (UIView::Render), nothing reports the "will"s.
    virtual void viewWillAppear(bool) {}
    virtual void viewDidAppear(bool) {}
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}
    virtual void didReceiveMemoryWarning();
    virtual void presentModalViewController(UIViewController* controller, bool animated);
    virtual void dismissModalViewControllerAnimated(bool animated);
    virtual bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation);
    virtual UIView* rotatingHeaderView();
    virtual UIView* rotatingFooterView();
    // Hooks for subclasses; the rotation itself is willAnimateRotationToInterfaceOrientation's.
    virtual void willRotateToInterfaceOrientation(UIInterfaceOrientation, NSTimeInterval) {}
    virtual void didRotateFromInterfaceOrientation(UIInterfaceOrientation) {}
    virtual void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation, NSTimeInterval duration);
    virtual void willAnimateFirstHalfOfRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                                      NSTimeInterval duration);
    virtual void didAnimateFirstHalfOfRotationToInterfaceOrientation(UIInterfaceOrientation orientation);
    virtual void willAnimateSecondHalfOfRotationFromInterfaceOrientation(UIInterfaceOrientation orientation,
                                                                         NSTimeInterval duration);
    virtual void setEditing(bool editing, bool animated);
    virtual UIBarButtonItem* editButtonItem();
    // The named action "actionBack"; empty.
    virtual Kestrin::dObject* actionBack(Kestrin::dArray* arguments);

    void dealloc() override;

    UIView* m_view = nullptr;
    Kestrin::dString* m_nibName = nullptr;
    Kestrin::dBundle* m_nibBundle = nullptr;

    // Root views whose controller was freed while other references to them remained. A view leaves the list
    // when it is freed (UIView::dealloc calls _forgetView), so a later settling never reaches a freed view.
    static std::vector<UIView*> __viewsForgotten;
    static void _forgetView(const UIView* view);

protected:
    ~UIViewController() override = default;
};
