// The layouts' tests: the screen framework's fixture, and loading a registered layout the way a controller
// does (the controller of its registered class, the loader alone: no screen set-up after it).
#pragma once

#include <string>

#include "screens/TipPopup.h"
#include "tests/screens/ScreenFixture.h"
#include "uikit/foundation/dClass.h"
#include "uikit/views/CRegistrator.h"
#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

namespace Testing {

class Layouts : public Screens {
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
    // Every view the layout built below the root, depth first. A tip pop-up fills itself from a layout of its
    // own when it is made, so what lies below it belongs to that other layout.
    static void Collect(UIView* view, std::vector<UIView*>& out) {
        for (int32_t i = 0; i < view->subviewCount(); ++i) {
            out.push_back(view->subviewAt(i));
            if (!Kestrin::dobj_cast<TipPopup>(view->subviewAt(i))) Collect(view->subviewAt(i), out);
        }
    }
    static std::vector<UIView*> Descendants(UIView* root) {
        std::vector<UIView*> out;
        Collect(root, out);
        return out;
    }
};

}  // namespace Testing
