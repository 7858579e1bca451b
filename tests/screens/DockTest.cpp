// The dock: items hidden until enabled, the packing of the shown icons with the fill and the caps, the art's
// rounding of their origins, input held off until a layout has run, touches relayed to the HUD and fake ones
// not, and a second set of items replacing the first views and all.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/vUIDock.h"
#include "screens/vUILabel.h"
#include "tests/screens/WidgetFixture.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIImage.h"

namespace {

// The HUD as the dock sees it.
class DockHud : public DockButtonReceiver {
public:
    void dockButtonPressed(Kestrin::dNumber* id) override { m_pressed.push_back(id ? id->intValue() : -1); }
    std::vector<int> m_pressed;
};

class Dock : public Testing::Widgets {
protected:
    void SetUp() override {
        Widgets::SetUp();
        m_hud = View(0, 0, 1024, 600);
        m_icon = UIImage::initWithTransparentImage(80, 70);
        m_icon->retain();
    }
    void TearDown() override {
        m_hud->release();
        m_icon->release();
        Widgets::TearDown();
    }
    template <class D = vUIDock>
    D* MakeDock(float w = 600, float h = 70, int items = 20) {
        D* dock = D::_alloc_impl();
        dock->initWithFrame(CGRectMake(212, 520, w, h));
        m_hud->addSubviewNoRetain(dock);
        SetItems(dock, items);
        dock->setIconTouchedReceiver(&m_receiver, "dockButtonPressed");
        return dock;
    }
    void SetItems(vUIDock* dock, int count, int firstId = 0, const std::string& caption = "icon ") {
        std::vector<DockInitData> items(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            items[size_t(i)] = {m_icon, Testing::S((caption + std::to_string(firstId + i)).c_str()), firstId + i};
        dock->setItems(items.data(), count);
    }
    static UIView* IconView(vUIDock* dock, int id) {
        for (vUIDockIcon* icon : dock->m_icons)
            if (icon->buttonId() == id) return icon->m_view;
        return nullptr;
    }
    static CGRect FrameOf(UIView* v) { return v->frame; }

    UIView* m_hud = nullptr;
    UIImage* m_icon = nullptr;
    DockHud m_receiver;
};

TEST_F(Dock, TwentyItemsStartHiddenAndTheDockFadesOut) {
    vUIDock* dock = MakeDock();
    ASSERT_EQ(dock->m_icons.size(), 20u);
    EXPECT_EQ(dock->getEnabledElementCount(), 0);
    for (int id = 0; id < 20; ++id) {
        UIView* v = IconView(dock, id);
        ASSERT_NE(v, nullptr);
        EXPECT_NE(int(v->hidden), 0) << id;
        EXPECT_EQ(v->superview(), dock);
        EXPECT_FALSE(dock->isElementEnabled(id));
        // Each icon's button carries its image, its label its text.
        vUIDockIcon* icon = dock->m_icons[size_t(id)];
        EXPECT_EQ(icon->m_button->imageForState(UIControlStateNormal), m_icon);
        EXPECT_EQ(icon->m_button->imageForState(UIControlStateHighlighted), m_icon);
        EXPECT_STREQ(icon->m_labelView->getText()->chars(), ("icon " + std::to_string(id)).c_str());
    }
    dock->layoutIfNeeded();
    EXPECT_FLOAT_EQ(dock->alpha, 0.0f);
    dock->setElement(4, 1);
    dock->layoutIfNeeded();
    EXPECT_FLOAT_EQ(dock->alpha, 1.0f);
    dock->setElement(4, 0);
    dock->layoutIfNeeded();
    EXPECT_FLOAT_EQ(dock->alpha, 0.0f);
}

TEST_F(Dock, ShownIconsPackAboutTheMiddleWithTheFillBehindThemAndTheCapsOutside) {
    vUIDock* dock = MakeDock();
    dock->setDockEndCap(Testing::S("dock_end"), Testing::S("dock_fill"), PackBundle());
    ASSERT_NE(dock->m_leftEndCap, nullptr);
    ASSERT_NE(dock->m_rightEndCap, nullptr);
    ASSERT_NE(dock->m_fill, nullptr);
    ASSERT_NE(dock->m_leftEndCap->m_image, nullptr) << "the pack's dock_end.png";
    ASSERT_NE(dock->m_fill->m_image, nullptr) << "the pack's dock_fill.png";
    EXPECT_EQ(dock->m_rightEndCap->m_image, dock->m_leftEndCap->m_image);
    EXPECT_TRUE(Kestrin::dobj_cast<MirroredImageView>(dock->m_rightEndCap) != nullptr);
    // The caps and the fill lie beneath every icon.
    for (UIView* piece : {static_cast<UIView*>(dock->m_leftEndCap), static_cast<UIView*>(dock->m_fill),
                          static_cast<UIView*>(dock->m_rightEndCap)})
        EXPECT_LT(dock->subviews()->indexOfObject(piece), 3);
    for (int id : {7, 2, 11}) dock->setElement(id, 1);
    EXPECT_EQ(dock->getEnabledElementCount(), 3);
    dock->layoutIfNeeded();
    // In item order, not in the order they were shown.
    const int ids[] = {2, 7, 11};
    const float centres[] = {220, 300, 380};
    for (int i = 0; i < 3; ++i) {
        const CGRect f = FrameOf(IconView(dock, ids[i]));
        EXPECT_FLOAT_EQ(f.origin.x + f.size.width / 2, centres[i]) << ids[i];
        EXPECT_FLOAT_EQ(f.origin.y, 0) << ids[i];
    }
    const CGRect fill = FrameOf(dock->m_fill);
    EXPECT_FLOAT_EQ(fill.origin.x, 180);
    EXPECT_FLOAT_EQ(fill.origin.x + fill.size.width, 420);
    EXPECT_FLOAT_EQ(fill.origin.y + fill.size.height / 2, 35);
    const CGRect left = FrameOf(dock->m_leftEndCap), right = FrameOf(dock->m_rightEndCap);
    EXPECT_FLOAT_EQ(left.origin.x + left.size.width, 180);
    EXPECT_FLOAT_EQ(right.origin.x, 420);
    EXPECT_GT(left.size.width, 0);
    // The centres in window coordinates, transforms ignored; an id without an icon gives (0, 0).
    const CGPoint p = dock->getDockButtonPosition(7);
    EXPECT_FLOAT_EQ(p.x, 212 + 300);
    EXPECT_FLOAT_EQ(p.y, 520 + 35);
    const CGPoint none = dock->getDockButtonPositionOnScreen(99);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
    // The end of the layout's block leaves the same places.
    Frames(20);
    EXPECT_FLOAT_EQ(FrameOf(IconView(dock, 11)).origin.x, 340);
}

// The HUD's dock is 87 high and its icons' captions hang below their buttons almost to its bottom: the pack's
// bar fills the dock's whole height, so that the captions lie on it rather than across its bottom rim.
TEST_F(Dock, ThePacksBarIsAsTallAsTheHudsDock) {
    vUIDock* dock = MakeDock(728, 87, 5);
    dock->setDockEndCap(Testing::S("dock_end"), Testing::S("dock_fill"), PackBundle());
    ASSERT_NE(dock->m_fill->m_image, nullptr);
    for (int id = 0; id < 5; ++id) dock->setElement(id, 1);
    dock->layoutIfNeeded();
    for (UIView* piece : {static_cast<UIView*>(dock->m_leftEndCap), static_cast<UIView*>(dock->m_fill),
                          static_cast<UIView*>(dock->m_rightEndCap)}) {
        const CGRect f = FrameOf(piece);
        EXPECT_FLOAT_EQ(f.origin.y, 0);
        EXPECT_FLOAT_EQ(f.size.height, 87);
    }
}

TEST_F(Dock, OriginsRoundUpFromOneHalfAndDownBelowIt) {
    struct Case {
        float width, height;  // one 80 x 70 icon shown
        float x, y;
    };
    // x = width / 2 - 40 and y = height / 2 - 35 before rounding.
    const Case cases[] = {
        {600, 70, 260, 0},         {601, 71, 261, 1},  // 260.5 and 0.5 up
        {600.98f, 70.98f, 261, 0},                     // 260.49 up (at least 0.5), 0.49 down
        {184.4f, 70, 53, 0},                           // 52.2 gives 53
        {72.6f, 70, -4, 0},                            // -3.7 gives -4
    };
    for (const Case& c : cases) {
        vUIDock* dock = MakeDock(c.width, c.height, 3);
        dock->setElement(1, 1);
        dock->layoutIfNeeded();
        const CGRect f = FrameOf(IconView(dock, 1));
        EXPECT_FLOAT_EQ(f.origin.x, c.x) << c.width;
        EXPECT_FLOAT_EQ(f.origin.y, c.y) << c.height;
    }
}

TEST_F(Dock, InputIsUnsafeFromAChangeUntilTheLayoutAndRepeatsChangeNoCount) {
    vUIDock* dock = MakeDock();
    dock->layoutIfNeeded();
    EXPECT_TRUE(dock->isSafeToAcceptInput());
    struct Step {
        int id, enabled;
        int count;
    };
    const Step steps[] = {{3, 1, 1}, {3, 1, 1}, {5, 0, 1}, {5, 1, 2}, {3, 0, 1}, {3, 0, 1}, {42, 1, 1}};
    for (const Step& s : steps) {
        dock->setElement(s.id, s.enabled);
        EXPECT_EQ(dock->getEnabledElementCount(), s.count) << s.id << " " << s.enabled;
        if (s.id == 42) continue;  // no icon: nothing changes
        EXPECT_FALSE(dock->isSafeToAcceptInput()) << s.id;
        dock->layoutIfNeeded();
        EXPECT_TRUE(dock->isSafeToAcceptInput()) << s.id;  // though the layout's block still runs
        EXPECT_TRUE(UIView::IsAnimationRunning());
    }
    EXPECT_TRUE(dock->isElementEnabled(5));
    EXPECT_FALSE(dock->isElementEnabled(3));
    EXPECT_FALSE(dock->isElementEnabled(42));
    // A shown icon comes to the front of the dock's subviews.
    dock->setElement(0, 1);
    EXPECT_EQ(dock->subviewAt(dock->subviewCount() - 1), IconView(dock, 0));
}

TEST_F(Dock, TouchesReachTheHudAndFakeTouchesOnlyHighlight) {
    vUIDock* dock = MakeDock();
    dock->setElement(6, 1);
    dock->layoutIfNeeded();
    QuorvaneButton* button = dock->m_icons[6]->m_button;
    button->doPerformControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(m_receiver.m_pressed, std::vector<int>{6});
    // A fake touch down highlights (the press growth), up takes it back; no event either way.
    dock->fakeTouchDockButton(6, true);
    EXPECT_EQ(button->m_highlighted, 1);
    Frames(15);
    EXPECT_NEAR(button->transform->a, 1.2f, 1e-4f);
    dock->fakeTouchDockButton(6, false);
    EXPECT_EQ(button->m_highlighted, 0);
    Frames(15);
    EXPECT_NEAR(button->transform->a, 1.0f, 1e-4f);
    dock->fakeTouchDockButton(77, true);  // no icon: nothing
    EXPECT_EQ(m_receiver.m_pressed, std::vector<int>{6});
    // The pulse of one icon through the dock.
    dock->setElementAnimating(6, 1);
    EXPECT_TRUE(button->isAnimating());
    dock->setElementAnimating(6, 0);
    EXPECT_FALSE(button->isAnimating());
    // A null action name silences the dock.
    dock->setIconTouchedReceiver(&m_receiver, nullptr);
    button->doPerformControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(m_receiver.m_pressed, std::vector<int>{6});
}

TEST_F(Dock, ASecondSetOfItemsLeavesNoStaleViewAndRotationNeedsIcons) {
    vUIDock* dock = vUIDock::_alloc_impl();
    dock->initWithFrame(CGRectMake(0, 0, 600, 70));
    m_hud->addSubviewNoRetain(dock);
    dock->setIconRotation(1.0f);  // no icons: not kept
    SetItems(dock, 20);
    EXPECT_FLOAT_EQ(IconView(dock, 0)->transform->b, 0.0f);
    dock->setIconRotation(0.5f);
    EXPECT_FLOAT_EQ(IconView(dock, 3)->transform->b, std::sin(0.5f));
    dock->setIconTouchedReceiver(&m_receiver, "dockButtonPressed");
    dock->setElement(2, 1);
    dock->setDockEndCap(Testing::S("dock_end"), Testing::S("dock_fill"), PackBundle());
    dock->setDockEndCap(Testing::S("dock_end"), Testing::S("dock_fill"), PackBundle());  // replaces the pieces
    ASSERT_EQ(dock->subviewCount(), 23);
    SetItems(dock, 3, 100);
    EXPECT_EQ(dock->subviewCount(), 3 + 3);
    EXPECT_EQ(dock->getEnabledElementCount(), 0);
    // The new icons keep the rotation stored while icons existed.
    EXPECT_FLOAT_EQ(IconView(dock, 101)->transform->b, std::sin(0.5f));
    int icons = 0;
    for (int32_t i = 0; i < dock->subviewCount(); ++i) {
        UIView* v = dock->subviewAt(i);
        if (v == dock->m_leftEndCap || v == dock->m_fill || v == dock->m_rightEndCap) continue;
        ++icons;
        EXPECT_NE(v->getViewController(), nullptr);  // every icon view still has its controller
    }
    EXPECT_EQ(icons, 3);
    EXPECT_EQ(IconView(dock, 2), nullptr);
    dock->setElement(100, 1);
    dock->m_icons[0]->m_button->doPerformControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(m_receiver.m_pressed, std::vector<int>{100});
}

TEST_F(Dock, IconsThatDoNotFitTheRoomBetweenItsEndsAreDrawnSmallerAlikeAndStayInIt) {
    // The table's corner trays leave 368 of a 560-wide dock: five 80-wide buttons and the caps do not fit.
    vUIDock* dock = MakeDock(560, 87);
    dock->setDockEndCap(Testing::S("dock_end"), Testing::S("dock_fill"), PackBundle());
    const float cap = FrameOf(dock->m_leftEndCap).size.width;
    dock->setRoom(368);
    dock->setIconRotation(0.5f);  // a side of the table: the scale goes with the turn
    struct Row {
        int shown;
        float scale;
    };
    for (const Row& row : {Row{3, 1.0f}, Row{5, (368 - 2 * cap) / 400}}) {
        SCOPED_TRACE(row.shown);
        for (int id = 0; id < 20; ++id) dock->setElement(id, id < row.shown ? 1 : 0);
        dock->layoutIfNeeded();
        EXPECT_FLOAT_EQ(dock->getIconScale(), row.scale);
        const CGRect left = FrameOf(dock->m_leftEndCap), right = FrameOf(dock->m_rightEndCap);
        EXPECT_GE(left.origin.x, 280 - 184 - 0.5f);
        EXPECT_LE(right.origin.x + right.size.width, 280 + 184 + 0.5f);
        // Side by side at their drawn size, neither overlapping nor apart.
        for (int id = 0; id + 1 < row.shown; ++id) {
            const CGRect a = FrameOf(IconView(dock, id)), b = FrameOf(IconView(dock, id + 1));
            EXPECT_NEAR((b.origin.x + b.size.width / 2) - (a.origin.x + a.size.width / 2), 80 * row.scale, 1.0f);
        }
        const CGAffineTransform t = IconView(dock, 0)->transform;
        EXPECT_NEAR(t.b, std::sin(0.5f) * row.scale, 1e-5f);
        EXPECT_NEAR(t.a, std::cos(0.5f) * row.scale, 1e-5f);
    }
    // Without a room of its own the dock's whole width holds the five at full size.
    dock->setRoom(0);
    dock->layoutIfNeeded();
    EXPECT_FLOAT_EQ(dock->getIconScale(), 1.0f);
}

// Icons drawn smaller or turned a quarter add up to a fraction: the bar's pieces still start and end on whole
// units and meet, as their pictures are drawn from a frame's whole units on (a fill ending at 601.375 left the
// pixel before a cap at 602 uncovered, the board showing through).
TEST_F(Dock, TheBarsPiecesMeetOnWholeUnitsWhateverTheIconsAddUpTo) {
    const struct {
        float rotation, room;
        int shown;
    } rows[] = {{0.0f, 367.0f, 5}, {0.0f, 0.0f, 3}, {1.5707964f, 361.5f, 3}, {1.5707964f, 0.0f, 4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "rotation " << row.rotation << ", room " << row.room);
        vUIDockTop* dock = MakeDock<vUIDockTop>(560, 87);
        dock->setDockEndCap(Testing::S("dock_end"), Testing::S("dock_fill"), PackBundle());
        dock->setRoom(row.room);
        dock->setIconRotation(row.rotation);
        for (int id = 0; id < 20; ++id) dock->setElement(id, id < row.shown ? 1 : 0);
        dock->layoutIfNeeded();
        const CGRect fill = FrameOf(dock->m_fill), left = FrameOf(dock->m_leftEndCap),
                     right = FrameOf(dock->m_rightEndCap);
        for (const CGRect& r : {fill, left, right}) {
            EXPECT_EQ(r.origin.x, std::floor(r.origin.x));
            EXPECT_EQ(r.size.width, std::floor(r.size.width));
        }
        EXPECT_EQ(left.origin.x + left.size.width, fill.origin.x);
        EXPECT_EQ(fill.origin.x + fill.size.width, right.origin.x);
        const CGPoint first = IconView(dock, 0)->center, last = IconView(dock, row.shown - 1)->center;
        EXPECT_LT(fill.origin.x, first.x);
        EXPECT_GT(fill.origin.x + fill.size.width, last.x);
    }
}

// A side seat at the table: its icons turned a quarter lie across the dock by their width, captions and all, and
// one after another along it by their height (the button reaching above an icon's bounds, the caption below).
TEST_F(Dock, IconsTurnedAQuarterKeepWithinTheDocksDepthAndClearOfEachOther) {
    // A dock shallower than an icon is wide (80, or a long caption's width where the font measures it).
    vUIDock* dock = MakeDock(1024, 60, 0);
    SetItems(dock, 20, 0, "a caption far longer than the dock is deep ");
    const auto height = [](UIView* icon) {
        float top = 0, bottom = icon->bounds->size.height;
        for (int32_t i = 0; i < icon->subviewCount(); ++i) {
            const CGRect f = icon->subviewAt(i)->frame;
            top = std::min(top, float(f.origin.y));
            bottom = std::max(bottom, float(f.origin.y + f.size.height));
        }
        return bottom - top;
    };
    for (int id = 0; id < 20; ++id) dock->setElement(id, id < 4 ? 1 : 0);
    for (float angle : {3.14159265f / 2, 3 * 3.14159265f / 2}) {
        SCOPED_TRACE(angle);
        dock->setIconRotation(angle);
        dock->layoutIfNeeded();
        const float k = dock->getIconScale();
        EXPECT_LT(k, 1.0f);
        for (int id = 0; id < 4; ++id) {
            UIView* icon = IconView(dock, id);
            EXPECT_LE(icon->bounds->size.width * k, 60 - 2 * vUIDock::kTurnedMargin + 0.01f);
            EXPECT_NEAR(icon->transform->b, std::sin(angle) * k, 1e-5f);
            if (id == 0) continue;
            UIView* before = IconView(dock, id - 1);
            const float gap = (FrameOf(icon).origin.x + FrameOf(icon).size.width / 2) -
                              (FrameOf(before).origin.x + FrameOf(before).size.width / 2);
            EXPECT_GE(gap, (height(icon) + height(before)) / 2 * k - 1.0f);
        }
    }
    // Upright again (the bottom seat's turn): the icons at full size, side by side by their widths.
    dock->setIconRotation(0);
    dock->layoutIfNeeded();
    EXPECT_FLOAT_EQ(dock->getIconScale(), 1.0f);
}

// The far seat's dock: its icons turned upside down, the caption (below the button) then faces the dock's top
// edge, along the display's top. An icon deeper than the dock less its margins still keeps its caption clear of
// that edge; centred, the letters came within 1 of the display's edge. Upright, the icons stay in the middle.
TEST_F(Dock, IconsUpsideDownKeepTheirCaptionClearOfTheEdgeItFaces) {
    // Shallower than an icon's button and caption together (77 here).
    vUIDockTop* dock = MakeDock<vUIDockTop>(1024, 80, 0);
    SetItems(dock, 4);
    for (int id = 0; id < 4; ++id) dock->setElement(id, 1);
    // How far down the dock a view of an icon reaches, at its least and most, through the icon's turn about its
    // centre.
    const auto reach = [](UIView* icon, UIView* part) {
        const CGRect f = part->frame;
        const CGAffineTransform t = icon->transform;
        const float cx = icon->bounds->size.width / 2, cy = icon->bounds->size.height / 2;
        float low = 1e9f, high = -1e9f;
        for (float x : {float(f.origin.x), float(f.origin.x + f.size.width)})
            for (float y : {float(f.origin.y), float(f.origin.y + f.size.height)}) {
                const float down = float(CGPoint(icon->center).y) + float(t.b) * (x - cx) + float(t.d) * (y - cy);
                low = std::min(low, down);
                high = std::max(high, down);
            }
        return std::pair{low, high};
    };
    dock->setIconRotation(3.14159265f);
    dock->layoutIfNeeded();
    for (vUIDockIcon* icon : dock->m_icons) {
        if (int(icon->m_view->hidden) != 0) continue;
        const auto [top, bottom] = reach(icon->m_view, icon->m_labelView);
        EXPECT_GE(top, vUIDock::kTurnedMargin - 0.5f) << "a caption at " << top << " to " << bottom;
        EXPECT_LE(bottom, 80.0f);
    }
    // The bottom dock turned so (the far seat's turn): its captions face the board, its buttons the display's
    // edge; the icons stay centred, the button no farther past that edge than the caption past the other.
    vUIDock* bottomDock = MakeDock(1024, 80, 0);
    SetItems(bottomDock, 4);
    for (int id = 0; id < 4; ++id) bottomDock->setElement(id, 1);
    bottomDock->setIconRotation(3.14159265f);
    bottomDock->layoutIfNeeded();
    for (vUIDockIcon* icon : bottomDock->m_icons) {
        if (int(icon->m_view->hidden) != 0) continue;
        const float captionPast = -reach(icon->m_view, icon->m_labelView).first;
        const float buttonPast = reach(icon->m_view, icon->m_button).second - 80;
        EXPECT_NEAR(buttonPast, captionPast, 1.0f);
    }
    dock->setIconRotation(0);
    dock->layoutIfNeeded();
    for (vUIDockIcon* icon : dock->m_icons) {
        if (int(icon->m_view->hidden) != 0) continue;
        EXPECT_NEAR(CGPoint(icon->m_view->center).y, 40.0f, 0.5f);
    }
}

TEST_F(Dock, TheTopDockTurnsItsCapsAndFill) {
    vUIDockTop* dock = MakeDock<vUIDockTop>();
    dock->setDockEndCap(Testing::S("dock_end"), Testing::S("dock_fill"), PackBundle());
    dock->setElement(0, 1);
    dock->layoutIfNeeded();
    const CGAffineTransform fill = dock->m_fill->transform, left = dock->m_leftEndCap->transform,
                            right = dock->m_rightEndCap->transform;
    EXPECT_NEAR(fill.a, -1.0f, 1e-6f);
    EXPECT_NEAR(fill.d, -1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(left.a, 1.0f);
    EXPECT_FLOAT_EQ(left.d, -1.0f);
    EXPECT_NEAR(right.a, -1.0f, 1e-6f);
    // Placed like the dock's: one icon in 600 at 300.
    const CGRect f = FrameOf(IconView(dock, 0));
    EXPECT_FLOAT_EQ(f.origin.x + f.size.width / 2, 300);
}

}  // namespace
