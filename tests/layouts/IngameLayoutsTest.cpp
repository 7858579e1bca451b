// The in-game layouts against their designs: sizes, members, tags, actions, the frames measured from the screen,
// and the kept behaviours (fast forward ends on touch up inside only; the quarter-turn classes' directions;
// frames measured at build time stay when the screen turns).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "screens/ImageViewVariants.h"
#include "screens/PopupList.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/TipPopup.h"
#include "screens/ingame/Hud.h"
#include "screens/ingame/InsightWindow.h"
#include "screens/ingame/PlayerBox.h"
#include "screens/ingame/RollView.h"
#include "screens/vUIDock.h"
#include "screens/vUILabel.h"
#include "tests/layouts/LayoutsFixture.h"
#include "uikit/foundation/dArray.h"
#include "uikit/views/GhostView.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"

namespace {

using Testing::LayoutTrees;

// The selectors wired for one control event (its bit) to targets other than the control itself (the game's
// button wires its own highlight).
std::vector<std::string> ActionsFor(UIControl* control, int bit) {
    std::vector<std::string> out;
    if (control->m_actionLists[bit])
        for (const auto& info : *control->m_actionLists[bit])
            if (info.target != control) out.push_back(info.action);
    return out;
}

void ExpectFrame(UIView* view, float x, float y, float w, float h) {
    ASSERT_NE(view, nullptr);
    const CGRect f = view->frame;
    EXPECT_FLOAT_EQ(f.origin.x, x);
    EXPECT_FLOAT_EQ(f.origin.y, y);
    EXPECT_FLOAT_EQ(f.size.width, w);
    EXPECT_FLOAT_EQ(f.size.height, h);
}

struct ScreenSize {
    ScreenSize(int w, int h)
        : m_w(pellix::PxDeviceInfo::getScreenWidth()), m_h(pellix::PxDeviceInfo::getScreenHeight()) {
        pellix::PxDeviceInfo::setScreenSize(1, w, h);
    }
    ~ScreenSize() { pellix::PxDeviceInfo::setScreenSize(1, m_w, m_h); }
    int m_w, m_h;
};

}  // namespace

TEST_F(LayoutTrees, EachLayoutBuildsItsDesignedNumberOfViewsOnItsDesignedRoot) {
    struct Case {
        const char* layout;
        size_t views;  // below the root
        float w, h;
        int rootTouches;
    };
    ScreenSize screen(768, 1024);
    const Case cases[] = {
        {"xibInGame", 9, 768, 1024, 1},           {"xibInTabletop", 19, 768, 1024, 1},
        {"xibPlayerBox", 6, 130, 75, 1},          {"xibPlayerBoxHighlight", 3, 176, 90, 1},
        {"xibPlayerBoxTableTop", 9, 176, 176, 1}, {"xibvUIDockIcon", 2, 80, 70, 1},
        {"xibRollView", 14, 212, 160, 0},         {"xibTipPopup", 5, 524, 87, 1},
        {"xibInsightWindow", 17, 129, 177, 1},    {"xibPopupList", 20, 209, 284, 1},
        {"xibPopupListButton", 3, 180, 40, 1},    {"xibScrollIndicator", 2, 200, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        UIViewController* controller = Load(c.layout);
        ASSERT_NE(controller, nullptr);
        UIView* root = controller->m_view;
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(Descendants(root).size(), c.views);
        EXPECT_FLOAT_EQ(root->frame->size.width, c.w);
        EXPECT_FLOAT_EQ(root->frame->size.height, c.h);
        EXPECT_EQ(root->m_userInteractionEnabled, c.rootTouches);
        controller->release();
    }
}

TEST_F(LayoutTrees, TheHudsWireFastForwardOnDownAndUpInsideOnlyAndCarryTheirTags) {
    ScreenSize screen(768, 1024);
    auto* inGame = static_cast<InGame*>(Load("xibInGame"));
    auto* tabletop = static_cast<InTabletop*>(Load("xibInTabletop"));
    ASSERT_TRUE(inGame && tabletop);
    for (HudBase* hud : {static_cast<HudBase*>(inGame), static_cast<HudBase*>(tabletop)}) {
        UIView* column = hud->m_pFastForwardView;
        ASSERT_NE(column, nullptr);
        ASSERT_EQ(column->subviewCount(), 2);
        // The fast-forward button is the one with enableFF, whichever the column draws on top.
        for (int32_t i = 0; i < 2; ++i) {
            auto* button = Kestrin::dobj_cast<QuorvaneButton>(column->subviewAt(i));
            ASSERT_NE(button, nullptr);
            const bool ff = !ActionsFor(button, 0).empty();
            EXPECT_EQ(ActionsFor(button, 0), ff ? std::vector<std::string>{"enableFF"} : std::vector<std::string>{});
            EXPECT_EQ(ActionsFor(button, 6), std::vector<std::string>{ff ? "disableFF" : "skipButton"});
            for (int bit : {7, 8, 4, 5}) EXPECT_TRUE(ActionsFor(button, bit).empty()) << bit;  // outside, cancel
            EXPECT_TRUE(hud->runtimeClass()->respondsToSelector(ff ? "disableFF" : "skipButton"));
        }
        EXPECT_EQ(hud->m_pGhostView, hud->m_view);
        ASSERT_TRUE(hud->m_pDock && hud->m_pManageTip && hud->m_pEndTurnTip);
        EXPECT_EQ(hud->m_pManageTip->tag(), 26);
    }
    EXPECT_EQ(inGame->m_pEndTurnTip->tag(), 25);
    EXPECT_EQ(tabletop->m_pEndTurnTip->tag(), 12123);
    // Drawing order: the end-turn tip above the manage tip in the normal HUD, below it on the table-top layer.
    UIView* root = inGame->m_view;
    ASSERT_EQ(root->subviewCount(), 5);
    EXPECT_EQ(root->subviewAt(3), static_cast<UIView*>(inGame->m_pManageTip));
    EXPECT_EQ(root->subviewAt(4), static_cast<UIView*>(inGame->m_pEndTurnTip));
    EXPECT_EQ(inGame->m_pPlayerBar->superview()->subviewCount(), 1);
    EXPECT_EQ(inGame->m_pDock->superview()->subviewCount(), 1);
    EXPECT_FLOAT_EQ(inGame->m_pPlayerBar->frame->origin.y, -1);
    EXPECT_FLOAT_EQ(inGame->m_pPlayerBar->superview()->frame->origin.y, -1);
    UIView* tips = tabletop->m_pTipLayer;
    ASSERT_EQ(tips->subviewCount(), 2);
    EXPECT_EQ(tips->subviewAt(1), static_cast<UIView*>(tabletop->m_pManageTip));
    UIView* top = tabletop->m_view;
    EXPECT_EQ(top->subviewAt(top->subviewCount() - 1), static_cast<UIView*>(tabletop->m_pFastForwardLayer));
    inGame->release();
    tabletop->release();
}

TEST_F(LayoutTrees, TheTableTopHudTakesTheScreenSizeOfItsBuildAndKeepsIt) {
    struct Case {
        int w, h;
    };
    for (const Case& c : {Case{1024, 600}, Case{1024, 768}, Case{600, 1024}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        ScreenSize screen(c.w, c.h);
        auto* hud = static_cast<InTabletop*>(Load("xibInTabletop"));
        ASSERT_NE(hud, nullptr);
        for (UIView* v :
             {hud->m_view, static_cast<UIView*>(hud->m_pTipLayer), static_cast<UIView*>(hud->m_pFastForwardLayer)})
            ExpectFrame(v, 0, 0, float(c.w), float(c.h));
        // The rest as designed.
        ExpectFrame(hud->m_apPlayerBoxes[0]->superview(), 622, 878, 176, 176);
        ExpectFrame(hud->m_apPlayerBoxes[1]->superview(), -30, 878, 176, 176);
        ExpectFrame(hud->m_apPlayerBoxes[2]->superview(), -30, -30, 176, 176);
        ExpectFrame(hud->m_apPlayerBoxes[3]->superview(), 622, -30, 176, 176);
        ExpectFrame(hud->m_pDockTop, 0, -1, 768, 87);
        ExpectFrame(hud->m_pDock->superview(), 0, 937, 768, 87);
        EXPECT_EQ(hud->m_pFastForwardView->tag(), 20);
        // A later turn of the screen does not move what the build measured.
        pellix::PxDeviceInfo::setScreenSize(1, c.h, c.w);
        ExpectFrame(hud->m_view, 0, 0, float(c.w), float(c.h));
        hud->release();
    }
}

TEST_F(LayoutTrees, QuarterTurnedPiecesTurnTheirOwnWay) {
    // 90C turns by -pi/2, 270C by -3pi/2 (the same as +pi/2), 180 by pi.
    auto* roll = static_cast<RollView*>(Load("xibRollView"));
    ASSERT_NE(roll, nullptr);
    UIView* rightCapView = roll->m_pRightCap;
    UIView* box = roll->m_pBox;
    ASSERT_EQ(rightCapView->subviewCount(), 4);
    auto* shadowCornerTop = Kestrin::dobj_cast<RotatedImage270C>(rightCapView->subviewAt(0));
    auto* shadowCornerLeft = Kestrin::dobj_cast<RotatedImage90C>(box->subviewAt(1));
    ASSERT_TRUE(shadowCornerTop && shadowCornerLeft);
    const CGAffineTransform t270 = shadowCornerTop->transform, t90 = shadowCornerLeft->transform;
    EXPECT_NEAR(t270.a, std::cos(-3 * M_PI / 2), 1e-6);
    EXPECT_NEAR(t270.b, std::sin(-3 * M_PI / 2), 1e-6);
    EXPECT_NEAR(t90.a, std::cos(-M_PI / 2), 1e-6);
    EXPECT_NEAR(t90.b, std::sin(-M_PI / 2), 1e-6);
    // The prompt refuses touches, so nothing below it ever takes one.
    UIView* root = roll->m_view;
    root->frame = CGRectMake(0, 0, 212, 160);
    root->Render();
    EXPECT_EQ(root->m_userInteractionEnabled, 0);
    roll->release();
}

TEST_F(LayoutTrees, TheScrollIndicatorsArrowsStayAt174WhateverItsWidth) {
    ScrollIndicator* indicator = ScrollIndicator::_alloc_impl();
    indicator->initWithFrame(CGRectMake(0, 0, 300, 144));
    indicator->doInit();
    ScrollIndicatorController* controller = indicator->Controller();
    ASSERT_NE(controller, nullptr);
    ExpectFrame(controller->m_view, 0, 0, 300, 144);
    ExpectFrame(controller->m_topArrow, 174, 0, 26, 26);
    ExpectFrame(controller->m_bottomArrow, 174, 174, 26, 26);
    EXPECT_FLOAT_EQ(controller->m_bottomRestY, 144 - 26);
    EXPECT_FLOAT_EQ(float(controller->m_topArrow->alpha), 0.5f);
    EXPECT_EQ(controller->m_view->m_userInteractionEnabled, 0);
    indicator->release();
}

TEST_F(LayoutTrees, TheItemControllersLoadTheirOwnLayouts) {
    struct Case {
        UIViewController* controller;
        const char* layout;
    };
    const Case cases[] = {
        {PlayerBox::_alloc_impl(), "xibPlayerBox"},
        {PlayerBoxTableTopController::_alloc_impl(), "xibPlayerBoxTableTop"},
        {PlayerBoxHighlight::_alloc_impl(), "xibPlayerBoxHighlight"},
        {RollView::_alloc_impl(), "xibRollView"},
        {InsightWindowController::_alloc_impl(), "xibInsightWindow"},
        {TipPopupController::_alloc_impl(), "xibTipPopup"},
        {PopupListController::_alloc_impl(), "xibPopupList"},
        {PopupListButton::_alloc_impl(), "xibPopupListButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        ASSERT_EQ(c.controller->init(), c.controller);
        Kestrin::dString* name = c.controller->nibName;
        EXPECT_STREQ(name->cString(), c.layout);
        UIView* root = c.controller->view;
        ASSERT_NE(root, nullptr);
        EXPECT_GT(root->subviewCount(), 0);
        c.controller->release();
    }
    // A dock icon is made with its picture, caption and button number, and shows them once its view is loaded.
    vUIDockIcon* icon = vUIDockIcon::_alloc_impl();
    ASSERT_EQ(icon->initWithImage(nullptr, Testing::S("Roll"), 3), icon);
    Kestrin::dString* name = icon->nibName;
    EXPECT_STREQ(name->cString(), "xibvUIDockIcon");
    UIView* root = icon->view;
    ASSERT_NE(root, nullptr);
    ASSERT_NE(icon->m_labelView, nullptr);
    EXPECT_STREQ(static_cast<Kestrin::dString*>(icon->m_labelView->text)->cString(), "Roll");
    icon->release();
}

// A tip's box is drawn as wide as the tip, whatever width its screen gives it: the box's right end closes it at its
// right edge, the fill runs from the left end to the right one and the text ends there, and the layout's pieces come
// back when the tip takes the layout's width again. (Drawn at the layout's width, a narrower tip's box ran past its
// frame over what stood beside it, and a screen could not place it by its frame.)
TEST_F(LayoutTrees, ATipsBoxIsDrawnAsWideAsTheTip) {
    TipPopup* tip = TipPopup::_alloc_impl();
    ASSERT_TRUE(tip->initWithFrame(CGRectMake(40, 30, 441, 87)));
    UIView* content = tip->m_controller->m_view;
    ASSERT_EQ(content->subviewCount(), 5);
    const float layout = 524;  // xibTipPopup's root
    for (float width : {441.0f, 300.0f, 120.0f, 600.0f, layout}) {
        SCOPED_TRACE(width);
        tip->frame = CGRectMake(40, 30, width, 87);
        float right = 0, fillLeft = -1, fillRight = -1;
        for (int32_t i = 0; i < content->subviewCount(); ++i) {
            UIView* piece = content->subviewAt(i);
            const CGRect f = piece->frame;
            right = std::max(right, f.origin.x + f.size.width);
            EXPECT_GE(f.size.width, 0);
            if (auto* image = Kestrin::dobj_cast<UIImageView>(piece); image && f.size.width > 32)
                fillLeft = f.origin.x, fillRight = f.origin.x + f.size.width;
        }
        EXPECT_FLOAT_EQ(right, width);
        const CGRect text = tip->m_controller->m_label->frame;
        EXPECT_FLOAT_EQ(text.origin.x + text.size.width, width);
        EXPECT_FLOAT_EQ(fillLeft, 32);           // from the left end's 32 points
        EXPECT_FLOAT_EQ(fillRight, width - 32);  // to the right end's
    }
    tip->narrowBy(100);  // from the width it has
    EXPECT_FLOAT_EQ(CGRect(tip->frame).size.width, layout - 100);
    const CGRect text = tip->m_controller->m_label->frame;
    EXPECT_FLOAT_EQ(text.origin.x + text.size.width, layout - 100);
    tip->release();
}

// A popup list's entries are written within the list's light fill, clear of its border, set smaller where they are
// longer than that: "Cargar partida" touched the border of the main menu's list. The list's entries as the main menu
// and the options give them, in their longer languages.
TEST_F(LayoutTrees, APopupListsEntriesStayWithinItsFill) {
    PopupList* list = PopupList::_alloc_impl();
    ASSERT_TRUE(list->initWithFrame(CGRectMake(0, 0, 209, 284)));
    list->_myInit();
    Kestrin::NSMutableArray* items = Kestrin::NSMutableArray::_alloc_impl()->initWithCapacity(4);
    const char* const texts[] = {"Cargar partida", "Charger partie", "Nouvelle partie", "Todas las pistas"};
    for (int i = 0; i < 4; ++i) items->insertObject(Testing::S(texts[i]), i);
    list->configure(items, "popupItemChosen", true, nullptr);
    items->release();
    list->hidden = 0;
    list->Render();
    const CGRect fill = list->m_controller->m_middle->subviewAt(3)->frame;  // the light fill, in the list
    ASSERT_EQ(list->m_buttons.size(), 4u);
    for (PopupListButton* entry : list->m_buttons) {
        vUILabel* label = entry->m_label;
        const vUILabel::TextExtent text = label->textExtent();
        SCOPED_TRACE(static_cast<Kestrin::dString*>(label->text)->cString());
        ASSERT_GT(text.laidOut.size.width, 0);
        EXPECT_FALSE(text.truncated);
        const float left = entry->m_view->frame->origin.x + label->frame->origin.x + text.laidOut.origin.x;
        EXPECT_GE(left, fill.origin.x + 5);
        EXPECT_LE(left + text.laidOut.size.width, fill.origin.x + fill.size.width - 5);
    }
    list->release();
}

TEST_F(LayoutTrees, TheItemLayoutsFillEveryMember) {
    auto* popup = static_cast<PopupListController*>(Load("xibPopupList"));
    ASSERT_NE(popup, nullptr);
    // The list stretches the band's first and fourth children differently; the entries go after the marker.
    ASSERT_EQ(popup->m_middle->subviewCount(), 4);
    EXPECT_NE(Kestrin::dobj_cast<RotatedImage270C>(popup->m_middle->subviewAt(0)), nullptr);
    ExpectFrame(popup->m_middle->subviewAt(3), 22, 20, 165, 240);
    EXPECT_EQ(popup->m_container->subviewAt(popup->m_container->subviewCount() - 1), popup->m_buttonMarker);
    ExpectFrame(popup->m_buttonMarker, 15, 22, 180, 40);
    EXPECT_NE(Kestrin::dobj_cast<RotatedImage180>(popup->m_imageRight), nullptr);
    EXPECT_FLOAT_EQ(popup->m_imageRight->frame->origin.x - popup->m_imageLeft->frame->origin.x, 191);
    EXPECT_EQ(popup->m_imageRight->image, popup->m_imageLeft->image);
    ExpectFrame(popup->m_bottom, 0, 240, 209, 22);
    popup->release();

    auto* entry = static_cast<PopupListButton*>(Load("xibPopupListButton"));
    ASSERT_TRUE(entry && entry->m_highlight && entry->m_button && entry->m_label);
    EXPECT_EQ(Kestrin::dobj_cast<QuorvaneButton>(entry->m_button), nullptr);  // a plain button
    for (int bit = 0; bit < 32; ++bit) EXPECT_TRUE(ActionsFor(entry->m_button, bit).empty());
    EXPECT_EQ(entry->m_button->imageForState(UIControlStateNormal), nullptr);
    EXPECT_STREQ(static_cast<Kestrin::dString*>(entry->m_label->text)->cString(), "Quorvane Sans Medium");
    EXPECT_EQ(entry->m_view->subviewAt(2), static_cast<UIView*>(entry->m_label));
    entry->release();

    auto* insight = static_cast<InsightWindowController*>(Load("xibInsightWindow"));
    ASSERT_NE(insight, nullptr);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(insight->m_apPlayerSlots[i] && insight->m_apPlayerImages[i] && insight->m_apPlayerLabels[i]);
        EXPECT_EQ(insight->m_apPlayerImages[i]->superview(), insight->m_apPlayerSlots[i]);
        EXPECT_EQ(insight->m_apPlayerLabels[i]->superview(), insight->m_apPlayerSlots[i]);
    }
    ExpectFrame(insight->m_apPlayerSlots[3], 56, 71, 55, 71);
    EXPECT_EQ(insight->m_pCentreSlotTop->subviewCount(), 0);
    EXPECT_EQ(insight->m_view->subviewAt(1), static_cast<UIView*>(insight->m_pSmallBoxImage));  // over the large
    insight->release();

    auto* icon = static_cast<vUIDockIcon*>(Load("xibvUIDockIcon"));
    ASSERT_TRUE(icon && icon->m_button && icon->m_labelView);
    EXPECT_EQ(icon->m_button->imageForState(UIControlStateNormal), nullptr);  // the icon sets it after the load
    EXPECT_EQ(ActionsFor(icon->m_button, 6), std::vector<std::string>{"action"});
    ExpectFrame(icon->m_labelView, 2, 59, 76, 20);
    icon->release();
}

// A dock caption wider than its button widens its icon as far as the dock has room, and what still does not fit
// is set smaller: neighbouring captions never meet and none loses letters. A short caption keeps the layout's size.
TEST_F(LayoutTrees, DockCaptionsWidenTheirIconsAsFarAsTheDockHoldsThemAndAreSetSmallerBeyond) {
    const char* const captions[] = {"Lancer", "Utiliser la carte", "Payer la caution", "Échanger", "Gérer", "Journal",
                                    "Pause"};
    UIImage* picture = UIImage::initWithTransparentImage(80, 70);  // the pool's
    for (float width : {1024.0f, 600.0f}) {
        SCOPED_TRACE(width);
        vUIDock* dock = vUIDock::_alloc_impl();
        dock->initWithFrame(CGRectMake(0, 0, width, 70));
        std::vector<DockInitData> items;
        for (int i = 0; i < 7; ++i) items.push_back({picture, Kestrin::dString::stringWithCString(captions[i]), i});
        dock->setItems(items.data(), int(items.size()));
        for (int i = 0; i < 7; ++i) dock->setElement(i, 1);
        dock->layoutIfNeeded();
        float right = -1, total = 0;
        for (int i = 0; i < 7; ++i) {
            vUIDockIcon* icon = dock->m_icons[size_t(i)];
            const CGRect f = icon->m_view->frame, c = icon->m_labelView->frame;
            total += f.size.width;
            EXPECT_GE(f.origin.x, right) << captions[i];  // packed side by side, none over another
            right = f.origin.x + f.size.width;
            EXPECT_FLOAT_EQ(icon->m_button->frame->origin.x, (f.size.width - 80) / 2) << captions[i];
            // Centred, its gap on each side; a caption too wide at the smallest size gives some of the gap up.
            EXPECT_FLOAT_EQ(2 * c.origin.x + c.size.width, f.size.width) << captions[i];
            EXPECT_GE(c.origin.x, vUIDockIcon::kLeastCaptionGap) << captions[i];
            if (width == 1024) {
                EXPECT_FLOAT_EQ(c.origin.x, vUIDockIcon::kCaptionGap) << captions[i];
            }
            EXPECT_LE(float(icon->m_labelView->m_font->getStringWidth(captions[i])), c.size.width) << captions[i];
            if (width == 1024) {
                EXPECT_FLOAT_EQ(f.size.width, icon->wantedWidth()) << captions[i];
            }
        }
        EXPECT_LE(total, width);
        // On the upright display the two long captions could not have their widths and were set smaller; the
        // short ones keep the layout's size.
        if (width == 600) {
            EXPECT_LT(dock->m_icons[1]->m_labelView->m_font->m_pointSize, 12);
        }
        EXPECT_FLOAT_EQ(dock->m_icons[0]->m_labelView->m_font->m_pointSize, 12);
        dock->release();
    }
}

// Neighbours' captions stand far enough apart to read as two, more than a word space ("Fin du tour Échanger" at 5
// apart read as one phrase): at the button's own width, where a long caption widens its icon, and where the icons
// are drawn smaller; a caption the room cannot widen for is set smaller and stays inside its icon.
TEST_F(LayoutTrees, DockNeighboursCaptionsStandApartAtAnyWidthAndScale) {
    const char* captions[] = {"Gérer", "Échanger", "Fin du tour", "Vente auto", "Abandonner", "Utiliser la carte"};
    UIImage* picture = UIImage::initWithTransparentImage(80, 70);  // the pool's
    struct Row {
        float room;
        int shown;
    };
    for (const Row& row : {Row{0, 3}, Row{0, 6}, Row{600, 6}, Row{300, 4}}) {
        SCOPED_TRACE(testing::Message() << "room " << row.room << ", shown " << row.shown);
        vUIDock* dock = vUIDock::_alloc_impl();
        dock->initWithFrame(CGRectMake(0, 0, 1000, 87));
        std::vector<DockInitData> items;
        for (int i = 0; i < 6; ++i) items.push_back({picture, Kestrin::dString::stringWithCString(captions[i]), i});
        dock->setItems(items.data(), int(items.size()));
        dock->setRoom(row.room);
        for (int id = 0; id < 6; ++id) dock->setElement(id, id < row.shown ? 1 : 0);
        dock->layoutIfNeeded();
        const float scale = dock->getIconScale();
        // Each caption's text as drawn along the dock: centred in its label, the label placed in its icon.
        std::vector<std::pair<float, float>> texts;
        for (int id = 0; id < row.shown; ++id) {
            vUIDockIcon* icon = dock->m_icons[size_t(id)];
            vUILabel* label = icon->m_labelView;
            ASSERT_NE(label, nullptr);
            ASSERT_NE(label->m_font, nullptr);
            const CGRect f = icon->m_view->frame, l = label->frame;
            const float text = float(label->m_font->getStringWidth(captions[id]));
            EXPECT_LE(text, l.size.width + 0.5f) << captions[id];
            EXPECT_GE(l.origin.x, 0.0f);
            EXPECT_LE(l.origin.x + l.size.width, float(icon->m_view->bounds->size.width));
            const float left = f.origin.x + (l.origin.x + (l.size.width - text) / 2) * scale;
            texts.emplace_back(left, left + text * scale);
        }
        for (size_t i = 0; i + 1 < texts.size(); ++i)
            EXPECT_GE(texts[i + 1].first - texts[i].second, 2 * vUIDockIcon::kCaptionGap - 0.5f)
                << captions[i] << " | " << captions[i + 1];
        dock->release();
    }
}
