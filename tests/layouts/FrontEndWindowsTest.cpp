// The front end's window layouts: each tree's counts, outlets, actions and drawing order; the network menus'
// pieces without a picture and their unwired buttons; the lobby's covered return button; the list entries; the
// environment strip's highlight; the options lists on small screens, the touch shield, the did-you-know row
// beside the music row, the unattached stop-music pair; building and releasing every tree many times.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "layouts/LayoutKit.h"
#include "screens/PopupList.h"
#include "screens/QuorvaneButton.h"
#include "screens/frontend/BluetoothMenu.h"
#include "screens/frontend/EnvironmentSelect.h"
#include "screens/frontend/HouseRules.h"
#include "screens/frontend/LoadGame.h"
#include "screens/frontend/Lobby.h"
#include "screens/frontend/LobbyButton.h"
#include "screens/frontend/Options.h"
#include "screens/frontend/SaveSlotButton.h"
#include "screens/frontend/WiFiMenu.h"
#include "screens/vUILabel.h"
#include "tests/layouts/LayoutsFixture.h"
#include "uikit/foundation/dSet.h"
#include "uikit/gl/glimage.h"
#include "uikit/views/UIEvent.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UISlider.h"
#include "uikit/views/UITouch.h"

namespace {

using Testing::LayoutTrees;

// The engine's screen of the test's size for the layouts that read it.
class WindowScreenSize {
public:
    // The initialisers read the current size before the body sets the new one, so the members hold
    // the earlier size for the destructor. Declare the object before loading a layout, since a
    // layout that chooses by screen size reads it while it is being built.
    WindowScreenSize(int w, int h)
        : m_w(pellix::PxDeviceInfo::getScreenWidth()), m_h(pellix::PxDeviceInfo::getScreenHeight()) {
        pellix::PxDeviceInfo::setScreenSize(1, w, h);
    }
    // Runs on each way out of the scope, the early return of a failed ASSERT included, so one
    // case's size does not leak into the next test.
    ~WindowScreenSize() { pellix::PxDeviceInfo::setScreenSize(1, m_w, m_h); }

private:
    int m_w, m_h;
};

// One touch beginning at (x, y) on the root, as the application delivers it; true when a view took it.
bool WinBeginTouchAt(UIView* root, int x, int y) {
    // The touch and the set start with a reference owned here. The touch's is given up once the
    // set has it; the set and the event are autoreleased, so both outlive the call below without a
    // release by the caller.
    UITouch* touch = UITouch::_alloc_impl();
    touch->m_location = {x, y};
    NSSet* set = NSSet::_alloc_impl();
    set->init();
    set->addObject(touch);
    touch->release();
    set->autorelease();
    UIEvent* event = UIEvent::_alloc_impl()->initWithTouches(set);
    event->autorelease();
    // Only the begin is delivered, with no move or end after it, so a control that took the touch
    // stays in tracking until WinEndTracking clears it.
    return root->touchesBegan(set, event);
}

// The actions a control sends to the controller (its own highlight actions left out).
std::vector<std::string> WinActionsTo(UIView* view, UIViewController* controller) {
    // Each entry is the event's bit value, a colon and the action's name: an action in list 6
    // gives 1 << 6 = 64, so "64:action". A view that is no control gives an empty list, which lets
    // callers pass every view of a tree.
    std::vector<std::string> out;
    auto* control = Kestrin::dobj_cast<UIControl>(view);
    if (!control) return out;
    // Lists come in rising bit order and keep their own order within a bit. A null list means
    // nothing was registered for that event, and it is skipped.
    for (int bit = 0; bit < 32; ++bit)
        if (control->m_actionLists[bit])
            for (const auto& info : *control->m_actionLists[bit])
                if (info.target == controller) out.push_back(std::to_string(1u << bit) + ":" + info.action);
    return out;
}

// Direct children only, in index order. A later child is drawn over an earlier one, so two equal
// lists mean the same tags in the same drawing order.
std::vector<int> WinChildTags(UIView* view) {
    std::vector<int> tags;
    for (int32_t i = 0; i < view->subviewCount(); ++i) tags.push_back(view->subviewAt(i)->tag());
    return tags;
}

// Gives -1 when the child is not directly under the parent. That sorts below every real index, so
// a comparison of two results tells the drawing order only when both views are direct children.
int WinIndexIn(UIView* parent, UIView* child) {
    for (int32_t i = 0; i < parent->subviewCount(); ++i)
        if (parent->subviewAt(i) == child) return i;
    return -1;
}

// Searches depth first, the root before its children, and the first match wins. Tags need not be
// unique: the lobby's window has two children tagged 200, and a search there stops at the earlier
// one. Null when no view has the tag.
UIView* WinWithTag(UIView* root, int tag) {
    if (root->tag() == tag) return root;
    for (int32_t i = 0; i < root->subviewCount(); ++i)
        if (UIView* found = WinWithTag(root->subviewAt(i), tag)) return found;
    return nullptr;
}

// Adds up the origins of the views between the two, so the result is in the ancestor's own
// coordinates and the ancestor's origin is not counted. The size is the view's own. If the
// ancestor is not above the view, the walk runs to the top and adds every origin on the way.
CGRect WinInAncestor(UIView* view, UIView* ancestor) {
    CGRect r = view->frame;
    for (UIView* up = view->superview(); up && up != ancestor; up = up->superview()) {
        const CGRect f = up->frame;
        r.origin.x += f.origin.x;
        r.origin.y += f.origin.y;
    }
    return r;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one from y 459
// with height 68 ends at 527, and another starting at 527 is clear of it. Both must be in the same
// coordinates.
bool WinOverlap(const CGRect& a, const CGRect& b) {
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

// The ASSERT leaves this helper only; the calling test goes on after a null view. A test that uses
// the view itself afterwards needs its own ASSERT.
void WinExpectFrame(UIView* view, float x, float y, float w, float h) {
    ASSERT_NE(view, nullptr);
    const CGRect f = view->frame;
    EXPECT_FLOAT_EQ(f.origin.x, x);
    EXPECT_FLOAT_EQ(f.origin.y, y);
    EXPECT_FLOAT_EQ(f.size.width, w);
    EXPECT_FLOAT_EQ(f.size.height, h);
}

// Every button of the tree that tracks a touch now.
std::vector<UIView*> WinTracking(UIView* root) {
    // The flag is a member of every view, but only controls are reported. Comparing the result
    // with a one-element list therefore checks two things: that this button took the touch, and
    // that no other control did.
    std::vector<UIView*> out;
    if (Kestrin::dobj_cast<UIControl>(root) && root->m_trackingTouch) out.push_back(root);
    for (int32_t i = 0; i < root->subviewCount(); ++i)
        for (UIView* v : WinTracking(root->subviewAt(i))) out.push_back(v);
    return out;
}

// Clears the flag on every view directly, without a touch end, so no action is sent and the next
// touch in the same test starts from a clean state.
void WinEndTracking(UIView* root) {
    root->m_trackingTouch = false;
    for (int32_t i = 0; i < root->subviewCount(); ++i) WinEndTracking(root->subviewAt(i));
}

// The layout tests' fixture, with the layouts' notes of what each build made and stored.
class WindowLayouts : public LayoutTrees {
protected:
    static UIViewController* LoadNoting(const char* layout, std::set<std::string>& outlets,
                                        std::set<const void*>& made) {
        // The notes have to be on before the load, since they are taken while the tree is built.
        // The set of made views is copied out, so it stays usable when the next layout is loaded.
        Layouts::SetNotesEnabled(true);
        UIViewController* controller = Load(layout);
        made = Layouts::GetNotes().created;
        // Each entry pairs a view with the names of the outlets it was stored in, joined by
        // commas, because one view may fill several.
        for (const auto& [noted, members] : Layouts::GetNotes().outlets) {
            // The outlets the widgets' own layouts filled are theirs.
            bool inWidget = false;
            // The walk starts at the view's parent, so a widget that is itself an outlet of the
            // screen still counts and only what lies inside it is dropped. A view with no parent
            // passes too, which is how the options' stop-music pair gets into the outlets though
            // it is not in the tree.
            for (UIView* up = static_cast<const UIView*>(noted)->m_superview; up && !inWidget; up = up->m_superview)
                inWidget = BuildsItsOwnChildren(up);
            if (inWidget) continue;
            size_t start = 0;
            while (start <= members.size()) {
                // For "m_a,m_b" the first comma is at 3, which gives "m_a" and a new start of 4.
                // The next search finds none, the count from 4 to npos is cut to the rest of the
                // string, "m_b" goes in and the loop breaks.
                const size_t comma = members.find(',', start);
                outlets.insert(members.substr(start, comma - start));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        }
        // Switched off again so that the loads of later tests take no notes.
        Layouts::SetNotesEnabled(false);
        return controller;
    }
};

}  // namespace

// Compares each built tree with a table. The view count and the actions cover only views that the
// builder made and attached; the outlets come from the notes; the tags cover every direct child of
// the window. A changed layout needs its row changed in each of these columns.
TEST_F(WindowLayouts, EachWindowLayoutHoldsItsDesignedTree) {
    struct Case {
        const char* layout;
        int views;  // attached below the root
        CGRect root;
        std::set<std::string> outlets;
        std::multiset<std::string> actions;
        int windowTag;                // the window's tag in the root (0: the root itself)
        std::vector<int> windowTags;  // the window's children's tags in drawing order
    };
    // Outlets are a set, so a repeated name counts once, while actions are a multiset, so the
    // number of equal entries matters. The entries with windowTag 0 are the small list entries,
    // whose root holds the pieces directly.
    const Case cases[] = {
        {"xibWiFiMenu",
         34,
         CGRectMake(0, 0, 768, 1024),
         {"m_titleLabel", "m_reconnectButton", "m_loadGameButton", "m_hostButton", "m_joinButton", "m_reconnectLabel",
          "m_loadGameLabel", "m_hostLabel", "m_joinLabel", "m_returnButton", "m_returnLabel", "m_logoImageView"},
         {},
         1,
         {15, 14, 13, 12, 11, 2, 10, 9, 8, 7, 6, 5, 4, 3, 200, 40, 0, 0, 0, 0, 0, 0, 0, 0, 200, 0}},
        {"xibBluetoothMenu",
         32,
         CGRectMake(0, 0, 768, 1024),
         {"m_titleLabel", "m_loadGameButton", "m_hostButton", "m_joinButton", "m_loadGameLabel", "m_hostLabel",
          "m_joinLabel", "m_returnButton", "m_returnLabel", "m_logoImageView"},
         {},
         1,
         {15, 14, 13, 12, 11, 2, 10, 9, 8, 7, 6, 5, 4, 3, 200, 40, 0, 0, 0, 0, 0, 0, 200, 0}},
        {"xibLobby",
         29,
         CGRectMake(0, 0, 768, 1024),
         {"m_titleLabel", "m_returnLabel", "m_returnButton", "m_hostScrollView", "m_scrollIndicator", "m_infoLabel",
          "m_windowView", "m_logoImageView"},
         {},
         1,
         {3, 4, 5, 6, 7, 8, 9, 10, 2, 11, 12, 13, 14, 15, 0, 40, 200, 200, 0, 0, 0}},
        {"xibLobbyButton", 2, CGRectMake(0, 0, 352, 67), {"m_nameLabel", "m_button"}, {}, 0, {0, 0}},
        {"xibLoadGame",
         29,
         CGRectMake(0, 0, 768, 1024),
         {"m_scrollIndicator", "m_slotScrollView", "m_returnButton", "m_returnLabel", "m_windowView", "m_titleLabel",
          "m_logoImageView"},
         {"64:resumeButtonPressed"},
         1,
         {10, 11, 12, 13, 14, 15, 2, 3, 4, 5, 6, 7, 0, 8, 9, 0, 200, 0, 0, 200, 40}},
        {"xibSaveSlotButton",
         4,
         CGRectMake(0, 0, 392, 59),
         {"m_mainButton", "m_trashButton", "m_dateLabel", "m_infoLabel"},
         {"64:mainButtonPressed", "64:trashButtonPressed"},
         0,
         {0, 0, 0, 0}},
        {"xibEnvironment",
         32,
         CGRectMake(0, 0, 768, 1024),
         {"m_leftArrowImage", "m_windowView", "m_thumbnailScrollView", "m_previewImage", "m_titleLabel", "m_playLabel",
          "m_rightArrowImage", "m_playButton", "m_highlightImage", "m_logoImageView"},
         {"64:action"},
         1,
         {15, 14, 13, 12, 11, 2, 10, 9, 8, 7, 6, 4, 3, 200, 0, 5, 0, 0, 0, 0, 200, 0, 40}},
        {"xibOptions",
         51,
         CGRectMake(0, 0, 768, 1024),
         {"m_titleLabel",           "m_returnLabel",
          "m_returnButton",         "m_musicVolumeCaption",
          "m_musicVolumeSlider",    "m_effectVolumeCaption",
          "m_effectVolumeSlider",   "m_languageCaption",
          "m_languageButton",       "m_languageValueLabel",
          "m_languagePopup",        "m_animationsCaption",
          "m_animationsButton",     "m_animationsValueLabel",
          "m_diceCaption",          "m_diceButton",
          "m_diceValueLabel",       "m_dicePopup",
          "m_musicStateCaption",    "m_musicStateButton",
          "m_musicStateValueLabel", "m_musicStatePopup",
          "m_dykCaption",           "m_dykButton",
          "m_dykValueLabel",        "m_stopMusicButton",
          "m_stopMusicCaption",     "m_windowFrameWithoutDyk",
          "m_windowFrameWithDyk",   "m_windowView",
          "m_touchShield",          "m_logoImageView"},
         // Six buttons and two sliders in the tree (the stop-music button is not).
         {"64:action", "64:action", "64:action", "64:action", "64:action", "64:action", "64:action", "64:action"},
         1,
         {0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   0,   0,
          0, 0, 0, 0, 0, 0, 51, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 900, 900, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        std::set<std::string> outlets;
        std::set<const void*> made;
        UIViewController* controller = LoadNoting(c.layout, outlets, made);
        ASSERT_NE(controller, nullptr);
        UIView* root = controller->m_view;
        ASSERT_NE(root, nullptr);
        WinExpectFrame(root, c.root.origin.x, c.root.origin.y, c.root.size.width, c.root.size.height);
        // The builder's own views (not the parts a slider or a list makes for itself).
        std::vector<UIView*> views;
        // Descendants also gives what a slider or list adds for itself; only addresses noted
        // during this load are kept. The addresses mean something only while the controller is
        // alive, so all of this comes before its release.
        for (UIView* view : Descendants(root))
            if (made.count(view)) views.push_back(view);
        EXPECT_EQ(int(views.size()), c.views);
        EXPECT_EQ(outlets, c.outlets);
        // Gathered from attached views only. The options' stop-music button has the same action
        // but is outside the tree, so its entry is missing here and the expected eight stay eight.
        std::multiset<std::string> actions;
        for (UIView* view : views)
            for (const std::string& action : WinActionsTo(view, controller)) actions.insert(action);
        EXPECT_EQ(actions, c.actions);
        UIView* window = c.windowTag ? WinWithTag(root, c.windowTag) : root;
        ASSERT_NE(window, nullptr);
        // Not filtered by the made set: a child that some widget added straight to the window
        // would show up here as an extra tag.
        EXPECT_EQ(WinChildTags(window), c.windowTags);
        controller->release();
    }
}

TEST_F(WindowLayouts, TheNetworkMenusPiecesWithoutAPictureDrawNothingAndNoButtonIsWired) {
    struct Case {
        const char* layout;
        std::vector<int> bare;  // tags of the pieces given no picture
    };
    const Case cases[] = {{"xibWiFiMenu", {4, 8, 9, 10, 12, 13, 15, 202}},
                          {"xibBluetoothMenu", {4, 8, 9, 10, 12, 15, 202}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        UIViewController* controller = Load(c.layout);
        ASSERT_NE(controller, nullptr);
        UIView* root = controller->m_view;
        for (int tag : c.bare) {
            // Null both when the tag is missing and when the tagged view is no image view; the
            // ASSERT stops the test before the picture is read.
            auto* piece = Kestrin::dobj_cast<UIImageView>(WinWithTag(root, tag));
            ASSERT_NE(piece, nullptr) << tag;
            EXPECT_EQ(static_cast<UIImage*>(piece->m_image), nullptr) << tag;
        }
        // The bottom shadow's left end has the shadow's fill in the Bluetooth menu only.
        auto* shadowEnd = Kestrin::dobj_cast<UIImageView>(WinWithTag(root, 13));
        // The name is wrapped in a std::string because comparing two char pointers with == would
        // compare addresses and not text.
        EXPECT_EQ(shadowEnd->m_image != nullptr, std::string(c.layout) == "xibBluetoothMenu");
        // Looks at every descendant, widget parts included, but only at actions whose target is
        // the controller. A button's own highlight actions do not fail the check.
        for (UIView* view : Descendants(root)) EXPECT_TRUE(WinActionsTo(view, controller).empty());
        controller->release();
    }
    // The rows with the empty name show no picture of their own.
    auto* wifi = static_cast<WiFiMenu*>(Load("xibWiFiMenu"));
    ASSERT_NE(wifi, nullptr);
    for (QuorvaneButton* button : {wifi->m_loadGameButton, wifi->m_hostButton, wifi->m_joinButton}) {
        // Unlike the bare pieces above, these buttons do have an image object for the normal
        // state; it is only the name that is empty. The null check therefore comes first.
        UIImage* picture = button->imageForState(UIControlStateNormal);
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->name().empty());
    }
    EXPECT_EQ(wifi->m_reconnectButton->imageForState(UIControlStateNormal)->name(), "button_02.png");
    wifi->release();
}

TEST_F(WindowLayouts, BothNetworkMenusDrawTheirCaptionsOverTheirButtons) {
    auto* wifi = static_cast<WiFiMenu*>(Load("xibWiFiMenu"));
    auto* bluetooth = static_cast<BluetoothMenu*>(Load("xibBluetoothMenu"));
    ASSERT_TRUE(wifi && bluetooth);
    // The window is reached through the title label's parent. The indices below are worth
    // comparing only while captions and buttons are direct children of that same window.
    UIView* window = wifi->m_titleLabel->superview();
    const std::pair<QuorvaneButton*, vUILabel*> wifiRows[] = {{wifi->m_reconnectButton, wifi->m_reconnectLabel},
                                                              {wifi->m_loadGameButton, wifi->m_loadGameLabel},
                                                              {wifi->m_hostButton, wifi->m_hostLabel},
                                                              {wifi->m_joinButton, wifi->m_joinLabel}};
    for (const auto& [button, caption] : wifiRows) {
        EXPECT_GT(WinIndexIn(window, caption), WinIndexIn(window, button));
        // Equal tops matter as well as the order: a caption drawn later but standing in another
        // row would pass the index check alone.
        EXPECT_EQ(CGRect(button->frame).origin.y, CGRect(caption->frame).origin.y);
    }
    UIView* btWindow = bluetooth->m_titleLabel->superview();
    const std::pair<QuorvaneButton*, vUILabel*> btRows[] = {{bluetooth->m_loadGameButton, bluetooth->m_loadGameLabel},
                                                            {bluetooth->m_hostButton, bluetooth->m_hostLabel},
                                                            {bluetooth->m_joinButton, bluetooth->m_joinLabel}};
    // The load-game button's picture is opaque: drawn after its caption it hid the caption whole.
    for (const auto& [button, caption] : btRows) EXPECT_GT(WinIndexIn(btWindow, caption), WinIndexIn(btWindow, button));
    WinExpectFrame(bluetooth->m_returnButton, 0, 20, 127, 90);
    // A touch on a caption reaches the button under it.
    UIView* root = wifi->m_view;
    // Screen rectangles are read after a render in these tests, since a touch is given in the
    // root's coordinates while frames are relative to the parent.
    root->Render();
    const CGRect host = wifi->m_hostLabel->m_screenRect;
    EXPECT_TRUE(
        WinBeginTouchAt(root, int(host.origin.x + host.size.width / 2), int(host.origin.y + host.size.height / 2)));
    // The point is the middle of the caption, which lies over the button, yet the button is what
    // tracks. A caption that kept the touch for itself would leave this list empty.
    EXPECT_EQ(WinTracking(root), std::vector<UIView*>{wifi->m_hostButton});
    WinEndTracking(root);
    // And in the Bluetooth menu, the load-game caption now over its button.
    UIView* btRoot = bluetooth->m_view;
    btRoot->Render();
    const CGRect load = bluetooth->m_loadGameLabel->m_screenRect;
    EXPECT_TRUE(
        WinBeginTouchAt(btRoot, int(load.origin.x + load.size.width / 2), int(load.origin.y + load.size.height / 2)));
    EXPECT_EQ(WinTracking(btRoot), std::vector<UIView*>{bluetooth->m_loadGameButton});
    WinEndTracking(btRoot);
    wifi->release();
    bluetooth->release();
}

// In the house rules window's 600-pixel form, row 6's value button at rest reaches 14 below the rows' scroll
// view, over the tops of "Reset" and "Confirm"; the scroll view clips it, so a touch there is theirs.
TEST_F(WindowLayouts, AHouseRulesRowPastItsScrollViewTakesNoTouchFromThePanel) {
    // The same window in both orientations, so the clipping is checked on a display 600 high and
    // on one 600 wide.
    for (const auto& [w, h] : {std::pair{1024u, 600u}, std::pair{600u, 1024u}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // Made before the load and alive for the whole turn, so building, rendering and touching
        // all happen at the same display size.
        Testing::SizedDisplay display(w, h);
        auto* rules = static_cast<HouseRules*>(Load("xibHouseRules"));
        ASSERT_NE(rules, nullptr);
        UIView* root = rules->m_view;
        // Centred upright as the screen places it; the design's y of 168 leaves the panel below a 600-high display.
        const CGRect placed = rules->m_windowView->frame;
        // With 525 as the height to centre, y becomes (600 - 525) / 2 = 37.5 on the low display
        // and (1024 - 525) / 2 = 249.5 on the tall one. The design's 168 would put the lower edge
        // at 693, past 600. The frame must be set before the render that fills the screen
        // rectangles.
        rules->m_windowView->frame =
            CGRectMake(placed.origin.x, (float(h) - 525) / 2, placed.size.width, placed.size.height);
        root->Render();
        const CGRect value = rules->m_ruleValueButtons[6]->m_screenRect;
        const CGRect rows = rules->m_scrollView->m_screenRect;
        ASSERT_GT(value.origin.y + value.size.height, rows.origin.y + rows.size.height);  // the case stands
        for (QuorvaneButton* button : {rules->m_resetButton, rules->m_confirmButton}) {
            const CGRect b = button->m_screenRect;
            // The horizontal stretch that the panel button and the value button share. A touch
            // outside it would prove nothing, as only one of the two would be under it.
            const float left = std::max(b.origin.x, value.origin.x),
                        right = std::min(b.origin.x + b.size.width, value.origin.x + value.size.width);
            // More than 2 wide, so the middle cut to an integer is still inside the shared
            // stretch: from 10 to 13 it is 11.
            ASSERT_LT(left + 2, right);
            // The touch goes 2 below the panel button's top, and that point must still be above
            // the value button's lower edge. Both rectangles then hold it, and only the scroll
            // view's clipping decides who gets the touch.
            ASSERT_LT(b.origin.y + 2, value.origin.y + value.size.height);
            EXPECT_TRUE(WinBeginTouchAt(root, int((left + right) / 2), int(b.origin.y + 2)));
            EXPECT_EQ(WinTracking(root), std::vector<UIView*>{button});
            WinEndTracking(root);
        }
        rules->release();
    }
}

TEST_F(WindowLayouts, TheLobbysReturnButtonShowsOverTheWindowTakesTheTouchAndItsIndicatorKeepsItsFirstSize) {
    auto* lobby = static_cast<Lobby*>(Load("xibLobby"));
    ASSERT_NE(lobby, nullptr);
    UIView* window = lobby->m_windowView;
    // Measured in the window's coordinates because the button sits deeper in the tree, while the
    // pieces it is compared with below are the window's direct children and have their frames in
    // those coordinates already.
    const CGRect button = WinInAncestor(lobby->m_returnButton, window);
    EXPECT_FLOAT_EQ(button.origin.x, 261);
    EXPECT_FLOAT_EQ(button.origin.y, 459);
    EXPECT_FLOAT_EQ(button.size.width, 87);
    EXPECT_FLOAT_EQ(button.size.height, 68);
    const CGRect caption = WinInAncestor(lobby->m_returnLabel, window);
    EXPECT_FLOAT_EQ(caption.origin.x, 261);
    EXPECT_FLOAT_EQ(caption.origin.y, 539);
    // The body, the bottom edge and shadow overlap the button: the dock comes after them, and the button's group
    // after the dock's middle, so that the way back shows.
    UIView* dock = WinWithTag(window, 200);
    // With the button spanning y 459 to 527, each of these three pieces covers part of it. The
    // dock must have the higher index in the window, or they would be drawn over the button.
    for (int tag : {2, 10, 15}) {
        const CGRect piece = WinWithTag(window, tag)->frame;
        EXPECT_TRUE(WinOverlap(piece, button)) << tag;
        EXPECT_LT(WinIndexIn(window, WinWithTag(window, tag)), WinIndexIn(window, dock)) << tag;
    }
    // The same rule one level down: being in the dock is not enough, the button's group must also
    // follow the dock's middle among the dock's own children.
    EXPECT_LT(WinIndexIn(dock, WinWithTag(dock, 203)), WinIndexIn(dock, WinWithTag(dock, 220)));
    EXPECT_GT(WinIndexIn(window, lobby->m_titleLabel), WinIndexIn(window, WinWithTag(window, 5)));
    // The bottom left corner shows the shadow's corner.
    EXPECT_EQ(static_cast<UIImage*>(Kestrin::dobj_cast<UIImageView>(WinWithTag(window, 6))->m_image)->name(),
              "window_shadow_corner.png");
    // The lobby's indicator is not set up again for its frame: its hint keeps the empty size its init gave it,
    // while the load-game window's fits its 548 x 296.
    ASSERT_NE(lobby->m_scrollIndicator->Controller(), nullptr);
    EXPECT_FLOAT_EQ(CGRect(lobby->m_scrollIndicator->Controller()->m_view->frame).size.width, 0);
    auto* load = static_cast<LoadGame*>(Load("xibLoadGame"));
    ASSERT_NE(load, nullptr);
    EXPECT_FLOAT_EQ(CGRect(load->m_scrollIndicator->Controller()->m_view->frame).size.width, 548);
    load->release();
    UIView* root = lobby->m_view;
    root->Render();
    const CGRect shown = lobby->m_returnButton->m_screenRect;
    // The order checks above cover what is seen; this touch covers what is hit, through the same
    // overlapping pieces.
    EXPECT_TRUE(WinBeginTouchAt(root, int(shown.origin.x + shown.size.width / 2), int(shown.origin.y + 10)));
    EXPECT_EQ(WinTracking(root), std::vector<UIView*>{lobby->m_returnButton});
    WinEndTracking(root);
    lobby->release();
}

TEST_F(WindowLayouts, TheListEntriesHoldTheirMembersInTheirOwnTrees) {
    auto* host = static_cast<LobbyButton*>(Load("xibLobbyButton"));
    auto* slot = static_cast<SaveSlotButton*>(Load("xibSaveSlotButton"));
    ASSERT_TRUE(host && slot);
    WinExpectFrame(host->m_view, 0, 0, 352, 67);
    WinExpectFrame(host->m_nameLabel, 0, 5, 352, 59);
    // The same frame as the name label, so only the order of the two decides whether the name can
    // be seen.
    WinExpectFrame(host->m_button, 0, 5, 352, 59);
    // The name over the button, whose picture is a background, the same for the four states.
    EXPECT_EQ(WinIndexIn(host->m_view, host->m_button), 0);
    EXPECT_EQ(WinIndexIn(host->m_view, host->m_nameLabel), 1);
    // The values are normal, highlighted, disabled and selected. All four are checked, so the
    // entry keeps its look while pressed.
    for (UIControlState state : {0u, 1u, 2u, 4u}) {
        ASSERT_NE(host->m_button->backgroundImageForState(state), nullptr);
        EXPECT_EQ(host->m_button->backgroundImageForState(state)->name(), "load_button.png");
        // Looks in the map itself and not through imageForState, so this says that no foreground
        // picture was stored for the state at all.
        EXPECT_EQ(host->m_button->m_images.count(state), 0u);
    }
    WinExpectFrame(slot->m_view, 0, 0, 392, 59);
    WinExpectFrame(slot->m_mainButton, 0, 0, 352, 59);
    // The trash button stands 14 to the right of the main button's edge at 352 and ends at 366 +
    // 26 = 392, the width of the entry, so the two never share a touch.
    WinExpectFrame(slot->m_trashButton, 366, 15, 26, 26);
    WinExpectFrame(slot->m_dateLabel, 0, 0, 352, 32);
    // The date runs from 0 to 32 and this label from 27 to 59, so the two frames overlap by 5 and
    // the lower one ends at the entry's bottom.
    WinExpectFrame(slot->m_infoLabel, 0, 27, 352, 32);
    const std::vector<UIView*> order = {slot->m_mainButton, slot->m_trashButton, slot->m_dateLabel, slot->m_infoLabel};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(slot->m_view->subviewAt(i), order[size_t(i)]);
    EXPECT_EQ(slot->m_mainButton->backgroundImageForState(UIControlStateNormal)->name(), "load_button.png");
    EXPECT_EQ(slot->m_trashButton->imageForState(UIControlStateNormal)->name(), "load_trash.png");
    host->release();
    slot->release();
}

TEST_F(WindowLayouts, TheEnvironmentStripHoldsOnlyItsHighlightAndTheTitleBarPictureTurnsUnfiltered) {
    auto* screen = static_cast<EnvironmentSelect*>(Load("xibEnvironment"));
    ASSERT_NE(screen, nullptr);
    // An ASSERT, since the next line reads child 0. Thumbnails are no part of the layout: a second
    // child here would mean that the layout had started to add them.
    ASSERT_EQ(screen->m_thumbnailScrollView->subviewCount(), 1);
    EXPECT_EQ(screen->m_thumbnailScrollView->subviewAt(0), static_cast<UIView*>(screen->m_highlightImage));
    WinExpectFrame(screen->m_highlightImage, 0, 0, 100, 90);
    WinExpectFrame(screen->m_windowView, 6, 209, 588, 637);
    // The label is wider than the window on purpose of its numbers: from -22 to 610 its middle is
    // at 294, which is half of the window's 588.
    WinExpectFrame(screen->m_titleLabel, -22, 69, 632, 32);
    EXPECT_EQ(screen->m_titleLabel->m_shadow, 1);
    // Shared by name: every later view of the title bar's picture samples the nearest texel.
    UIImage* top = UIImage::imageNamed(Testing::S("window_fill_top.png"));
    ASSERT_TRUE(top && top->getGLImage());
    EXPECT_EQ(top->getGLImage()->getQuality(), 1);
    screen->release();
}

TEST_F(WindowLayouts, TheOptionsListsStandFurtherLeftOnSmallScreens) {
    struct Case {
        int w, h;
        float x;
    };
    // The list moves 60 to the left, from 444 to 384, in the two cases with a shorter side of 600,
    // whichever side that is. 1024 x 601 fixes the edge: one pixel more gives the usual place
    // again.
    const Case cases[] = {{1024, 600, 384}, {600, 1024, 384}, {1024, 768, 444},
                          {768, 1024, 444}, {1280, 768, 444}, {1024, 601, 444}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // Must stand before the load: the lists' x is settled while the layout is built, and a
        // size set later would not move them.
        WindowScreenSize size(c.w, c.h);
        auto* options = static_cast<Options*>(Load("xibOptions"));
        ASSERT_NE(options, nullptr);
        // Only x depends on the screen. Each list keeps its own y, and all three share the size
        // 209 x 284.
        const std::pair<PopupList*, float> lists[] = {
            {options->m_languagePopup, 107}, {options->m_dicePopup, 201}, {options->m_musicStatePopup, 248}};
        for (const auto& [list, y] : lists) WinExpectFrame(list, c.x, y, 209, 284);
        options->release();
    }
}

TEST_F(WindowLayouts, TheOptionsShieldTakesTouchesTheWindowLeavesAndTheDidYouKnowRowLeavesTheMusicRowFree) {
    WindowScreenSize size(768, 1024);
    auto* options = static_cast<Options*>(Load("xibOptions"));
    ASSERT_NE(options, nullptr);
    UIView* root = options->m_view;
    ASSERT_EQ(root->subviewCount(), 4);
    // The shield is the lowest child, so whatever else takes a touch gets it first. Placed any
    // higher, it would take touches meant for the views below it.
    EXPECT_EQ(root->subviewAt(0), options->m_touchShield);
    EXPECT_EQ(root->subviewAt(2), options->m_windowFrameWithoutDyk);
    EXPECT_EQ(root->subviewAt(3), options->m_windowFrameWithDyk);
    // A square of 1024 covers this 768 x 1024 screen whole, and would cover it turned on its side
    // as well.
    WinExpectFrame(options->m_touchShield, 0, 0, 1024, 1024);
    WinExpectFrame(options->m_windowFrameWithoutDyk, 93, 222, 582, 540);
    WinExpectFrame(options->m_windowFrameWithDyk, 93, 199, 582, 627);
    // The row stands in the place the stop-music pair leaves unused.
    for (UIView* view :
         std::initializer_list<UIView*>{options->m_dykCaption, options->m_dykButton, options->m_dykValueLabel})
        EXPECT_FLOAT_EQ(CGRect(view->frame).origin.y, 415);
    // The frames are compared as they are, which is right only while both buttons have the same
    // parent.
    EXPECT_FALSE(WinOverlap(options->m_dykButton->frame, options->m_musicStateButton->frame));
    root->Render();
    struct Touch {
        const char* where;
        int x, y;
        UIView* takes;  // the button that tracks it; null: the shield takes it
    };
    // Reads screen rectangles, so it may be called only after the render above.
    const auto centre = [](UIView* v) {
        const CGRect r = v->m_screenRect;
        return std::pair<int, int>{int(r.origin.x + r.size.width / 2), int(r.origin.y + r.size.height / 2)};
    };
    const auto [musicX, musicY] = centre(options->m_musicStateButton);
    const auto [dykX, dykY] = centre(options->m_dykButton);
    const auto [animX, animY] = centre(options->m_animationsButton);
    // The larger frame holder spans x 93 to 675 and y 199 to 826. (20, 20) and (700, 1000) are
    // outside it, so the shield must take them. The animations button lies under the frame
    // holders, which have to let its touch through.
    const Touch touches[] = {{"above the window", 20, 20, nullptr},
                             {"below the window", 700, 1000, nullptr},
                             {"on the music button", musicX, musicY, options->m_musicStateButton},
                             {"on the did-you-know button", dykX, dykY, options->m_dykButton},
                             {"under the frame holders", animX, animY, options->m_animationsButton}};
    for (const Touch& t : touches) {
        SCOPED_TRACE(t.where);
        // True for each touch, the shield's included: nothing may fall through the screen. An
        // empty tracking list together with true is what tells the shield from a button.
        EXPECT_TRUE(WinBeginTouchAt(root, t.x, t.y));
        const std::vector<UIView*> tracking = WinTracking(root);
        if (t.takes)
            EXPECT_EQ(tracking, std::vector<UIView*>{t.takes});
        else
            EXPECT_TRUE(tracking.empty());
        WinEndTracking(root);
    }
    // The stop-music pair: built, wired, placed nowhere, holding the layout's reference.
    for (UIView* loose : std::initializer_list<UIView*>{options->m_stopMusicButton, options->m_stopMusicCaption}) {
        ASSERT_NE(loose, nullptr);
        EXPECT_EQ(loose->superview(), nullptr);
        // One reference and no parent: no view keeps the pair alive, so removing the tree does not
        // free it and the screen must give that reference up itself.
        EXPECT_EQ(int(loose->retainCount), 1);
        EXPECT_FALSE(root->HasChild(loose));
    }
    EXPECT_EQ(WinActionsTo(options->m_stopMusicButton, options), std::vector<std::string>{"64:action"});
    // The sliders: 0 to 1 at 1; only the music volume is continuous.
    for (auto [slider, continuous] : {std::pair<UISlider*, int>{options->m_musicVolumeSlider, 1},
                                      std::pair<UISlider*, int>{options->m_effectVolumeSlider, 0}}) {
        EXPECT_EQ(int(slider->continuous), continuous);
        EXPECT_FLOAT_EQ(slider->m_value, 1);
        EXPECT_FLOAT_EQ(slider->m_maximumValue, 1);
        EXPECT_EQ(WinActionsTo(slider, options), std::vector<std::string>{"64:action"});
    }
    options->release();
}

// Goes through building, unloading and releasing for 8 layouts, 50 times each, 400 trees in all. A
// reference dropped twice or an outlet left pointing at a freed view has many chances to show
// here.
TEST_F(WindowLayouts, EveryWindowTreeBuildsAndGoesFiftyTimes) {
    for (const char* layout : {"xibWiFiMenu", "xibBluetoothMenu", "xibLobby", "xibLobbyButton", "xibLoadGame",
                               "xibSaveSlotButton", "xibEnvironment", "xibOptions"}) {
        SCOPED_TRACE(layout);
        for (int i = 0; i < 50; ++i) {
            UIViewController* controller = Load(layout);
            ASSERT_NE(controller, nullptr);
            ASSERT_NE(controller->m_view, nullptr);
            // The unloading step is for controllers of this base only; any other is simply
            // released with its tree.
            if (auto* screen = Kestrin::dobj_cast<BaseViewController>(controller)) {
                // Set by hand, as the test loads the tree directly; unloadViews then runs on a
                // screen marked as loaded. The outlet must be null afterwards, since the view it
                // pointed at may be gone before the controller is.
                screen->m_viewsLoaded = true;
                screen->unloadViews();
                EXPECT_EQ(screen->m_logoImageView, nullptr);
            }
            controller->release();
        }
    }
}
