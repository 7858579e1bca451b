// The in-game overlay, menu and information layouts against their designs: counts of views, members and
// actions, the frames the screens rely on, drawing order, which touches the overlays take, and the views made
// outside the tree that the tree still frees.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/hooks/ApplicationHooks.h"
#include "layouts/LayoutKit.h"
#include "screens/FlyInView.h"
#include "screens/ImageViewVariants.h"
#include "screens/ParticleEffect2DView.h"
#include "screens/ParticleEffectLayer.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/SpecialView.h"
#include "screens/TipPopup.h"
#include "screens/ingame/AnimatedTextDisplay.h"
#include "screens/ingame/CardView.h"
#include "screens/ingame/Chat.h"
#include "screens/ingame/CombatText.h"
#include "screens/ingame/Dialog.h"
#include "screens/ingame/DiceRollOff.h"
#include "screens/ingame/EventLog.h"
#include "screens/ingame/GraphBar.h"
#include "screens/ingame/HeatMap.h"
#include "screens/ingame/HelpAndAbout.h"
#include "screens/ingame/PassDevice.h"
#include "screens/ingame/Pause.h"
#include "screens/ingame/Stats.h"
#include "screens/ingame/Tutorial.h"
#include "screens/vUILabel.h"
#include "screens/vUILabelVariants.h"
#include "screens/vUITextView.h"
#include "tests/layouts/LayoutsFixture.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dSet.h"
#include "uikit/gl/glimage.h"
#include "uikit/views/GhostView.h"
#include "uikit/views/UIEvent.h"
#include "uikit/views/UISlider.h"
#include "uikit/views/UITouch.h"

namespace {

using Testing::LayoutTrees;

// Compares a view's frame, which is in its superview's coordinates, with four numbers. The null
// check is fatal for this helper alone: it returns from here with the failure recorded, and the
// calling test goes on. A test that uses the view itself afterwards needs its own ASSERT.
void ExpectOverlayFrame(UIView* view, float x, float y, float w, float h) {
    ASSERT_NE(view, nullptr);
    // The frame is read once into a plain rectangle, so the four checks compare the same reading.
    const CGRect f = view->frame;
    EXPECT_FLOAT_EQ(f.origin.x, x);
    EXPECT_FLOAT_EQ(f.origin.y, y);
    EXPECT_FLOAT_EQ(f.size.width, w);
    EXPECT_FLOAT_EQ(f.size.height, h);
}

// True when the two rectangles share more than an edge. The toolkit's own intersection test is one of its
// rectangle functions that are not provided (it answers false), so the check is made here.
bool Overlap(const CGRect& a, const CGRect& b) {
    // The comparisons are strict, so touching edges do not count. A label whose top is at 1024
    // does not overlap a screen from 0 to 1024, since 1024 < 0 + 1024 is false; at 1023 it does.
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

// The centre in the superview's coordinates, worked out from the frame alone. A frame of -640,
// -512, 2048, 2048 gives (384, 512), the middle of a 768 x 1024 root.
CGPoint OverlayCentre(UIView* view) {
    const CGRect f = view->frame;
    return CGPointMake(f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2);
}

// The selectors wired to the controller, over the whole tree, as "event:selector".
void WiredTo(UIView* view, const void* controller, std::vector<std::string>& out) {
    // A control has one list of actions for each event bit, null where nothing is wired. The text
    // starts with the event's mask and not the bit's index: bit 0 gives "1:" (touch down), bit 6
    // gives "64:" (touch up inside). Bits are walked upwards, so one control's touch-down entry
    // comes before its touch-up entry, and the expected lists rely on that order. Actions with
    // another target are left out.
    if (auto* control = Kestrin::dobj_cast<UIControl>(view))
        for (int bit = 0; bit < 32; ++bit)
            if (control->m_actionLists[bit])
                for (const auto& info : *control->m_actionLists[bit])
                    if (info.target == controller) out.push_back(std::to_string(1u << bit) + ":" + info.action);
    // Unlike Descendants, the walk also enters widgets that build their own children; the target
    // comparison is what keeps their private actions out. Views outside the tree are not reached,
    // so callers pass those in separately.
    for (int32_t i = 0; i < view->subviewCount(); ++i) WiredTo(view->subviewAt(i), controller, out);
}

// One finger at a screen point, with the views the dispatch offered it to.
struct OverlayTouch {
    // None of the three pointers is owned by this struct. The set and the event are autoreleased
    // and the touch lives through the set, so an OverlayTouch is for use within the test that
    // makes it, not for storing.
    NSSet* set;
    UIEvent* event;
    UITouch* touch;
    OverlayTouch(int x, int y) {
        touch = UITouch::_alloc_impl();
        touch->m_location = {x, y};
        set = NSSet::_alloc_impl();
        set->init();
        set->addObject(touch);
        // The set holds the touch from here on, so the reference from the allocation is given
        // back. Releasing before addObject would free the touch too early.
        touch->release();
        set->autorelease();
        event = UIEvent::_alloc_impl()->initWithTouches(set);
        event->autorelease();
    }
    // The answer comes from the views noted in the touch itself, so it means something only after
    // the touch has been sent through touchesBegan. Use a new OverlayTouch for each point: the
    // list belongs to one touch.
    bool Offered(UIView* view) const { return touch->m_views->containsObject(view); }
    bool OfferedAnyOf(std::initializer_list<UIView*> views) const {
        for (UIView* view : views)
            if (Offered(view)) return true;
        return false;
    }
};

}  // namespace

// Loads each layout in the table and compares what was built with its row: number of views, stored
// members, wired actions, root size and whether the root takes touches. The later tests explain
// many of the counts. The dialog's 3 actions are its three dock buttons, and the pause menu's 6
// are its five rows and the resume button.
TEST_F(LayoutTrees, TheOverlaysBuildTheirDesignedViewsMembersAndActions) {
    struct Case {
        const char* layout;
        size_t views;     // below the root, those the root keeps outside the tree included
        size_t outlets;   // distinct views stored into members (the root included where it is stored)
        size_t actions;   // wired to the controller
        float w, h;       // 0: the display's short and long sides
        int rootTouches;  // -1: left to the controller's viewDidLoad
    };
    // Taking the smaller and the larger side makes the expected size independent of whether the
    // display reports itself upright or on its side.
    const float shortSide = float(
        std::min(Qel::QuorvaneZerirad::GameApplicationGetWidth(), Qel::QuorvaneZerirad::GameApplicationGetHeight()));
    const float longSide = float(
        std::max(Qel::QuorvaneZerirad::GameApplicationGetWidth(), Qel::QuorvaneZerirad::GameApplicationGetHeight()));
    // With a display of size 0, the rows that ask for the display's sides would compare with 0 and
    // say nothing about the layout, so the test stops here instead.
    ASSERT_GT(shortSide, 0);
    // A size of 0 stands for the display's side and -1 for no size check, so a real size must be
    // positive. A layout added here belongs in the build-and-free test's list as well, which names
    // the same ten.
    const Case cases[] = {
        {"xibDialog", 37, 15, 3, 768, 1024, 1},          {"xibPause", 36, 15, 6, 768, 1024, 1},
        {"xibPassDevice", 10, 7, 2, 768, 1024, 1},       {"xibAnimatedTextDisplay", 12, 12, 0, 768, 1024, 0},
        {"xibParticleEffectLayer", 0, 0, 0, -1, -1, -1}, {"xibCardView", 6, 6, 0, 768, 1024, 1},
        {"xibCombatText", 2, 2, 0, 768, 1024, 1},        {"xibEventLog", 6, 5, 1, 0, 0, 1},
        {"xibEventLogLabelView", 2, 2, 0, 498, 35, 1},   {"xibTutorial", 14, 11, 2, 768, 1024, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        // Notes must be on before the load, because the members are filled while the layout is
        // being built. They stay on until the outlets below have been counted.
        Layouts::SetNotesEnabled(true);
        UIViewController* controller = Load(c.layout);
        ASSERT_NE(controller, nullptr);
        // Not the members a widget's own layout filled in its controller.
        size_t outlets = 0;
        // The notes are keyed by the stored view, so a view held by two members counts once.
        for (const auto& [stored, member] : Layouts::GetNotes().outlets) {
            bool inWidget = false;
            // The climb starts at the superview, not at the view itself. A scroll indicator stored
            // in a member is therefore counted, while the arrows inside it are not. A view kept
            // outside the tree has no superview and is counted.
            for (UIView* up = static_cast<UIView*>(const_cast<void*>(stored))->superview(); up; up = up->superview())
                inWidget = inWidget || BuildsItsOwnChildren(up);
            outlets += inWidget ? 0 : 1;
        }
        Layouts::SetNotesEnabled(false);
        UIView* root = controller->m_view;
        ASSERT_NE(root, nullptr);
        // The list of kept views is null for a root that keeps none, which counts as 0.
        const int32_t kept = root->m_keptViews ? root->m_keptViews->count() : 0;
        // Each kept view adds exactly one, whatever it has inside. The pass-device layout reaches
        // its 10 only with the button that has no superview.
        EXPECT_EQ(Descendants(root).size() + size_t(kept), c.views);
        EXPECT_EQ(outlets, c.outlets);
        std::vector<std::string> actions;
        WiredTo(root, controller, actions);
        // The walk from the root cannot meet the kept views, so each is searched on its own.
        // Without this the pass-device layout would show 0 actions instead of 2, as both are on
        // its kept button.
        for (int32_t i = 0; i < kept; ++i)
            WiredTo(static_cast<UIView*>(root->m_keptViews->objectAtIndex(i)), controller, actions);
        EXPECT_EQ(actions.size(), c.actions);
        // The particle layer's controller sizes its root to the screen when it loads.
        if (c.w >= 0) {
            // The event log's row has 0 and 0, so its root must be as wide as the display's short
            // side and as high as its long side.
            EXPECT_FLOAT_EQ(root->frame->size.width, c.w > 0 ? c.w : shortSide);
            EXPECT_FLOAT_EQ(root->frame->size.height, c.h > 0 ? c.h : longSide);
        }
        if (c.rootTouches >= 0) {
            EXPECT_EQ(root->m_userInteractionEnabled, c.rootTouches);
        }
        // Load hands over the reference from the allocation, so every test releases the controller
        // it loaded; the view tree goes with it.
        controller->release();
    }
}

TEST_F(LayoutTrees, TheDialogCentresItsWindowOverABackdropThatCoversEitherOrientation) {
    // The cast is unchecked. Load makes whatever class the layout is registered with, so the type
    // named here must stay in step with the registration.
    auto* dialog = static_cast<Dialog*>(Load("xibDialog"));
    ASSERT_NE(dialog, nullptr);
    for (UIView* v : {dialog->m_pWindow, dialog->m_pBackdrop}) {
        EXPECT_FLOAT_EQ(OverlayCentre(v).x, 384);
        EXPECT_FLOAT_EQ(OverlayCentre(v).y, 512);
    }
    // 2048 x 2048 about the centre reaches past 1024 from it in both directions: both orientations covered.
    ExpectOverlayFrame(dialog->m_pBackdrop, -640, -512, 2048, 2048);
    EXPECT_FLOAT_EQ(dialog->m_pBackdrop->alpha, 0.9f);
    // This flag and the lowest place among the root's children go together: the backdrop catches
    // the touches nothing above it takes, and covers none of the dialog's own views.
    EXPECT_TRUE(dialog->m_pBackdrop->m_blocksTouches);
    EXPECT_EQ(dialog->m_view->subviewAt(0), dialog->m_pBackdrop);

    // Groups negative, OK, positive at x 0, 126, 254; in the positive group alone the caption is on top.
    UIView* dock = dialog->m_pButtonDock;
    // One row for each button of the dock, with the x of its group in the dock. The groups have no
    // member of their own and are reached through the button's superview.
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
        // Of the first two children, index 1 is drawn over index 0. The cast gives both branches
        // of the choice one pointer type, as a label and a button pointer have no common type by
        // themselves.
        EXPECT_EQ(group->subviewAt(1), g.captionOnTop ? static_cast<UIView*>(g.label) : g.button);
        std::vector<std::string> wired;
        WiredTo(g.button, dialog, wired);
        // The whole list is compared, so a second action wired to the button fails here just as a
        // missing one does.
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
    // The indicator's frame is 500 wide although the arrows take up little of it. With interaction
    // off it does not claim the touches that fall within that wide frame.
    EXPECT_EQ(dialog->m_pScrollIndicator->m_userInteractionEnabled, 0);
    EXPECT_FALSE(dialog->m_pActivityIndicator->isAnimating());
    EXPECT_FLOAT_EQ(dialog->m_pSheenView->alpha, 0.998f);
    dialog->release();
}

TEST_F(LayoutTrees, TheDialogDrawsExactlyItsSixFramePiecesUnfiltered) {
    auto* dialog = static_cast<Dialog*>(Load("xibDialog"));
    ASSERT_NE(dialog, nullptr);
    // The frame pieces are children of the window's first child and have no members, so they are
    // found by tag.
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
        // Only direct children are searched, so a deeper view with the same tag cannot be picked
        // by mistake. A tagged child that is no image view leaves the pointer null and fails the
        // assertion below.
        for (int32_t i = 0; i < body->subviewCount(); ++i)
            if (body->subviewAt(i)->tag() == p.tag) piece = Kestrin::dobj_cast<UIImageView>(body->subviewAt(i));
        ASSERT_NE(piece, nullptr);
        ASSERT_TRUE(piece->image && piece->image->getGLImage());
        // Only the question whether the quality is 1 is compared. A 0 in the table means any
        // quality other than 1, not exactly 0.
        EXPECT_EQ(piece->image->getGLImage()->getQuality() == 1, p.quality == 1);
    }
    dialog->release();
}

TEST_F(LayoutTrees, ATouchOnTheDialogsBackdropStaysThereAndOneOnAButtonReachesIt) {
    auto* dialog = static_cast<Dialog*>(Load("xibDialog"));
    ASSERT_NE(dialog, nullptr);
    UIView* root = dialog->m_view;
    // Each test that sends a touch renders the tree once beforehand; keep that order when adding
    // one.
    root->Render();
    {
        // The window starts at (93, 317), so this point lies outside it and only the backdrop,
        // which starts at (-640, -512), is under the finger.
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
        // The backdrop lies under the button too, so this shows that the dispatch ends at the
        // button and does not go on to the views below it.
        EXPECT_FALSE(t.Offered(dialog->m_pBackdrop));
    }
    dialog->release();
}

TEST_F(LayoutTrees, ThePauseMenuPutsEachCaptionOverItsButtonInFiveRowsOverABackdrop) {
    auto* pause = static_cast<Pause*>(Load("xibPause"));
    ASSERT_NE(pause, nullptr);
    UIView* window = pause->m_pWindow;
    EXPECT_FLOAT_EQ(OverlayCentre(window).x, 384);
    EXPECT_FLOAT_EQ(OverlayCentre(window).y, 512);
    // This backdrop starts at the root's corner, where the dialog's is centred. From there 1024 x
    // 1024 covers both 768 x 1024 and 1024 x 768.
    ExpectOverlayFrame(pause->m_pBackdrop, 0, 0, 1024, 1024);
    EXPECT_TRUE(pause->m_pBackdrop->m_blocksTouches);
    EXPECT_EQ(pause->m_view->subviewAt(0), pause->m_pBackdrop);
    // Gives a view's place among the window's direct children, which is also its drawing order, or
    // -1 when it is not one of them. A caption moved into some other view would bring the lowest
    // caption index down to -1 and fail the comparison after the loop.
    auto indexIn = [window](UIView* v) {
        for (int32_t i = 0; i < window->subviewCount(); ++i)
            if (window->subviewAt(i) == v) return i;
        return -1;
    };
    struct Row {
        QuorvaneButton* button;
        vUILabel* label;
        float y;
        const char* action;
    };
    // The starting values lose against any real index, so the first row sets both.
    int lastButton = -1, firstLabel = 1 << 30;
    // The first three rows are 49 apart (124, 173, 222), then a gap of 86 sets off the last two
    // (308, 357). Selectors are matched letter by letter, so they have to be spelled exactly as
    // the layout wires them.
    for (const Row& r : {Row{pause->m_pOptionsButton, pause->m_pOptionsLabel, 124, "optionsPressed"},
                         Row{pause->m_pHelpAboutButton, pause->m_pHelpAboutLabel, 173, "helpAboutPressed"},
                         Row{pause->m_pHouseRulesButton, pause->m_pHouseRulesLabel, 222, "houseRulesPresed"},
                         Row{pause->m_pSaveExitButton, pause->m_pSaveExitLabel, 308, "saveExitPressed"},
                         Row{pause->m_pAbandonButton, pause->m_pAbandonLabel, 357, "abandonPresed"}}) {
        SCOPED_TRACE(r.action);
        ExpectOverlayFrame(r.button, 189, r.y, 272, 38);
        ExpectOverlayFrame(r.label, 189, r.y, 272, 38);
        EXPECT_EQ(r.button->imageForState(UIControlStateNormal)->name(), "button_02.png");
        std::vector<std::string> wired;
        WiredTo(r.button, pause, wired);
        EXPECT_EQ(wired, std::vector<std::string>{std::string("64:") + r.action});
        lastButton = std::max(lastButton, indexIn(r.button));
        firstLabel = std::min(firstLabel, indexIn(r.label));
    }
    EXPECT_LT(lastButton, firstLabel);                                     // every caption is drawn over every button
    EXPECT_EQ(window->subviewAt(window->subviewCount() - 1)->tag(), 200);  // the sheen strip on top
    std::vector<std::string> resume;
    WiredTo(pause->m_pResumeButton, pause, resume);
    EXPECT_EQ(resume, std::vector<std::string>{"64:resumePressed"});
    // Wiring stores only a selector's name, so a name can be wired that the controller does not
    // answer to. Asking the class shows that a press would find its method.
    for (const char* selector : {"optionsPressed", "helpAboutPressed", "houseRulesPresed", "saveExitPressed",
                                 "abandonPresed", "resumePressed"})
        EXPECT_TRUE(pause->runtimeClass()->respondsToSelector(selector)) << selector;

    UIView* root = pause->m_view;
    root->Render();
    {
        OverlayTouch t(20, 20);  // outside the window
        EXPECT_TRUE(root->touchesBegan(t.set, t.event));
        EXPECT_TRUE(t.Offered(pause->m_pBackdrop));
    }
    {
        // The window starts at (59, 249), which makes this (41, 371) inside it. That is level with
        // the abandon row, which runs from 357 to 395, but left of the buttons, which begin at
        // 189.
        OverlayTouch t(100, 620);  // inside the window, on no button: the window passes it on to the backdrop
        EXPECT_TRUE(root->touchesBegan(t.set, t.event));
        EXPECT_TRUE(t.Offered(pause->m_pBackdrop));
        EXPECT_FALSE(t.OfferedAnyOf({pause->m_pOptionsButton, pause->m_pHelpAboutButton, pause->m_pHouseRulesButton,
                                     pause->m_pSaveExitButton, pause->m_pAbandonButton, pause->m_pResumeButton}));
    }
    {
        // Window origin, plus the button's origin in the window, plus half its size of 272 x 38:
        // (384, 392).
        OverlayTouch t(59 + 189 + 136, 249 + 124 + 19);  // the options row
        root->touchesBegan(t.set, t.event);
        EXPECT_TRUE(t.Offered(pause->m_pOptionsButton));
        EXPECT_FALSE(t.Offered(pause->m_pBackdrop));
    }
    pause->release();
}

TEST_F(LayoutTrees, TheAnimatedTextsWaitOffScreenWithTheirStartsRecordedAndLetTouchesThrough) {
    auto* display = static_cast<AnimatedTextDisplay*>(Load("xibAnimatedTextDisplay"));
    ASSERT_NE(display, nullptr);
    const CGRect screen = CGRectMake(0, 0, 768, 1024);
    // Each group is three labels in one array of the controller. Two groups share the message
    // fly-in and differ in their array and first gradient colour; the fire group has its own
    // fly-in and is one point higher than the others.
    struct Group {
        FlyInView* flyIn;
        vUIGradientLabel* const* labels;
        uint32_t firstGradient;
        float h;
    };
    for (const Group& g : {Group{display->m_pMessageFlyInView, display->m_apPositiveLabels, 0xff00ff00u, 299},
                           Group{display->m_pMessageFlyInView, display->m_apNegativeLabels, 0xff0000ffu, 299},
                           Group{display->m_pFireFlyInView, display->m_apFireLabels, 0xff0000ffu, 300}}) {
        // Each label rests exactly against an edge of the screen. The first ends at -299 + 299 =
        // 0, the other two start at 1024. Sideways all three reach into the screen: -363 to 1173,
        // -1152 to 384 and 384 to 1920. Only their y keeps them out of sight, so a change of
        // height has to move the first label as well.
        const float xs[] = {-363, -1152, 384}, ys[] = {-g.h, 1024, 1024};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            vUIGradientLabel* label = g.labels[i];
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->superview(), g.flyIn);
            ExpectOverlayFrame(label, xs[i], ys[i], 1536, g.h);
            EXPECT_FALSE(Overlap(label->frame, screen));
            // The same label moved a point onto the screen would show.
            CGRect nudged = label->frame;
            // Moves the label one point towards the screen: down from above (-299 becomes -298, so
            // its lower edge is at 1), up from below (1024 becomes 1023). It proves that the check
            // before it did not pass merely because the label was off to one side.
            nudged.origin.y += ys[i] < 0 ? 1 : -1;
            EXPECT_TRUE(Overlap(nudged, screen));
            EXPECT_TRUE(label->m_gradient && label->m_useTextCache);
            EXPECT_EQ(label->m_gradientTopColor, g.firstGradient);
            EXPECT_EQ(label->m_gradientBottomColor, 0xff00ffffu);
            // The start recorded in the tree phase brings the label back to its designed place and alpha.
            label->center = CGPointMake(384, 512);
            label->alpha = 1;
        }
    }
    // The message fly-in has recorded the positive and the negative labels, 3 + 3, and the fire
    // fly-in its own 3. The count is the number of starts resetView can bring back.
    EXPECT_EQ(display->m_pMessageFlyInView->m_startingData->count(), 6);
    EXPECT_EQ(display->m_pFireFlyInView->m_startingData->count(), 3);
    EXPECT_EQ(display->m_pSpareFlyInView->m_startingData->count(), 0);
    // The loop has left all the labels in the middle of the screen with alpha 1, so the places
    // checked below can only come from the recorded starts. Resetting inside the loop would undo a
    // shared fly-in's labels before the next group had been checked.
    display->m_pMessageFlyInView->resetView();
    display->m_pFireFlyInView->resetView();
    for (vUIGradientLabel* label : {display->m_apPositiveLabels[0], display->m_apNegativeLabels[0]}) {
        // A centre is the origin plus half the size: -363 + 1536 / 2 = 405 across and -299 + 299 /
        // 2 = -149.5 down.
        EXPECT_FLOAT_EQ(label->center->x, -363 + 768);
        EXPECT_FLOAT_EQ(label->center->y, -299 + 149.5f);
        EXPECT_FLOAT_EQ(label->alpha, 0.85f);
    }
    EXPECT_FLOAT_EQ(display->m_apFireLabels[2]->center->y, 1024 + 150);

    UIView* root = display->m_view;
    root->Render();
    OverlayTouch t(384, 512);
    EXPECT_FALSE(root->touchesBegan(t.set, t.event));  // passes through to what lies below
    display->release();
}

TEST_F(LayoutTrees, TheParticleLayerIsItsRootAlone) {
    auto* layer = static_cast<ParticleEffectLayer*>(Load("xibParticleEffectLayer"));
    ASSERT_NE(layer, nullptr);
    // The root itself must be the particle view. With no children there is no other view in this
    // layout that could draw the effects.
    ASSERT_NE(Kestrin::dobj_cast<ParticleEffect2DView>(layer->m_view), nullptr);
    EXPECT_EQ(layer->m_view->subviewCount(), 0);
    layer->release();
}

TEST_F(LayoutTrees, TheFloatingTextsShareAFrameTheSecondMadeLyingUnder) {
    auto* combat = static_cast<CombatText*>(Load("xibCombatText"));
    ASSERT_NE(combat, nullptr);
    UIView* root = combat->m_view;
    ASSERT_EQ(root->subviewCount(), 2);
    EXPECT_EQ(root->subviewAt(0), combat->m_pTextLabel0);
    EXPECT_EQ(root->subviewAt(1), combat->m_pTextLabel1);
    // Both labels have the same frame and style, so their order in the root alone decides which
    // text is drawn over the other where they coincide.
    for (vUILabel* label : {combat->m_pTextLabel0, combat->m_pTextLabel1}) {
        ExpectOverlayFrame(label, 25, 63, 580, 186);
        EXPECT_EQ(std::string(label->text->cString()), "");
        EXPECT_EQ(label->m_shadow, 1);
        EXPECT_TRUE(label->m_shadowBlurOn);
        EXPECT_EQ(label->m_shadowPasses, 4);
        EXPECT_FLOAT_EQ(label->m_shadowOffset.width, 4);
        EXPECT_FLOAT_EQ(label->m_shadowOffset.height, 4);
    }
    combat->release();

    auto* card = static_cast<CardViewController*>(Load("xibCardView"));
    ASSERT_NE(card, nullptr);
    // The layout gives these three views no picture; whoever shows a card has to set the images
    // first.
    for (UIImageView* image : {card->m_pCardImage, card->m_pPictureImage, card->m_pCloseImage})
        EXPECT_EQ(image->image, nullptr);
    ASSERT_EQ(card->m_pCardView->subviewCount(), 5);
    EXPECT_EQ(card->m_pCardView->subviewAt(0), card->m_pCardImage);  // the blank card under everything
    card->release();
}

TEST_F(LayoutTrees, TheTutorialsInvisibleButtonTakesDownAndUpUnderTheHost) {
    auto* tutorial = static_cast<Tutorial*>(Load("xibTutorial"));
    ASSERT_NE(tutorial, nullptr);
    QuorvaneButton* button = tutorial->m_pTouchButton;
    ExpectOverlayFrame(button, 0, 0, 2048, 2048);
    // No image for the normal, highlighted, disabled or selected state is what makes the button
    // invisible. It is not hidden, as a hidden view would get no touches.
    for (UIControlState state : {0u, 1u, 2u, 4u}) EXPECT_EQ(button->m_images.count(state), 0u) << state;
    std::vector<std::string> wired;
    WiredTo(button, tutorial, wired);
    EXPECT_EQ(wired, (std::vector<std::string>{"1:handleTouchbegin", "64:handleTouchEnd"}));
    for (const char* selector : {"handleTouchbegin", "handleTouchEnd"})
        EXPECT_TRUE(tutorial->runtimeClass()->respondsToSelector(selector)) << selector;
    UIView* root = tutorial->m_view;
    ASSERT_EQ(root->subviewCount(), 4);
    EXPECT_EQ(root->subviewAt(2), button);  // over both pointers
    EXPECT_EQ(root->subviewAt(3), tutorial->m_pHostGroup);
    // The two icons share one place, 10 to the right of the text, which ends at 307. Showing both
    // at once would draw one over the other.
    ExpectOverlayFrame(tutorial->m_pNextIcon, 317, 6, 19, 19);
    ExpectOverlayFrame(tutorial->m_pCloseIcon, 317, 6, 19, 19);
    ExpectOverlayFrame(tutorial->m_pTextLabel, 0, 0, 307, 85);
    EXPECT_EQ(tutorial->m_pTextLabel->m_lineBreakMode, 0);
    tutorial->release();

    auto* log = static_cast<EventLog*>(Load("xibEventLog"));
    ASSERT_NE(log, nullptr);
    // The indicator reaches past the panel's right edge.
    ExpectOverlayFrame(log->m_pScrollIndicator, 303, 13, 498, 220);
    EXPECT_GT(303 + 498, 514);
    EXPECT_EQ(log->m_pScrollIndicator->m_userInteractionEnabled, 0);
    std::vector<std::string> close;
    // The close button's action is the single one in the event log's row of the table.
    WiredTo(log->m_pCloseButton, log, close);
    EXPECT_EQ(close, std::vector<std::string>{"64:actionClose"});
    log->release();
}

TEST_F(LayoutTrees, ThePassDevicesUnattachedButtonIsKeptByTheRootAndGoesWithIt) {
    auto* prompt = static_cast<PassDevice*>(Load("xibPassDevice"));
    ASSERT_NE(prompt, nullptr);
    QuorvaneButton* button = prompt->m_pTouchButton;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->superview(), nullptr);
    UIView* root = prompt->m_view;
    ASSERT_NE(root->m_keptViews, nullptr);
    EXPECT_EQ(root->m_keptViews->objectAtIndex(0), button);
    // A count of 1 means that the controller's member adds no reference of its own. The member is
    // a plain pointer, good only as long as the root lives, and taking the button out of the kept
    // list would free it.
    EXPECT_EQ(int(button->retainCount), 1);  // the root's only
    std::vector<std::string> wired;
    // The search starts at the button, because a walk from the root would not come across it.
    WiredTo(button, prompt, wired);
    EXPECT_EQ(wired, (std::vector<std::string>{"1:handleTouchbegin", "64:handleTouchEnd"}));
    EXPECT_EQ(std::string(prompt->m_pMessageLabel->text->cString()), "");
    prompt->release();  // the sanitizer build checks that the button goes with the tree
}

TEST_F(LayoutTrees, EachOverlayBuildsAndFreesTwentyTimes) {
    // Run under LeakSanitizer in the sanitizer build: the unattached views must go with their trees.
    for (const char* layout :
         {"xibAnimatedTextDisplay", "xibParticleEffectLayer", "xibPause", "xibDialog", "xibPassDevice", "xibCardView",
          "xibCombatText", "xibEventLog", "xibEventLogLabelView", "xibTutorial"}) {
        SCOPED_TRACE(layout);
        for (int i = 0; i < 20; ++i) {
            UIViewController* controller = Load(layout);
            ASSERT_NE(controller, nullptr);
            ASSERT_NE(controller->m_view, nullptr);
            // The controller must hold the only reference to its view. One more, left over from
            // building the tree, would keep the whole tree alive after the release below.
            EXPECT_EQ(int(controller->m_view->retainCount), 1);
            controller->release();
        }
    }
}

TEST_F(LayoutTrees, TheHeatMapDrawsItsBarsInTotalOrderUnderItsTopmostTitle) {
    // The notes are needed further down, to show that no member holds the information button, so
    // they have to be on before the load.
    Layouts::SetNotesEnabled(true);
    auto* map = static_cast<HeatMap*>(Load("xibHeatMap"));
    ASSERT_NE(map, nullptr);
    UIView* window = map->m_pWindow;
    // The steps between the bars are not even (44 for the most part, but also 45 and 43), so the
    // places are listed rather than worked out from the total.
    const float xs[] = {97, 141, 185, 229, 273, 318, 362, 407, 451, 495, 538};
    int32_t previous = -1;
    // The totals of two dice, 2 to 12, fill 11 bars; total t is at index t - 2, so 7 is at index
    // 5.
    for (int t = 2; t <= 12; ++t) {
        SCOPED_TRACE(t);
        GraphBar* bar = map->m_apTotalBar[t - 2];
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->superview(), window);
        // From the chart's top line below the tip and the throws' count to its axis at 468.
        ExpectOverlayFrame(bar, xs[t - 2], 238, 19, 230);
        int32_t index = -1;
        for (int32_t i = 0; i < window->subviewCount(); ++i)
            if (window->subviewAt(i) == bar) index = i;
        // The first bar has nothing before it and is compared with itself. From the second on,
        // each index must be one more than the last, so no other view may be added between the
        // bars.
        EXPECT_EQ(index, previous < 0 ? index : previous + 1);  // consecutive, in the order of the totals
        previous = index;
    }
    UIView* title = window->subviewAt(window->subviewCount() - 1);
    EXPECT_EQ(title, map->m_pTitleLabel);
    EXPECT_FLOAT_EQ(title->frame->origin.x, -2);
    // The information button is wired and reaches the controller, but no member holds it.
    QuorvaneButton* tip = nullptr;
    for (int32_t i = 0; i < window->subviewCount(); ++i)
        if (auto* b = Kestrin::dobj_cast<QuorvaneButton>(window->subviewAt(i))) tip = b;
    ASSERT_NE(tip, nullptr);
    std::vector<std::string> wired;
    WiredTo(tip, map, wired);
    EXPECT_EQ(wired, std::vector<std::string>{"64:tipButtonPressed"});
    // The notes list each view stored in a member, so a count of 0 shows that the button can be
    // reached only through the tree. Notes are switched off after this so that later loads do not
    // record.
    EXPECT_EQ(Layouts::GetNotes().outlets.count(tip), 0u);
    Layouts::SetNotesEnabled(false);
    EXPECT_EQ(map->m_logoImageView->image, nullptr);
    map->release();
}

TEST_F(LayoutTrees, TheChatAddsItsStripColumnByColumnAndKeepsAPlainMessageField) {
    auto* chat = static_cast<Chat*>(Load("xibChat"));
    ASSERT_NE(chat, nullptr);
    UIView* root = chat->m_view;
    // Where the strip starts among the root's children is not fixed; only the order from the first
    // bubble onwards is.
    int32_t first = -1;
    for (int32_t i = 0; i < root->subviewCount(); ++i)
        if (root->subviewAt(i) == chat->m_apBubbleImage[0]) first = i;
    ASSERT_GE(first, 0);
    // Each column adds bubble, token and check box together, three children a column. Column 2
    // takes first + 6, + 7 and + 8, and its check box is at x 198 + 228 = 426.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(root->subviewAt(first + 3 * i), chat->m_apBubbleImage[i]);
        EXPECT_EQ(root->subviewAt(first + 3 * i + 1), chat->m_apTokenImage[i]);
        EXPECT_EQ(root->subviewAt(first + 3 * i + 2), chat->m_apCheckBox[i]);
        EXPECT_FLOAT_EQ(chat->m_apCheckBox[i]->frame->origin.x, float(198 + 114 * i));
    }
    UIControl* field = chat->m_pMessageField;
    ASSERT_NE(field, nullptr);
    // The class name is compared because a cast would also accept a subclass, and the field has to
    // be a plain control.
    EXPECT_STREQ(field->runtimeClass()->name(), "UIControl");
    EXPECT_EQ(field->m_enabled, 1);
    ExpectOverlayFrame(field, 10, 986, 748, 31);
    // The cover is the panel behind the log and the dark panel lies under the return button: neither hides them.
    auto index = [root](const UIView* view) {
        for (int32_t i = 0; i < root->subviewCount(); ++i)
            if (root->subviewAt(i) == view) return i;
        return -1;
    };
    EXPECT_LT(index(chat->m_pCoverView), index(chat->m_pLogScrollView));
    // No member is used for the dark panel, so it is recognised by its frame: x 639 and 129 wide,
    // which ends at the right edge, 768. Changing either number in the layout means changing it
    // here.
    int32_t panel = -1;
    for (int32_t i = 0; i < root->subviewCount(); ++i)
        if (CGRect(root->subviewAt(i)->frame).origin.x == 639 && CGRect(root->subviewAt(i)->frame).size.width == 129)
            panel = i;
    ASSERT_GE(panel, 0);
    EXPECT_LT(panel, index(chat->m_pReturnButton));
    EXPECT_LT(panel, index(chat->m_pReturnLabel));
    chat->release();

    auto* item = static_cast<ChatItem*>(Load("xibChatItem"));
    ASSERT_NE(item, nullptr);
    // The highlight is the line's last child, opaque and the full 768 x 85, so while it is visible
    // nothing beneath it within that frame can be seen.
    UIView* line = item->m_view;
    EXPECT_EQ(line->subviewAt(line->subviewCount() - 1), item->m_pHighlightView);  // topmost and opaque
    EXPECT_FLOAT_EQ(item->m_pHighlightView->m_backgroundColor->m_alpha, 1);
    ExpectOverlayFrame(item->m_pHighlightView, 0, 0, 768, 85);
    item->release();
}

TEST_F(LayoutTrees, TheStatsRowsOverlapAndOnlyTheInGameCaptionKeepsItsFrame) {
    auto* stats = static_cast<Stats*>(Load("xibStats"));
    ASSERT_NE(stats, nullptr);
    // Rows are 30 apart but 32 high, so each reaches 2 points into the next: row 0 ends at 218 and
    // row 1 starts at 216. Captions end at 426 and values start at 450, which leaves 24 between
    // the columns.
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        ExpectOverlayFrame(stats->m_apCaptionLabel[k], 76, float(186 + 30 * k), 350, 32);
        ExpectOverlayFrame(stats->m_apValueLabel[k], 450, float(186 + 30 * k), 200, 32);
        EXPECT_EQ(stats->m_apCaptionLabel[k]->m_textAlignment, 2);
        EXPECT_EQ(stats->m_apValueLabel[k]->m_textAlignment, 0);
    }
    // The reset button is one point higher than the other three, so it is checked apart from them.
    EXPECT_FLOAT_EQ(stats->m_pResetButton->frame->size.height, 69);
    for (QuorvaneButton* b : {stats->m_pReturnButton, stats->m_pDiceStatsButton, stats->m_pInGameDiceStatsButton})
        EXPECT_FLOAT_EQ(b->frame->size.height, 68);
    EXPECT_TRUE(stats->m_pReturnLabel->m_resizeToText);
    EXPECT_TRUE(stats->m_pResetLabel->m_resizeToText);
    EXPECT_TRUE(stats->m_pDiceStatsLabel->m_resizeToText);
    EXPECT_FALSE(stats->m_pInGameDiceStatsLabel->m_resizeToText);

    // The in-game group lies over the reset group; with its button and caption hidden (the menu state) a touch
    // on the reset button reaches it through the pass-through group.
    UIView* inGameGroup = stats->m_pInGameDiceStatsButton->superview();
    UIView* resetGroup = stats->m_pResetButton->superview();
    // The group has to be a pass-through view. It is the dock's last child and covers the reset
    // group, and an ordinary view there could take the touch meant for the button below.
    ASSERT_NE(Kestrin::dobj_cast<GhostView>(inGameGroup), nullptr);
    UIView* dock = resetGroup->superview();
    EXPECT_EQ(dock->subviewAt(dock->subviewCount() - 1), inGameGroup);
    stats->m_pInGameDiceStatsButton->hidden = 1;
    stats->m_pInGameDiceStatsLabel->hidden = 1;
    UIView* root = stats->m_view;
    root->Render();
    // Window 6 + dock 127 + group 187 + 20 + 43; 204 + 450 + 30 + 34.
    OverlayTouch t(383, 718);
    root->touchesBegan(t.set, t.event);
    EXPECT_TRUE(t.Offered(stats->m_pResetButton));
    stats->release();

    auto* bar = static_cast<GraphBarController*>(Load("xibGraphBar"));
    ASSERT_NE(bar, nullptr);
    // The player's bar comes after the AI's and is set 14 to the right, so where the two meet the
    // player's is drawn on top.
    EXPECT_EQ(bar->m_view->subviewAt(0), bar->m_pAIBar);
    EXPECT_EQ(bar->m_view->subviewAt(1), bar->m_pPlayerBar);
    EXPECT_FLOAT_EQ(bar->m_pPlayerBar->frame->origin.x, 14);
    // Children by index: bottom cap, fill, top cap.
    for (UIView* side : {bar->m_pAIBar, bar->m_pPlayerBar}) {
        // The count is asserted before the children are read by index. They run from the bottom
        // upwards, 16 apart: the cap at 32, the fill at 16, the top cap at 0.
        ASSERT_EQ(side->subviewCount(), 3);
        EXPECT_FLOAT_EQ(side->subviewAt(0)->frame->origin.y, 32);
        EXPECT_FLOAT_EQ(side->subviewAt(1)->frame->origin.y, 16);
        EXPECT_FLOAT_EQ(side->subviewAt(2)->frame->origin.y, 0);
    }
    bar->release();
}

TEST_F(LayoutTrees, TheHelpScreensListTheirTopicsAndFindTheSheenFirstByTag) {
    auto* help = static_cast<HelpAndAbout*>(Load("xibHelpAndAbout"));
    auto* page = static_cast<HelpAboutTextController*>(Load("xibHelpAboutTextController"));
    ASSERT_TRUE(help && page);
    // Button and caption have separate y values because the first row's differ by one, 21 against
    // 20; in the other rows they are equal.
    struct Topic {
        QuorvaneButton* button;
        vUILabel* label;
        float buttonY, labelY;
        const char* action;
    };
    const Topic topics[] = {
        {help->m_pAboutButton, help->m_pAboutLabel, 21, 20, "aboutButtonPressed"},
        {help->m_pEulaButton, help->m_pEulaLabel, 77, 77, "eulaButtonPressed"},
        {help->m_pPrivacyButton, help->m_pPrivacyLabel, 134, 134, "privacyButtonPressed"},
        {help->m_pTosButton, help->m_pTosLabel, 191, 191, "tosButtonPressed"},
        {help->m_pOverviewButton, help->m_pOverviewLabel, 249, 249, "overviewButtonPressed"},
        {help->m_pControlsButton, help->m_pControlsLabel, 305, 305, "controlsButtonPressed"},
        {help->m_pGameSetupButton, help->m_pGameSetupLabel, 362, 362, "gameSetupButtonPressed"},
        {help->m_pGameplayButton, help->m_pGameplayLabel, 419, 419, "gameplayButton"},
        {help->m_pCheatsButton, help->m_pCheatsLabel, 476, 476, "cheatsButtonPressed"},
        {help->m_pPauseOptionsButton, help->m_pPauseOptionsLabel, 533, 533, "pauseOptionsButtonPressed"},
        {help->m_pGameTipsButton, help->m_pGameTipsLabel, 590, 590, "gameTipsButtonPressed"},
    };
    UIView* list = help->m_pTopicScrollView;
    auto indexIn = [list](UIView* v) {
        for (int32_t i = 0; i < list->subviewCount(); ++i)
            if (list->subviewAt(i) == v) return i;
        return -1;
    };
    for (const Topic& t : topics) {
        SCOPED_TRACE(t.action);
        ExpectOverlayFrame(t.button, 88, t.buttonY, 372, 38);
        ExpectOverlayFrame(t.label, 88, t.labelY, 372, 38);
        EXPECT_GT(indexIn(t.label), indexIn(t.button));  // every caption over its button
        std::vector<std::string> wired;
        WiredTo(t.button, help, wired);
        EXPECT_EQ(wired, std::vector<std::string>{std::string("64:") + t.action});
        EXPECT_TRUE(help->runtimeClass()->respondsToSelector(t.action));
    }
    // The list is taller than its view: content height from the first and last buttons' frames.
    EXPECT_FLOAT_EQ(help->m_pAboutButton->frame->origin.y + help->m_pAboutButton->frame->size.height +
                        help->m_pGameTipsButton->frame->origin.y,
                    649);

    // What the two help screens have in common, with the two values in which they differ: the x of
    // the scroll arrows and whether the indicator takes touches.
    struct Screen {
        UIViewController* controller;
        UIView* backdrop;
        ScrollIndicator* indicator;
        float arrowX;
        int indicatorTouches;
    };
    for (const Screen& s : {Screen{help, help->m_pBackdrop, help->m_pScrollIndicator, 496, 1},
                            Screen{page, page->m_pBackdrop, page->m_pScrollIndicator, 521, 0}}) {
        SCOPED_TRACE(s.controller->runtimeClass()->name());
        UIView* root = s.controller->m_view;
        UIView* window = root->subviewAt(1);
        ASSERT_EQ(root->subviewAt(0), s.backdrop);
        EXPECT_TRUE(s.backdrop->m_blocksTouches);
        ExpectOverlayFrame(s.backdrop, 0, 0, 1024, 1024);
        // Both tags occur twice; the search meets the sheen strip and the sheen before the dock and its end.
        UIView* strip = root->viewWithTag(200);
        UIView* sheen = root->viewWithTag(201);
        ASSERT_TRUE(strip && sheen);
        EXPECT_NE(Kestrin::dobj_cast<SheenView>(sheen), nullptr);
        EXPECT_EQ(sheen->superview(), strip);
        EXPECT_FLOAT_EQ(strip->frame->origin.y, 67);
        ScrollIndicatorController* arrows = s.indicator->Controller();
        ASSERT_NE(arrows, nullptr);
        // Adds the indicator's x to the arrow's. One more view lies between the two, as the next
        // check shows, and its own x is not part of the sum, so the result is the arrow's place
        // only while that view starts at 0.
        EXPECT_FLOAT_EQ(s.indicator->frame->origin.x + arrows->m_topArrow->frame->origin.x, s.arrowX);
        EXPECT_EQ(arrows->m_topArrow->superview()->superview(), s.indicator);
        EXPECT_EQ(s.indicator->m_userInteractionEnabled, s.indicatorTouches);
        EXPECT_EQ(window->tag(), 1);
    }
    // The page's game-tips body is kept by the root, outside the tree; the body lies in the text view.
    EXPECT_EQ(page->m_pGameTipsBodyLabel->superview(), nullptr);
    // The kept list is what owns the unattached label. The controller reaches it by its member,
    // but it would be lost without the root's hold on it.
    ASSERT_NE(page->m_view->m_keptViews, nullptr);
    EXPECT_EQ(page->m_view->m_keptViews->objectAtIndex(0), page->m_pGameTipsBodyLabel);
    EXPECT_EQ(page->m_pBodyLabel->superview(), page->m_pTextView);
    EXPECT_EQ(page->m_pBodyLabel->m_textAlignment, 0);
    EXPECT_EQ(page->m_pBodyLabel->m_baselineAdjustment, 0);
    EXPECT_EQ(page->m_pBodyLabel->m_numberOfLines, 256);
    help->release();
    page->release();  // the sanitizer build checks that the kept label goes with the tree
}

TEST_F(LayoutTrees, TheRollOffsBoxesKeepTheirOwnFramesOrderAndActions) {
    auto* roll = static_cast<DiceRollOff*>(Load("xibDiceRollOff"));
    ASSERT_NE(roll, nullptr);
    // The fourth seat's pictures start left of their box, at -32 and -13. A negative x is part of
    // the design here, so the box must not cut off what lies outside it.
    ExpectOverlayFrame(roll->m_apPlayerTypeImage[3], -32, 21, 96, 99);
    ExpectOverlayFrame(roll->m_apTokenImage[3], -13, 123, 96, 99);
    // The play caption is 32 wider than the view it lies in (127 against 95) and reaches past its
    // edge.
    EXPECT_FLOAT_EQ(roll->m_pPlayLabel->frame->size.width, 127);
    EXPECT_FLOAT_EQ(roll->m_pPlayLabel->superview()->frame->size.width, 95);
    const char* seats[] = {"tabletop_blueLg.png", "tabletop_yellowLg.png", "tabletop_purpleLg.png",
                           "tabletop_redLg.png"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The boxes have no members. Each is found through its empty-seat button, whose picture
        // also gives the order of the seats: blue, yellow, purple, red.
        UIView* box = roll->m_apEmptySeatButton[i]->superview();
        ASSERT_EQ(box->subviewCount(), 7);
        // The wide button lowest, then the half buttons, the pictures, the labels on top.
        EXPECT_EQ(box->subviewAt(0), roll->m_apEmptySeatButton[i]);
        for (int32_t k = 1; k <= 2; ++k) EXPECT_NE(Kestrin::dobj_cast<UIButton>(box->subviewAt(k)), nullptr);
        for (int32_t k = 3; k <= 4; ++k) EXPECT_NE(Kestrin::dobj_cast<UIImageView>(box->subviewAt(k)), nullptr);
        for (int32_t k = 5; k <= 6; ++k) EXPECT_NE(Kestrin::dobj_cast<vUILabel>(box->subviewAt(k)), nullptr);
        EXPECT_EQ(roll->m_apEmptySeatButton[i]->imageForState(UIControlStateNormal)->name(), seats[i]);
        std::vector<std::string> empty, token, type;
        WiredTo(roll->m_apEmptySeatButton[i], roll, empty);
        WiredTo(roll->m_apTokenButton[i], roll, token);
        WiredTo(roll->m_apPlayerTypeButton[i], roll, type);
        // The second seat's wide button is wired to nothing, while its two half buttons work like
        // the others'. The buttons that are wired share the one selector, so the method has to
        // tell them apart by other means.
        EXPECT_EQ(empty, i == 1 ? std::vector<std::string>{} : std::vector<std::string>{"64:action"});
        EXPECT_EQ(token, std::vector<std::string>{"64:action"});
        EXPECT_EQ(type, std::vector<std::string>{"64:action"});
        EXPECT_EQ(roll->m_apFirstDieImage[i]->image, nullptr);
    }
    // One or two views are sampled for each turned seat: index 1 uses the 90C classes, index 2 the
    // 180 ones and index 3 the 270C ones.
    EXPECT_NE(Kestrin::dobj_cast<RotatedQuorvaneButton90C>(roll->m_apTokenButton[1]), nullptr);
    EXPECT_NE(Kestrin::dobj_cast<RotatedQuorvaneButton180>(roll->m_apTokenButton[2]), nullptr);
    EXPECT_NE(Kestrin::dobj_cast<RotatedQuorvaneButton270C>(roll->m_apEmptySeatButton[3]), nullptr);
    EXPECT_NE(Kestrin::dobj_cast<RotatedvUILabel270C>(roll->m_apPlayerTypeLabel[3]), nullptr);
    EXPECT_NE(Kestrin::dobj_cast<RotatedImage180>(roll->m_apSecondDieImage[2]), nullptr);
    roll->release();
}
