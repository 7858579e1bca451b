// The layouts' tests: the screen framework's fixture, and loading a registered layout the way a controller
// does (the controller of its registered class, the loader alone: no screen set-up after it).
#pragma once

#include <string>

#include "engine/core/PxDeviceInfo.h"
#include "engine/hooks/ApplicationHooks.h"
#include "screens/PopupList.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/TipPopup.h"
#include "screens/ingame/InsightWindow.h"
#include "screens/ingame/PlayerBox.h"
#include "screens/vUIDock.h"
#include "tests/screens/ScreenFixture.h"
#include "uikit/foundation/dClass.h"
#include "uikit/views/CRegistrator.h"
#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

namespace Testing {

// The screen framework's hooks with a display of the test's size, and the engine's screen of the same size; the
// previous ones back afterwards.
class SizedDisplay : public Qel::QuorvaneZerirad::ApplicationHookSource {
public:
    SizedDisplay(unsigned w, unsigned h)
        : m_w(w),
          m_h(h),
          m_previous(Qel::QuorvaneZerirad::GetApplicationHookSource()),
          m_screenW(pellix::PxDeviceInfo::getScreenWidth()),
          m_screenH(pellix::PxDeviceInfo::getScreenHeight()) {
        Qel::QuorvaneZerirad::SetApplicationHookSource(this);
        pellix::PxDeviceInfo::setScreenSize(1, int(w), int(h));
    }
    ~SizedDisplay() {
        Qel::QuorvaneZerirad::SetApplicationHookSource(m_previous);
        pellix::PxDeviceInfo::setScreenSize(1, m_screenW, m_screenH);
    }
    Qel::Allocator::ICoreAllocator* HookAllocator() override { return m_previous->HookAllocator(); }
    unsigned HookWidth() override { return m_w; }
    unsigned HookHeight() override { return m_h; }
    void* HookGraphicsInterface(const char* name) override { return m_previous->HookGraphicsInterface(name); }
    const char* HookPlatformName() override { return nullptr; }
    const char* HookName() override { return nullptr; }
    Qel::Text::TextService* HookTextService() override { return m_previous->HookTextService(); }

private:
    unsigned m_w, m_h;
    ApplicationHookSource* m_previous;
    int m_screenW, m_screenH;
};

class LayoutTrees : public Screens {
protected:
    // A new controller of the layout's registered class with its view built; null when either is missing.
    static UIViewController* Load(const char* layout) {
        const CRegistrator::SReg* reg = CRegistrator::GetReg(layout);
        if (!reg) return nullptr;
        const Kestrin::dClass* record = Kestrin::__assemblyKestrin()->classByName(reg->controllerClassName);
        if (!record) return nullptr;
        auto* controller = static_cast<UIViewController*>(record->_alloc_impl());
        controller->Kestrin::dObject::init();
        controller->UIViewController::initWithNibName(S(layout), nullptr);
        UIView* root = controller->view;
        (void)root;
        return controller;
    }
    // The widgets that build their own content when they are made.
    static bool BuildsItsOwnChildren(UIView* view) {
        return Kestrin::dobj_cast<TipPopup>(view) || Kestrin::dobj_cast<vUIDock>(view) ||
               Kestrin::dobj_cast<PopupList>(view) || Kestrin::dobj_cast<ScrollIndicator>(view) ||
               Kestrin::dobj_cast<PlayerBoxTableTop>(view) || Kestrin::dobj_cast<InsightWindow>(view);
    }
    // Every view the layout made below the root, depth first (not the children a widget made for itself).
    static void Collect(UIView* view, std::vector<UIView*>& out) {
        if (BuildsItsOwnChildren(view)) return;
        for (int32_t i = 0; i < view->subviewCount(); ++i) {
            out.push_back(view->subviewAt(i));
            Collect(view->subviewAt(i), out);
        }
    }
    static std::vector<UIView*> Descendants(UIView* root) {
        std::vector<UIView*> out;
        Collect(root, out);
        return out;
    }
};

}  // namespace Testing
