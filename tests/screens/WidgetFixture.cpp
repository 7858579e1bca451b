/*
 * Lays out the popup list, its button, the tip popup and the dock icon by hand and registers each
 * builder under a layout name, so a controller asking for that name gets a view tree of known
 * size. The rest is the fixture that runs tests on a stepped clock: SetUp swaps in a time source
 * reading one file-wide variable, and TearDown puts the former source back. ManagerWithPack is
 * optional and leaves a flag that tells TearDown to destroy the content it made.
 */
#include "tests/screens/WidgetFixture.h"

#include "engine/core/PxFileManager.h"
#include "screens/PopupList.h"
#include "screens/QuorvaneButton.h"
#include "screens/TipPopup.h"
#include "screens/vUIDock.h"
#include "screens/vUILabel.h"
#include "services/content/ContentManager.h"
#include "uikit/foundation/CFPreferences.h"
#include "uikit/foundation/dRunLoop.h"
#include "uikit/image/imageio.h"
#include "uikit/views/CRegistrator.h"
#include "uikit/views/UIButton.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIImageView.h"

namespace Testing {

namespace {

// File-wide because the time source is a plain function without arguments, which cannot reach a
// fixture's members.
double g_widgetClock = 0;
double widgetClock() {
    return g_widgetClock;
}
CFAbsoluteTimeSource g_previousSource = nullptr;

// The parent takes over the reference from the allocation, so the returned pointer is borrowed and
// lives as long as the parent holds the view.
template <class T>
T* Made(UIView* parent, float x, float y, float w, float h) {
    T* v = T::_alloc_impl();
    v->initWithFrame(CGRectMake(x, y, w, h));
    parent->addSubviewNoRetain(v);
    return static_cast<T*>(v);
}

// The views are made before the controller's class is checked: with another controller the tree is
// still complete and only the outlets stay unset.
void* BuildPopupList(UIViewController* controller, UIView* root) {
    root->frame = CGRectMake(0, 0, kPopupWidth, kPopupHeight);
    auto* c = Kestrin::dobj_cast<PopupListController>(controller);
    // Spans y 20 to 240, where the bottom strip begins.
    UIView* middle = Made<UIView>(root, 0, 20, kPopupWidth, kPopupHeight - 40);
    // The side shadow, the two side edges and the fill, as the list's layout orders them.
    Made<UIView>(middle, 186, 34, 14, 200);
    Made<UIView>(middle, 172, 22, 8, 200);
    Made<UIView>(middle, 14, 22, 8, 200);
    Made<UIView>(middle, 22, 20, 150, 200);
    UIView* container = Made<UIView>(root, 20, 0, 160, kPopupHeight);
    UIView* marker = Made<UIView>(container, 4, 10, 152, kItemHeight);
    marker->hidden = 1;
    UIView* bottom = Made<UIView>(root, 0, kPopupHeight - 20, kPopupWidth, 20);
    // Both arrows are centred in height, (260 - 22) / 2 = 119, and the right one ends at the edge,
    // 178 + 22 = 200.
    UIImageView* left = Made<UIImageView>(root, 0, 119, 22, 22);
    UIImageView* right = Made<UIImageView>(root, 178, 119, 22, 22);
    if (!c) return nullptr;
    c->imageLeft = left;
    c->imageRight = right;
    c->container = container;
    c->buttonMarker = marker;
    // These two outlets get a reference of their own besides the one the view tree holds.
    c->m_middle = middle->retain();
    c->m_bottom = bottom->retain();
    return nullptr;
}

void* BuildPopupListButton(UIViewController* controller, UIView* root) {
    root->frame = CGRectMake(0, 0, 152, kItemHeight);
    auto* c = Kestrin::dobj_cast<PopupListButton>(controller);
    UIImageView* highlight = Made<UIImageView>(root, 0, 0, 152, kItemHeight);
    UIButton* button = Made<UIButton>(root, 0, 0, 152, kItemHeight);
    vUILabel* label = Made<vUILabel>(root, 8, 0, 136, kItemHeight);
    if (!c) return nullptr;
    c->highlight = highlight;
    c->button = button;
    c->label = label;
    return nullptr;
}

void* BuildTipPopup(UIViewController* controller, UIView* root) {
    root->frame = CGRectMake(0, 0, 120, 30);
    vUILabel* label = Made<vUILabel>(root, 24, 0, 96, 30);
    if (auto* c = Kestrin::dobj_cast<TipPopupController>(controller)) c->m_label = label;
    return nullptr;
}

void* BuildDockIcon(UIViewController* controller, UIView* root) {
    root->frame = CGRectMake(0, 0, 80, 70);
    QuorvaneButton* button = Made<QuorvaneButton>(root, 0, 0, 80, 70);
    // Starts at the root's lower edge, so it lies wholly outside the root's 80 x 70 bounds.
    vUILabel* label = Made<vUILabel>(root, 0, 70, 80, 14);
    if (auto* c = Kestrin::dobj_cast<vUIDockIcon>(controller)) {
        c->m_button = button;
        c->m_labelView = label;
        button->addTarget(c, "action", UIControlEventTouchUpInside);
    }
    return nullptr;
}

// The sizes repeat the root frames set by the builders as plain numbers, so a change to the popup
// constants must be made here too.
CRegistrator s_popupList("xibPopupList", &BuildPopupList, "PopupListController", "UIView", 200, 260);
CRegistrator s_popupListButton("xibPopupListButton", &BuildPopupListButton, "PopupListButton", "UIView", 152, 40);
CRegistrator s_tipPopup("xibTipPopup", &BuildTipPopup, "TipPopupController", "UIView", 120, 30);
CRegistrator s_dockIcon("xibvUIDockIcon", &BuildDockIcon, "vUIDockIcon", "UIView", 80, 70);

}  // namespace

void Widgets::SetUp() {
    Screens::SetUp();
    UImageIO::init();  // the pack's pictures are read, not only named
    g_previousSource = CFAbsoluteTimeSetSource(&widgetClock);
    g_widgetClock = 0;
}

void Widgets::TearDown() {
    UIView::hideAllPopups();
    // The main run loop is shared between tests, so a timer left here would be checked in the next
    // one. Taking whichever timer is left, one at a time, avoids iterating over a set that
    // shrinks.
    Kestrin::dRunLoop* loop = Kestrin::dRunLoop::mainThreadRunLoop();
    while (loop->timers() && loop->timers()->count() > 0) loop->_uninstallTimer(loop->timers()->anyObject());
    CFAbsoluteTimeSetSource(g_previousSource);
    Screens::TearDown();
    // Torn down in the reverse of the order ManagerWithPack set them up, and after the base
    // fixture has finished.
    if (m_content) {
        ContentManager::destroy();
        pellix::PxFileManager::shutdown();
        m_content = false;
    }
}

// The search location comes first, then the content and its maps, so all are in place when the
// screen manager initialises.
UIManager* Widgets::ManagerWithPack() {
    const std::string pack = PackRoot() + "Quorvane";
    pellix::PxFileManager::getInstance()->addSearchLocation(pellix::PxFileManager::FolderLocation, pack.c_str());
    ContentManager* content = ContentManager::instantiate(pack.c_str(), pack.c_str());
    content->recomputeMaps();
    m_content = true;
    UIManager* manager = UIManager::instantiate(nullptr, nullptr);
    manager->init();
    return manager;
}

void Widgets::SetClock(double seconds) {
    g_widgetClock = seconds;
}

double Widgets::Clock() {
    return g_widgetClock;
}

// Makes a single timer check however far the clock moves: a step of 3 seconds gives one check, not
// three. SetClock makes none.
void Widgets::AdvanceClock(double seconds) {
    g_widgetClock += seconds;
    Kestrin::dRunLoop::mainThreadRunLoop()->checkTimers();
}

// Cuts six characters by length, so the font path must end in "Fonts/"; the slash before it stays
// and callers append folder names directly.
std::string Widgets::PackRoot() {
    const std::string fonts = UIFont::GetDefaultFontPathC();  // ".../app/native/Fonts/"
    return fonts.substr(0, fonts.size() - std::string("Fonts/").size());
}

Kestrin::dBundle* Widgets::PackBundle() {
    return Kestrin::dBundle::bundleWithPath(
        S((PackRoot() + "Quorvane/content_full_zerirad/ui_zerirad/ui.bundle").c_str()));
}

int Widgets::InstalledTimers() {
    const auto* timers = Kestrin::dRunLoop::mainThreadRunLoop()->timers();
    return timers ? int(timers->count()) : 0;
}

}  // namespace Testing
