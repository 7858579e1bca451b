// The table of frames moved for a text: every row finds its view at the design's frame in its layout and moves
// it, the paths name the views they should, and a row whose view the builder no longer makes at the design's
// frame is logged and leaves the tree alone. A row for one form of a layout is left out of the other form's tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "layouts/FrameMoves.h"
#include "screens/ImageViewVariants.h"
#include "tests/layouts/LayoutsFixture.h"
#include "tests/support/LogCapture.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"

namespace {

using Testing::LayoutTrees;
using Testing::SizedDisplay;

bool Same(const CGRect& a, const CGRect& b) {
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
           a.size.height == b.size.height;
}

std::string Text(const CGRect& r) {
    return "(" + std::to_string(r.origin.x) + ", " + std::to_string(r.origin.y) + ", " + std::to_string(r.size.width) +
           ", " + std::to_string(r.size.height) + ")";
}

// A view at a frame, added to the parent.
UIView* Child(UIView* parent, int tag, const CGRect& frame) {
    UIView* view = UIView::_alloc_impl();
    view->init();
    view->m_tag = tag;
    view->frame = frame;
    if (parent) parent->addSubviewNoRetain(view);
    return view;
}

struct MovesOn {
    ~MovesOn() { Layouts::SetFrameMovesEnabled(true); }
};

}  // namespace

TEST_F(LayoutTrees, EveryFrameMoveFindsItsViewAtTheDesignsFrameAndMovesIt) {
    MovesOn restore;
    std::set<std::string> layouts;
    for (const Layouts::FrameMove& move : Layouts::FrameMoveTable()) layouts.insert(move.layout);
    ASSERT_FALSE(layouts.empty());
    // The rows of a layout of one form at the test's display; those for a form at a display of each form (the
    // house rules window takes its 600-pixel form on the second).
    std::set<const Layouts::FrameMove*> checked;
    const struct {
        unsigned w, h;
        bool formRowsOnly;
    } displays[] = {{768, 1024, false}, {1024, 600, true}};
    for (const auto& display : displays) {
        SizedDisplay sized(display.w, display.h);
        for (const std::string& layout : layouts) {
            const auto rowOfThisTree = [&](const Layouts::FrameMove& move) {
                return layout == move.layout && (move.form || !display.formRowsOnly) &&
                       Layouts::FrameMoveForThisForm(move);
            };
            if (display.formRowsOnly &&
                std::none_of(Layouts::FrameMoveTable().begin(), Layouts::FrameMoveTable().end(), rowOfThisTree))
                continue;
            SCOPED_TRACE(layout + " at " + std::to_string(display.w) + "x" + std::to_string(display.h));
            qv_test::LogCapture log;
            Layouts::SetFrameMovesEnabled(false);
            UIViewController* design = Load(layout.c_str());
            Layouts::SetFrameMovesEnabled(true);
            UIViewController* moved = Load(layout.c_str());
            ASSERT_TRUE(design && design->m_view && moved && moved->m_view);
            for (const Layouts::FrameMove& move : Layouts::FrameMoveTable()) {
                if (!rowOfThisTree(move)) continue;
                checked.insert(&move);
                UIView* before = Layouts::FindFrameMoveView(design->m_view, move.view);
                UIView* after = Layouts::FindFrameMoveView(moved->m_view, move.view);
                ASSERT_TRUE(before && after) << move.view;
                EXPECT_FALSE(Same(move.design, move.ours)) << move.view << ": a row that moves nothing";
                if (move.placedByScreen) {
                    // The entry leaves it to the screen, which asks for its frame.
                    EXPECT_TRUE(Same(before->frame, after->frame)) << move.view;
                    EXPECT_TRUE(Same(Layouts::ScreenFrame(move.layout, move.view, move.design), move.ours))
                        << move.view;
                    continue;
                }
                EXPECT_TRUE(Same(before->frame, move.design))
                    << move.view << ": built at " << Text(before->frame) << ", design " << Text(move.design);
                EXPECT_TRUE(Same(after->frame, move.ours)) << move.view;
                EXPECT_NE(std::string(move.text), "") << move.view;
            }
            for (const std::string& error : log.errors())
                EXPECT_EQ(error.find("ERROR:  layout "), std::string::npos) << error;
            design->release();
            moved->release();
        }
    }
    for (const Layouts::FrameMove& move : Layouts::FrameMoveTable())
        EXPECT_EQ(checked.count(&move), 1u) << move.layout << " " << move.view << ": for no form the test builds";
}

// A window's body moved inside its rounded outline still reaches its bottom edge: a row short by a point left a
// line of the screen behind showing across the window between the two.
TEST_F(LayoutTrees, AWindowBodyMovedWithinItsOutlineStillMeetsItsBottomEdge) {
    const auto pictureOf = [](UIView* view) -> std::string {
        auto* image = Kestrin::dobj_cast<UIImageView>(view);
        return image && image->m_image ? image->m_image->name() : std::string();
    };
    int bodies = 0;
    const struct {
        unsigned w, h;
        bool formRowsOnly;
    } displays[] = {{768, 1024, false}, {1024, 600, true}};
    for (const auto& display : displays) {
        SizedDisplay sized(display.w, display.h);
        for (const Layouts::FrameMove& move : Layouts::FrameMoveTable()) {
            if ((display.formRowsOnly && !move.form) || !Layouts::FrameMoveForThisForm(move)) continue;
            UIViewController* controller = Load(move.layout);
            ASSERT_TRUE(controller && controller->m_view) << move.layout;
            UIView* body = Layouts::FindFrameMoveView(controller->m_view, move.view);
            ASSERT_NE(body, nullptr) << move.layout << " " << move.view;
            const std::string picture = pictureOf(body);
            if (picture == "window_gradient.png" || picture == "window_fill.png") {
                ++bodies;
                const CGRect b = body->frame;
                UIView* parent = body->superview();
                // The bottom edge: of the thin turned pieces below the body's middle, the one starting nearest
                // its bottom.
                const float bottom = b.origin.y + b.size.height;
                UIView* edge = nullptr;
                for (int32_t i = 0; parent && i < parent->subviewCount(); ++i) {
                    UIView* piece = parent->subviewAt(i);
                    const CGRect f = piece->frame;
                    if (!Kestrin::dobj_cast<RotatedImage270C>(piece) || f.size.height > 13 || f.size.width <= 0 ||
                        f.origin.y < b.origin.y + b.size.height / 2)
                        continue;
                    if (!edge || std::fabs(f.origin.y - bottom) < std::fabs(CGRect(edge->frame).origin.y - bottom))
                        edge = piece;
                }
                ASSERT_NE(edge, nullptr) << move.layout << " " << move.view << ": no bottom edge beside the body";
                EXPECT_GE(bottom, CGRect(edge->frame).origin.y)
                    << move.layout << " " << move.view << ": the body ends above its bottom edge, at "
                    << Text(edge->frame);
            }
            controller->release();
        }
    }
    EXPECT_GE(bodies, 2);  // xibBuild's fill and xibStats' gradient
}

TEST_F(LayoutTrees, AFrameMovePathNamesChildrenByIndexAndViewsByTheFirstTagBelow) {
    // root: a (tag 5) [b, c (tag 7)], d (tag 7)
    UIView* root = Child(nullptr, 0, CGRectMake(0, 0, 100, 100));
    UIView* a = Child(root, 5, CGRectMake(1, 0, 10, 10));
    UIView* b = Child(a, 0, CGRectMake(2, 0, 10, 10));
    UIView* c = Child(a, 7, CGRectMake(3, 0, 10, 10));
    UIView* d = Child(root, 7, CGRectMake(4, 0, 10, 10));
    const struct {
        const char* path;
        UIView* view;
    } cases[] = {
        {"", root},      {"0", a},          {"0/1", c},       {"1", d},         {"#7", c},      {"#5/0", b},
        {"#5/#7", c},    {"2", nullptr},    {"-1", nullptr},  {"#9", nullptr},  {"#", nullptr}, {"x", nullptr},
        {"0/", nullptr}, {"0//1", nullptr}, {"1/0", nullptr}, {"#7x", nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(Layouts::FindFrameMoveView(root, c.path), c.view) << "\"" << c.path << "\"";
    root->release();
}

TEST_F(LayoutTrees, AFrameMoveWhoseViewStandsElsewhereIsLoggedAndLeavesTheTree) {
    // The dock icon's two rows; its two children at frames the builder no longer makes: neither is moved.
    UIView* root = Child(nullptr, 0, CGRectMake(0, 0, 80, 70));
    UIView* button = Child(root, 0, CGRectMake(0, 1, 80, 70));
    UIView* caption = Child(root, 0, CGRectMake(-10, 58, 97, 20));
    {
        qv_test::LogCapture log;
        EXPECT_EQ(Layouts::ApplyFrameMoves("xibvUIDockIcon", root), 0);
        EXPECT_EQ(log.errors().size(), 2u) << log.text();
        EXPECT_TRUE(log.contains("not the design's frame")) << log.text();
    }
    EXPECT_TRUE(Same(button->frame, CGRectMake(0, 1, 80, 70)));
    EXPECT_TRUE(Same(caption->frame, CGRectMake(-10, 58, 97, 20)));
    // A tree that lacks the views: each row logged, nothing moved.
    UIView* bare = Child(nullptr, 0, CGRectMake(0, 0, 80, 70));
    {
        qv_test::LogCapture log;
        EXPECT_EQ(Layouts::ApplyFrameMoves("xibvUIDockIcon", bare), 0);
        EXPECT_TRUE(log.contains("no view at")) << log.text();
    }
    // At the design's frames both move; with the moves off, none does.
    button->frame = CGRectMake(0, 0, 80, 70);
    caption->frame = CGRectMake(-10, 57, 97, 20);
    {
        MovesOn restore;
        Layouts::SetFrameMovesEnabled(false);
        EXPECT_EQ(Layouts::ApplyFrameMoves("xibvUIDockIcon", root), 0);
    }
    EXPECT_EQ(Layouts::ApplyFrameMoves("xibvUIDockIcon", root), 2);
    EXPECT_TRUE(Same(button->frame, CGRectMake(0, -8, 80, 70)));
    EXPECT_TRUE(Same(caption->frame, CGRectMake(2, 59, 76, 20)));
    root->release();
    bare->release();
}

TEST_F(LayoutTrees, AFrameAScreenSetsItselfIsTheRowsWhenItStartsFromTheDesigns) {
    const CGRect design = CGRectMake(335, 235, 180, 52);
    {
        qv_test::LogCapture log;
        EXPECT_TRUE(Same(Layouts::ScreenFrame("xibTrade", "#82", design), CGRectMake(335, 242, 180, 52)));
        // A view without a row keeps the screen's frame, quietly.
        EXPECT_TRUE(Same(Layouts::ScreenFrame("xibTrade", "#62", design), design));
        EXPECT_TRUE(log.errors().empty()) << log.text();
    }
    {
        // The row's view placed elsewhere than the row starts from: left there, and logged.
        qv_test::LogCapture log;
        const CGRect other = CGRectMake(335, 240, 180, 52);
        EXPECT_TRUE(Same(Layouts::ScreenFrame("xibTrade", "#82", other), other));
        EXPECT_TRUE(log.contains("not the design's frame")) << log.text();
    }
    MovesOn restore;
    Layouts::SetFrameMovesEnabled(false);
    EXPECT_TRUE(Same(Layouts::ScreenFrame("xibTrade", "#82", design), design));
}
