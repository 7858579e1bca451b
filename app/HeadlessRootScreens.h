#pragma once
// The root view's screen calls answered by the screen manager that draws nothing, in their least form: it has
// no screen controllers, so creating, unloading and querying screens does nothing and answers no; the frame's
// update, the event queue and the posted events reach it. A stand-in until the screen manager that draws
// takes its place.
//
// Main thread only.

#include "app/RootScreens.h"

class UIManager;

namespace Qel {
namespace QuorvaneZerirad {

class HeadlessRootScreens final : public RootScreens {
public:
    explicit HeadlessRootScreens(UIManager* manager) : m_manager(manager) {}

    void init() override {}
    void loadView(int) override {}
    void unloadViews(int) override {}
    void finishUIInit() override;
    void update(float seconds) override;
    void processEvents() override;
    void post(uint32_t event, intptr_t param) override;
    int32_t getCurrentOrientation() override;
    void handleEventSetPermittedOrientations(int32_t, bool) override {}
    bool isTabletopMode() override { return false; }
    int32_t updateRotationAndBounds(int32_t orientation) override { return orientation; }
    void onApplicationResume() override {}
    UIViewController* getViewController(int) override { return nullptr; }
    int slotOf(UIViewController*) override { return -1; }
    bool isVisible(UIViewController* screen) override;
    bool isAnimating(UIViewController*) override { return false; }
    void hardwareKeyPressed(UIViewController*, int32_t) override {}

private:
    UIManager* m_manager;
};

}  // namespace QuorvaneZerirad
}  // namespace Qel
