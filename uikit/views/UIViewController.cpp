/*
 * Builds a controller's root view on demand, draws it and gives it up again. Reading the view
 * leads to loadView, which takes the layout name (by default derived from the class name), finds
 * its registration and lets the new root view decode itself with this controller as owner. The
 * controller holds one reference to the view, and the view points back without owning, so each
 * change of view updates both sides. At the end, a view that others still reference goes on a list
 * shared by all controllers, which is settled in batches. The rotation, modal and editing entry
 * points just log that they are not implemented.
 */
#include "uikit/views/UIViewController.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/views/CRegistrator.h"
#include "uikit/views/UIView.h"

D_IMPLEMENT_CLASS(UIViewController);
// Makes the back action reachable by its name.
D_INSTALL_SELECTOR(UIViewController, actionBack);

// Plain pointers that hold no reference of their own.
std::vector<UIView*> UIViewController::__viewsForgotten;

namespace {

// More forgotten views than this and the oldest are settled, a batch at a time.
constexpr size_t kForgottenLimit = 9;
// With ten views listed, the next one added first settles four, which leaves at most seven.
constexpr size_t kForgottenBatch = 4;

// Drops the references left on a forgotten view. Inside a superview it stops at one, so that the
// superview's child stays alive; otherwise it goes on until the count is used up.
void settle(UIView* view) {
    if (view->m_superview) {
        while (int(view->retainCount) > 1) view->release();
    } else {
        while (view->release_check() > 0) {
        }
    }
}

}  // namespace

void UIViewController::_forgetView(const UIView* view) {
    // Removes the pointer wherever it occurs; a view that is not listed changes nothing.
    __viewsForgotten.erase(std::remove(__viewsForgotten.begin(), __viewsForgotten.end(), view), __viewsForgotten.end());
}

void UIViewController::Render() {
    UIView::_ProcessAnimations();
    // Read after the animation step, because a did-stop selector run by that step may replace or
    // hide the view.
    UIView* root = view;
    if (root && int(root->hidden) == 0) root->Render();
}

UIViewController* UIViewController::initWithNibName(Kestrin::dString* name, Kestrin::dBundle* bundle) {
    nibName = name;
    nibBundle = bundle;
    return this;
}

// Retains the new view before releasing the old one, so setting the same view again cannot free
// it. Null leaves the controller without a view, and the next read loads one.
void UIViewController::_set_view(UIView* newView) {
    if (m_view) m_view->m_viewController = nullptr;
    if (newView) newView->retain();
    if (m_view) m_view->release();
    m_view = newView;
    if (m_view) m_view->m_viewController = this;
}

// Can still return null when loading fails; the next read then tries again.
UIView* UIViewController::_get_view() {
    if (!m_view) loadView();
    return m_view;
}

void UIViewController::loadView() {
    if (m_view) return;
    Kestrin::dString* name = nibName;
    const char* text = name && name->cString() ? name->cString() : "";
    const CRegistrator::SReg* reg = CRegistrator::GetReg(text);
    if (!reg) {
        Qel::Log::Error("no layout is registered under %s", CRegistrator::MakeKey(text).c_str());
        return;
    }
    CRegistrator::CInitializerImpl initializer(reg->builder, this);
    const Kestrin::dClass* record =
        reg->rootViewClassName ? Kestrin::__assemblyKestrin()->classByName(reg->rootViewClassName) : nullptr;
    // An unknown class name, or a class that is not a UIView, falls back to a plain UIView, which
    // also keeps the cast below valid.
    if (!record || !record->isSubclassOfClass(UIView::staticClass())) record = UIView::staticClass();
    UIView* root = static_cast<UIView*>(record->_alloc_impl());
    if (!root) return;
    // Set before decoding, so that a read of the view during initWithCoder gets this one and does
    // not start a second load. The reference from the allocation becomes the controller's.
    m_view = root;
    root->m_viewController = this;
    if (root->initWithCoder(&initializer)) {
        viewDidLoad();
    } else {
        // A failed decode is undone completely: the back pointer is cleared before the release,
        // and m_view is null again for a later attempt.
        root->m_viewController = nullptr;
        root->release();
        m_view = nullptr;
    }
}

void UIViewController::viewDidLoad() {
    // Uses the member directly, since reading the property could start a load.
    if (m_view) m_view->layoutIfNeeded();
}

// Retaining first allows the same string to be set again. Null brings back the name derived from
// the class.
void UIViewController::_set_nibName(Kestrin::dString* name) {
    if (name) name->retain();
    if (m_nibName) m_nibName->release();
    m_nibName = name;
}

Kestrin::dString* UIViewController::_get_nibName() {
    if (!m_nibName) {
        std::string className = runtimeClass()->name();
        const size_t at = className.find("Controller");
        // Cuts at the first "Controller": UIViewController gives UIView. A class name without that
        // word is used whole.
        if (at != std::string::npos) className.resize(at);
        m_nibName = Kestrin::dString::_alloc_impl()->initWithCString(className.c_str());
    }
    return m_nibName;
}

void UIViewController::_set_nibBundle(Kestrin::dBundle* bundle) {
    if (bundle) bundle->retain();
    if (m_nibBundle) m_nibBundle->release();
    m_nibBundle = bundle;
}

Kestrin::dBundle* UIViewController::_get_nibBundle() {
    if (!m_nibBundle) {
        m_nibBundle = Kestrin::dBundle::mainBundle();
        // The shared bundle is retained because the setter and dealloc release whatever is stored
        // here.
        if (m_nibBundle) m_nibBundle->retain();
    }
    return m_nibBundle;
}

void UIViewController::dealloc() {
    // An animation block may outlive the controller it reports to (a screen unloaded while its scroll indicator
    // bounces): its report is dropped rather than sent to a freed object.
    for (UIView::AnimationStack& record : UIView::_allAnimations)
        if (record.m_delegate == this) record.m_delegate = nullptr;
    // Tests the member, not the property, so a controller that never showed a view does not build
    // one while being freed.
    if (m_view) {
        m_view->m_viewController = nullptr;
        const int count = m_view->retainCount;
        // A count of 1 means the controller holds the last reference, and the release below frees
        // the view without listing it.
        if (count > 1 && count <= 2047) {
            if (__viewsForgotten.size() > kForgottenLimit) {
                // One at a time from the front: settling a view can free others of the list (its subviews),
                // which leave it as they go.
                for (size_t i = 0; i < kForgottenBatch && !__viewsForgotten.empty(); ++i) {
                    UIView* oldest = __viewsForgotten.front();
                    // Taken off the list before settling, which may free the view.
                    __viewsForgotten.erase(__viewsForgotten.begin());
                    settle(oldest);
                }
            }
            __viewsForgotten.push_back(m_view);
        }
        m_view->release();
        m_view = nullptr;
    }
    if (m_nibBundle) m_nibBundle->release();
    m_nibBundle = nullptr;
    if (m_nibName) m_nibName->release();
    m_nibName = nullptr;
    UIResponder::dealloc();
}

// This and the stubs below log their signature and change no state, so a subclass that needs the
// behaviour must override them.
void UIViewController::didReceiveMemoryWarning() {
    Kestrin::_PrintNotImplemented("virtual void UIViewController::didReceiveMemoryWarning()");
}

void UIViewController::presentModalViewController(UIViewController*, bool) {
    Kestrin::_PrintNotImplemented("virtual void UIViewController::presentModalViewController(UIViewController*, BOOL)");
}

void UIViewController::dismissModalViewControllerAnimated(bool) {
    Kestrin::_PrintNotImplemented("virtual void UIViewController::dismissModalViewControllerAnimated(BOOL)");
}

// Answers false for any orientation unless overridden.
bool UIViewController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation) {
    Kestrin::_PrintNotImplemented(
        "virtual BOOL UIViewController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation)");
    return false;
}

UIView* UIViewController::rotatingHeaderView() {
    Kestrin::_PrintNotImplemented("virtual UIView* UIViewController::rotatingHeaderView()");
    return nullptr;
}

UIView* UIViewController::rotatingFooterView() {
    Kestrin::_PrintNotImplemented("virtual UIView* UIViewController::rotatingFooterView()");
    return nullptr;
}

void UIViewController::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation, NSTimeInterval) {
    Kestrin::_PrintNotImplemented(
        "virtual void UIViewController::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation, "
        "NSTimeInterval)");
}

void UIViewController::willAnimateFirstHalfOfRotationToInterfaceOrientation(UIInterfaceOrientation, NSTimeInterval) {
    Kestrin::_PrintNotImplemented(
        "virtual void UIViewController::willAnimateFirstHalfOfRotationToInterfaceOrientation(UIInterfaceOrientation, "
        "NSTimeInterval)");
}

void UIViewController::didAnimateFirstHalfOfRotationToInterfaceOrientation(UIInterfaceOrientation) {
    Kestrin::_PrintNotImplemented(
        "virtual void UIViewController::didAnimateFirstHalfOfRotationToInterfaceOrientation(UIInterfaceOrientation)");
}

void UIViewController::willAnimateSecondHalfOfRotationFromInterfaceOrientation(UIInterfaceOrientation, NSTimeInterval) {
    Kestrin::_PrintNotImplemented(
        "virtual void UIViewController::willAnimateSecondHalfOfRotationFromInterfaceOrientation("
        "UIInterfaceOrientation, NSTimeInterval)");
}

void UIViewController::setEditing(bool, bool) {
    Kestrin::_PrintNotImplemented("virtual void UIViewController::setEditing(BOOL, BOOL)");
}

// Returns null, so callers must be ready for a controller without an edit button.
UIBarButtonItem* UIViewController::editButtonItem() {
    Kestrin::_PrintNotImplemented("virtual UIBarButtonItem* UIViewController::editButtonItem()");
    return nullptr;
}

Kestrin::dObject* UIViewController::actionBack(Kestrin::dArray*) {
    // A controller without a screen to go back from ignores the back button.
    return nullptr;
}
