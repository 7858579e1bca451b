// The start-up screens' layouts: frames computed from the display (splash, background, the main menu's landscape
// records) and from the engine's screen (the main menu) over the sizes the designs single out, the records that
// move nothing, the unattached views, the language window's tree, the flare groups made by plain init, the
// start-up check of the screen table's layouts, and building and releasing every tree many times.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "engine/hooks/ApplicationHooks.h"
#include "layouts/FrameMoves.h"
#include "layouts/frontend/FrontEndKit.h"
#include "screens/FlareControl.h"
#include "screens/PopupList.h"
#include "screens/QuorvaneButton.h"
#include "screens/UIManager.h"
#include "screens/frontend/Background.h"
#include "screens/frontend/LanguageSelection.h"
#include "screens/frontend/LoadGame.h"
#include "screens/frontend/MainMenu.h"
#include "screens/frontend/SplashScreen.h"
#include "screens/vUILabel.h"
#include "tests/layouts/LayoutsFixture.h"
#include "tests/support/LogCapture.h"
#include "uikit/foundation/dRunLoop.h"
#include "uikit/views/UIScrollView.h"
#include "uikit/views/UISlider.h"

namespace {

using Testing::LayoutTrees;
using Testing::SizedDisplay;

// The braces in the case tables fill these in order, position first and then size: {60.5, 52, 479,
// 316} is a view at (60.5, 52), 479 wide and 316 high.
struct R {
    float x, y, w, h;
};

// The null assertion returns from this helper alone: a missing view fails the test, but the caller
// carries on with its next check. The comparisons allow the few units of float rounding that
// EXPECT_FLOAT_EQ does, so sums such as 60.5 need not match bit for bit.
void ExpectRect(UIView* view, R r) {
    ASSERT_NE(view, nullptr);
    const CGRect f = view->frame;
    EXPECT_FLOAT_EQ(f.origin.x, r.x);
    EXPECT_FLOAT_EQ(f.origin.y, r.y);
    EXPECT_FLOAT_EQ(f.size.width, r.w);
    EXPECT_FLOAT_EQ(f.size.height, r.h);
}

// Searches depth first, the view itself before its children and children in drawing order, so
// where a tag is used twice the first one met wins. Null when no view has the tag; ExpectRect
// reports that as a failure.
UIView* Tagged(UIView* root, int tag) {
    if (root->tag() == tag) return root;
    for (int32_t i = 0; i < root->subviewCount(); ++i)
        if (UIView* found = Tagged(root->subviewAt(i), tag)) return found;
    return nullptr;
}

}  // namespace

// Builds the portrait and the landscape splash at each display size and compares them with frames
// worked out beforehand. The two are separate layouts with separate trees, so each is loaded,
// checked and released by itself.
TEST_F(LayoutTrees, TheSplashTakesItsFramesFromTheDisplay) {
    // The size is the one handed to SizedDisplay; the first five frames belong to xibSplashScreen
    // and the last five to xibSplashScreenL. The fields of the two halves stand in a different
    // order, so a new row must follow the declaration and not copy one half's order to the other.
    struct Case {
        unsigned w, h;
        R root, swatches, text, loading, logo;       // portrait
        R rootL, logoL, swatchesL, loadingL, textL;  // landscape records
    };
    // The text and the logo are centred across the root: on a 600 wide root the 728 wide text
    // starts at (600 - 728) / 2 = -64, on 800 at 36. The 1280 square loading picture is centred
    // across too but ends at the bottom edge: for the 800 x 1248 root, x is (800 - 1280) / 2 =
    // -240 and y is 1248 - 1280 = -32. At 1024 x 600 the picture takes the root's own size
    // instead.
    const Case cases[] = {
        {1024,
         600,
         {0, 0, 600, 1024},
         {0, 0, 600, 37},
         {-64, 380, 728, 85},
         {0, 0, 600, 1024},
         {60.5, 52, 479, 316},
         {0, 0, 1024, 600},
         {322.5, 25, 379, 250},
         {0, 0, 1024, 37},
         {0, 0, 1024, 600},
         {148, 241, 728, 85}},
        {1024,
         768,
         {0, 0, 768, 1024},
         {0, 0, 768, 37},
         {20, 511, 728, 85},
         {-256, -256, 1280, 1280},
         {60.5, 52, 647, 427},
         {0, 0, 1024, 768},
         {256.5, 25, 511, 337},
         {0, 0, 1024, 37},
         {-128, -512, 1280, 1280},
         {148, 328, 728, 85}},
        {1280,
         768,
         {0, 0, 800, 1248},
         {0, 0, 800, 37},
         {36, 511, 728, 85},
         {-240, -32, 1280, 1280},
         {76.5, 52, 647, 427},
         {0, 0, 1280, 768},
         {384.5, 25, 511, 337},
         {0, 0, 1280, 37},
         {0, -512, 1280, 1280},
         {276, 328, 728, 85}},
        // Held the other way round: the same sides.
        {600,
         1024,
         {0, 0, 600, 1024},
         {0, 0, 600, 37},
         {-64, 380, 728, 85},
         {0, 0, 600, 1024},
         {60.5, 52, 479, 316},
         {0, 0, 1024, 600},
         {322.5, 25, 379, 250},
         {0, 0, 1024, 37},
         {0, 0, 1024, 600},
         {148, 241, 728, 85}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // Sized before either Load, because the builders work out their frames from the display
        // while they make the tree; a tree built earlier would hold the frames of another size.
        SizedDisplay display(c.w, c.h);
        // The cast is unchecked, so the layout's name has to be one whose controller is a
        // SplashScreen; the null check below catches a failed load but not a wrong class.
        auto* splash = static_cast<SplashScreen*>(Load("xibSplashScreen"));
        ASSERT_NE(splash, nullptr);
        ExpectRect(splash->m_view, c.root);
        ExpectRect(Tagged(splash->m_view, 13), c.swatches);
        ExpectRect(splash->m_messageLabel, c.text);
        ExpectRect(splash->m_loadingBackground, c.loading);
        ExpectRect(splash->m_gameLogoImage, c.logo);
        // A shadow colour without the shadow switch draws no shadow.
        EXPECT_NE(static_cast<UIColor*>(splash->m_messageLabel->shadowColor), nullptr);
        // The colour and the switch are stored separately, so both are checked: the label has a
        // shadow colour while m_shadow stays 0.
        EXPECT_EQ(splash->m_messageLabel->m_shadow, 0);
        for (UIImageView* token :
             {splash->m_anchorImage, splash->m_lanternImage, splash->m_catImage, splash->m_bellImage,
              splash->m_bicycleImage, splash->m_crownImage, splash->m_rocketImage, splash->m_kettleImage})
            EXPECT_EQ(token->superview(), splash->m_tokenTray);
        // Load hands the test a reference, given back here once the views have been read; the
        // pointers taken from the splash must not be used after this.
        splash->release();
        auto* landscape = static_cast<SplashScreen*>(Load("xibSplashScreenL"));
        ASSERT_NE(landscape, nullptr);
        ExpectRect(landscape->m_view, c.rootL);
        ExpectRect(Tagged(landscape->m_view, 12), c.logoL);
        ExpectRect(Tagged(landscape->m_view, 13), c.swatchesL);
        ExpectRect(landscape->m_loadingBackground, c.loadingL);
        ExpectRect(landscape->m_messageLabel, c.textL);
        landscape->release();
    }
}

// Checks that the picture is shared, by comparing pointers and not contents. The second lookup is
// made while the splash is still alive, so the test says nothing of what a lookup returns once the
// last view of the picture is gone.
TEST_F(LayoutTrees, TheCrownsPictureIsTrimmedForEveryViewOfIt) {
    auto* splash = static_cast<SplashScreen*>(Load("xibSplashScreen"));
    ASSERT_NE(splash, nullptr);
    UIImage* crown = splash->m_crownImage->image;
    ASSERT_NE(crown, nullptr);
    ASSERT_NE(crown->getGLImage(), nullptr);
    // Shared by name: a later view of the same picture has the same trimmed image.
    UIImage* again = UIImage::imageNamed(Testing::S("token_crown_Lg.png"));
    EXPECT_EQ(again, crown);
    splash->release();
}

// Checks the picture's frame in both forms of the background, and the drawing order of the
// portrait tree.
TEST_F(LayoutTrees, TheBackgroundPictureFollowsTheDisplay) {
    struct Case {
        unsigned w, h;
        R root, picture, pictureL;
    };
    // The 1280 square picture is set against the right and bottom edges: at 1024 x 768 portrait
    // that is 768 - 1280 = -512 and 1024 - 1280 = -256. At 1280 x 768 the portrait offsets, -480
    // and -32, come out of an 800 x 1248 area although the root is 768 x 1280. The landscape
    // picture at 1024 x 600 has values of its own: a 1024 square at y -329, where the bottom edge
    // would give 600 - 1024 = -424.
    const Case cases[] = {
        {1024, 600, {0, 0, 600, 1024}, {-680, -256, 1280, 1280}, {0, -329, 1024, 1024}},
        {1024, 768, {0, 0, 768, 1024}, {-512, -256, 1280, 1280}, {-256, -512, 1280, 1280}},
        {1280, 768, {0, 0, 768, 1280}, {-480, -32, 1280, 1280}, {0, -512, 1280, 1280}},
        {1280, 800, {0, 0, 800, 1280}, {-480, 0, 1280, 1280}, {0, -480, 1280, 1280}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SizedDisplay display(c.w, c.h);
        auto* portrait = static_cast<Background*>(Load("xibBackground"));
        auto* landscape = static_cast<Background*>(Load("xibBackgroundL"));
        ASSERT_TRUE(portrait && landscape);
        ExpectRect(portrait->m_view, c.root);
        ExpectRect(portrait->m_backgroundImage, c.picture);
        ExpectRect(landscape->m_backgroundImage, c.pictureL);
        // The landscape root is 1024 x 768 at all of these displays, even at 1280 x 800; it is the
        // picture inside it that changes.
        ExpectRect(landscape->m_view, {0, 0, 1024, 768});
        // Drawing order: the picture, the pops by their tags 1 to 4, the swatches.
        UIView* root = portrait->m_view;
        // An assertion and not an expectation, since the lines below index the children up to 4. A
        // view added to the layout ahead of the pops would shift them and break the match of index
        // and tag.
        ASSERT_EQ(root->subviewCount(), 6);
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(root->subviewAt(i)->tag(), i);
        EXPECT_EQ(root->subviewAt(0), static_cast<UIView*>(portrait->m_backgroundImage));
        // In landscape the pop with tag 4 lies wholly off the screen.
        const CGRect off = static_cast<UIView*>(landscape->m_graphicPop4)->frame;
        // Right edge left of zero: the whole width is outside, not just the origin.
        EXPECT_LT(off.origin.x + off.size.width, 0);
        portrait->release();
        landscape->release();
    }
}

// Checks the portrait menu's frames over nine sizes, with the table of moved frames switched off
// so that the builder's own numbers are seen.
TEST_F(LayoutTrees, TheMainMenuTakesItsMetricsFromTheEngineScreen) {
    struct Case {
        unsigned w, h;
        R root;
        float tellAFriendX, helpX, barY, bottomBarY;
        bool small;
    };
    // The bars hang from the root's bottom edge: barY is the height less 128 and bottomBarY the
    // height less 121, so a 1248 high root gives 1120 and 1127. The 601 row marks the limit of the
    // small form: 600 wide takes it, 601 does not. 1280 x 600 does not either, as its root comes
    // out 800 x 1080. The second row is the first with its sides swapped and expects the same
    // frames.
    const Case cases[] = {
        {1024, 768, {0, 0, 768, 1024}, 44.5, 658, 896, 903, false},
        {768, 1024, {0, 0, 768, 1024}, 44.5, 658, 896, 903, false},
        {1280, 768, {0, 0, 800, 1248}, 48, 689.5, 1120, 1127, false},
        {1280, 800, {0, 0, 800, 1280}, 48, 689.5, 1152, 1159, false},
        {1024, 600, {0, 0, 600, 1024}, 28, 509.5, 896, 903, true},
        {1024, 601, {0, 0, 601, 1024}, 28, 509.5, 896, 903, false},
        {1280, 600, {0, 0, 800, 1080}, 48, 689.5, 952, 959, false},
        {1366, 800, {0, 0, 800, 1366}, 48, 689.5, 1238, 1245, false},
        {700, 700, {0, 0, 700, 700}, 38, 599.5, 572, 579, false},
    };
    // The builder's own frames: the table of moved frames centres the logo on the full-width form.
    Layouts::SetFrameMovesEnabled(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SizedDisplay display(c.w, c.h);
        auto* menu = static_cast<MainMenu*>(Load("xibMainMenu"));
        ASSERT_NE(menu, nullptr);
        ExpectRect(menu->m_view, c.root);
        // The group around the button is what the layout places, so its frame is read and not the
        // button's own, which is relative to the group.
        UIView* tellAFriend = menu->m_tellAFriendButton->superview();
        EXPECT_FLOAT_EQ(tellAFriend->frame->origin.x, c.tellAFriendX);
        EXPECT_FLOAT_EQ(tellAFriend->frame->origin.y, c.barY);
        EXPECT_FLOAT_EQ(menu->m_helpButton->superview()->frame->origin.x, c.helpX);
        // The bar keeps its width of 1024 at all sizes, wider than the portrait root; its y alone
        // follows the screen.
        ExpectRect(Tagged(menu->m_view, 69), {0, c.bottomBarY, 1024, 121});
        ExpectRect(menu->m_gameLogoImage, c.small ? R{6, -27, 580, 383} : R{6, -27, 647, 427});
        ExpectRect(Tagged(menu->m_view, 200), c.small ? R{209, 225, 382, 106} : R{229, 248, 452, 106});
        // Each pop-up list is 209 x 284 when the builder returns.
        for (PopupList* popup : {menu->m_playPopup, menu->m_teacherPopup, menu->m_tabletopPopup}) {
            EXPECT_FLOAT_EQ(popup->frame->size.width, 209);
            EXPECT_FLOAT_EQ(popup->frame->size.height, 284);
        }
        menu->release();
    }
    // F and T truncate: the statistics group at 229.5, not 230.4.
    SizedDisplay display(1024, 768);
    auto* menu = static_cast<MainMenu*>(Load("xibMainMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_FLOAT_EQ(menu->m_statsButton->superview()->frame->origin.x, 229.5);
    ExpectRect(menu->m_playPopup, {182, 392, 209, 284});
    ExpectRect(menu->m_tabletopPopup, {365, 400, 209, 284});
    ExpectRect(menu->m_teacherPopup, {435, 400, 209, 284});
    ExpectRect(menu->m_cornerFlares, {473, 658, 307, 220});
    menu->release();
    // The switch is shared by all layouts and outlives this test, so it is turned on again for the
    // tests that come after.
    Layouts::SetFrameMovesEnabled(true);
}

// These views are reachable through the menu's fields but have no place in its tree. The test
// shows that neither drawing nor picking gets to the music button and its label, and that the
// network flares are not below the root.
TEST_F(LayoutTrees, TheMainMenusUnattachedViewsAreBuiltButNeverDrawnNorHit) {
    SizedDisplay display(768, 1024);
    auto* menu = static_cast<MainMenu*>(Load("xibMainMenu"));
    ASSERT_NE(menu, nullptr);
    UIView* root = menu->m_view;
    ASSERT_TRUE(menu->m_musicButton && menu->m_musicLabel && menu->m_networkFlares);
    EXPECT_EQ(menu->m_musicButton->superview(), nullptr);
    EXPECT_EQ(menu->m_musicLabel->superview(), nullptr);
    EXPECT_FALSE(root->HasChild(menu->m_networkFlares));
    // With no superview holding it, one reference is all there should be; a second would mean that
    // something else keeps the button alive after the menu lets go.
    EXPECT_EQ(int(menu->m_musicButton->retainCount), 1);  // the layout's reference
    ASSERT_EQ(root->subviewCount(), 16);
    // The flare groups come out visible and taking touches.
    for (FlareControl* flares : {menu->m_logoFlares, menu->m_cornerFlares, menu->m_playFlares})
        EXPECT_TRUE(int(flares->hidden) == 0 && flares->m_userInteractionEnabled == 1);
    // Drawn: the music button would be at (0, 20) of its group; nothing the render records lands on it.
    const CGRect before = menu->m_musicButton->m_screenRect;
    // Render records where views land on the screen, so a button reached by it would have its
    // m_screenRect changed; the origin is compared before and after.
    root->Render();
    const CGRect after = menu->m_musicButton->m_screenRect;
    EXPECT_EQ(before.origin.x, after.origin.x);
    EXPECT_EQ(before.origin.y, after.origin.y);
    // Probes 48 x 64 points, 16 apart. A view at least 16 wide and high that lies on the screen
    // holds one of them, so it cannot slip through the grid.
    for (int x = 0; x < 768; x += 16)
        for (int y = 0; y < 1024; y += 16) {
            UIView* hit = root->PickObject(x, y);
            EXPECT_TRUE(hit != menu->m_musicButton && hit != menu->m_musicLabel) << x << "," << y;
        }
    // The buttons' actions and their frame animation views.
    EXPECT_NE(menu->m_playButton->m_iconView, nullptr);
    EXPECT_EQ(menu->m_playButton->imageForState(UIControlStateNormal)->name(), "icon_Play_024.png");
    menu->release();
}

// Turns one menu to landscape and back. The landscape layout supplies records that are matched to
// views of the portrait tree by tag, so the test covers records that find a view as well as those
// that find none.
TEST_F(LayoutTrees, TheMainMenuTurnsByItsLandscapeRecordsAndTheUnmatchedOnesMoveNothing) {
    struct Case {
        unsigned w, h;
        R stats, logo, cornerFlares, bottomBar;
    };
    // Positions follow the landscape display's edges while sizes stay: at 768 high the statistics
    // group is at 768 - 128 = 640 and at 600 high at 472. The logo's x is the width less 543, so
    // 1024 gives 481 and 1280 gives 737. The 600 x 1024 row is turned first, so its width counts
    // as 1024.
    const Case cases[] = {
        {1024, 768, {336, 640, 100, 128}, {481, 26.5, 501, 335}, {723, 369, 307, 220}, {0, 647, 1280, 121}},
        {1280, 768, {414, 640, 100, 128}, {737, 26.5, 501, 335}, {979, 369, 307, 220}, {0, 647, 1280, 121}},
        {600, 1024, {336, 472, 100, 128}, {481, 26.5, 501, 335}, {723, 201, 307, 220}, {0, 479, 1280, 121}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SizedDisplay display(c.w, c.h);
        // Made by hand and not through Load, because turning needs both layout names given to the
        // same controller. The qualified call runs dObject's init itself, whatever MainMenu may
        // override, before initWithNibName builds on it.
        MainMenu* menu = MainMenu::_alloc_impl();
        menu->Kestrin::dObject::init();
        ASSERT_EQ(menu->initWithNibName(Testing::S("xibMainMenu"), Testing::S("xibMainMenuL"), 3, nullptr, nullptr,
                                        nullptr, nullptr),
                  menu);
        // Both frames are taken before the first turn; the way back is compared with them, and
        // after a turn there would be nothing to compare with.
        const CGRect musicBefore = menu->m_musicButton->frame;
        const CGRect helpLabelBefore = menu->m_helpLabel->frame;
        menu->changeOrientation(3);
        ExpectRect(menu->m_statsButton->superview(), c.stats);
        ExpectRect(menu->m_gameLogoImage, c.logo);
        ExpectRect(menu->m_cornerFlares, c.cornerFlares);
        ExpectRect(Tagged(menu->m_view, 69), c.bottomBar);
        // Tags 30, 31, 32, 100 and 999 have no view in the portrait tree (or one outside it).
        const CGRect musicAfter = menu->m_musicButton->frame;
        EXPECT_EQ(musicAfter.size.height, musicBefore.size.height);
        EXPECT_EQ(musicAfter.origin.x, musicBefore.origin.x);
        // The help label does have a matching record, so here frame and alignment change, in
        // contrast to the music button above.
        ExpectRect(menu->m_helpLabel, {-25, 95, 143, 40});
        EXPECT_EQ(menu->m_helpLabel->m_textAlignment, 1);
        // Back to portrait: the designed frames.
        menu->changeOrientation(1);
        ExpectRect(menu->m_helpLabel, {helpLabelBefore.origin.x, helpLabelBefore.origin.y, helpLabelBefore.size.width,
                                       helpLabelBefore.size.height});
        // The views are let go through the screen's own unload while the controller is still
        // alive, then the controller itself.
        menu->unloadViews();
        menu->release();
    }
}

// Checks the tree through the screen's fields more than by tag, since tags repeat here: root and
// window are both 1, and two labels are both 55. A search for 1 from the root would return the
// root and never get to the window.
TEST_F(LayoutTrees, TheLanguageWindowHoldsItsTreeWithTheListOnTop) {
    auto* screen = static_cast<LanguageSelection*>(Load("xibLanguageSelection"));
    ASSERT_NE(screen, nullptr);
    UIView* window = screen->m_windowView;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(screen->m_view->subviewCount(), 1);
    ASSERT_EQ(window->subviewCount(), 25);
    // Children are drawn in order, so the last of the 25 lies above the others; the opened list
    // would be covered by any view added after it.
    EXPECT_EQ(window->subviewAt(24), static_cast<UIView*>(screen->m_languagePopup));
    EXPECT_EQ(window->tag(), 1);
    EXPECT_EQ(screen->m_view->tag(), 1);
    EXPECT_EQ(screen->m_changeLaterLabel->tag(), 55);
    EXPECT_EQ(screen->m_optionsMenuLabel->tag(), 55);
    ExpectRect(screen->m_languageLabel, {143, 210, 212, 38});
    ExpectRect(screen->m_languageButton, {150, 210, 212, 38});
    ExpectRect(Tagged(window, 10), {62, 506, 401.7f, 12});
    EXPECT_EQ(screen->m_titleLabel->m_shadow, 1);
    for (QuorvaneButton* button : {screen->m_languageButton, screen->m_okButton}) {
        ASSERT_NE(button->m_actionLists[6], nullptr);
        bool wired = false;
        // The list may hold other entries, so one match is enough and the result is carried along.
        // The action is compared as text, not by its pointer.
        for (const auto& info : *button->m_actionLists[6])
            wired = wired || (info.target == screen && std::string(info.action) == "action");
        EXPECT_TRUE(wired);
    }
    EXPECT_FALSE(screen->m_activityIndicator->isAnimating());
    screen->release();
}

TEST_F(LayoutTrees, AFlareGroupMadeByPlainInitFiresAtMostOncePerRunLoopPass) {
    // The switch is static and shared by all flare groups, so its earlier value is kept and put
    // back at the end, not simply set to false.
    const bool was = FlareControl::enableFlares;
    FlareControl::enableFlares = true;
    auto* records = static_cast<MainMenu*>(Load("xibMainMenuL"));
    ASSERT_NE(records, nullptr);
    FlareControl* flares = records->m_logoFlares;
    ASSERT_NE(flares, nullptr);
    EXPECT_FLOAT_EQ(float(flares->flareDelay), 0);  // no delay: due at every pass
    Kestrin::dRunLoop* loop = Kestrin::dRunLoop::mainThreadRunLoop();
    for (int pass = 1; pass <= 3; ++pass) {
        const uint32_t before = flares->m_flareIndex;
        loop->checkTimers();
        // The index runs round 0 to 8, and adding 9 first keeps the unsigned difference from
        // wrapping: from 8 to 0 it is (0 + 9 - 8) % 9 = 1. Without it, 0 - 8 would wrap to
        // 4294967288, whose remainder by 9 is 5. Exactly one step is wanted, so a pass that fires
        // nothing fails as well.
        EXPECT_EQ((flares->m_flareIndex + 9 - before) % 9, 1u) << "pass " << pass;
    }
    records->release();
    FlareControl::enableFlares = was;
}

// Repeats build and release so that a reference dropped twice or a pointer left behind has many
// chances to show, 350 trees in all.
TEST_F(LayoutTrees, EveryStartUpTreeBuildsAndGoesFiftyTimes) {
    for (const char* layout : {"xibSplashScreen", "xibSplashScreenL", "xibBackground", "xibBackgroundL",
                               "xibLanguageSelection", "xibMainMenu", "xibMainMenuL"}) {
        SCOPED_TRACE(layout);
        for (int i = 0; i < 50; ++i) {
            UIViewController* controller = Load(layout);
            ASSERT_NE(controller, nullptr);
            ASSERT_NE(controller->m_view, nullptr);
            // Through the screen's own unload, as a reload does.
            if (auto* screen = Kestrin::dobj_cast<BaseViewController>(controller)) {
                // Set before the unload so that unloadViews sees a screen whose views are loaded.
                // Controllers that are no BaseViewController give null from the cast and go
                // straight to the release.
                screen->m_viewsLoaded = true;
                screen->unloadViews();
            }
            controller->release();
        }
    }
}

// The returned count and the log are checked separately: a check that counted nothing missing but
// still logged an error would fail too.
TEST_F(LayoutTrees, TheStartUpCheckFindsEveryLayoutTheScreenTableNames) {
    qv_test::LogCapture log;
    const int missing = UIManager::checkLayouts();
    EXPECT_EQ(missing, 0);
    EXPECT_TRUE(log.errors().empty()) << log.text();
}

// Every front-end layout lists one row of stored-only values per view it makes, at every display that changes its
// tree; a row goes to the view of its place in the creation order, and a silent row leaves the family's standard.
TEST_F(LayoutTrees, TheFrontEndFormWritesEachViewsStoredMembersFromItsRow) {
    const char* layouts[] = {"xibSplashScreen",      "xibSplashScreenL", "xibBackground",  "xibBackgroundL",
                             "xibLanguageSelection", "xibMainMenu",      "xibMainMenuL",   "xibWiFiMenu",
                             "xibBluetoothMenu",     "xibLobby",         "xibLobbyButton", "xibLoadGame",
                             "xibSaveSlotButton",    "xibEnvironment",   "xibOptions",     "xibGameSetup",
                             "xibGameSetupTT",       "xibHouseRules"};
    // The count runs on through the whole process, and the test of a table that does not match
    // raises it on purpose, so it is compared with its value at the start and not with zero.
    const int mismatches = Layouts::FrontEnd::StoredRows::MismatchCount();
    // Two displays, because the small form can make a different set of views and so need a
    // different number of rows; 18 layouts at two sizes are 36 builds.
    for (auto [w, h] : {std::pair{768u, 1024u}, std::pair{1024u, 600u}}) {
        SizedDisplay display(w, h);
        for (const char* layout : layouts) {
            SCOPED_TRACE(std::string(layout) + " at " + std::to_string(w) + "x" + std::to_string(h));
            qv_test::LogCapture log;
            UIViewController* controller = Load(layout);
            ASSERT_NE(controller, nullptr);
            EXPECT_TRUE(log.errors().empty()) << log.text();
            controller->release();
        }
    }
    EXPECT_EQ(Layouts::FrontEnd::StoredRows::MismatchCount(), mismatches);

    // Loaded after the sized displays have gone out of scope. This one tree is read value by
    // value, to show which values come from a row and which from the standard of the view's
    // family.
    auto* load = static_cast<LoadGame*>(Load("xibLoadGame"));
    ASSERT_NE(load, nullptr);
    const auto attribute = [](UIView* v, UIView::XibAttribute a) { return v->m_xibAttributes[a]; };
    // The return button: its row gives contentVerticalAlignment 2 only; the rest is the button standard.
    QuorvaneButton* back = load->m_returnButton;
    EXPECT_EQ(back->m_contentVerticalAlignment, 2);
    EXPECT_EQ(back->m_contentHorizontalAlignment, 0);
    EXPECT_EQ(attribute(back, UIView::kXibAutoresizingMask), 36);
    EXPECT_EQ(attribute(back, UIView::kXibOpaque), 0);
    EXPECT_EQ(back->m_adjustsImageWhenHighlighted, 1);
    EXPECT_EQ(back->m_showsTouchWhenHighlighted, 0);
    // The title: mask 34 and fitting its width from its row, clipped and not opaque as every label.
    vUILabel* title = load->m_titleLabel;
    EXPECT_EQ(attribute(title, UIView::kXibAutoresizingMask), 34);
    EXPECT_EQ(title->m_adjustsFontSizeToFitWidth, 1);
    EXPECT_EQ(attribute(title, UIView::kXibClipsToBounds), 1);
    EXPECT_EQ(attribute(title, UIView::kXibOpaque), 0);
    EXPECT_EQ(title->m_ownUserInteractionEnabled, 0);
    EXPECT_EQ(title->m_enabled, 1);
    EXPECT_FLOAT_EQ(title->m_minimumFontSize, 10);
    // The list: its mask from the row, the scroll view's standard otherwise.
    UIScrollView* list = load->m_slotScrollView;
    EXPECT_EQ(attribute(list, UIView::kXibAutoresizingMask), 12);
    EXPECT_EQ(attribute(list, UIView::kXibMultipleTouchEnabled), 1);
    EXPECT_EQ(attribute(list, UIView::kXibClipsToBounds), 1);
    EXPECT_EQ(list->m_scrollEnabled, 1);
    EXPECT_EQ(list->m_delaysContentTouches, 1);
    // The root, configured at its place: row 0.
    EXPECT_EQ(attribute(load->m_view, UIView::kXibAutoresizingMask), 18);
    EXPECT_EQ(attribute(load->m_view, UIView::kXibOpaque), 0);
    EXPECT_EQ(attribute(load->m_view, UIView::kXibAutoresizesSubviews), 1);
    EXPECT_EQ(attribute(load->m_view, UIView::kXibClearsContextBeforeDrawing), 1);
    load->release();
}

// A variant frame goes to the next view configured and to no later one; one left over at the end of a build is
// reported rather than handed to a view of the next build.
TEST_F(LayoutTrees, AVariantFrameGoesToTheNextViewOnly) {
    // Three rows for the three views configured below: the root takes row 0, the image and the
    // label take the next two. With the count right no mismatch is reported, so the single error
    // expected later can come from the leftover frame alone.
    const Layouts::FrontEnd::Stored rows[] = {{}, {}, {}};
    UIView* root = UIView::_alloc_impl();
    root->init();
    qv_test::LogCapture log;
    {
        // The object marks the length of one build: rows are handed out while it lives, and the
        // closing brace ends the build. The inner scope is therefore part of the test.
        const Layouts::FrontEnd::StoredRows stored("xibProbe", root, rows);
        Layouts::FrontEnd::ThenFrame(CGRectMake(0, 0, 600, 1024));
        // Asks for the 1280 square but comes out at the variant frame set just before; the label
        // after it keeps the frame it asks for, which shows that the variant was used up.
        UIImageView* first = Layouts::FrontEnd::NewImage<UIImageView>(CGRectMake(-256, -256, 1280, 1280), nullptr);
        vUILabel* second = Layouts::FrontEnd::NewLabel(CGRectMake(20, 511, 728, 85), {"Quorvane Sans", 65, 500}, "");
        Layouts::FrontEnd::Configure(root, CGRectMake(0, 0, 10, 10));
        ExpectRect(first, {0, 0, 600, 1024});
        ExpectRect(second, {20, 511, 728, 85});
        EXPECT_TRUE(log.errors().empty()) << log.text();
        // No view is configured after this one, so the frame is still waiting when the scope
        // closes.
        Layouts::FrontEnd::ThenFrame(CGRectMake(1, 2, 3, 4));
        first->release();
        second->release();
    }
    ASSERT_EQ(log.errors().size(), 1u) << log.text();
    EXPECT_NE(log.errors()[0].find("variant frame"), std::string::npos);
    // Built after the scope has ended: it gets its own frame, so the leftover was dropped as well
    // as reported.
    UIView* later = Layouts::FrontEnd::NewView<UIView>(CGRectMake(5, 6, 7, 8));
    ExpectRect(later, {5, 6, 7, 8});
    later->release();
    root->release();
}

// Gives a build of three views a table of two rows. The views that have a row still get it, and
// the build is reported once.
TEST_F(LayoutTrees, AStoredTableThatDoesNotMatchItsViewsIsReported) {
    // Row 0, mask 18, is the root's and row 1, mask 9, the first image's. The second image has no
    // row left and falls back to 0.
    const Layouts::FrontEnd::Stored rows[] = {{.mask = 18}, {.mask = 9}};
    UIView* root = UIView::_alloc_impl();
    root->init();
    const int before = Layouts::FrontEnd::StoredRows::MismatchCount();
    qv_test::LogCapture log;
    {
        const Layouts::FrontEnd::StoredRows stored("xibProbe", root, rows);
        UIImageView* first = Layouts::FrontEnd::NewImage<UIImageView>(CGRectMake(0, 0, 1, 1), nullptr);
        UIImageView* second = Layouts::FrontEnd::NewImage<UIImageView>(CGRectMake(0, 0, 1, 1), nullptr);
        // The root is configured last and still gets 18: its row is fixed at 0, while the other
        // views take rows in the order they are made.
        Layouts::FrontEnd::Configure(root, CGRectMake(0, 0, 10, 10));
        EXPECT_EQ(first->m_xibAttributes[UIView::kXibAutoresizingMask], 9);
        EXPECT_EQ(second->m_xibAttributes[UIView::kXibAutoresizingMask], 0);  // past the table: the standard
        EXPECT_EQ(root->m_xibAttributes[UIView::kXibAutoresizingMask], 18);
        first->release();
        second->release();
    }
    // One more for the whole table, not one for each view without a row; it is read after the
    // scope has closed, when the rows and the views have been compared.
    EXPECT_EQ(Layouts::FrontEnd::StoredRows::MismatchCount(), before + 1);
    ASSERT_EQ(log.errors().size(), 1u) << log.text();
    EXPECT_NE(log.errors()[0].find("xibProbe"), std::string::npos);
    root->release();
}
