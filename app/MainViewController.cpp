#include "app/MainViewController.h"

#include "app/RootScreens.h"
#include "engine/core/PxDeviceInfo.h"
#include "uikit/foundation/dValue.h"
#include "uikit/views/GhostView.h"

using Qel::QuorvaneZerirad::RootScreens;

D_IMPLEMENT_CLASS(MainViewController);

UIViewController* MainViewController::initWithNibName(Kestrin::dString* name, Kestrin::dBundle* bundle) {
    UIViewController* result = UIViewController::initWithNibName(name, bundle);
    if (result) {
        m_modalPresented = false;
        for (UIViewController*& c : m_subControllers) c = nullptr;
    }
    return result;
}

void MainViewController::loadView() {
    GhostView* ghost = GhostView::_alloc_impl();
    ghost->initWithFrame(CGRectMake(0, 0, static_cast<float>(pellix::PxDeviceInfo::getScreenWidth()),
                                    static_cast<float>(pellix::PxDeviceInfo::getScreenHeight())));
    _set_view(ghost);
    ghost->release();
}

void MainViewController::dealloc() {
    UIViewController::dealloc();
    for (UIViewController*& c : m_subControllers) c = nullptr;
}

void MainViewController::addSubController(UIViewController* controller) {
    if (!controller) return;
    RootScreens* screens = RootScreens::get();
    int slot = screens ? screens->slotOf(controller) : -1;
    if (slot < 0 || slot >= kSlots) {
        slot = -1;
        for (int k = 0; k < kSlots && slot < 0; ++k)
            if (!m_subControllers[k] || m_subControllers[k] == controller) slot = k;
        if (slot < 0) return;
    }
    // One place per controller: a controller moved to another slot leaves its old one.
    for (UIViewController*& c : m_subControllers)
        if (c == controller) c = nullptr;
    m_subControllers[slot] = controller;
}

void MainViewController::removeSubController(UIViewController* controller) {
    for (UIViewController*& c : m_subControllers)
        if (c == controller) c = nullptr;
}

UIViewController* MainViewController::getSubController(int slot) const {
    return slot >= 0 && slot < kSlots ? m_subControllers[slot] : nullptr;
}

int MainViewController::getSubControllerCount() const {
    int n = 0;
    for (UIViewController* c : m_subControllers) n += c ? 1 : 0;
    return n;
}

bool MainViewController::HasChild(UIView* view) {
    UIView* mine = this->view;
    return mine && view->isDescendantOfView(mine);
}

void MainViewController::bringSubviewToFront(UIView* view) {
    if (UIView* mine = this->view) mine->bringSubviewToFront(view);
}

void MainViewController::sendSubviewToBack(UIView* view) {
    if (UIView* mine = this->view) mine->sendSubviewToBack(view);
}

void MainViewController::addSubview(UIView* view, int slot) {
    UIView* mine = this->view;
    if (!mine || !view) return;
    if (mine->subviewCount() == 0 || slot != 0) {
        mine->addSubviewNoRetain(view);
        return;
    }
    // Beneath the current bottom view; the main view keeps the only reference, as for every other screen.
    mine->insertSubview(view, mine->subviewAt(0), 1);
    view->release();
}

UIView* MainViewController::currentSubviewInFront() {
    UIView* mine = this->view;
    if (!mine) return nullptr;
    for (int32_t i = mine->subviewCount() - 1; i >= 1; --i) {
        UIView* v = mine->subviewAt(i);
        if (!v->hidden) return v;
    }
    return nullptr;
}

bool MainViewController::routeTouches(UIView::TouchHandler handler, NSSet* touches, UIEvent* event,
                                      bool animationsSwallow) {
    RootScreens* screens = RootScreens::get();
    if (!screens) return false;
    // From the front to the back: the screens whose root views are up, as they are drawn, then any other by its slot
    // from the highest. The splash screen (slot 0) is never asked.
    UIViewController* order[kSlots] = {};
    int count = 0;
    const auto add = [&](UIViewController* screen) {
        if (!screen || screen == m_subControllers[0]) return;
        for (int i = 0; i < count; ++i)
            if (order[i] == screen) return;
        if (count < kSlots) order[count++] = screen;
    };
    if (UIView* mine = this->view)
        for (int32_t i = mine->subviewCount() - 1; i >= 0; --i)
            if (UIView* root = mine->subviewAt(i)) add(root->getViewController());
    for (int slot = kSlots - 1; slot >= 1; --slot) add(m_subControllers[slot]);
    const bool begin = handler == &UIResponder::touchesBegan;
    // A touch a screen's control took below, ahead of the screens' own answers, is that screen's to its end: its
    // moves and its release go to the same views and no further (a screen behind that claims every touch kept the
    // button's release from it, and the button ignored the next taps while it waited for one).
    if (begin) {
        m_pControlTouchRoot = nullptr;
    } else if (UIView* taken = m_pControlTouchRoot) {
        bool up = false;
        if (UIView* mine = this->view)
            for (int32_t i = 0; i < mine->subviewCount() && !up; ++i) up = mine->subviewAt(i) == taken;
        if (handler == &UIResponder::touchesEnded) m_pControlTouchRoot = nullptr;
        if (up) {
            (taken->*handler)(touches, event);
            return true;
        }
    }
    for (int i = 0; i < count; ++i) {
        UIViewController* screen = order[i];
        // A screen in an animation swallows every touch, shown or not.
        if (screens->isAnimating(screen)) {
            if (animationsSwallow) return true;
            continue;
        }
        if (!screens->isVisible(screen)) continue;
        UIView* root = screen->m_view;
        if ((screen->*handler)(touches, event)) {
            if (root) (root->*handler)(touches, event);
            return true;
        }
        // A control of this screen under the finger takes a touch before the screens behind are asked: one behind
        // that claims every touch (while its tip shows) took the tap meant for a button in front of it.
        if (begin && root && int(root->hidden) == 0 && root->touchesBegan(touches, event)) {
            m_pControlTouchRoot = root;
            return true;
        }
    }
    return false;
}

bool MainViewController::touchesBegan(NSSet* touches, UIEvent* event) {
    return routeTouches(&UIResponder::touchesBegan, touches, event);
}

bool MainViewController::touchesMoved(NSSet* touches, UIEvent* event) {
    return routeTouches(&UIResponder::touchesMoved, touches, event);
}

bool MainViewController::touchesEnded(NSSet* touches, UIEvent* event) {
    return routeTouches(&UIResponder::touchesEnded, touches, event);
}

bool MainViewController::touchesEndedOfSceneTouch(NSSet* touches, UIEvent* event) {
    return routeTouches(&UIResponder::touchesEnded, touches, event, false);
}

void MainViewController::presentModalViewController(UIViewController* controller, bool animated) {
    if (m_modalPresented) return;
    m_modalPresented = true;
    UIViewController::presentModalViewController(controller, animated);
    // The caller hands the presented controller over.
    if (controller) controller->release();
}

void MainViewController::dismissModalViewControllerAnimated(bool animated) {
    if (!m_modalPresented) return;
    m_modalPresented = false;
    UIViewController::dismissModalViewControllerAnimated(animated);
}

bool MainViewController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation) {
    RootScreens* screens = RootScreens::get();
    return !screens || !screens->isTabletopMode();
}

int32_t MainViewController::screenOrientationToUIInterfaceOrientation(int32_t orientation) {
    switch (orientation) {
        case pellix::OrientationLandscape:
            return 3;
        case pellix::OrientationLandscapeReversed:
            return 4;
        case pellix::OrientationPortraitUpsideDown:
            return 2;
        default:
            return 1;
    }
}

void MainViewController::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                                   NSTimeInterval duration) {
    RootScreens* screens = RootScreens::get();
    const int32_t engine = pellix::PxDeviceInfo::convertOrientation(orientation);
    const int32_t applied = screens ? screens->updateRotationAndBounds(engine) : engine;
    const UIInterfaceOrientation told = screenOrientationToUIInterfaceOrientation(applied);
    for (int slot = 0; slot < kSlots; ++slot) {
        UIViewController* screen = m_subControllers[slot];
        if (!screen) continue;
        if ((slot == kSlotMainMenu || slot == kSlotTrade) && !(screens && screens->isVisible(screen))) continue;
        screen->willAnimateRotationToInterfaceOrientation(told, duration);
    }
}

void MainViewController::didRotateFromInterfaceOrientation(UIInterfaceOrientation orientation) {
    for (UIViewController* screen : m_subControllers)
        if (screen) screen->didRotateFromInterfaceOrientation(orientation);
}

void MainViewController::forcedOrientationAnimationStopped(Kestrin::dString*, Kestrin::dObject*,
                                                           Kestrin::dObject* context) {
    auto* box = Kestrin::dobj_cast<Kestrin::dValue>(context);
    if (!box) return;
    didRotateFromInterfaceOrientation(box->intValue());
    box->release();
}

void MainViewController::hardwareKeyPressed(int32_t key) {
    RootScreens* screens = RootScreens::get();
    UIView* front = currentSubviewInFront();
    UIViewController* screen = front ? front->getViewController() : nullptr;
    if (!screen || !screens) return;
    if (screens->isAnimating(screen)) return;
    if (UIView::hideAllPopups()) return;
    front = currentSubviewInFront();
    screen = front ? front->getViewController() : nullptr;
    if (screen) screens->hardwareKeyPressed(screen, key);
}
