// The in-game overlay, menu and information layouts against their designs: counts of views, members and
// actions, the frames the screens rely on, drawing order, which touches the overlays take, and the views made
// outside the tree that the tree still frees.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/SpecialView.h"
#include "screens/ingame/Dialog.h"
#include "screens/vUILabel.h"
#include "screens/vUITextView.h"
#include "tests/layouts/LayoutsFixture.h"
#include "uikit/foundation/dSet.h"
#include "uikit/gl/glimage.h"
#include "uikit/views/UIEvent.h"
#include "uikit/views/UITouch.h"

namespace {

using Testing::LayoutTrees;

void ExpectOverlayFrame(UIView* view, float x, float y, float w, float h) {
    ASSERT_NE(view, nullptr);
    const CGRect f = view->frame;
    EXPECT_FLOAT_EQ(f.origin.x, x);
    EXPECT_FLOAT_EQ(f.origin.y, y);
    EXPECT_FLOAT_EQ(f.size.width, w);
    EXPECT_FLOAT_EQ(f.size.height, h);
}

CGPoint OverlayCentre(UIView* view) {
    const CGRect f = view->frame;
    return CGPointMake(f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2);
}

// The selectors wired to the controller, over the whole tree, as "event:selector".
void WiredTo(UIView* view, const void* controller, std::vector<std::string>& out) {
    if (auto* control = Kestrin::dobj_cast<UIControl>(view))
        for (int bit = 0; bit < 32; ++bit)
            if (control->m_actionLists[bit])
                for (const auto& info : *control->m_actionLists[bit])
                    if (info.target == controller) out.push_back(std::to_string(1u << bit) + ":" + info.action);
    for (int32_t i = 0; i < view->subviewCount(); ++i) WiredTo(view->subviewAt(i), controller, out);
}

// One finger at a screen point, with the views the dispatch offered it to.
struct OverlayTouch {
    NSSet* set;
    UIEvent* event;
    UITouch* touch;
    OverlayTouch(int x, int y) {
        touch = UITouch::_alloc_impl();
        touch->m_location = {x, y};
        set = NSSet::_alloc_impl();
        set->init();
        set->addObject(touch);
        touch->release();
        set->autorelease();
        event = UIEvent::_alloc_impl()->initWithTouches(set);
        event->autorelease();
    }
    bool Offered(UIView* view) const { return touch->m_views->containsObject(view); }
    bool OfferedAnyOf(std::initializer_list<UIView*> views) const {
        for (UIView* view : views)
            if (Offered(view)) return true;
        return false;
    }
};

}  // namespace

TEST_F(LayoutTrees, TheOverlaysBuildTheirDesignedViewsMembersAndActions) {
    struct Case {
        const char* layout;
        size_t views;    // below the root
        size_t outlets;  // distinct views stored into members (the root included where it is stored)
        size_t actions;  // wired to the controller
        float w, h;
        int rootTouches;
    };
    const Case cases[] = {
        {"xibDialog", 37, 15, 3, 768, 1024, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        Layouts::SetNotesEnabled(true);
        UIViewController* controller = Load(c.layout);
        ASSERT_NE(controller, nullptr);
        // Not the members a widget's own layout filled in its controller.
        size_t outlets = 0;
        for (const auto& [stored, member] : Layouts::GetNotes().outlets) {
            bool inWidget = false;
            for (UIView* up = static_cast<UIView*>(const_cast<void*>(stored))->superview(); up; up = up->superview())
                inWidget = inWidget || BuildsItsOwnChildren(up);
            outlets += inWidget ? 0 : 1;
        }
        Layouts::SetNotesEnabled(false);
        UIView* root = controller->m_view;
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(Descendants(root).size(), c.views);
        EXPECT_EQ(outlets, c.outlets);
        std::vector<std::string> actions;
        WiredTo(root, controller, actions);
        EXPECT_EQ(actions.size(), c.actions);
        EXPECT_FLOAT_EQ(root->frame->size.width, c.w);
        EXPECT_FLOAT_EQ(root->frame->size.height, c.h);
        EXPECT_EQ(root->m_userInteractionEnabled, c.rootTouches);
        controller->release();
    }
}

TEST_F(LayoutTrees, TheDialogCentresItsWindowOverABackdropThatCoversEitherOrientation) {
    auto* dialog = static_cast<Dialog*>(Load("xibDialog"));
    ASSERT_NE(dialog, nullptr);
    for (UIView* v : {dialog->m_pWindow, dialog->m_pBackdrop}) {
        EXPECT_FLOAT_EQ(OverlayCentre(v).x, 384);
        EXPECT_FLOAT_EQ(OverlayCentre(v).y, 512);
    }
    // 2048 x 2048 about the centre reaches past 1024 from it in both directions: both orientations covered.
    ExpectOverlayFrame(dialog->m_pBackdrop, -640, -512, 2048, 2048);
    EXPECT_FLOAT_EQ(dialog->m_pBackdrop->alpha, 0.9f);
    EXPECT_TRUE(dialog->m_pBackdrop->m_blocksTouches);
    EXPECT_EQ(dialog->m_view->subviewAt(0), dialog->m_pBackdrop);

    // Groups negative, OK, positive at x 0, 126, 254; in the positive group alone the caption is on top.
    UIView* dock = dialog->m_pButtonDock;
    struct Group {
        QuorvaneButton* button;
        vUILabel* label;
        float x;
        const char* action;
        bool captionOnTop;
    };
    for (const Group& g : {Group{dialog->m_pNegativeButton, dialog->m_pNegativeLabel, 0, "actionNegative", false},
                           Group{dialog->m_pOKButton, dialog->m_pOKLabel, 126, "actionOK", false},
                           Group{dialog->m_pPositiveButton, dialog->m_pPositiveLabel, 254, "actionPositive", true}}) {
        SCOPED_TRACE(g.action);
        UIView* group = g.button->superview();
        ASSERT_EQ(group->superview(), dock);
        EXPECT_EQ(group, g.label->superview());
        EXPECT_FLOAT_EQ(group->frame->origin.x, g.x);
        ExpectOverlayFrame(g.button, 20, 30, 87, 74);
        EXPECT_EQ(group->subviewAt(1), g.captionOnTop ? static_cast<UIView*>(g.label) : g.button);
        std::vector<std::string> wired;
        WiredTo(g.button, dialog, wired);
        EXPECT_EQ(wired, std::vector<std::string>{std::string("64:") + g.action});
    }
    // Both dock ends are drawn with the fill piece on the right, the end piece on the left.
    auto* right = Kestrin::dobj_cast<MirroredImageView>(dock->subviewAt(1));
    auto* left = Kestrin::dobj_cast<UIImageView>(dock->subviewAt(2));
    ASSERT_TRUE(right && left);
    EXPECT_EQ(right->image->name(), "window_dock_fill.png");
    EXPECT_EQ(left->image->name(), "window_dock_end.png");

    // The scroll indicator reaches past the window's right edge; the message area is 450 wide at x 66.
    ExpectOverlayFrame(dialog->m_pScrollIndicator, 341, 120, 500, 144);
    ExpectOverlayFrame(dialog->m_pTextView, 66, 120, 450, 144);
    EXPECT_EQ(dialog->m_pScrollIndicator->m_userInteractionEnabled, 0);
    EXPECT_FALSE(dialog->m_pActivityIndicator->isAnimating());
    EXPECT_FLOAT_EQ(dialog->m_pSheenView->alpha, 0.998f);
    dialog->release();
}

TEST_F(LayoutTrees, TheDialogDrawsExactlyItsSixFramePiecesUnfiltered) {
    auto* dialog = static_cast<Dialog*>(Load("xibDialog"));
    ASSERT_NE(dialog, nullptr);
    UIView* body = dialog->m_pWindow->subviewAt(0);
    // Quality belongs to the shared image: the pieces showing another picture keep the image's own.
    struct Piece {
        int tag;
        int quality;
    };
    for (const Piece& p : {Piece{7, 1}, Piece{8, 1}, Piece{10, 1}, Piece{3, 1}, Piece{6, 1}, Piece{9, 1}, Piece{2, 0},
                           Piece{5, 0}, Piece{11, 0}, Piece{12, 0}, Piece{13, 0}, Piece{14, 0}, Piece{15, 0}}) {
        SCOPED_TRACE(p.tag);
        UIImageView* piece = nullptr;
        for (int32_t i = 0; i < body->subviewCount(); ++i)
            if (body->subviewAt(i)->tag() == p.tag) piece = Kestrin::dobj_cast<UIImageView>(body->subviewAt(i));
        ASSERT_NE(piece, nullptr);
        ASSERT_TRUE(piece->image && piece->image->getGLImage());
        EXPECT_EQ(piece->image->getGLImage()->getQuality() == 1, p.quality == 1);
    }
    dialog->release();
}

TEST_F(LayoutTrees, ATouchOnTheDialogsBackdropStaysThereAndOneOnAButtonReachesIt) {
    auto* dialog = static_cast<Dialog*>(Load("xibDialog"));
    ASSERT_NE(dialog, nullptr);
    UIView* root = dialog->m_view;
    root->Render();
    {
        OverlayTouch t(20, 20);
        EXPECT_TRUE(root->touchesBegan(t.set, t.event));
        EXPECT_TRUE(t.Offered(dialog->m_pBackdrop));
        EXPECT_FALSE(t.OfferedAnyOf({dialog->m_pOKButton, dialog->m_pNegativeButton, dialog->m_pPositiveButton}));
    }
    {
        // The OK button's centre: window 93 + dock 100 + group 126 + 20 + 43, 317 + 263 + 30 + 37.
        OverlayTouch t(382, 647);
        root->touchesBegan(t.set, t.event);
        EXPECT_TRUE(t.Offered(dialog->m_pOKButton));
        EXPECT_FALSE(t.Offered(dialog->m_pBackdrop));
    }
    dialog->release();
}
