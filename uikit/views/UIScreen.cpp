#include "uikit/views/UIScreen.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/PxDeviceInfo.h"
#include "engine/hooks/ApplicationHooks.h"

namespace {

UIScreen* pInstance = nullptr;

// The engine's screen information reads the main screen through this view of it. The screen registers no
// named actions, so it answers no selector (the engine then keeps its display scale).
class EngineMainScreen : public pellix::PxDeviceInfo::MainScreen {
public:
    void getApplicationFrameSize(float& width, float& height) const override {
        CGRect frame = UIScreen::mainScreen()->applicationFrame();
        width = frame.size.width;
        height = frame.size.height;
    }
    bool respondsToSelector(const char*) const override { return false; }
};

const EngineMainScreen kEngineMainScreen;
[[maybe_unused]] const bool kRegistered = (pellix::PxDeviceInfo::setMainScreen(&kEngineMainScreen), true);

}  // namespace

D_IMPLEMENT_CLASS(UIScreen);

UIScreen* UIScreen::mainScreen() {
    if (!pInstance) {
        static const bool exitHandler = (std::atexit(shutdown_UIScreen), true);
        (void)exitHandler;
        pInstance = UIScreen::_alloc_impl();
        pInstance->init();
        float width = Qel::QuorvaneZerirad::GameApplicationGetWidth();
        float height = Qel::QuorvaneZerirad::GameApplicationGetHeight();
        pInstance->m_bounds = CGRectMake(0, 0, std::min(width, height), std::max(width, height));
        pInstance->m_applicationFrame = pInstance->m_bounds;
    }
    return pInstance;
}

void shutdown_UIScreen() {
    if (!pInstance) return;
    UIScreen* screen = pInstance;
    pInstance = nullptr;
    screen->release();
}
