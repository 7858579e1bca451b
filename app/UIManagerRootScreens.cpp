/*
 * Answers the root view's screen calls by forwarding them to the borrowed screen manager, which
 * must outlive this object. Calls that name a slot look the screen up in the manager, while calls
 * that hand in a controller first cast it to the game's screen base. A controller that is not such
 * a screen gets a plain answer instead of reaching the manager.
 */
#include "app/UIManagerRootScreens.h"

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"
#include "screens/UIManager.h"
#include "uikit/views/UIView.h"

namespace Qel {
namespace QuorvaneZerirad {

namespace {

// The checked cast yields null for a controller of another class, so callers test the result
// before using it.
BaseViewController* screenOf(UIViewController* controller) {
    return Kestrin::dobj_cast<BaseViewController>(static_cast<Kestrin::dObject*>(controller));
}

}  // namespace

void UIManagerRootScreens::init() {
    m_manager->init();
}

void UIManagerRootScreens::loadView(int slot) {
    m_manager->loadView(slot);
}

// Goes to the screen itself rather than through the manager; a slot with no screen is skipped.
void UIManagerRootScreens::unloadViews(int slot) {
    if (BaseViewController* screen = m_manager->getScreen(slot)) screen->unloadViews();
}

void UIManagerRootScreens::finishUIInit() {
    m_manager->finishUIInit();
}

void UIManagerRootScreens::update(float seconds) {
    m_manager->update(seconds);
}

void UIManagerRootScreens::processEvents() {
    m_manager->processEvents();
}

void UIManagerRootScreens::post(uint32_t event, intptr_t param) {
    m_manager->enqueueEvent(event, param);
}

int32_t UIManagerRootScreens::getCurrentOrientation() {
    return m_manager->getCurrentOrientation();
}

void UIManagerRootScreens::handleEventSetPermittedOrientations(int32_t orientation, bool flag) {
    m_manager->handleEventSetPermittedOrientations(uint32_t(orientation), flag);
}

bool UIManagerRootScreens::isTabletopMode() {
    return m_manager->isTabletopMode();
}

int32_t UIManagerRootScreens::updateRotationAndBounds(int32_t orientation) {
    return m_manager->updateRotationAndBounds(orientation);
}

void UIManagerRootScreens::onApplicationResume() {
    m_manager->onApplicationResume();
}

UIViewController* UIManagerRootScreens::getViewController(int slot) {
    return m_manager->getScreen(slot);
}

// A screen's type doubles as its slot number. The manager must hold this very object there: a
// second screen of type 5, say, while slot 5 holds another, answers -1, as does a controller that
// is no screen.
int UIManagerRootScreens::slotOf(UIViewController* controller) {
    BaseViewController* screen = screenOf(controller);
    return screen && m_manager->getScreen(screen->getType()) == screen ? screen->getType() : -1;
}

// A screen decides for itself; another controller counts as visible when it has a view that is not
// hidden.
bool UIManagerRootScreens::isVisible(UIViewController* controller) {
    if (BaseViewController* screen = screenOf(controller)) return screen->isVisible();
    return controller && controller->m_view && !controller->m_view->hidden;
}

// Controllers outside the game's screens never count as animating.
bool UIManagerRootScreens::isAnimating(UIViewController* controller) {
    BaseViewController* screen = screenOf(controller);
    return screen && screen->isAnimating();
}

void UIManagerRootScreens::hardwareKeyPressed(UIViewController* controller, int32_t key) {
    if (BaseViewController* screen = screenOf(controller)) screen->hardwareKeyPressed(key);
}

bool UIManagerRootScreens::typeKey(uint32_t key) {
    // The chat's message field is the only text field of the screens.
    auto* chat = m_manager->screenAs<ChatProtocol>(UIManager::kSlotChat);
    // False tells the caller that no chat screen took the key.
    return chat && chat->typeKey(key);
}

}  // namespace QuorvaneZerirad
}  // namespace Qel
