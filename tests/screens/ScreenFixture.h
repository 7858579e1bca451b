// The screen framework's tests: the view tests' recording renderer and pool, a text service over the pack's
// fonts, a recording root view controller registered as "MainViewController" (the shell's class is not linked
// here) and a root view that records what the screen manager asks of it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hooks/ApplicationHooks.h"
#include "runtime/allocator/CoreAllocator.h"
#include "screens/IMainViewController.h"
#include "screens/IScreenRootView.h"
#include "screens/UIManager.h"
#include "tests/uikit/views/ViewFixture.h"
#include "text/gles/TextService.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIViewController.h"

namespace Testing {

// The root view controller the screen manager makes by name: a plain view of the screen's size, the screen
// controllers in a list, and every call written down.
class RecordingMainViewController : public UIViewController, public IMainViewController {
    D_DECLARE_CLASS(RecordingMainViewController, UIViewController)

public:
    RecordingMainViewController() = default;

    UIViewController* controller() override { return this; }
    void addSubController(UIViewController* screen) override;
    bool HasChild(UIView* view) override;
    void bringSubviewToFront(UIView* view) override;
    void sendSubviewToBack(UIView* view) override;
    void addSubview(UIView* view, int slot) override;
    void loadView() override;
    void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                   NSTimeInterval duration) override;
    void presentModalViewController(UIViewController* controller, bool animated) override;
    void dismissModalViewControllerAnimated(bool animated) override;

    // Every call, as "word args"; the last made is the last entry (process-wide: the manager makes its own).
    static std::vector<std::string>& calls();
    std::vector<UIViewController*> m_screens;

protected:
    ~RecordingMainViewController() override = default;
};

class RecordingRootView : public IScreenRootView {
public:
    RecordingRootView();
    ~RecordingRootView();
    UIView* rootView() override { return m_view; }
    void setMainViewController(IMainViewController* controller) override { m_main = controller; }
    void updateOrientation() override { ++m_orientationUpdates; }
    void followDeviceRotation() override { m_calls.push_back("followDeviceRotation"); }
    void forceOrientation(int32_t orientation, bool flag) override {
        m_calls.push_back("forceOrientation " + std::to_string(orientation) + " " + std::to_string(flag));
    }
    void exitApplication(int code) override { m_calls.push_back("exitApplication " + std::to_string(code)); }

    UIView* m_view = nullptr;
    IMainViewController* m_main = nullptr;
    int m_orientationUpdates = 0;
    std::vector<std::string> m_calls;
};

// The application's hooks with a text service over the pack's fonts, made once for the whole program.
class ScreenHooks : public Qel::QuorvaneZerirad::ApplicationHookSource {
public:
    Qel::Allocator::ICoreAllocator* HookAllocator() override { return &allocator; }
    unsigned HookWidth() override { return 1024; }
    unsigned HookHeight() override { return 600; }
    void* HookGraphicsInterface(const char* name) override {
        return context ? context->GetGraphicsInterface(name) : nullptr;
    }
    const char* HookPlatformName() override { return nullptr; }
    const char* HookName() override { return nullptr; }
    Qel::Text::TextService* HookTextService() override { return &service; }
    static ScreenHooks& Get();

    Qel::Allocator::CoreAllocatorNewDelete allocator;
    Qel::Text::TextService service;
    Qel::Graphics::IGraphicsContext* context = nullptr;
};

inline Kestrin::dString* S(const char* text) {
    return Kestrin::dString::stringWithUTF8String(text);
}

class Screens : public Views {
protected:
    void SetUp() override;
    void TearDown() override;
    static UIFont* Font(const char* family, float size) { return UIFont::fontWithName(S(family), size, 400); }
};

}  // namespace Testing
