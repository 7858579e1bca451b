/*
 * Passes UI start-up, frame updates and events straight to a manager it does not own, which must
 * be non-null and outlive it; orientation and visibility are answered without the manager.
 */
#include "app/HeadlessRootScreens.h"

#include "engine/core/PxDeviceInfo.h"
#include "screens/headless/UIManager.h"
#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

namespace Qel {
namespace QuorvaneZerirad {

void HeadlessRootScreens::finishUIInit() {
    m_manager->finishUIInit();
}

void HeadlessRootScreens::update(float seconds) {
    m_manager->update(seconds);
}

void HeadlessRootScreens::processEvents() {
    m_manager->processEvents();
}

void HeadlessRootScreens::post(uint32_t event, intptr_t param) {
    m_manager->enqueueEvent(event, param);
}

int32_t HeadlessRootScreens::getCurrentOrientation() {
    // The manager keeps no orientation: the UI follows the engine's.
    return pellix::PxDeviceInfo::getOrientation();
}

bool HeadlessRootScreens::isVisible(UIViewController* screen) {
    // A null screen or one without a view counts as not visible; only the view's own flag is read,
    // not its parents'.
    return screen && screen->m_view && !screen->m_view->hidden;
}

}  // namespace QuorvaneZerirad
}  // namespace Qel
