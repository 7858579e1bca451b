// View controllers built from registered layouts, the layout registry, controls firing named actions, and the
// application object.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/uikit/views/ViewFixture.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dSet.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/CRegistrator.h"
#include "uikit/views/GhostView.h"
#include "uikit/views/UIApplication.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIControl.h"
#include "uikit/views/UIViewController.h"

namespace {

// Each counter belongs to one of the two builders below, so a test can tell which registration was
// used and how often.
int g_builds = 0;
int g_secondBuilds = 0;

// The tag marks the view as filled by this builder; the test reads 42 back from the controller's
// view.
void* BuildPause(UIViewController*, UIView* view) {
    ++g_builds;
    view->setTag(42);
    return nullptr;
}
void* BuildPauseAgain(UIViewController*, UIView*) {
    ++g_secondBuilds;
    return nullptr;
}

// Two registrations of one key, as two layouts of one name would make: the first stays.
const CRegistrator kPause("xibTestPause", BuildPause, "Pause", "GhostView", 1024, 768);
// Objects at namespace scope in one file are constructed in the order of their definitions, so
// kPause registers before this one. Builder, root class and size all differ, which makes a wrong
// choice visible.
const CRegistrator kPauseAgain("xibTestPause", BuildPauseAgain, "Pause", "UIView", 600, 1024);

class PopupListController : public UIViewController {
    D_DECLARE_CLASS(PopupListController, UIViewController)

public:
    int loads = 0;
    // Counts the calls, so the test can show that reading the view twice loads it once.
    void viewDidLoad() override {
        ++loads;
        UIViewController::viewDidLoad();
    }
};
D_IMPLEMENT_CLASS(PopupListController);

// A controller class without "Controller" in its name, for the case where the layout name is the
// whole class name.
class Pause : public UIViewController {
    D_DECLARE_CLASS(Pause, UIViewController)
};
D_IMPLEMENT_CLASS(Pause);

std::vector<std::string> g_actions;

class ActionTarget : public UIResponder {
    D_DECLARE_CLASS(ActionTarget, UIResponder)

public:
    // Records "down" only when exactly one argument arrives and "down?" otherwise, so comparing
    // g_actions also checks how the action was called.
    Kestrin::dObject* down(Kestrin::dArray* arguments) {
        g_actions.push_back(arguments && arguments->count() == 1 ? "down" : "down?");
        return nullptr;
    }
    Kestrin::dObject* up(Kestrin::dArray*) {
        g_actions.push_back("up");
        return nullptr;
    }
};
D_IMPLEMENT_CLASS(ActionTarget);
// Controls know their actions only as text, so a method has to be installed under its name before
// "down" or "up" can reach it.
D_INSTALL_SELECTOR(ActionTarget, down);
D_INSTALL_SELECTOR(ActionTarget, up);

using Testing::Views;

}  // namespace

TEST_F(Views, TheLayoutNameComesFromTheClassUpToController) {
    struct Case {
        Kestrin::dObject* controller;
        const char* name;
    };
    UIViewController* popup = PopupListController::_alloc_impl();
    UIViewController* pause = Pause::_alloc_impl();
    UIViewController* plain = UIViewController::_alloc_impl();
    // No layout name is set on these controllers, so nibName comes from the class:
    // PopupListController is cut to "PopupList", Pause has nothing to cut, and UIViewController
    // leaves "UIView".
    const Case cases[] = {{popup, "PopupList"}, {pause, "Pause"}, {plain, "UIView"}};
    for (const Case& c : cases) {
        auto* controller = static_cast<UIViewController*>(c.controller);
        Kestrin::dString* name = controller->nibName;
        EXPECT_STREQ(name->cString(), c.name);
        controller->release();
    }
    // The registry key is the layout name followed by a size in brackets, and that size is there
    // even though the caller gives only a name.
    EXPECT_EQ(CRegistrator::MakeKey("PopupList"), "PopupList(1024x768)");
}

TEST_F(Views, AViewIsBuiltOnceFromTheFirstRegistrationOfItsName) {
    // The counters outlive a single test run, so they start from zero here.
    g_builds = g_secondBuilds = 0;
    PopupListController* controller = PopupListController::_alloc_impl();
    controller->initWithNibName(Kestrin::dString::stringWithCString("xibTestPause"), nullptr);
    // Naming the layout builds nothing; the first read of `view` below does.
    EXPECT_FALSE(controller->isViewLoaded());
    UIView* first = controller->view;
    UIView* second = controller->view;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(g_builds, 1);
    EXPECT_EQ(g_secondBuilds, 0);
    EXPECT_EQ(controller->loads, 1);
    EXPECT_EQ(first->tag(), 42);
    EXPECT_NE(Kestrin::dobj_cast<GhostView>(first), nullptr);  // the registered root view class
    EXPECT_EQ(first->getViewController(), controller);
    // Rendering a hidden view still runs the animation step.
    UIView::beginAnimations(nullptr, nullptr);
    UIView::commitAnimations();
    // The block above recorded no changes, so a single animation step ends it. If a hidden view
    // made Render return before that step, the block would still be running at the check below.
    first->hidden = 1;
    controller->Render();
    EXPECT_FALSE(UIView::IsAnimationRunning());
    controller->release();
}

TEST_F(Views, AnUnregisteredLayoutLeavesTheControllerWithoutAViewAndSaysWhichKey) {
    UIViewController* controller = UIViewController::_alloc_impl();
    controller->initWithNibName(Kestrin::dString::stringWithCString("xibNowhere"), nullptr);
    // Capturing has to begin before `view` is read, because that read looks up the layout and
    // prints the error.
    testing::internal::CaptureStdout();
    UIView* view = controller->view;
    // Render has to cope with a controller that has no view.
    controller->Render();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(view, nullptr);
    EXPECT_FALSE(controller->isViewLoaded());
    EXPECT_NE(out.find("ERROR:  no layout is registered under xibNowhere(1024x768)\n"), std::string::npos) << out;
    controller->release();
}

TEST_F(Views, ForgottenRootViewsAreCutBackToTheirParentsReference) {
    // The list is static and shared by all controllers, so entries left by other tests would upset
    // the counts below.
    UIViewController::__viewsForgotten.clear();
    UIView* parent = View(0, 0, 10, 10);
    std::vector<UIView*> roots;
    for (int i = 0; i < 11; ++i) {
        UIViewController* controller = UIViewController::_alloc_impl();
        UIView* root = View(0, 0, 1, 1);
        controller->view = root;
        parent->addSubview(root);
        roots.push_back(root);  // the creator keeps its reference, beside the parent's and the controller's
        // The end of the controller puts its root view on the forgotten list. On the eleventh pass
        // four of the ten entries are settled and the new one is added: 10 - 4 + 1 = 7.
        controller->release();
    }
    // The eleventh found ten remembered: the four oldest were settled to the parent's one reference.
    ASSERT_EQ(UIViewController::__viewsForgotten.size(), 7u);
    // Settling took away the creator's reference, so the test must not release these four itself;
    // the parent still holds them.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(int(roots[size_t(i)]->retainCount), 1) << i;
    for (int i = 4; i < 11; ++i) EXPECT_EQ(int(roots[size_t(i)]->retainCount), 2) << i;
    // These still have two references, the creator's and the parent's. Dropping the creator's
    // leaves each to be freed with the parent.
    for (int i = 4; i < 11; ++i) roots[size_t(i)]->release();
    UIViewController::__viewsForgotten.clear();
    parent->release();
}

TEST_F(Views, AForgottenViewFreedByItsLastOwnerLeavesTheList) {
    UIViewController::__viewsForgotten.clear();
    // Passes a view through a short-lived controller, which leaves it on the forgotten list with
    // the caller's reference still in place.
    auto forget = [](UIView* root) {
        UIViewController* controller = UIViewController::_alloc_impl();
        controller->view = root;
        controller->release();
    };
    // Remembered while its creator still held it, then freed by that creator: the list must not keep it.
    UIView* freed = View(0, 0, 1, 1);
    forget(freed);
    ASSERT_EQ(UIViewController::__viewsForgotten.size(), 1u);
    // This is the last reference, so the view is destroyed here and takes itself off the list.
    freed->release();
    EXPECT_TRUE(UIViewController::__viewsForgotten.empty());
    // Enough forgotten views after it that the oldest are settled: none of them is a freed one (ASan reads it).
    std::vector<UIView*> roots;
    for (int i = 0; i < 11; ++i) {
        roots.push_back(View(0, 0, 1, 1));
        forget(roots.back());
    }
    EXPECT_EQ(UIViewController::__viewsForgotten.size(), 7u);
    // The four oldest had only their creator's reference beside the list: settling freed them.
    const std::vector<UIView*> left = UIViewController::__viewsForgotten;
    // Compares addresses and order only. The first four entries of `roots` point to freed views by
    // now and must not be dereferenced.
    EXPECT_EQ(left, std::vector<UIView*>(roots.begin() + 4, roots.end()));
    // The loop walks a copy because each release removes the view from the static list, which
    // would disturb a loop over the list itself.
    for (UIView* root : left) root->release();
    EXPECT_TRUE(UIViewController::__viewsForgotten.empty());
    UIViewController::__viewsForgotten.clear();
}

TEST_F(Views, ControlsRegisterShortActionsAndRunThemByBitOrder) {
    g_actions.clear();
    UIControl* control = static_cast<UIControl*>(UIControl::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 9, 9)));
    ActionTarget* target = ActionTarget::_alloc_impl();
    // The two lengths lie on either side of the limit for an action name: 63 characters are
    // accepted, 64 are not.
    const std::string name63(63, 'a'), name64(64, 'b');
    control->addTarget(target, name63.c_str(), UIControlEventTouchUpInside);
    control->addTarget(target, name64.c_str(), UIControlEventTouchUpInside | UIControlEventTouchDown);
    // A null target means any target and the full mask means any event, so this counts every
    // distinct action name registered so far.
    EXPECT_EQ(control->actionsForTarget(nullptr, 0xFFFFFFFFu)->count(), 1);  // only the 63 characters
    // Registered up first, down second: down (bit 0) still runs before up (bit 6).
    control->addTarget(target, "up", UIControlEventTouchUpInside);
    control->addTarget(target, "down", UIControlEventTouchDown);
    testing::internal::CaptureStdout();
    // Both events go in one call, so the order of the results comes from the event bits and not
    // from separate calls.
    control->doPerformControlEvents(UIControlEventTouchUpInside | UIControlEventTouchDown);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_actions, (std::vector<std::string>{"down", "up"}));
    // The 63-character action is not among the target's: its line is printed and the next record follows.
    EXPECT_NE(out.find("not impl>> "), std::string::npos);
    // One name registered for two targets under 64 is listed once.
    ActionTarget* other = ActionTarget::_alloc_impl();
    control->addTarget(other, "up", UIControlEventTouchUpInside);
    // The two names are the 63-character one and "up", which both targets share.
    EXPECT_EQ(control->actionsForTarget(nullptr, UIControlEventTouchUpInside)->count(), 2);
    EXPECT_EQ(control->actionsForTarget(other, UIControlEventTouchUpInside)->count(), 1);
    // The first target has three records by now but is counted once, beside the other target.
    EXPECT_EQ(control->allTargets()->count(), 2);
    testing::internal::CaptureStdout();
    EXPECT_EQ(control->allControlEvents(), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "not impl>> virtual UIControlEvents UIControl::allControlEvents()\n");
    control->release();
    target->release();
    other->release();
}

TEST(UIApplication, TheIgnoringCounterNeverGoesBelowZero) {
    UIApplication* app = UIApplication::sharedApplication();
    EXPECT_EQ(UIApplication::sharedApplication(), app);
    app->beginIgnoringInteractionEvents();
    EXPECT_TRUE(app->isIgnoringInteractionEvents());
    app->endIgnoringInteractionEvents();
    // One begin and two ends: the counter goes from 1 to 0 and the extra end leaves it there. A
    // negative value would make the next begin fail to switch ignoring on.
    app->endIgnoringInteractionEvents();
    EXPECT_EQ(g_nIgnoringInteractionEvents, 0);
    EXPECT_FALSE(app->openURL(nullptr));
    EXPECT_NE(UIGraphicsGetCurrentContext(), nullptr);
    shutdown_UIApplication();
}

TEST(UIColor, ComponentsAreStoredAsGivenAndTheStandardColoursExist) {
    // The test releases none of the colours itself, so the pool is set up before the first is made
    // and released after the last is read.
    Kestrin::dAutoPool* pool = Kestrin::dAutoPool::_alloc_impl();
    pool->init();
    struct Case {
        UIColor* colour;
        float r, g, b, a;
    };
    const Case cases[] = {
        {UIColor::colorWithWhite(0.5f, 1.0f), 0.5f, 0.5f, 0.5f, 1.0f},
        {UIColor::colorWithRed(1.5f, -0.25f, 0, 2), 1.5f, -0.25f, 0, 2},  // no clamping
        {UIColor::brownColor, 0.6f, 0, 0.6f, 1},
        {UIColor::clearColor, 0, 0, 0, 0},
        {UIColor::redColor->colorWithAlphaComponent(0.25f), 1, 0, 0, 0.25f},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.colour, nullptr);
        // Exact comparison works because the components are stored without arithmetic; even 1.5
        // and -0.25 come back unchanged.
        EXPECT_EQ(c.colour->m_red, c.r);
        EXPECT_EQ(c.colour->m_green, c.g);
        EXPECT_EQ(c.colour->m_blue, c.b);
        EXPECT_EQ(c.colour->m_alpha, c.a);
    }
    testing::internal::CaptureStdout();
    UIColor* pattern = UIColor::colorWithPatternImage(nullptr);  // not provided: transparent, not a pattern
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(pattern->m_alpha, 0);
    EXPECT_NE(out.find("not impl>> "), std::string::npos);
    pool->release();
}
