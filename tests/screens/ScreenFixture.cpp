/*
 * Supplies the doubles and set-up the screen tests run on: a controller registered as
 * "MainViewController", a root view and process-wide application hooks. The controller notes
 * requests in one static log, yet still changes the view tree where order matters. SetUp installs
 * the hooks once the view fixture is up, and TearDown destroys the manager before taking them
 * away.
 */
#include "tests/screens/ScreenFixture.h"

#include "engine/core/PxUtil.h"
#include "screens/vUILabel.h"
#include "uikit/views/UIView.h"

namespace Testing {

D_IMPLEMENT_CLASS_WITH(
    RecordingMainViewController, "MainViewController",
    []() -> ::Kestrin::dObject* { return RecordingMainViewController::_alloc_impl(); }, nullptr, nullptr);

std::vector<std::string>& RecordingMainViewController::calls() {
    static std::vector<std::string> log;
    return log;
}

void RecordingMainViewController::addSubController(UIViewController* screen) {
    m_screens.push_back(screen);
    calls().push_back("addSubController");
}

// Looks one level deep: a grandchild of the main view gives false, as does null.
bool RecordingMainViewController::HasChild(UIView* view) {
    return view && m_view && (view == m_view || view->superview() == m_view);
}

void RecordingMainViewController::bringSubviewToFront(UIView* view) {
    calls().push_back("bringSubviewToFront");
    if (m_view) m_view->bringSubviewToFront(view);
}

void RecordingMainViewController::sendSubviewToBack(UIView* view) {
    calls().push_back("sendSubviewToBack");
    if (m_view) m_view->sendSubviewToBack(view);
}

// Slot 0 goes behind the existing subviews, any other slot on top: with A, B present, slot 0 gives
// V, A, B and slot 3 gives A, B, V.
void RecordingMainViewController::addSubview(UIView* view, int slot) {
    calls().push_back("addSubview " + std::to_string(slot));
    UIView* main = this->view;
    if (!main || !view) return;
    // The main view takes over the caller's reference.
    if (slot == 0 && main->subviewCount() > 0)
        main->insertSubview(view, 0);
    else
        main->addSubview(view);
    // Not reached on the early return above, where the reference stays with the caller.
    view->release();
}

void RecordingMainViewController::loadView() {
    UIView* v = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 600, 1024));
    _set_view(v);
    v->release();
}

void RecordingMainViewController::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                                            NSTimeInterval) {
    calls().push_back("willAnimateRotation " + std::to_string(orientation));
}

void RecordingMainViewController::presentModalViewController(UIViewController*, bool) {
    calls().push_back("presentModal");
}

void RecordingMainViewController::dismissModalViewControllerAnimated(bool) {
    calls().push_back("dismissModal");
}

RecordingRootView::RecordingRootView() {
    m_view = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 600, 1024));
}

RecordingRootView::~RecordingRootView() {
    m_view->release();
}

ScreenHooks& ScreenHooks::Get() {
    // Built on first use and never deleted, so the allocator's address handed to the service stays
    // valid until exit.
    static ScreenHooks* hooks = [] {
        auto* h = new ScreenHooks();
        h->service.Init(&h->allocator);
        return h;
    }();
    return *hooks;
}

void Screens::SetUp() {
    Views::SetUp();
    ScreenHooks::Get().context = &gl;
    Qel::QuorvaneZerirad::SetApplicationHookSource(&ScreenHooks::Get());
    // The log is static and would otherwise carry over entries from the previous test.
    RecordingMainViewController::calls().clear();
    pellix::PxUtil::setLanguage(uint32_t(1));
}

void Screens::TearDown() {
    UIManager::destroy();
    shutdown_vUILabel();
    shutdown_UIFont();
    pellix::PxUtil::setLanguage(uint32_t(1));
    Qel::QuorvaneZerirad::SetApplicationHookSource(nullptr);
    // The hooks outlive the test's gl; with null here, HookGraphicsInterface returns null.
    ScreenHooks::Get().context = nullptr;
    Views::TearDown();
}

}  // namespace Testing
