#pragma once
// The root view's screen calls answered by the screen manager that draws (screens/UIManager): staged loading
// makes its screens, the frame runs its update and drains its queue, and the touch, rotation and key routing
// asks it about the screens by slot.
//
// Main thread only.

#include "app/RootScreens.h"

class UIManager;

namespace Qel {
namespace QuorvaneZerirad {

class UIManagerRootScreens final : public RootScreens {
public:
    explicit UIManagerRootScreens(UIManager* manager) : m_manager(manager) {}

    void init() override;
    void loadView(int slot) override;
    void unloadViews(int slot) override;
    void finishUIInit() override;
    void update(float seconds) override;
    void processEvents() override;
    void post(uint32_t event, intptr_t param) override;
    int32_t getCurrentOrientation() override;
    void handleEventSetPermittedOrientations(int32_t orientation, bool flag) override;
    bool isTabletopMode() override;
    int32_t updateRotationAndBounds(int32_t orientation) override;
    void onApplicationResume() override;
    UIViewController* getViewController(int slot) override;
    int slotOf(UIViewController* screen) override;
    bool isVisible(UIViewController* screen) override;
    bool isAnimating(UIViewController* screen) override;
    void hardwareKeyPressed(UIViewController* screen, int32_t key) override;
    bool typeKey(uint32_t key) override;

private:
    UIManager* m_manager;
};

}  // namespace QuorvaneZerirad
}  // namespace Qel
