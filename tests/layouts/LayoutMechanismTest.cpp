// The layout mechanism: registration keys, the checked entry, ownership of the built tree, independent trees
// per controller and the drawing order as the touch order.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "screens/PopupList.h"
#include "screens/ingame/Hud.h"
#include "screens/ingame/PlayerBox.h"
#include "tests/layouts/LayoutsFixture.h"
#include "tests/support/LogCapture.h"
#include "uikit/views/CRegistrator.h"
#include "uikit/views/GhostView.h"

namespace {

// Counts of how often each probe builder ran, the only sign of which of the two registrations a
// load used; the probe test zeroes both just before its load.
int g_firstBuilds = 0;
int g_secondBuilds = 0;

// Builds nothing and returns null, the same result a refused build gives, so the probe test judges
// by the counter and not by this value.
void* FirstBuilder(UIViewController*, UIView*) {
    ++g_firstBuilds;
    return nullptr;
}
void* SecondBuilder(UIViewController*, UIView*) {
    ++g_secondBuilds;
    return nullptr;
}

// Registered with other sizes than the key's: the key stays name + "(1024x768)"; the second keeps the first.
const CRegistrator kMechanismFirst("xibMechanismProbe", &FirstBuilder, "UIViewController", "UIView", 800, 600);
// Objects in one source file are constructed in the order they are written, so this one registers
// second. Its root class differs from the first one's, so the table check below can tell the two
// apart even before anything is built.
const CRegistrator kMechanismSecond("xibMechanismProbe", &SecondBuilder, "UIViewController", "GhostView", 1024, 768);

using Testing::LayoutTrees;

}  // namespace

// Checks the registration table first, then that a load follows it. For "xibInGame" the key looked
// up in the map is "xibInGame(1024x768)", and GetReg, given the bare name, must return that very
// entry.
TEST_F(LayoutTrees, ABareNameFindsItsSuffixedKeyAndTheFirstRegistrationStays) {
    struct Case {
        const char* name;
        const char* controller;
        const char* root;
    };
    const Case cases[] = {
        {"xibInGame", "InGame", "GhostView"},
        {"xibInTabletop", "InTabletop", "GhostView"},
        {"xibPlayerBox", "PlayerBox", "UIView"},
        {"xibPlayerBoxHighlight", "PlayerBoxHighlight", "UIView"},
        {"xibPlayerBoxTableTop", "PlayerBoxTableTopController", "UIView"},
        {"xibvUIDockIcon", "vUIDockIcon", "UIView"},
        {"xibRollView", "RollView", "UIView"},
        {"xibTipPopup", "TipPopupController", "UIView"},
        {"xibInsightWindow", "InsightWindowController", "UIView"},
        {"xibPopupList", "PopupListController", "UIView"},
        {"xibPopupListButton", "PopupListButton", "UIView"},
        {"xibScrollIndicator", "ScrollIndicatorController", "UIView"},
        {"xibMechanismProbe", "UIViewController", "UIView"},
        {"xibGameSetup", "GameSetup", "UIView"},
        {"xibGameSetupTT", "GameSetup", "UIView"},
        {"xibHouseRules", "HouseRules", "UIView"},
    };
    // Held by reference because the address of an entry is compared with the pointer from GetReg;
    // a copy of the map would have entries at other addresses.
    const CreatorMap& map = getCreatorMap();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string key = std::string(c.name) + "(1024x768)";
        // Must stop the test on a missing key, since map.at below would throw.
        ASSERT_EQ(map.count(key), 1u);
        const CRegistrator::SReg* reg = CRegistrator::GetReg(c.name);
        ASSERT_NE(reg, nullptr);
        EXPECT_EQ(reg, &map.at(key));
        EXPECT_STREQ(reg->controllerClassName, c.controller);
        EXPECT_STREQ(reg->rootViewClassName, c.root);
        // The classes are registered as text, so a misspelt name would still compile; looking both
        // up shows that they exist at run time.
        EXPECT_NE(Kestrin::__assemblyKestrin()->classByName(c.controller), nullptr);
        EXPECT_NE(Kestrin::__assemblyKestrin()->classByName(c.root), nullptr);
    }
    EXPECT_EQ(CRegistrator::GetReg("xibMechanismProbe(1024x768)"), nullptr);  // the suffix is added once
    g_firstBuilds = g_secondBuilds = 0;
    UIViewController* controller = Load("xibMechanismProbe");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(g_firstBuilds, 1);
    EXPECT_EQ(g_secondBuilds, 0);
    controller->release();
}

// Calls each builder directly with one wrong argument, then repeats a mismatch through a
// controller's own loading. The refusal must come before any change: no subviews on the root and
// no view set on the controller.
TEST_F(LayoutTrees, AWrongControllerOrRootLogsTheLayoutOnceAndBuildsNothing) {
    struct Case {
        const char* layout;
        const char* controllerClass;  // given in place of the registered one
        bool plainRoot;               // a UIView where a GhostView is registered
    };
    // The first three cases pair the registered root class with a wrong controller, the last the
    // right controller with a wrong root, so each refusal has a single cause.
    const Case cases[] = {
        {"xibPlayerBox", "PlayerBoxHighlight", false},
        {"xibPlayerBoxTableTop", "PlayerBox", false},  // a base class is not enough
        {"xibInGame", "InTabletop", false},
        {"xibInGame", "InGame", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " with " + c.controllerClass);
        const CRegistrator::SReg* reg = CRegistrator::GetReg(c.layout);
        ASSERT_NE(reg, nullptr);
        auto* controller =
            static_cast<UIViewController*>(Kestrin::__assemblyKestrin()->classByName(c.controllerClass)->_alloc_impl());
        // The qualified call runs the base init alone. A class's own init may name its own layout,
        // which would get in the way of the mismatch wanted here.
        controller->Kestrin::dObject::init();
        UIView* root = c.plainRoot
                           ? static_cast<UIView*>(UIView::_alloc_impl())
                           : static_cast<UIView*>(
                                 Kestrin::__assemblyKestrin()->classByName(reg->rootViewClassName)->_alloc_impl());
        // Made after both objects and anew for each case, so the count of one covers the builder
        // call alone.
        qv_test::LogCapture log;
        EXPECT_EQ(reg->builder(controller, root), nullptr);
        ASSERT_EQ(log.errors().size(), 1u) << log.text();
        EXPECT_NE(log.errors()[0].find(c.layout), std::string::npos) << log.text();
        EXPECT_EQ(root->subviewCount(), 0);
        // Reads the field, not the view property, because reading the property starts a load, as
        // the end of this test relies on.
        EXPECT_EQ(controller->m_view, nullptr);
        root->release();
        controller->release();
    }
    // Through the loader: the controller keeps its empty root.
    auto* wrong = static_cast<UIViewController*>(PlayerBoxHighlight::_alloc_impl());
    // Base init again, then the base initWithNibName, so that this controller is given another
    // class's layout.
    wrong->Kestrin::dObject::init();
    wrong->UIViewController::initWithNibName(Testing::S("xibPlayerBox"), nullptr);
    qv_test::LogCapture log;
    // This read triggers the load, so the log capture has to exist already. The root belongs to
    // the controller and is not released here.
    UIView* root = wrong->view;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->subviewCount(), 0);
    EXPECT_EQ(log.errors().size(), 1u);
    wrong->release();
}

TEST_F(LayoutTrees, EveryViewHasOneOwnerAndTheRootKeepsItsCount) {
    for (const char* layout :
         {"xibInGame", "xibInTabletop", "xibPlayerBox", "xibPlayerBoxHighlight", "xibPlayerBoxTableTop",
          "xibvUIDockIcon", "xibRollView", "xibTipPopup", "xibInsightWindow", "xibPopupList", "xibPopupListButton",
          "xibScrollIndicator", "xibGameSetup", "xibGameSetupTT", "xibHouseRules"}) {
        SCOPED_TRACE(layout);
        UIViewController* controller = Load(layout);
        ASSERT_NE(controller, nullptr);
        UIView* root = controller->m_view;
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(int(root->retainCount), 1);
        EXPECT_EQ(root->getViewController(), controller);
        // The popup list's controllers keep references of their own to their outlets; every other view has its
        // parent as its only owner.
        std::set<UIView*> retained;
        if (auto* popup = Kestrin::dobj_cast<PopupListController>(controller))
            retained = {popup->m_imageLeft,    popup->m_imageRight, popup->m_container,
                        popup->m_buttonMarker, popup->m_middle,     popup->m_bottom};
        if (auto* entry = Kestrin::dobj_cast<PopupListButton>(controller))
            retained = {entry->m_label, entry->m_button, entry->m_highlight};
        for (UIView* v : Descendants(root)) {
            // Two means the parent plus the controller. A new outlet that its controller retains
            // must be added to the set above, or this expects 1 and finds 2.
            EXPECT_EQ(int(v->retainCount), retained.count(v) ? 2 : 1) << v->runtimeClass()->name();
            EXPECT_NE(v->superview(), nullptr);
            // Only the root answers with the controller; views below it must not.
            EXPECT_EQ(v->getViewController(), nullptr);
        }
        controller->release();  // the sanitizer build checks that the tree goes with it
    }
}

// Equal sizes with no shared pointer rule out a cached or partly shared tree; the outlets are then
// looked up in the second tree, so none may point into the first.
TEST_F(LayoutTrees, TwoControllersOfOneLayoutGetDisjointTrees) {
    auto* first = static_cast<PlayerBoxTableTopController*>(Load("xibPlayerBoxTableTop"));
    auto* second = static_cast<PlayerBoxTableTopController*>(Load("xibPlayerBoxTableTop"));
    ASSERT_TRUE(first && second);
    const std::vector<UIView*> a = Descendants(first->m_view), b = Descendants(second->m_view);
    ASSERT_EQ(a.size(), b.size());
    std::set<UIView*> firstTree(a.begin(), a.end());
    for (UIView* v : b) EXPECT_EQ(firstTree.count(v), 0u);
    std::set<UIView*> secondTree(b.begin(), b.end());
    for (const void* outlet :
         {static_cast<const void*>(second->m_pBubbleImage), (const void*)second->m_pJailIcon,
          (const void*)second->m_pTokenImage, (const void*)second->m_pCashLabel, (const void*)second->m_pCashLabelHiLi,
          (const void*)second->m_pTradeIcon, (const void*)second->m_pTrayImage, (const void*)second->m_pTrayImageHiLi,
          (const void*)second->m_pNextLabel})
        EXPECT_EQ(secondTree.count(static_cast<UIView*>(const_cast<void*>(outlet))), 1u);
    EXPECT_NE(first->m_pTrayImage, second->m_pTrayImage);
    first->release();
    second->release();
}

// The trays span 30 to 146 both ways, so (35, 140) is 5 inside their left edge and 6 inside their
// bottom one. Hiding the upper tray must pass the same point to the lower one, which shows that
// order decided the first pick.
TEST_F(LayoutTrees, TheLaterOfTwoOverlappingSiblingsIsOfferedATouchFirst) {
    auto* box = static_cast<PlayerBoxTableTopController*>(Load("xibPlayerBoxTableTop"));
    ASSERT_NE(box, nullptr);
    UIView* root = box->m_view;
    root->Render();
    // Both trays share (30, 30, 116, 116); (35, 140) lies on the trays alone.
    EXPECT_EQ(root->PickObject(35, 140), static_cast<UIView*>(box->m_pTrayImageHiLi));
    box->m_pTrayImageHiLi->hidden = 1;
    root->Render();
    EXPECT_EQ(root->PickObject(35, 140), static_cast<UIView*>(box->m_pTrayImage));
    box->release();
}
