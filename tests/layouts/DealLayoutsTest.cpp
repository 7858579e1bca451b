// The deal screens' layouts: each tree's shape, the buttons' actions in their left-to-right order, the
// placeholders before the screen sets its texts, and the frames computed from the display.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/deal/Build.h"
#include "screens/deal/Manage.h"
#include "screens/deal/Purchase.h"
#include "screens/deal/Trade.h"
#include "screens/deal/TradeDeed.h"
#include "screens/ingame/PinPad.h"
#include "screens/ingame/TradeItems.h"
#include "screens/vUILabel.h"
#include "tests/layouts/LayoutsFixture.h"
#include "uikit/gl/glimage.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"

namespace {

// Loads the deal screens' layouts by name and checks the finished trees against the design. Each
// test casts the loaded controller to its screen class, reaches the views through that class's
// members, and releases the controller after its last check. Expected child indexes stand for
// drawing order, since a later subview lies over an earlier one. DealActions and TextOf reduce a
// control or a label to plain strings for comparing, while TradeTagged gathers the tagged views by
// which the two trade layouts are matched.
std::vector<std::string> DealActions(UIControl* control) {
    std::vector<std::string> out;
    // A control without this list gives an empty result. Entries whose target is the control
    // itself are left out, so only the actions sent to another object are compared.
    if (control->m_actionLists[6])
        for (const auto& info : *control->m_actionLists[6])
            if (info.target != control) out.push_back(info.action);
    return out;
}

// A null label, a label without text and a text without characters all give "", so a missing label
// fails as a wrong text instead of crashing the test.
std::string TextOf(vUILabel* label) {
    Kestrin::dString* text = label ? static_cast<Kestrin::dString*>(label->text) : nullptr;
    return text && text->chars() ? text->chars() : "";
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class DealLayouts : public Testing::LayoutTrees {};

TEST_F(DealLayouts, PurchaseHasItsDesignedTreeAndButtonsPassManageTradeBuyFromTheLeft) {
    UIViewController* loaded = Load("xibPurchase");
    ASSERT_NE(loaded, nullptr);
    auto* prompt = Kestrin::dobj_cast<Purchase>(loaded);
    ASSERT_NE(prompt, nullptr);
    UIView* root = prompt->m_view;
    ASSERT_EQ(root->subviewCount(), 1);
    UIView* window = root->subviewAt(0);
    EXPECT_EQ(window, prompt->m_pWindow);
    EXPECT_EQ(window->tag(), 1);
    // The exact count also guards the lookup below: the dock is the last of the 19 children, at
    // index 18.
    ASSERT_EQ(window->subviewCount(), 19);
    UIView* dock = window->subviewAt(18);
    ASSERT_EQ(dock->subviewCount(), 7);
    // Children 3 to 6 are the four button cells, and each holds two views.
    for (int i = 3; i < 7; ++i) EXPECT_EQ(dock->subviewAt(i)->subviewCount(), 2);
    EXPECT_EQ(Descendants(root).size(), 36u);

    // Left to right by the cells' x: pass, manage, trade, buy (added pass, buy, manage, trade).
    struct Seen {
        float x;
        std::string action;
    };
    std::vector<Seen> seen;
    for (QuorvaneButton* b :
         {prompt->m_pPassButton, prompt->m_pPurchaseButton, prompt->m_pManageButton, prompt->m_pTradeButton}) {
        ASSERT_NE(b, nullptr);
        const std::vector<std::string> actions = DealActions(b);
        // Exactly one action is required before actions[0] is read; a second one would mean that a
        // press does two things.
        ASSERT_EQ(actions.size(), 1u);
        // The x comes from the button's parent, the cell, because the button's own frame is
        // relative to that cell and says nothing about its place in the dock.
        seen.push_back({b->superview()->m_frame.origin.x, actions[0]});
    }
    // Sorting by x separates the order seen on screen from the order of adding, so the buttons may
    // be added in another order as long as their cells stay in place.
    std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.x < b.x; });
    std::vector<std::string> order;
    for (const Seen& s : seen) order.push_back(s.action);
    EXPECT_EQ(order, (std::vector<std::string>{"actionPass", "actionManage", "actionTrade", "actionPurchase"}));
    // The actions are kept as names, so a right name in the tree is not enough: the screen's class
    // must also answer to it. The same goes for animationDidStop, which is no button's action.
    for (const char* selector : {"actionPass", "actionManage", "actionTrade", "actionPurchase", "animationDidStop"})
        EXPECT_TRUE(prompt->runtimeClass()->respondsToSelector(selector)) << selector;

    // The loader alone leaves the placeholders (postLoad is the screen base's).
    EXPECT_EQ(TextOf(prompt->m_pTitleLabel), "Quorvane Sans Bold");
    for (vUILabel* l : {prompt->m_pPriceLabel, prompt->m_pPassLabel, prompt->m_pManageLabel, prompt->m_pTradeLabel,
                        prompt->m_pPurchaseLabel})
        EXPECT_EQ(TextOf(l), "Quorvane Sans Medium");
    UIImage* deed = prompt->m_pDeedImage->image;
    EXPECT_EQ(deed, nullptr);
    // The price may take as many lines as it needs, while the title is held to one.
    EXPECT_EQ(prompt->m_pPriceLabel->m_numberOfLines, 0);
    EXPECT_EQ(prompt->m_pTitleLabel->m_numberOfLines, 1);
    loaded->release();
}

TEST_F(DealLayouts, BuildHas94ViewsWithSlotTwosButtonsOnTopAndTwoLowerHouses) {
    auto* build = Kestrin::dobj_cast<Build>(Load("xibBuild"));
    ASSERT_NE(build, nullptr);
    UIView* root = build->m_view;
    EXPECT_EQ(Descendants(root).size(), 94u);
    ASSERT_EQ(root->subviewCount(), 8);
    // Index 7 is the last of the eight children, which puts slot 2's buttons over everything else
    // under the root.
    EXPECT_EQ(root->subviewAt(7), build->m_apButtonGroup[2]);
    EXPECT_EQ(root->subviewAt(4), build->m_pBuildView);
    // The four insight windows come before the build view at index 4, so they lie behind it.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(root->subviewAt(i), build->m_apInsightWindow[i]);
    // Houses 5 and 11 are 24 high and the others 25; a loop that gave all of them one height would
    // fail here.
    for (int i = 0; i < Build::kHouses; ++i)
        EXPECT_FLOAT_EQ(build->m_apHouseImage[i]->frame->size.height, i == 5 || i == 11 ? 24 : 25) << i;
    // Slot 1 adds its remove button first, the others their add button.
    for (int slot = 0; slot < Build::kSlots; ++slot) {
        UIView* group = build->m_apButtonGroup[slot];
        EXPECT_EQ(group->subviewAt(0), slot == 1 ? static_cast<UIView*>(build->m_apRemoveHouseButton[slot])
                                                 : static_cast<UIView*>(build->m_apAddHouseButton[slot]));
        EXPECT_EQ(DealActions(build->m_apAddHouseButton[slot]), std::vector<std::string>{"actionAddHouse"});
        EXPECT_EQ(DealActions(build->m_apRemoveHouseButton[slot]), std::vector<std::string>{"actionRemoveHouse"});
    }
    // The members nothing reads are the design's; the tip's own item layout, built while this one builds,
    // keeps its family's form and writes none.
    const auto stored = [](UIView* v, UIView::XibAttribute a) { return v->m_xibAttributes[a]; };
    EXPECT_EQ(stored(root, UIView::kXibAutoresizingMask), 18);
    EXPECT_EQ(stored(build->m_pWindow, UIView::kXibAutoresizingMask), 37);
    EXPECT_EQ(stored(build->m_pBuildView, UIView::kXibOpaque), 0);
    EXPECT_EQ(stored(build->m_pTitleLabel, UIView::kXibClipsToBounds), 1);
    EXPECT_EQ(build->m_apAddHouseButton[0]->m_contentHorizontalAlignment, 1);
    EXPECT_EQ(build->m_apRemoveHouseButton[0]->m_contentHorizontalAlignment, 2);
    EXPECT_EQ(build->m_pAcceptButton->m_contentVerticalAlignment, 2);
    // The popup must have a child before subviewAt(0) is used below.
    ASSERT_GT(build->m_pTipPopup->subviewCount(), 0);
    EXPECT_EQ(stored(build->m_pTipPopup->subviewAt(0), UIView::kXibAutoresizesSubviews), 0);
    EXPECT_EQ(stored(build->m_pTipPopup, UIView::kXibAutoresizingMask), 13);
    // The panel is the only tagged view.
    EXPECT_EQ(root->viewWithTag(1), build->m_pWindow);
    // Finding the panel by tag 1 does not rule out other tagged views, so the whole tree is
    // counted: each view with a tag other than 0 adds one.
    int tagged = 0;
    for (UIView* v : Descendants(root)) tagged += v->tag() != 0;
    EXPECT_EQ(tagged, 1);
    for (const char* selector : {"actionAddHouse", "actionRemoveHouse", "actionClearChanges", "actionMakeChanges",
                                 "animationDidStop", "arrowBounceInStop", "arrowBounceOutStop"})
        EXPECT_TRUE(build->runtimeClass()->respondsToSelector(selector)) << selector;
    build->release();
}

TEST_F(DealLayouts, ManageSendsBackFromBothBackButtonsAndHasNoBackdrop) {
    auto* card = Kestrin::dobj_cast<Manage>(Load("xibManage"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(DealActions(card->m_pBackButton), std::vector<std::string>{"actionBack"});
    EXPECT_EQ(DealActions(card->m_pCentreBackButton), std::vector<std::string>{"actionBack"});
    EXPECT_EQ(DealActions(card->m_pMortgageButton), std::vector<std::string>{"actionMortgage"});
    // The mortgage button has no picture for its normal state when the layout is loaded.
    EXPECT_EQ(card->m_pMortgageButton->imageForState(UIControlStateNormal), nullptr);
    EXPECT_EQ(card->m_view->subviewCount(), 1);
    // A backdrop would show up as a view that blocks touches, so none may exist anywhere in the
    // tree.
    for (UIView* v : Descendants(card->m_view)) EXPECT_FALSE(v->m_blocksTouches);
    EXPECT_EQ(TextOf(card->m_pTitleLabel), "Quorvane Sans Bold");
    for (vUILabel* l :
         {card->m_pOwnerHeading, card->m_pLandedLabel, card->m_pGroupInvestedLabel, card->m_pMortgageLabel})
        EXPECT_EQ(TextOf(l), "Quorvane Sans Medium");
    card->release();
}

TEST_F(DealLayouts, TradeDeedsBackdropTakesEveryTouchAndItsCloseMarkIsAPicture) {
    auto* deed = Kestrin::dobj_cast<TradeDeed>(Load("xibTradeDeed"));
    ASSERT_NE(deed, nullptr);
    EXPECT_TRUE(deed->m_pBackdrop->m_blocksTouches);
    EXPECT_FLOAT_EQ(deed->m_pBackdrop->alpha, 0.9f);
    int controls = 0;
    // The cast gives null for a view that is no control, so the sum counts controls. Zero means
    // that the close mark is only drawn and has no action of its own.
    for (UIView* v : Descendants(deed->m_view)) controls += Kestrin::dobj_cast<UIControl>(v) != nullptr;
    EXPECT_EQ(controls, 0);
    EXPECT_EQ(deed->m_pPriceLabel->m_numberOfLines, 0);
    deed->release();
}

TEST_F(DealLayouts, KeypadsBackdropTakesEveryTouchAndItsCaptionsLieUnderTheirButtons) {
    auto* pad = Kestrin::dobj_cast<PinPad>(Load("xibPinPad"));
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->m_pBackdropView->m_blocksTouches);
    EXPECT_FLOAT_EQ(pad->m_pBackdropView->alpha, 0.9f);
    // Only the panel's own tree is searched, because the backdrop outside it does block touches. A
    // blocking view inside the panel could keep touches from the keys.
    for (UIView* v : Descendants(pad->m_pPanelView)) EXPECT_FALSE(v->m_blocksTouches);
    // Each cell draws its caption first, its button over it.
    for (auto [button, caption] : {std::pair<UIView*, UIView*>{pad->m_pCancelButton, pad->m_pCancelLabel},
                                   std::pair<UIView*, UIView*>{pad->m_pAcceptButton, pad->m_pAcceptLabel}}) {
        UIView* cell = button->superview();
        // With exactly two children, the caption at 0 and the button at 1, nothing lies over the
        // button, and the caption under it cannot take its touch.
        ASSERT_EQ(cell->subviewCount(), 2);
        EXPECT_EQ(cell->subviewAt(0), caption);
        EXPECT_EQ(cell->subviewAt(1), button);
    }
    EXPECT_EQ(TextOf(pad->m_pCancelLabel), "Cancel");
    EXPECT_EQ(TextOf(pad->m_pAcceptLabel), "Offer Trade");
    pad->release();
}

// The dragged item's name is one line cut at the tail, as every deal label; the offered-item row wraps its text
// within its 40 points, which a long property name needs.
TEST_F(DealLayouts, TheDraggedItemsNameIsOneLineAndTheOfferRowWraps) {
    auto* row = Kestrin::dobj_cast<TradeLabelView>(Load("xibTradeLabelView"));
    ASSERT_NE(row, nullptr);
    // Two separate layouts are loaded here, and each controller is released on its own at the end.
    auto* dragged = Kestrin::dobj_cast<TradeDraggablePropertyController>(Load("xibTradeDraggableProperty"));
    ASSERT_NE(dragged, nullptr);
    vUILabel* name = dragged->m_pItemNameLabel;
    EXPECT_EQ(name->m_lineBreakMode, 4);
    EXPECT_EQ(name->m_numberOfLines, 1);
    EXPECT_EQ(name->m_baselineAdjustment, 1);
    EXPECT_EQ(name->m_textAlignment, 1);
    vUILabel* text = row->m_pTextLabel;
    EXPECT_EQ(text->m_lineBreakMode, 0);
    EXPECT_EQ(text->m_numberOfLines, 0);
    EXPECT_EQ(text->m_baselineAdjustment, 1);
    EXPECT_EQ(text->m_textAlignment, 0);
    row->release();
    dragged->release();
}

}  // namespace

namespace {

// Turns a rectangle into a vector so that one EXPECT_EQ compares x, y, width and height together
// and prints all four when they differ. The comparison is exact, with no tolerance.
std::vector<float> TradeBox(const CGRect& r) {
    return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}

// Walks the tree depth first, a parent before its children, and appends to out without clearing
// it. Views with tag 0 are skipped, but their children are still visited.
void TradeTagged(UIView* view, std::vector<UIView*>& out) {
    if (view->tag() > 0) out.push_back(view);
    for (int32_t i = 0; i < view->subviewCount(); ++i) TradeTagged(view->subviewAt(i), out);
}

TEST_F(DealLayouts, TradeBoardOutletsFollowTheOwnableSquaresAndTheLandscapeRecordsLandOnTheirNamesakes) {
    auto* trade = Kestrin::dobj_cast<Trade>(Load("xibTrade"));
    ASSERT_NE(trade, nullptr);
    // Entry k of every board array is the k-th ownable square; the frames of three of them.
    struct Square {
        int k, square;
        CGRect deed, marker, owner;
    };
    // The samples include both orientations: squares 1 and 21 have upright deeds of 34 by 58,
    // while square 39 has a deed lying on its side, 58 by 34, and its owner strip turns with it
    // from 30 by 11 to 11 by 30.
    for (const Square& s :
         {Square{0, 1, CGRectMake(330, 364, 34, 58), CGRectMake(365, 455, 34, 34), CGRectMake(367, 458, 30, 11)},
          Square{14, 21, CGRectMake(58, 0, 34, 58), CGRectMake(93, 2, 34, 34), CGRectMake(95, 23, 30, 11)},
          Square{27, 39, CGRectMake(364, 330, 58, 34), CGRectMake(456, 365, 34, 34), CGRectMake(458, 367, 11, 30)}}) {
        EXPECT_EQ(Trade::kOwnableSquares[s.k], s.square);
        EXPECT_EQ(TradeBox(trade->m_apDeedButtonList[s.k]->frame), TradeBox(s.deed)) << s.square;
        EXPECT_EQ(TradeBox(trade->m_apPropertyButtonList[s.k]->frame), TradeBox(s.marker)) << s.square;
        EXPECT_EQ(TradeBox(trade->m_apOwnerMarkerList[s.k]->frame), TradeBox(s.owner)) << s.square;
        // The deeds and the property buttons have different parents, so their frames are measured
        // from different origins and cannot be compared with each other directly.
        EXPECT_EQ(trade->m_apDeedButtonList[s.k]->superview(), trade->m_pBoardInnerView);
        EXPECT_EQ(trade->m_apPropertyButtonList[s.k]->superview(), trade->m_pBoardView);
    }
    // The cash picture is painted one texel to the right; both lists' indicators end at the list's size; the
    // name labels wait for the screen to place them.
    UIImage* cash = trade->m_apCashImage[0]->image;
    // Without this check the next line would also pass with both pictures missing, as null equals
    // null.
    ASSERT_NE(cash, nullptr);
    EXPECT_EQ(cash, static_cast<UIImage*>(trade->m_apCashImage[1]->image));
    ASSERT_NE(cash->getGLImage(), nullptr);
    EXPECT_EQ(cash->getGLImage()->getTextureUVOffset().getWidth(), 1);
    for (int s = 0; s < 2; ++s) {
        ScrollIndicatorController* arrows = trade->m_apOfferBoxIndicator[s]->Controller();
        ASSERT_NE(arrows, nullptr);
        EXPECT_EQ(TradeBox(arrows->m_view->frame), TradeBox(CGRectMake(0, 0, 336, 144))) << s;
        // A label with a frame already set here would mean that the layout had placed it in the
        // screen's stead.
        EXPECT_EQ(TradeBox(trade->m_apTokenNameLabel[s]->frame), TradeBox(CGRectMake(0, 0, 0, 0)));
    }

    auto* landscape = Kestrin::dobj_cast<Trade>(Load("xibTradeL"));
    ASSERT_NE(landscape, nullptr);
    std::vector<UIView*> records, main;
    TradeTagged(landscape->m_view, records);
    TradeTagged(trade->m_view, main);
    // Equal totals close the gap the loop below leaves: it looks up each landscape record in the
    // main layout, but would not notice a tagged view that only the main layout has.
    EXPECT_EQ(records.size(), 63u);
    EXPECT_EQ(main.size(), 63u);
    for (UIView* record : records) {
        // Searches by tag alone and keeps the last match; null means that the main layout has no
        // view for this record.
        UIView* namesake = nullptr;
        for (UIView* v : main)
            if (v->tag() == record->tag()) namesake = v;
        ASSERT_NE(namesake, nullptr) << record->tag();
        // A shared tag is not enough: both views must be of the same class, or the landscape
        // record would describe another kind of view.
        EXPECT_EQ(namesake->runtimeClass(), record->runtimeClass()) << record->tag();
        // Parents are compared by tag because the two trees hold different objects. A view without
        // a parent gives -1, which keeps it apart from one whose parent is untagged and gives 0.
        const int parentTag = record->superview() ? record->superview()->tag() : -1;
        EXPECT_EQ(namesake->superview() ? namesake->superview()->tag() : -1, parentTag) << record->tag();
    }
    landscape->release();
    trade->release();
}

}  // namespace
