// The covered-controls check of layout-dump over small trees: a later panel with a fill over a button is found,
// and the views that take no touch from it or are meant to lie over everything are not.

#include <gtest/gtest.h>

#include <string>

#include "tests/layouts/LayoutsFixture.h"
#include "tools/layout-dump/Covered.h"
#include "uikit/views/UIButton.h"
#include "uikit/views/UIColor.h"

namespace {

using Testing::LayoutTrees;

constexpr float kDisplayW = 1024, kDisplayH = 768;

// A view made at a frame, its screen rectangle as a draw of a root at the origin would set it.
template <class View>
View* Placed(UIView* parent, float x, float y, float w, float h) {
    View* view = View::_alloc_impl();
    view->initWithFrame(CGRectMake(x, y, w, h));
    CGRect screen = CGRectMake(x, y, w, h);
    if (parent) {
        screen.origin.x += parent->m_screenRect.origin.x;
        screen.origin.y += parent->m_screenRect.origin.y;
        parent->addSubviewNoRetain(view);
    }
    view->m_screenRect = screen;
    return view;
}

UIView* Panel(UIView* parent, float x, float y, float w, float h, float fillAlpha = 1) {
    UIView* panel = Placed<UIView>(parent, x, y, w, h);
    panel->backgroundColor = UIColor::colorWithWhite(0, fillAlpha);
    return panel;
}

LayoutDump::CoveredResult Check(UIView* root) {
    LayoutDump::CoveredResult result;
    LayoutDump::FindCovered(root, kDisplayW, kDisplayH, "xibTest", "xibTest 1024x768 3", result);
    return result;
}

}  // namespace

// The trade screen's fault in small: a button whose top lies under a column added after its dock.
TEST_F(LayoutTrees, ALaterPanelWithAFillOverAButtonIsReported) {
    UIView* root = Placed<UIView>(nullptr, 0, 0, kDisplayW, kDisplayH);
    UIView* dock = Placed<UIView>(root, 100, 500, 300, 127);
    Placed<UIButton>(dock, 20, 30, 87, 74);
    Panel(root, 100, 125, 198, 479);  // ends at 604: 74 into the button's 530..604
    const LayoutDump::CoveredResult result = Check(root);
    EXPECT_EQ(result.buttons, 1);
    ASSERT_EQ(result.covered.size(), 1u);
    EXPECT_NE(result.covered[0].find("xibTest 1024x768 3: UIButton"), std::string::npos) << result.covered[0];
    EXPECT_NE(result.covered[0].find("87 x 74"), std::string::npos) << result.covered[0];
    root->release();
}

TEST_F(LayoutTrees, ViewsThatTakeNoTouchOrLieBehindAreNotCovers) {
    const struct {
        const char* what;
        void (*add)(UIView* root);
    } cases[] = {
        {"drawn before the button", [](UIView*) {}},
        {"a clear fill", [](UIView* root) { Panel(root, 0, 0, 300, 300, 0.05f); }},
        {"hidden", [](UIView* root) { Panel(root, 0, 0, 300, 300)->hidden = 1; }},
        {"faded out", [](UIView* root) { Panel(root, 0, 0, 300, 300)->alpha = 0; }},
        {"a backdrop over the whole display", [](UIView* root) { Panel(root, -10, -10, 2048, 2048); }},
        {"a picture without a fill", [](UIView* root) { Placed<UIView>(root, 0, 0, 300, 300); }},
        {"sharing one unit", [](UIView* root) { Panel(root, 0, 0, 300, 101); }},
        {"inside the button itself", [](UIView* root) { Panel(root->subviewAt(1), 0, 0, 10, 10); }},
    };
    for (const auto& c : cases) {
        UIView* root = Placed<UIView>(nullptr, 0, 0, kDisplayW, kDisplayH);
        Panel(root, 0, 0, 400, 400);  // the button's own panel, drawn first
        Placed<UIButton>(root, 50, 100, 87, 74);
        c.add(root);
        const LayoutDump::CoveredResult result = Check(root);
        EXPECT_EQ(result.buttons, 1) << c.what;
        EXPECT_TRUE(result.covered.empty()) << c.what << ": " << (result.covered.empty() ? "" : result.covered[0]);
        root->release();
    }
}

// A button that takes no touch (its parent's interaction off) or has no size is not counted at all.
TEST_F(LayoutTrees, ButtonsNoTouchReachesAreNotChecked) {
    UIView* root = Placed<UIView>(nullptr, 0, 0, kDisplayW, kDisplayH);
    UIView* off = Placed<UIView>(root, 0, 0, 200, 200);
    off->m_userInteractionEnabled = 0;
    Placed<UIButton>(off, 10, 10, 50, 50);
    Placed<UIButton>(root, 300, 300, 0, 40);
    Panel(root, 0, 0, 500, 500);
    const LayoutDump::CoveredResult result = Check(root);
    EXPECT_EQ(result.buttons, 0);
    EXPECT_TRUE(result.covered.empty());
    root->release();
}
