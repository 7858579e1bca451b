// The game set-up, table-top set-up and house rules layouts: counts, members and subview orders against their
// designs, every button on "action", the shared image adjustments they keep, the boxes' drawing and touch order,
// the turned views' frames (the rectangle they cover on the screen, the exchanged sides stored after the first
// draw), and the two forms of the house rules window over the display sizes that choose them, with the touch
// that closes an open list in one form and leaves it open in the other.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "engine/hooks/ApplicationHooks.h"
#include "screens/ImageViewVariants.h"
#include "screens/PopupList.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/TipPopup.h"
#include "screens/frontend/GameSetup.h"
#include "screens/frontend/HouseRules.h"
#include "screens/vUILabel.h"
#include "tests/layouts/LayoutsFixture.h"
#include "uikit/foundation/dSet.h"
#include "uikit/gl/glimage.h"
#include "uikit/views/UIEvent.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UITouch.h"

namespace {

using Testing::LayoutTrees;
using Testing::SizedDisplay;

// Members stand in the order x, y, width, height, so the tables can write a rectangle as a bare
// brace list. They are floats because some design positions fall on half points, such as the back
// caption's -43.5.
struct Box4 {
    float x, y, w, h;
};

// Compares the stored frame, which is relative to the superview and which the first draw rewrites
// for quarter-turned views, so it matters whether a caller comes before or after a draw. On a null
// view the assertion leaves only this helper and the calling test goes on to its next check.
void ExpectFrame(UIView* view, Box4 r, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_NE(view, nullptr);
    const CGRect f = view->frame;
    EXPECT_FLOAT_EQ(f.origin.x, r.x);
    EXPECT_FLOAT_EQ(f.origin.y, r.y);
    EXPECT_FLOAT_EQ(f.size.width, r.w);
    EXPECT_FLOAT_EQ(f.size.height, r.h);
}

// The screen rectangle of the last draw, relative to another view's, within the engine's half-pixel rounding.
void ExpectCovers(UIView* view, UIView* origin, Box4 r, const char* what) {
    SCOPED_TRACE(what);
    // Both rectangles are filled in by drawing, so both views must have been drawn. Subtracting
    // the origin view's position makes the result independent of where the window stands on the
    // screen. Each of the two positions may be rounded by half a pixel, which is why the
    // difference is allowed a whole one.
    const CGRect s = view->m_screenRect, o = origin->m_screenRect;
    EXPECT_NEAR(s.origin.x - o.origin.x, r.x, 1.0);
    EXPECT_NEAR(s.origin.y - o.origin.y, r.y, 1.0);
    EXPECT_NEAR(s.size.width, r.w, 1.0);
    EXPECT_NEAR(s.size.height, r.h, 1.0);
}

// "Class:tag" of each child, in order.
std::string ChildList(UIView* parent) {
    std::string out;
    for (int32_t i = 0; i < parent->subviewCount(); ++i) {
        UIView* v = parent->subviewAt(i);
        // The separator goes in front of each entry but the first, giving for example
        // "vUILabel:211 QuorvaneButton:212" with no blank at either end. The expected strings have
        // to match this spacing exactly.
        out += std::string(out.empty() ? "" : " ") + v->runtimeClass()->name() + ":" + std::to_string(v->tag());
    }
    return out;
}

// The result is a snapshot in subview order, index 0 first, of plain pointers that this helper
// does not retain. It must not be used after the controller that holds the views has been
// released.
std::vector<UIView*> Children(UIView* parent) {
    std::vector<UIView*> out;
    for (int32_t i = 0; i < parent->subviewCount(); ++i) out.push_back(parent->subviewAt(i));
    return out;
}

// The view or one of its own children (a button's picture, a label's text).
bool Within(UIView* picked, UIView* view) {
    // Climbs from the picked view towards the root, so a hit on a nested picture still counts for
    // its button. When nothing was picked the loop does not run and the answer is false.
    for (UIView* v = picked; v; v = v->superview())
        if (v == view) return true;
    return false;
}

// Used in failure messages after a pick, where the view may be null, so null gets a word of its
// own instead of being dereferenced.
std::string NameOf(UIView* view) {
    return view ? view->runtimeClass()->name() : "nothing";
}

// Looks at direct children only and gives -1 for a view that is not one of them. Among siblings a
// higher index means drawn later, so on top and first to be picked.
int IndexIn(UIView* parent, UIView* child) {
    for (int32_t i = 0; i < parent->subviewCount(); ++i)
        if (parent->subviewAt(i) == child) return i;
    return -1;
}

void DrawTwice(UIView* root) {
    // The quarter-turned views exchange their sides in the first draw; the second records where they are.
    root->Render();
    root->Render();
}

// A box's views by the roles' short names.
UIView* Role(const GameSetup::PlayerBoxGameSetup& box, const std::string& role) {
    if (role == "tokenB") return box.m_tokenButton;
    if (role == "typeB") return box.m_typeButton;
    if (role == "addB") return box.m_addButton;
    if (role == "tokenI") return box.m_tokenImage;
    if (role == "typeI") return box.m_typeImage;
    if (role == "tokenL") return box.m_tokenLabel;
    if (role == "typeL") return box.m_typeLabel;
    if (role == "readyL") return box.m_readyLabel;
    if (role == "addL") return box.m_addLabel;
    // An unknown role yields null, which equals no real child, so a misspelt role in a table makes
    // the comparison of the box's children fail.
    return nullptr;
}

std::vector<UIButton*> Buttons(const std::vector<UIView*>& views) {
    std::vector<UIButton*> out;
    // The cast gives null for a view of another class and passes subclasses, which is how the
    // QuorvaneButton views are collected as UIButton.
    for (UIView* v : views)
        if (auto* b = Kestrin::dobj_cast<UIButton>(v)) out.push_back(b);
    return out;
}

// The controller, "action" and nothing else, on touch up inside alone.
void ExpectSendsAction(UIButton* button, UIViewController* controller) {
    int actions = 0;
    // The lists are indexed by the event's bit number, one slot per bit of a 32-bit mask, and a
    // slot without registrations is null. Touch up inside is bit 6, and 1 << 6 is the 64 expected
    // below.
    for (int bit = 0; bit < 32; ++bit) {
        if (!button->m_actionLists[bit]) continue;
        for (const auto& info : *button->m_actionLists[bit]) {
            if (info.target == button) continue;  // the button's own highlight targets
            ++actions;
            EXPECT_EQ(1u << bit, 64u);
            EXPECT_EQ(info.target, controller);
            EXPECT_EQ(std::string(info.action), "action");
        }
    }
    // Exactly one is required, so a button that was never connected fails with 0 and one connected
    // twice fails with 2, even if each connection by itself is right.
    EXPECT_EQ(actions, 1);
}

// Passes null through, so a caller can assert on the result once instead of checking the image and
// its GL image separately.
CGLImage* GlOf(UIImage* image) {
    return image ? image->getGLImage() : nullptr;
}

// One touch at (x, y) in a fresh set and event, autoreleased as the application makes them.
struct SetupTouch {
    NSSet* set;
    UIEvent* event;
    SetupTouch(int x, int y) {
        UITouch* touch = UITouch::_alloc_impl();
        // The location is in screen coordinates: the caller derives it from a view's drawn
        // rectangle. It is written straight into the member because no system event is there to
        // supply it.
        touch->m_location = {x, y};
        set = NSSet::_alloc_impl();
        set->init();
        set->addObject(touch);
        // Gives up the reference from the allocation; from here on the set keeps the touch alive,
        // so this may only come after the touch has been added.
        touch->release();
        set->autorelease();
        event = UIEvent::_alloc_impl()->initWithTouches(set);
        event->autorelease();
    }
};

}  // namespace

// Checks by pointer as well as by class and tag. The strings prove the order of the views, and the
// member comparisons prove that each outlet was stored from the view at the right place, which two
// siblings of the same class and tag could otherwise hide.
TEST_F(LayoutTrees, TheSetUpLayoutsMakeTheirViewsInTheirOrders) {
    struct Case {
        const char* layout;
        size_t views;
        std::string window;
        std::vector<std::vector<std::string>> boxes;  // each box's children by role
        // True for the table-top layout. It decides not only whether a board image is expected but
        // also which of the two orders applies after the player boxes.
        bool boardImage;
    };
    // Both layouts share this dock: three pieces of its frame, then the icon groups 230, 240, 220
    // and 210. The groups are therefore its children 3, 4, 5 and 6, the indices used further down.
    const std::string dock =
        "UIImageView:201 MirroredImageView:202 UIImageView:203 UIView:230 UIView:240 UIView:220 "
        "UIView:210";
    // In the set-up layout all four boxes use this one order, while the table-top boxes each list
    // their own. The order matters because it decides which view lies on top where views of a box
    // overlap.
    const std::vector<std::string> setupBox = {"typeB",  "tokenB", "addB",  "addL",  "typeL",
                                               "readyL", "tokenL", "typeI", "tokenI"};
    const Case cases[] = {
        {"xibGameSetup",
         86,
         "RotatedImage90C:15 UIImageView:14 RotatedImage90C:13 UIImageView:12 RotatedImage270C:11 UIImageView:2 "
         "RotatedImage270C:10 MirroredImageView:9 MirroredImageView:8 UIImageView:7 UIImageView:6 UIImageView:5 "
         "MirroredImageView:4 UIImageView:3 QuorvaneButton:50 QuorvaneButton:52 UIImageView:0 "
         "UIActivityIndicatorView:0 vUILabel:56 UIView:200 QuorvaneButton:0 UIView:0 UIView:0 UIView:0 UIView:0 "
         "vUILabel:54 vUILabel:55 vUILabel:51 vUILabel:53 PopupList:70 PopupList:71 UIImageView:0 UIView:200",
         {setupBox, setupBox, setupBox, setupBox},
         false},
        {"xibGameSetupTT",
         87,
         "RotatedImage90C:15 UIImageView:14 RotatedImage90C:13 UIImageView:12 RotatedImage270C:11 UIImageView:2 "
         "RotatedImage270C:10 MirroredImageView:9 MirroredImageView:8 UIImageView:7 UIImageView:6 UIImageView:5 "
         "MirroredImageView:4 UIImageView:3 QuorvaneButton:50 QuorvaneButton:52 UIImageView:0 "
         "UIActivityIndicatorView:0 vUILabel:56 UIView:200 UIImageView:0 UIView:0 UIView:0 UIView:0 UIView:0 "
         "vUILabel:54 vUILabel:55 vUILabel:51 vUILabel:53 QuorvaneButton:0 UIImageView:0 UIView:200 PopupList:70 "
         "PopupList:71",
         {{"addB", "typeB", "tokenB", "tokenI", "typeI", "addL", "typeL", "readyL", "tokenL"},
          {"tokenB", "typeB", "addB", "tokenI", "typeI", "addL", "tokenL", "typeL", "readyL"},
          {"tokenB", "typeB", "addB", "typeI", "tokenI", "readyL", "addL", "typeL", "tokenL"},
          {"tokenB", "typeB", "addB", "tokenI", "typeI", "addL", "tokenL", "typeL", "readyL"}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        // The cast is unchecked, so the layout's name has to be one whose controller is a
        // GameSetup. The caller owns what Load returns and releases it at the end of each pass.
        auto* setup = static_cast<GameSetup*>(Load(c.layout));
        ASSERT_NE(setup, nullptr);
        UIView* root = setup->m_view;
        // The root itself is not counted. For the set-up layout the window, its 33 children, 36
        // box views, 7 dock children and 8 views in the icon groups make 85, and one further
        // nested view makes 86. The table-top's board image accounts for its 87.
        EXPECT_EQ(Descendants(root).size(), c.views);
        ASSERT_EQ(root->subviewCount(), 1);
        UIView* window = setup->m_windowView;
        EXPECT_EQ(root->subviewAt(0), window);
        EXPECT_EQ(ChildList(window), c.window);
        // The table-top window adds the two lists after the dock, so there the dock is third from
        // the end, 34 - 3 = 31. In the other layout it is the last child, 33 - 1 = 32.
        UIView* dockView = window->subviewAt(window->subviewCount() - (c.boardImage ? 3 : 1));
        EXPECT_EQ(ChildList(dockView), dock);
        // Each icon group: back and board environment caption first, house rules and play button first.
        EXPECT_EQ(ChildList(dockView->subviewAt(6)), "vUILabel:211 QuorvaneButton:212");
        EXPECT_EQ(ChildList(dockView->subviewAt(3)), "vUILabel:231 QuorvaneButton:232");
        EXPECT_EQ(ChildList(dockView->subviewAt(4)), "QuorvaneButton:242 vUILabel:241");
        EXPECT_EQ(ChildList(dockView->subviewAt(5)), "QuorvaneButton:222 vUILabel:221");
        // The boxes in player order, the upper row first; each holds its record's nine views.
        const int firstBox = 21;
        for (int k = 0; k < GameSetup::kPlayerBoxes; ++k) {
            SCOPED_TRACE("box " + std::to_string(k + 1));
            const GameSetup::PlayerBoxGameSetup& box = setup->m_playerBoxOutlets[k];
            UIView* container = window->subviewAt(firstBox + k);
            std::vector<UIView*> expected;
            // Turns the role names into this controller's own outlets, so the comparison fails if
            // an outlet of one box was stored from a view of another box, even when the classes
            // match.
            for (const std::string& role : c.boxes[size_t(k)]) expected.push_back(Role(box, role));
            EXPECT_EQ(Children(container), expected);
        }
        // The members that are not in a box, each in its place.
        const int last = window->subviewCount() - 1;
        EXPECT_EQ(window->subviewAt(14), static_cast<UIView*>(setup->m_aiLevelButton));
        EXPECT_EQ(window->subviewAt(15), static_cast<UIView*>(setup->m_cheatsButton));
        EXPECT_EQ(window->subviewAt(16), static_cast<UIView*>(setup->m_cheatsDisabledImage));
        EXPECT_EQ(window->subviewAt(17), static_cast<UIView*>(setup->m_waitingIndicator));
        EXPECT_EQ(window->subviewAt(18), static_cast<UIView*>(setup->m_titleLabel));
        EXPECT_EQ(window->subviewAt(25), static_cast<UIView*>(setup->m_aiLevelTitleLabel));
        EXPECT_EQ(window->subviewAt(26), static_cast<UIView*>(setup->m_cheatsTitleLabel));
        EXPECT_EQ(window->subviewAt(27), static_cast<UIView*>(setup->m_aiLevelValueLabel));
        EXPECT_EQ(window->subviewAt(28), static_cast<UIView*>(setup->m_cheatsValueLabel));
        // The orders part again here. On the table-top the information button and the logo precede
        // the dock and the lists come last, which puts an open list above the dock. In the other
        // layout the lists come before the logo and the dock.
        if (c.boardImage) {
            EXPECT_EQ(window->subviewAt(20), static_cast<UIView*>(setup->m_boardImage));
            EXPECT_EQ(window->subviewAt(29), static_cast<UIView*>(setup->m_cheatsInfoButton));
            EXPECT_EQ(window->subviewAt(30), static_cast<UIView*>(setup->m_logoImageView));
            EXPECT_EQ(window->subviewAt(last - 1), static_cast<UIView*>(setup->m_aiLevelPopup));
            EXPECT_EQ(window->subviewAt(last), static_cast<UIView*>(setup->m_cheatsPopup));
        } else {
            EXPECT_EQ(setup->m_boardImage, nullptr);
            EXPECT_EQ(window->subviewAt(20), static_cast<UIView*>(setup->m_cheatsInfoButton));
            EXPECT_EQ(window->subviewAt(29), static_cast<UIView*>(setup->m_aiLevelPopup));
            EXPECT_EQ(window->subviewAt(30), static_cast<UIView*>(setup->m_cheatsPopup));
            EXPECT_EQ(window->subviewAt(31), static_cast<UIView*>(setup->m_logoImageView));
        }
        // The play, environment, house rules and back views are not direct children of the window,
        // so each is identified by the tag of the icon group that holds it.
        EXPECT_EQ(setup->m_playButton->superview()->tag(), 220);
        EXPECT_EQ(setup->m_playLabel->superview()->tag(), 220);
        EXPECT_EQ(setup->m_environmentButton->superview()->tag(), 230);
        EXPECT_EQ(setup->m_environmentLabel->superview()->tag(), 230);
        EXPECT_EQ(setup->m_houseRulesButton->superview()->tag(), 240);
        EXPECT_EQ(setup->m_houseRulesLabel->superview()->tag(), 240);
        EXPECT_EQ(setup->m_backButton->superview()->tag(), 210);
        EXPECT_EQ(setup->m_backLabel->superview()->tag(), 210);
        setup->release();
    }
}

// Reads the frames before anything is drawn, so views that are quarter-turned still have the
// rectangle of their design. Drawing first would change the expected numbers for boxes 2 and 4 of
// the table-top layout.
TEST_F(LayoutTrees, TheSetUpLayoutsPlaceTheirMembers) {
    struct Member {
        const char* name;
        // A function rather than a pointer, because the table is built once and then applied to a
        // controller that is loaded afresh for each layout.
        std::function<UIView*(GameSetup*)> view;
        Box4 setup, tabletop;
    };
    // Each frame is relative to its own superview, so captions count from their icon group and
    // labels from their box. Captions are centred on their buttons: the back button at -12 with
    // width 87 has its centre at 31.5, and so does the caption at -43.5 with width 150. The boxes
    // have no outlet of their own and are reached through the add button's superview. Boxes 2 and
    // 4 measure 135 by 243 on the table-top, the exchange of the usual 243 by 135.
    const Member members[] = {
        {"window", [](GameSetup* s) { return s->m_windowView; }, {37, 223, 629, 578}, {37, 172, 526, 668}},
        {"title", [](GameSetup* s) { return s->m_titleLabel; }, {30, 69, 569, 32}, {-22, 69, 569, 32}},
        {"logo", [](GameSetup* s) { return s->m_logoImageView; }, {200, 0, 228, 57}, {148, 0, 228, 57}},
        {"level button", [](GameSetup* s) { return s->m_aiLevelButton; }, {280, 359, 211, 38}, {72, 454, 152, 38}},
        {"level value", [](GameSetup* s) { return s->m_aiLevelValueLabel; }, {280, 359, 212, 38}, {102, 454, 92, 38}},
        {"level caption", [](GameSetup* s) { return s->m_aiLevelTitleLabel; }, {88, 359, 246, 38}, {25, 490, 246, 38}},
        {"level list", [](GameSetup* s) { return s->m_aiLevelPopup; }, {412, 238, 209, 284}, {211, 333, 180, 284}},
        {"cheats button", [](GameSetup* s) { return s->m_cheatsButton; }, {280, 404, 211, 38}, {304, 454, 152, 38}},
        {"cheats value", [](GameSetup* s) { return s->m_cheatsValueLabel; }, {280, 405, 212, 38}, {274, 454, 212, 38}},
        {"cheats caption", [](GameSetup* s) { return s->m_cheatsTitleLabel; }, {2, 404, 246, 38}, {257, 490, 246, 38}},
        {"cheats list", [](GameSetup* s) { return s->m_cheatsPopup; }, {412, 282, 209, 284}, {370, 333, 180, 284}},
        {"marker", [](GameSetup* s) { return s->m_cheatsDisabledImage; }, {488, 402, 48, 48}, {445, 499, 48, 48}},
        {"information", [](GameSetup* s) { return s->m_cheatsInfoButton; }, {500, 413, 18, 18}, {462, 459, 18, 18}},
        {"indicator", [](GameSetup* s) { return s->m_waitingIndicator; }, {327, 308, 37, 37}, {69, 432, 37, 37}},
        {"back", [](GameSetup* s) { return s->m_backButton; }, {-12, 30, 87, 74}, {20, 30, 87, 74}},
        {"back caption", [](GameSetup* s) { return s->m_backLabel; }, {-43.5, 104, 150, 21}, {-11.5, 104, 150, 21}},
        {"play", [](GameSetup* s) { return s->m_playButton; }, {-32, 30, 87, 74}, {0, 30, 87, 74}},
        {"play caption", [](GameSetup* s) { return s->m_playLabel; }, {-52, 100, 127, 21}, {-20, 100, 127, 21}},
        {"box 1",
         [](GameSetup* s) { return s->m_playerBoxOutlets[0].m_addButton->superview(); },
         {88, 115, 243, 135},
         {141, 340, 243, 135}},
        {"box 2",
         [](GameSetup* s) { return s->m_playerBoxOutlets[1].m_addButton->superview(); },
         {357, 115, 243, 135},
         {54, 160, 135, 243}},
        {"box 3",
         [](GameSetup* s) { return s->m_playerBoxOutlets[2].m_addButton->superview(); },
         {88, 210, 243, 135},
         {141, 84, 243, 135}},
        {"box 4",
         [](GameSetup* s) { return s->m_playerBoxOutlets[3].m_addButton->superview(); },
         {357, 210, 243, 135},
         {336, 160, 135, 243}},
        {"box 1 add label",
         [](GameSetup* s) { return s->m_playerBoxOutlets[0].m_addLabel; },
         {-11, 46, 201, 45},
         {21, 46, 201, 45}},
        {"box 2 add label",
         [](GameSetup* s) { return s->m_playerBoxOutlets[1].m_addLabel; },
         {-12, 46, 201, 45},
         {44, 21, 45, 201}},
        {"box 4 add label",
         [](GameSetup* s) { return s->m_playerBoxOutlets[3].m_addLabel; },
         {-10, 46, 201, 45},
         {46, 21, 45, 201}},
        {"box 3 ready label",
         [](GameSetup* s) { return s->m_playerBoxOutlets[2].m_readyLabel; },
         {91, 114, 99, 21},
         {21, 0, 99, 21}},
        {"box 1 token image",
         [](GameSetup* s) { return s->m_playerBoxOutlets[0].m_tokenImage; },
         {-11, 20, 99, 96},
         {21, 19, 99, 96}},
    };
    for (const char* layout : {"xibGameSetup", "xibGameSetupTT"}) {
        SCOPED_TRACE(layout);
        const bool tabletop = std::string(layout) == "xibGameSetupTT";
        auto* setup = static_cast<GameSetup*>(Load(layout));
        ASSERT_NE(setup, nullptr);
        for (const Member& m : members) ExpectFrame(m.view(setup), tabletop ? m.tabletop : m.setup, m.name);
        ExpectFrame(setup->m_view, {0, 0, 768, 1024}, "root");
        EXPECT_EQ(setup->m_windowView->tag(), 1);
        // The title's shadow colour and offset are the same; only the set-up title switches its shadow on.
        EXPECT_EQ(setup->m_titleLabel->m_shadow, tabletop ? 0 : 1);
        ASSERT_NE(static_cast<UIColor*>(setup->m_titleLabel->shadowColor), nullptr);
        EXPECT_FLOAT_EQ(setup->m_titleLabel->m_shadowOffset.width, 1);
        EXPECT_FLOAT_EQ(setup->m_titleLabel->m_shadowOffset.height, 1);
        // The add buttons show their colours; the narrow buttons and the pictures wait for the controller.
        const char* colours[] = {"tabletop_blueLg.png", "tabletop_yellowLg.png", "tabletop_purpleLg.png",
                                 "tabletop_redLg.png"};
        for (int k = 0; k < GameSetup::kPlayerBoxes; ++k) {
            const GameSetup::PlayerBoxGameSetup& box = setup->m_playerBoxOutlets[k];
            // Asserted first because the next check dereferences the image to read its name.
            ASSERT_NE(box.m_addButton->imageForState(UIControlStateNormal), nullptr);
            EXPECT_EQ(box.m_addButton->imageForState(UIControlStateNormal)->name(), colours[k]);
            EXPECT_TRUE(box.m_tokenButton->m_images.empty());
            EXPECT_TRUE(box.m_typeButton->m_images.empty());
            EXPECT_EQ(static_cast<UIImage*>(box.m_tokenImage->image), nullptr);
            EXPECT_EQ(static_cast<UIImage*>(box.m_typeImage->image), nullptr);
        }
        setup->release();
    }
}

// Covers the buttons actually attached below the root. A new button in one of these layouts
// changes the count here and must also be connected to the controller.
TEST_F(LayoutTrees, EveryButtonOfTheThreeScreensSendsActionOnTouchUpInside) {
    struct Case {
        const char* layout;
        unsigned w, h;
        size_t buttons;
    };
    // The house rules appear at two sizes because 1024 by 600 selects the small form, whose rows
    // sit in a scroll view; both forms must end up with the same buttons.
    for (const Case& c : {Case{"xibGameSetup", 768, 1024, 19}, Case{"xibGameSetupTT", 768, 1024, 19},
                          Case{"xibHouseRules", 1024, 768, 21}, Case{"xibHouseRules", 1024, 600, 21}}) {
        SCOPED_TRACE(std::string(c.layout) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        // Must exist before Load, since the size of the display decides which form is built.
        SizedDisplay display(c.w, c.h);
        UIViewController* controller = Load(c.layout);
        ASSERT_NE(controller, nullptr);
        const std::vector<UIButton*> buttons = Buttons(Descendants(controller->m_view));
        // On the set-up screens 19 is three buttons for each of four boxes, four in the dock, and
        // the level, cheats and information buttons. On the house rules 21 is nine value buttons,
        // nine information buttons, and back, reset and confirm.
        EXPECT_EQ(buttons.size(), c.buttons);
        for (UIButton* b : buttons) ExpectSendsAction(b, controller);
        controller->release();
    }
}

TEST_F(LayoutTrees, TheInformationButtonIsDrawnOverTheCheatsMarkerAndTakesItsTouches) {
    auto* setup = static_cast<GameSetup*>(Load("xibGameSetup"));
    ASSERT_NE(setup, nullptr);
    UIView* window = setup->m_windowView;
    EXPECT_GT(IndexIn(window, setup->m_cheatsInfoButton), IndexIn(window, setup->m_cheatsDisabledImage));
    // The cheats list lies over both until the controller hides it.
    setup->m_aiLevelPopup->hidden = 1;
    setup->m_cheatsPopup->hidden = 1;
    // Picking needs the rectangles that drawing records, so this has to come before the first read
    // of a screen rectangle.
    DrawTwice(setup->m_view);
    // (500, 413, 18, 18) inside (488, 402, 48, 48): its centre, and a point of the marker beside it.
    const CGRect info = setup->m_cheatsInfoButton->m_screenRect;
    const CGRect marker = setup->m_cheatsDisabledImage->m_screenRect;
    // Half of 18 is 9, the button's centre. The pick may return the button's inner picture, which
    // is why the result is tested with Within and not for equality.
    UIView* picked = setup->m_view->PickObject(int(info.origin.x + 9), int(info.origin.y + 9));
    EXPECT_TRUE(Within(picked, setup->m_cheatsInfoButton)) << NameOf(picked);
    // The marker starts at (488, 402), so this is window point (532, 446). That is inside the
    // marker, which ends at (536, 450), and beyond the button, which ends at (518, 431).
    picked = setup->m_view->PickObject(int(marker.origin.x + 44), int(marker.origin.y + 44));
    EXPECT_TRUE(Within(picked, setup->m_cheatsDisabledImage)) << NameOf(picked);
    setup->release();
}

// The upper boxes run from 115 to 250 and the lower ones from 210 to 345, so they share the band
// from 210 to 250. Reordering the boxes in the layout would change who gets a touch there.
TEST_F(LayoutTrees, TheLowerPlayerBoxesAreOverTheUpperOnesInTheirSharedBand) {
    auto* setup = static_cast<GameSetup*>(Load("xibGameSetup"));
    ASSERT_NE(setup, nullptr);
    UIView* window = setup->m_windowView;
    UIView* upper[] = {setup->m_playerBoxOutlets[0].m_addButton->superview(),
                       setup->m_playerBoxOutlets[1].m_addButton->superview()};
    UIView* lower[] = {setup->m_playerBoxOutlets[2].m_addButton->superview(),
                       setup->m_playerBoxOutlets[3].m_addButton->superview()};
    for (UIView* u : upper)
        for (UIView* l : lower) EXPECT_GT(IndexIn(window, l), IndexIn(window, u));
    DrawTwice(setup->m_view);
    // Window (200, 240) lies in box 1's ready label (91, 114) and box 3's type picture (91, 20): box 3 is on top.
    const CGRect w = window->m_screenRect;
    // Relative to box 1 the point is (200 - 88, 240 - 115) = (112, 125), and relative to box 3 it
    // is (112, 30). Both boxes therefore have a view under it, and only the order of the boxes
    // decides.
    UIView* picked = setup->m_view->PickObject(int(w.origin.x + 200), int(w.origin.y + 240));
    EXPECT_TRUE(Within(picked, setup->m_playerBoxOutlets[2].m_typeImage)) << NameOf(picked);
    // Just above the band only box 1 is there.
    picked = setup->m_view->PickObject(int(w.origin.x + 200), int(w.origin.y + 205));
    EXPECT_TRUE(Within(picked, setup->m_playerBoxOutlets[0].m_typeImage)) << NameOf(picked);
    setup->release();
}

// A frame read before the first draw and one read after it differ for quarter-turned views. Code
// that positions such a view has to know which of the two it is reading.
TEST_F(LayoutTrees, ATurnedViewCoversItsLayoutFrameAndStoresItsExchangedSidesAfterItsFirstDraw) {
    auto* setup = static_cast<GameSetup*>(Load("xibGameSetupTT"));
    ASSERT_NE(setup, nullptr);
    struct Turned {
        UIView* view;
        // The frame from before any draw. It has to be copied here, since the view itself no
        // longer holds it once it has been drawn.
        CGRect built;
        bool quarter;
        UIView* box;
    };
    std::vector<Turned> turned;
    // Starts at 1 because box 1 is not turned. Index 2, box 3, is turned without exchanging its
    // sides, so only the views of boxes 2 and 4 are marked as quarter turns.
    for (int k = 1; k < GameSetup::kPlayerBoxes; ++k) {
        UIView* box = setup->m_playerBoxOutlets[k].m_addButton->superview();
        for (UIView* v : Children(box)) turned.push_back({v, v->frame, k != 2, box});
    }
    // Three boxes of nine views each; this keeps the loop below from passing on an empty or
    // shortened list.
    ASSERT_EQ(turned.size(), 27u);
    // Box 2's token button, as the design gives it, before anything is drawn.
    UIView* token2 = setup->m_playerBoxOutlets[1].m_tokenButton;
    ExpectFrame(token2, {44, 21, 45, 99}, "box 2 token button as built");
    setup->m_view->Render();
    // The exchange keeps the centre. From (44, 21, 45, 99) the centre is (66.5, 70.5); with the
    // sides swapped to 99 by 45 the origin becomes 66.5 - 49.5 = 17 and 70.5 - 22.5 = 48.
    ExpectFrame(token2, {17, 48, 99, 45}, "box 2 token button after its first draw");
    setup->m_view->Render();
    // What is seen has not moved: the screen rectangle is still the design's upright 45 by 99,
    // although the stored frame now lies flat.
    ExpectCovers(token2, token2->superview(), {44, 21, 45, 99}, "box 2 token button on the screen");
    UIView* token3 = setup->m_playerBoxOutlets[2].m_tokenButton;
    // Width and height stay as they were built, so for this box the stored frame and the covered
    // rectangle are the same.
    ExpectFrame(token3, {123, 44, 99, 45}, "box 3 token button after drawing");
    ExpectCovers(token3, token3->superview(), {123, 44, 99, 45}, "box 3 token button on the screen");
    for (const Turned& t : turned) {
        // The number in the trace is the box's index in the window, not the player's: 22, 23 and
        // 24 stand for boxes 2, 3 and 4.
        SCOPED_TRACE(std::string(t.view->runtimeClass()->name()) + " in box " +
                     std::to_string(IndexIn(setup->m_windowView, t.box)));
        const CGRect b = t.built;
        const float cx = b.origin.x + b.size.width / 2, cy = b.origin.y + b.size.height / 2;
        // The same calculation as the worked token button above, applied to every view. A view
        // that is not quarter-turned is expected to keep the frame it was built with.
        const Box4 stored = t.quarter ? Box4{cx - b.size.height / 2, cy - b.size.width / 2, b.size.height, b.size.width}
                                      : Box4{b.origin.x, b.origin.y, b.size.width, b.size.height};
        ExpectFrame(t.view, stored, "stored frame");
        ExpectCovers(t.view, t.box, {b.origin.x, b.origin.y, b.size.width, b.size.height}, "covered rectangle");
        // A frame read later is the stored one: a third draw leaves it alone.
        setup->m_view->Render();
        // Were the sides exchanged on each draw, odd and even draws would store different frames.
        // The draw is repeated for each view in the list, so the last of the 27 is checked after
        // 29 draws.
        ExpectFrame(t.view, stored, "after a third draw");
    }
    setup->release();
}

// The adjustments sit on the GL image that views of one picture file share, not on the view that
// set them. Loading one screen therefore changes how another draws, and the test needs both loaded
// in this order.
TEST_F(LayoutTrees, TheSetUpLayoutAdjustsTheSharedImagesForEveryLaterView) {
    auto* setup = static_cast<GameSetup*>(Load("xibGameSetup"));
    ASSERT_NE(setup, nullptr);
    for (UIControlState state :
         {UIControlStateHighlighted, UIControlStateDisabled, UIControlStateSelected, UIControlStateNormal}) {
        CGLImage* gl = GlOf(setup->m_cheatsInfoButton->imageForState(state));
        ASSERT_NE(gl, nullptr);
        EXPECT_EQ(gl->getTextureUVOffset(), CDimension(1, 0));
    }
    UIView* window = setup->m_windowView;
    // Counted so that the quality checks cannot pass merely because no child carries the expected
    // picture.
    int corners = 0, sides = 0;
    for (UIView* v : Children(window)) {
        auto* piece = Kestrin::dobj_cast<UIImageView>(v);
        if (!piece || !piece->m_image) continue;
        const std::string name = piece->m_image->name();
        const int quality = GlOf(piece->m_image)->getQuality();
        if (name == "window_corner_top.png") {
            ++corners;
            EXPECT_EQ(quality, 1);
        } else if (name == "window_fill_side.png") {
            ++sides;
            EXPECT_EQ(quality, 1);
        } else if (name == "window_fill_top.png" || name == "window_gradient.png") {
            EXPECT_NE(quality, 1) << name;  // the loader's default
        }
    }
    EXPECT_EQ(corners, 2);
    EXPECT_EQ(sides, 3);
    // Later views of the same files, on another screen, draw with the same settings.
    SizedDisplay display(1024, 768);
    auto* rules = static_cast<HouseRules*>(Load("xibHouseRules"));
    ASSERT_NE(rules, nullptr);
    CGLImage* info = GlOf(rules->m_ruleInfoButtons[4]->imageForState(UIControlStateNormal));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getTextureUVOffset(), CDimension(1, 0));
    for (UIView* v : Children(rules->m_windowView)) {
        auto* piece = Kestrin::dobj_cast<UIImageView>(v);
        if (piece && piece->m_image && piece->m_image->name() == "window_fill_side.png") {
            EXPECT_EQ(GlOf(piece->m_image)->getQuality(), 1);
        }
    }
    // The set-up screen is released last, so it still holds its images while the second screen is
    // being examined.
    rules->release();
    setup->release();
}

namespace {

// The rows' views in the order they are added to their parent.
std::vector<UIView*> RowOrder(HouseRules* h) {
    // Lists 54 views, and callers cut it by position: 0 to 32 are buttons, name labels and the
    // first value labels, 33 to 35 the three late labels, and 36 to 53 the tips followed by the
    // lists. Changing the length of any group means changing those cuts as well.
    std::vector<UIView*> out;
    for (int r : {0, 6, 7, 1, 2, 3, 4, 5, 8}) out.push_back(h->m_ruleValueButtons[r]);
    for (int r : {0, 1, 5, 2, 3, 4, 6, 7, 8}) out.push_back(h->m_ruleInfoButtons[r]);
    for (int r : {4, 5, 6, 7, 0, 1, 2, 3}) out.push_back(h->m_ruleNameLabels[r]);
    for (int r : {6, 3, 5, 0, 4, 2, 1}) out.push_back(h->m_ruleValueLabels[r]);
    // These three labels are kept out of the loops because in the standard form the button panel
    // is added between them and the labels before.
    out.push_back(h->m_ruleValueLabels[7]);
    out.push_back(h->m_ruleNameLabels[8]);
    out.push_back(h->m_ruleValueLabels[8]);
    for (int r : {6, 5, 4, 3, 2, 1, 0, 7, 8}) out.push_back(h->m_ruleTips[r]);
    for (int r : {7, 6, 5, 4, 3, 1, 0, 2, 8}) out.push_back(h->m_rulePopups[r]);
    return out;
}

// The 16 children that open the window in both forms: 15 pieces of the frame and then the title
// label at index 15. The test uses the string as a prefix, since the two forms differ after it.
const char kDecoration[] =
    "RotatedImage90C:0 UIImageView:0 RotatedImage90C:0 UIImageView:0 RotatedImage270C:0 UIImageView:0 "
    "RotatedImage270C:0 MirroredImageView:0 MirroredImageView:0 UIImageView:0 RotatedImage270C:10 UIImageView:0 "
    "UIImageView:0 MirroredImageView:0 UIImageView:0 vUILabel:0";

}  // namespace

// In these cases a shorter side of 600 gives the small form and one of 768 or 800 the standard
// form, whichever way the display is held. Both forms store the same outlets, but the small one
// puts its rows into the scroll view.
TEST_F(LayoutTrees, TheHouseRulesFormFollowsTheDisplay) {
    struct Case {
        unsigned w, h;
        bool small;
    };
    const Case cases[] = {{1024, 768, false}, {768, 1024, false}, {1280, 768, false}, {1024, 600, true},
                          {600, 1024, true},  {800, 600, true},   {1280, 800, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SizedDisplay display(c.w, c.h);
        // Registered under the design size whatever the screen.
        EXPECT_EQ(CRegistrator::MakeKey("xibHouseRules"), "xibHouseRules(1024x768)");
        EXPECT_EQ(getCreatorMap().count("xibHouseRules(1024x768)"), 1u);
        auto* h = static_cast<HouseRules*>(Load("xibHouseRules"));
        ASSERT_NE(h, nullptr);
        UIView* root = h->m_view;
        ExpectFrame(root, {0, 0, float(c.w), float(c.h)}, "root");
        // The shield is the first child and so lies beneath the window, where it can take the
        // touches that the window does not.
        EXPECT_EQ(Children(root), (std::vector<UIView*>{h->m_touchShield, h->m_windowView, h->m_windowFrameWithoutTimer,
                                                        h->m_windowFrameWithTimer}));
        // Sizing the shield to the screen is the screen's work.
        ExpectFrame(h->m_touchShield, {0, 0, 1024, 1024}, "shield");
        EXPECT_TRUE(h->m_touchShield->m_blocksTouches);
        ExpectFrame(h->m_windowView, {6, 168, 756, 689}, "window");
        ExpectFrame(h->m_windowFrameWithoutTimer, {6, 192, 588, c.small ? 525.0f : 640.0f}, "without timer");
        ExpectFrame(h->m_windowFrameWithTimer, {6, 168, 588, c.small ? 525.0f : 689.0f}, "with timer");
        UIView* window = h->m_windowView;
        const std::vector<UIView*> rows = RowOrder(h);
        const std::vector<UIView*> children = Children(window);
        // The panel has no outlet, so it is found from the confirm button: one step up is the
        // button's group, two steps up the panel.
        UIView* panel = h->m_confirmButton->superview()->superview();
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // test for a prefix.
        EXPECT_EQ(ChildList(window).rfind(kDecoration, 0), 0u);
        EXPECT_EQ(children[15], static_cast<UIView*>(h->m_titleLabel));
        // The standard 90 are the root's 4 children, the window's 73, 12 in the panel and its
        // groups, and the one inside the sweep strip. The small form has the same views plus the
        // scroll view and its indicator: 4 + 21 + 54 + 12 + 1 = 92.
        EXPECT_EQ(Descendants(root).size(), c.small ? 92u : 90u);
        if (c.small) {
            EXPECT_EQ(window->tag(), 19);
            ASSERT_EQ(children.size(), 21u);
            EXPECT_EQ(children[16], panel);
            EXPECT_EQ(children[18], static_cast<UIView*>(h->m_logoImageView));
            EXPECT_EQ(children[19], static_cast<UIView*>(h->m_scrollView));
            EXPECT_EQ(children[20], static_cast<UIView*>(h->m_scrollIndicator));
            EXPECT_EQ(h->m_scrollView->tag(), 1);
            // Below the title bar, which ends at 122 (the design put it at 120, over the bar's lower edge).
            ExpectFrame(h->m_scrollView, {-18, 122, 540, 328}, "scroll view");
            ExpectFrame(h->m_scrollIndicator, {348, 100, 600, 360}, "indicator");
            // All 54 row views move into the scroll view in the small form, in the same relative
            // order, so tips and lists scroll together with their rows.
            EXPECT_EQ(Children(h->m_scrollView), rows);
            ExpectFrame(panel, {44, 422, 502, 127}, "panel");
        } else {
            EXPECT_EQ(window->tag(), 1);
            ASSERT_EQ(children.size(), 73u);
            // Rebuilds the standard order from its parts: 16 opening views, 33 of the rows, the
            // panel at index 49, three labels, the sweep strip at 53, the logo, and the 18 tips
            // and lists at the end, where they lie above everything else.
            std::vector<UIView*> expected(children.begin(), children.begin() + 16);
            expected.insert(expected.end(), rows.begin(), rows.begin() + 33);
            expected.push_back(panel);
            expected.insert(expected.end(), rows.begin() + 33, rows.begin() + 36);
            expected.push_back(children[53]);  // the sweep strip
            expected.push_back(h->m_logoImageView);
            expected.insert(expected.end(), rows.begin() + 36, rows.end());
            EXPECT_EQ(children, expected);
            // The strip has no outlet to compare with, so it is recognised by the class of its
            // child.
            EXPECT_EQ(std::string(children[53]->subviewAt(0)->runtimeClass()->name()), "SheenView");
            // Made, stored and kept, but neither drawn nor touched.
            EXPECT_EQ(h->m_scrollView->superview(), nullptr);
            EXPECT_EQ(h->m_scrollIndicator->superview(), nullptr);
            EXPECT_EQ(h->m_scrollView->tag(), 0);
            ExpectFrame(h->m_scrollView, {0, 120, 600, 300}, "scroll view");
            ExpectFrame(h->m_scrollIndicator, {390, 200, 600, 600}, "indicator");
            ExpectFrame(panel, {44, 562, 502, 127}, "panel");
        }
        EXPECT_EQ(ChildList(panel), "UIImageView:0 MirroredImageView:0 UIImageView:0 UIView:0 UIView:0 UIView:0");
        EXPECT_EQ(Children(panel->subviewAt(5)), (std::vector<UIView*>{h->m_backLabel, h->m_backButton}));
        EXPECT_EQ(Children(panel->subviewAt(3)), (std::vector<UIView*>{h->m_resetLabel, h->m_resetButton}));
        EXPECT_EQ(Children(panel->subviewAt(4)), (std::vector<UIView*>{h->m_confirmLabel, h->m_confirmButton}));
        // The rows: the first at 132 or 12, every 49 points.
        const float Y0 = c.small ? 12 : 132;
        for (int r = 0; r < HouseRules::kRules; ++r) {
            SCOPED_TRACE("row " + std::to_string(r));
            const float Y = Y0 + 49.0f * float(r);
            ExpectFrame(h->m_ruleNameLabels[r], {-33, Y, 355, 38}, "name");
            ExpectFrame(h->m_ruleValueButtons[r], {346, Y, 162, 38}, "value button");
            // Row 3's label is narrower but keeps the centre of the others: 367 + 60 and 354 + 73
            // are both 427, which is also the centre of the value button, 346 + 81.
            ExpectFrame(h->m_ruleValueLabels[r], r == 3 ? Box4{367, Y, 120, 38} : Box4{354, Y, 146, 38}, "value");
            // An 18-point button in a 38-point row leaves 20, so an offset of 10 centres it.
            ExpectFrame(h->m_ruleInfoButtons[r], {512, Y + 10, 18, 18}, "information");
            // The tags follow the row up to row 7, and row 8 carries row 7's 907 and 57 too. The
            // checks therefore go through the outlet arrays and never look a row up by its tag.
            EXPECT_EQ(h->m_ruleTips[r]->tag(), r == 8 ? 907 : 900 + r);
            EXPECT_EQ(h->m_rulePopups[r]->tag(), r == 8 ? 57 : 50 + r);
            EXPECT_EQ(h->m_ruleNameLabels[r]->m_textAlignment, 2);
        }
        // Lists do not move in step with the rows: from row 0 to row 5 they shift by 185, where
        // the rows shift by 5 * 49 = 245. That is why the expected places are written out and not
        // computed from Y.
        ExpectFrame(h->m_rulePopups[0], c.small ? Box4{344, -49, 209, 284} : Box4{461, 71, 209, 284}, "row 0 list");
        ExpectFrame(h->m_rulePopups[5], c.small ? Box4{344, 136, 209, 284} : Box4{461, 256, 209, 284}, "row 5 list");
        ExpectFrame(h->m_ruleTips[8], c.small ? Box4{22, 379, 424, 87} : Box4{22, 499, 424, 87}, "row 8 tip");
        ExpectFrame(h->m_ruleTips[0], c.small ? Box4{22, -1, 424, 87} : Box4{22, 104, 424, 87}, "row 0 tip");
        ExpectFrame(h->m_ruleTips[4], c.small ? Box4{22, 180, 424, 87} : Box4{22, 300, 424, 87}, "row 4 tip");
        // The zero-width shadow piece covers no pixel once drawn.
        DrawTwice(root);
        const CGRect piece = children[6]->m_screenRect;
        // The product is tested because the piece is a turned view, whose sides may have been
        // exchanged; it is zero whichever side holds the zero.
        EXPECT_EQ(piece.size.width * piece.size.height, 0.0f);
        h->release();  // the sanitizer build checks that the unattached scroll view and indicator go too
    }
}

TEST_F(LayoutTrees, OnlyTheStandardHouseRulesWindowClosesAnOpenListOnATouchOnItsTitle) {
    // Covers the small form in both orientations, so the result is tied to the form and not to
    // which side of the display is longer.
    for (const auto& [w, h, closes] :
         {std::tuple{1024u, 768u, true}, std::tuple{1024u, 600u, false}, std::tuple{600u, 1024u, false}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        SizedDisplay display(w, h);
        auto* rules = static_cast<HouseRules*>(Load("xibHouseRules"));
        ASSERT_NE(rules, nullptr);
        UIView* root = rules->m_view;
        // As the controller leaves them once it has filled them: every tip and list hidden.
        for (int r = 0; r < HouseRules::kRules; ++r) rules->m_ruleTips[r]->hidden = 1;
        for (int r = 0; r < HouseRules::kRules; ++r) rules->m_rulePopups[r]->hidden = 1;
        PopupList* list = rules->m_rulePopups[3];
        // Opens the list the way the screen does. It must happen before the draw, and it also
        // enters the list among the visible ones, which the last expectation reads.
        list->animateIn();
        ASSERT_EQ(int(list->hidden), 0);
        DrawTwice(root);
        const CGRect title = rules->m_titleLabel->m_screenRect;
        // An offset of (60, 16) into the title's drawn rectangle puts the touch on the title and
        // not on its edge.
        SetupTouch touch(int(title.origin.x + 60), int(title.origin.y + 16));
        root->touchesBegan(touch.set, touch.event);
        EXPECT_EQ(int(list->hidden), closes ? 1 : 0);
        // The flag on the list and the shared record of open lists have to agree: the record is
        // empty exactly when the touch closed the list.
        EXPECT_EQ(UIView::m_visiblePopupLists.empty(), closes);
        // The record of open lists belongs to the class and outlives this screen. In the small
        // form the list is still open here, so it has to be closed before the release, or the next
        // display size would start with an entry from a screen already given up.
        UIView::hideAllPopups();
        rules->release();
    }
}
