// The trade screen: the offer record's defaults and the copy that keeps the screen's money step, the board's
// looks and shades, the offer lists' grid, the buttons by mode, the actions and what they post, cash entry and its
// refusal, dragging (tap, hold, move, the drop table, the fly-back), the tutorial's gate, the table-top touch
// correction, a rotation during a drag, the tutorial's next check box, and many openings in a row.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "layouts/FrameMoves.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/UIManager.h"
#include "screens/deal/Trade.h"
#include "screens/ingame/Dialog.h"
#include "screens/ingame/TradeItems.h"
#include "screens/vUILabel.h"
#include "tests/screens/deal/DealFixture.h"
#include "tests/screens/deal/DealServices.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dSet.h"
#include "uikit/views/UIEvent.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UITouch.h"

namespace {

using Testing::StringOf;
using Testing::TextOf;

constexpr char16_t kAnnName[] = u"Ann";

std::vector<float> Box(const CGRect& r) {
    return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}

// Side 0 player 0 (squares 1 and 3, card 0), side 1 player 2 (squares 6 and 8), player 1 owns 11; 500 and 300.
TradeData Offer(int mode = 0) {
    TradeData d;
    d.m_iMode = mode;
    d.m_aSides[0].m_cPlayer = 0;
    d.m_aSides[0].m_iToken = 1;
    d.m_aSides[0].m_iMoney = 500;
    d.m_aSides[0].m_abJailCard[0] = 1;
    d.m_aSides[0].m_pName = kAnnName;
    d.m_aSides[1].m_cPlayer = 2;
    d.m_aSides[1].m_iToken = 3;
    d.m_aSides[1].m_iMoney = 300;
    for (int q : {1, 3}) d.m_aProperties[q].m_cOwner = 0;
    for (int q : {6, 8}) d.m_aProperties[q].m_cOwner = 2;
    d.m_aProperties[11].m_cOwner = 1;
    for (int q = 0; q < 40; ++q) d.m_aProperties[q].m_cGroup = int8_t(q / 5);
    return d;
}

class TradeScreen : public Testing::DealScreens {
protected:
    void SetUp() override {
        DealScreens::SetUp();
        manager = ManagerWithPack();
        manager->setControllerServices(&services);
        Testing::LoadPackStrings();
    }
    void TearDown() override {
        manager->setFlags(manager->getFlags() & ~uint32_t(UIManager::FlagTabletop));
        // The tip's delayed show holds the tip until its timer fires: the screens go, then the timers run out.
        for (BaseViewController* s : m_made) s->release();
        m_made.clear();
        AdvanceClock(4.0);
        Testing::DropPackStrings();
        DealScreens::TearDown();
    }
    // Opened as event 10240 leaves it: loaded, filled, shown and grown in, drawn once so that every view has
    // its screen rectangle.
    Trade* Open(const TradeData& offer) {
        Trade* trade = Make<Trade>("xibTrade", "xibTradeL", 23);
        trade->setVisible(true);
        trade->setTradeData(offer);
        trade->show();
        Settle(trade);
        Draw(trade);
        ui.Clear();
        game.Clear();
        return trade;
    }
    static void Draw(Trade* trade) {
        trade->m_view->Render();
        trade->m_view->Render();
    }
    static bool Shown(UIView* v) { return v && int(v->hidden) == 0; }
    static void Press(UIControl* control) { control->doPerformControlEvents(UIControlEventTouchUpInside); }
    static CGPoint CentreOf(UIView* v) {
        const CGRect r = BaseViewController::getAbsoluteScreenPositionOf(v);
        return CGPointMake(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    }
    // A finger: down at a point, moved, lifted; one touch object throughout.
    struct Finger {
        UITouch* touch;
        NSSet* set;
        UIEvent* event;
    };
    static Finger Down(Trade* trade, CGPoint at, bool* handled = nullptr) {
        Finger f{UITouch::_alloc_impl(), NSSet::_alloc_impl(), nullptr};
        f.touch->m_location = {int(at.x), int(at.y)};
        f.set->init();
        f.set->addObject(f.touch);
        f.touch->release();
        f.event = UIEvent::_alloc_impl()->initWithTouches(f.set);
        const bool h = trade->touchesBegan(f.set, f.event);
        if (handled) *handled = h;
        return f;
    }
    static void Move(Trade* trade, Finger& f, CGPoint to) {
        f.touch->m_location = {int(to.x), int(to.y)};
        trade->touchesMoved(f.set, f.event);
    }
    static bool Up(Trade* trade, Finger& f, CGPoint at) {
        f.touch->m_location = {int(at.x), int(at.y)};
        const bool handled = trade->touchesEnded(f.set, f.event);
        f.event->release();
        f.set->release();
        return handled;
    }
    static void Drag(Trade* trade, CGPoint from, CGPoint to) {
        Finger f = Down(trade, from);
        Move(trade, f, CGPointMake(from.x + 20, from.y));
        Move(trade, f, to);
        Up(trade, f, to);
    }
    static std::vector<int32_t> Items(QuorvaneScrollView* box) {
        std::vector<int32_t> items;
        for (int32_t i = 0; i < box->subviewCount(); ++i)
            if (auto* label = Kestrin::dobj_cast<TradeLabel>(box->subviewAt(i)))
                items.push_back(label->getController()->getItem());
        return items;
    }
    static std::vector<UIView*> Shades(Trade* trade) {
        std::vector<UIView*> shades;
        for (int32_t i = 0; i < trade->m_pBoardView->subviewCount(); ++i) {
            auto* image = Kestrin::dobj_cast<UIImageView>(trade->m_pBoardView->subviewAt(i));
            if (image && image->image == trade->m_pShadeImage && trade->m_pShadeImage) shades.push_back(image);
        }
        return shades;
    }

    Testing::DealServices services;
    UIManager* manager = nullptr;
};

TEST(TradeRecord, DefaultsAreNobodyAndNothingAndACopyKeepsTheDestinationsMoneyStep) {
    const TradeData fresh;
    for (const TradeProperty& p : fresh.m_aProperties) {
        EXPECT_EQ(p.m_cOwner, -1);
        EXPECT_EQ(p.m_cGroup, -1);
        EXPECT_EQ(p.m_uiCardName + p.m_bOffered + p.m_bLocked, 0u);
    }
    for (const TradePlayer& s : fresh.m_aSides) {
        EXPECT_EQ(int8_t(s.m_cPlayer), -1);
        EXPECT_EQ(s.m_iToken + s.m_iMoney + s.m_iOffer, 0);
        EXPECT_EQ(s.m_abJailCard[0] + s.m_abJailCard[1] + s.m_abJailCardOffered[0] + s.m_abJailCardOffered[1], 0);
        EXPECT_EQ(s.m_pName, nullptr);
    }
    EXPECT_EQ(fresh.m_iMode, 0);
    EXPECT_EQ(fresh.m_iDenomination, 0);

    TradeData from = Offer(2);
    from.m_iDenomination = 50;
    from.m_aSides[1].m_iOffer = 120;
    from.m_aProperties[8].m_bOffered = 1;
    TradeData to;
    to.m_iDenomination = 7;
    Trade::CopyOffer(to, from);
    EXPECT_EQ(to.m_iDenomination, 7);
    EXPECT_EQ(to.m_iMode, 2);
    EXPECT_EQ(to.m_aSides[1].m_iOffer, 120);
    EXPECT_EQ(to.m_aSides[0].m_pName, kAnnName);
    EXPECT_EQ(to.m_aProperties[8].m_bOffered, 1);
    EXPECT_EQ(to.m_aProperties[11].m_cOwner, 1);
}

TEST_F(TradeScreen, TheBoardShowsCheckBoxesForTradersMarkersForOthersAndShadesTheRest) {
    // Nobody owns anything: four shades of nine squares, one per side, closed at every corner.
    TradeData empty;
    empty.m_aSides[0].m_cPlayer = 0;
    empty.m_aSides[1].m_cPlayer = 1;
    Trade* trade = Open(empty);
    EXPECT_EQ(trade->m_iBoardX, 399);
    EXPECT_EQ(trade->m_iBoardY, 399);
    EXPECT_EQ(trade->m_iSquareDepth, 58);
    EXPECT_EQ(trade->m_iSquareSize, 34);
    std::vector<UIView*> shades = Shades(trade);
    ASSERT_EQ(shades.size(), 4u);
    const CGRect bottom = shades[0]->frame;
    EXPECT_EQ(Box(bottom), Box(CGRectMake(93, 399, 306, 58)));
    for (int q = 0; q < 40; ++q)
        if (trade->m_apPropertyButton[q]) {
            EXPECT_FALSE(Shown(trade->m_apPropertyButton[q])) << q;
        }

    // A trader's square splits a run; a third player's square gets its marker and no check box.
    Trade* owned = Open(Offer());
    shades = Shades(owned);
    ASSERT_GE(shades.size(), 2u);
    EXPECT_FLOAT_EQ(shades[0]->frame->origin.x, 399 - 2 * 34);  // square 2 alone, between 1 and 3
    EXPECT_FLOAT_EQ(shades[0]->frame->size.width, 34);
    EXPECT_TRUE(Shown(owned->m_apPropertyButton[1]));
    EXPECT_TRUE(Shown(owned->m_apPropertyButton[6]));
    EXPECT_FALSE(Shown(owned->m_apPropertyButton[11]));
    EXPECT_TRUE(Shown(owned->m_apOwnerMarker[11]));
    EXPECT_EQ(owned->m_apOwnerMarker[11]->image, owned->m_apMarkerImage[1]);
    EXPECT_FALSE(Shown(owned->m_apOwnerMarker[1]));
    EXPECT_FALSE(Shown(owned->m_apOwnerMarker[13]));
    EXPECT_NE(static_cast<UIImage*>(owned->m_pBoardImage->image), nullptr);

    // A rule pack the catalogue does not hold gives no board picture; a side whose player index is outside 0-3
    // gets no player box and no check-box pictures, and its squares no colour.
    services.m_rules = 0xdead;
    TradeData odd = Offer();
    odd.m_aSides[1].m_cPlayer = 7;
    for (int q : {6, 8}) odd.m_aProperties[q].m_cOwner = 7;
    Trade* strange = Open(odd);
    EXPECT_EQ(static_cast<UIImage*>(strange->m_pBoardImage->image), nullptr);
    EXPECT_NE(strange->m_apPlayerBox[0], nullptr);
    EXPECT_EQ(strange->m_apPlayerBox[1], nullptr);
    EXPECT_EQ(strange->m_apCheckboxImage[1][0], nullptr);
    EXPECT_FALSE(Shown(strange->m_apPropertyButton[6]));
    EXPECT_FALSE(Shown(strange->m_apOwnerMarker[6]));
}

TEST_F(TradeScreen, OfferListsFillAGridOfTheItemsWidthWithAtLeastOneColumn) {
    Trade* trade = Open(Offer());
    QuorvaneScrollView* box = trade->m_apOfferBox[0];
    box->frame = CGRectMake(0, 0, 250, 144);
    struct Case {
        float width;
        CGRect fifth;
        float contentHeight;
    };
    for (const Case& c : {Case{100, CGRectMake(0, 80, 100, 40), 120}, Case{0, CGRectMake(0, 160, 0, 40), 200}}) {
        std::vector<UIView*> items;
        for (int i = 0; i < 5; ++i) {
            UIView* item = UIView::_alloc_impl();
            item->init();
            item->frame = CGRectMake(0, 0, c.width, 40);
            trade->_addLabelToScrollView(box, item);
            item->release();
            items.push_back(item);
        }
        const CGRect f = items[4]->frame;
        EXPECT_EQ(Box(f), Box(c.fifth)) << c.width;
        EXPECT_FLOAT_EQ(box->contentSize->height, c.contentHeight) << c.width;
        for (UIView* item : items) {
            item->removeFromSuperview();
            item->release();
        }
    }
}

TEST_F(TradeScreen, WaitingForARemotePlayerDisablesEveryControlAtAFifth) {
    TradeData offer = Offer(1);
    offer.m_aSides[1].m_abJailCard[1] = 1;
    Trade* trade = Open(offer);
    std::vector<UIControl*> controls = {trade->m_pCancelButton, trade->m_pAcceptButton, trade->m_pRevertButton,
                                        trade->m_apCashButton[0], trade->m_apCashButton[1]};
    for (auto& side : trade->m_apJailCardButton)
        for (QuorvaneButton* b : side) controls.push_back(b);
    trade->refresh(offer);
    for (int q : {1, 3, 6, 8}) controls.push_back(trade->m_apPropertyButton[q]);
    for (UIControl* c : controls) {
        EXPECT_EQ(c->m_enabled, 0);
        EXPECT_FLOAT_EQ(c->alpha, 0.2f);
    }
    // No drag starts, but the touches are still the screen's.
    bool handled = false;
    Finger f = Down(trade, CentreOf(trade->m_apDeedButton[1]), &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(trade->m_iDragItem, -1);
    EXPECT_TRUE(Up(trade, f, CentreOf(trade->m_apDeedButton[1])));
    EXPECT_TRUE(game.Ids().empty());
}

TEST_F(TradeScreen, ButtonsPostByModeAndWhetherTheOfferWasChanged) {
    // Composing: an emptied offer leaves accept off and revert on.
    Trade* trade = Open(Offer(0));
    EXPECT_EQ(trade->m_pAcceptButton->m_enabled, 0);
    Press(trade->m_apPropertyButton[1]);
    EXPECT_EQ(trade->m_pAcceptButton->m_enabled, 1);
    EXPECT_EQ(Items(trade->m_apOfferBox[0]), std::vector<int32_t>{1});
    Press(trade->m_apPropertyButton[1]);
    EXPECT_EQ(trade->m_pAcceptButton->m_enabled, 0);
    EXPECT_EQ(trade->m_pRevertButton->m_enabled, 1);
    EXPECT_TRUE(game.Ids().empty());  // composing posts no 10022
    Press(trade->m_pCancelButton);
    Press(trade->m_pRevertButton);
    trade->hardwareKeyPressed(8);
    trade->hardwareKeyPressed(16);
    trade->hardwareKeyPressed(9);
    EXPECT_EQ(ui.Ids(), (std::vector<uint32_t>{10246, 10243, 10246, 10246}));

    // Answering: accepting as it came asks the screen manager; once changed it is a counter-offer.
    ui.Clear();
    Trade* answer = Open(Offer(2));
    EXPECT_EQ(TextOf(answer->m_pAcceptLabel), StringOf(Trade::kAcceptText));
    EXPECT_EQ(TextOf(answer->m_pCancelLabel), StringOf(Trade::kRejectText));
    Press(answer->m_pAcceptButton);
    Press(answer->m_pCancelButton);
    EXPECT_EQ(ui.Ids(), (std::vector<uint32_t>{10245, 10247}));
    Press(answer->m_apJailCardButton[0][0]);
    EXPECT_EQ(Items(answer->m_apOfferBox[0]), std::vector<int32_t>{Trade::kCard0});
    EXPECT_EQ(TextOf(answer->m_pAcceptLabel), StringOf(Trade::kCounterOfferText));
    Press(answer->m_pAcceptButton);
    ASSERT_EQ(game.Ids(), (std::vector<uint32_t>{10022, 10244}));
    EXPECT_EQ(game.Events()[1].param, reinterpret_cast<intptr_t>(answer->getTradeData()));
    // The deed button asks for the square's deed with the square as the parameter.
    Press(answer->m_apDeedButton[8]);
    EXPECT_EQ(game.Events().back().id, 10237u);
    EXPECT_EQ(game.Events().back().param, 8);

    // While the window goes, presses and the back key do nothing.
    game.Clear();
    ui.Clear();
    answer->hide();
    Press(answer->m_pCancelButton);
    answer->hardwareKeyPressed(8);
    EXPECT_TRUE(ui.Ids().empty());
}

// The backdrop's fade and a dragged item's fly-back may end while the screen scales out: it still animates then,
// a second hide asked meanwhile starts nothing, and the screen manager hears the end of the hide once.
TEST_F(TradeScreen, AFadeOrFlyBackEndingWhileTheScreenScalesOutLeavesItHiding) {
    struct Case {
        const char* name;
        bool flyBack;  // else the backdrop's fade, which runs 0.5 s from the end of the bounce
        float before;  // seconds from the opening (or the drop) to the hide
    };
    for (const Case& c : {Case{"backdrop fade", false, 0.42f}, Case{"fly-back", true, 0.26f}}) {
        SCOPED_TRACE(c.name);
        Trade* trade = Open(Offer(0));
        if (c.flyBack) {
            Drag(trade, CentreOf(trade->m_apDeedButton[1]), CentreOf(trade->m_apOfferBox[1]));
            ASSERT_TRUE(trade->m_bDragReturning);
        }
        Seconds(c.before);
        ui.Clear();
        trade->hide();
        Seconds(0.1f);
        EXPECT_TRUE(trade->isAnimating());
        EXPECT_TRUE(trade->isVisible());
        trade->hide();
        Seconds(0.5f);
        EXPECT_FALSE(trade->isVisible());
        const std::vector<uint32_t> ids = ui.Ids();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 10256u), 1);
    }
}

TEST_F(TradeScreen, CashIsTakenUpToTheSidesMoneyForOneSideAtATime) {
    manager->loadView(UIManager::kSlotDialog);
    Trade* trade = Open(Offer(0));
    Press(trade->m_apCashButton[0]);
    EXPECT_EQ(ui.Ids(), std::vector<uint32_t>{10242});
    EXPECT_EQ(game.Ids(), std::vector<uint32_t>{10011});
    EXPECT_EQ(trade->m_iCashSide, 0);

    // More than side 0 holds: the refusal names the player and the cash, and the offer stays as it was.
    trade->cashEntered(501);
    EXPECT_EQ(trade->m_TradeData.m_aSides[0].m_iOffer, 0);
    EXPECT_EQ(trade->m_iCashSide, -1);
    auto* dialog = Kestrin::dobj_cast<Dialog>(manager->getScreen(UIManager::kSlotDialog));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TextOf(dialog->m_pTitleLabel), StringOf(Trade::kTooMuchTitle));
    EXPECT_EQ(TextOf(dialog->m_pMessageLabel), "Ann has only $500.");

    // Exactly the money is taken; then side 1's amount moves the cash to side 1.
    trade->m_iCashSide = 0;
    trade->cashEntered(500);
    EXPECT_EQ(trade->m_TradeData.m_aSides[0].m_iOffer, 500);
    EXPECT_EQ(Items(trade->m_apOfferBox[0]), std::vector<int32_t>{Trade::kCashSide0});
    Press(trade->m_apCashButton[1]);
    trade->cashEntered(120);
    EXPECT_EQ(trade->m_TradeData.m_aSides[0].m_iOffer, 0);
    EXPECT_EQ(trade->m_TradeData.m_aSides[1].m_iOffer, 120);
    EXPECT_TRUE(Items(trade->m_apOfferBox[0]).empty());
    EXPECT_EQ(Items(trade->m_apOfferBox[1]), std::vector<int32_t>{Trade::kCashSide1});

    // 0 clears an offer; 0 again, with nothing offered, changes nothing; no side awaited takes nothing.
    trade->m_iCashSide = 1;
    trade->cashEntered(0);
    EXPECT_EQ(trade->m_TradeData.m_aSides[1].m_iOffer, 0);
    EXPECT_EQ(trade->m_pAcceptButton->m_enabled, 0);
    trade->m_pRevertButton->m_enabled = 0;
    trade->m_iCashSide = 1;
    trade->cashEntered(0);
    EXPECT_EQ(trade->m_pRevertButton->m_enabled, 0);
    trade->cashEntered(50);
    EXPECT_EQ(trade->m_TradeData.m_aSides[1].m_iOffer, 0);
}

TEST_F(TradeScreen, ATapAsksForTheDeedAndAHoldOrAMoveStartsTheDrag) {
    Trade* trade = Open(Offer());
    const CGPoint square1 = CentreOf(trade->m_apDeedButton[1]);
    // A tap under 0.25 s.
    Finger tap = Down(trade, square1);
    EXPECT_EQ(trade->m_iDragItem, 1);
    EXPECT_FALSE(Shown(trade->m_pDragView));
    trade->update(0.2f);
    EXPECT_TRUE(Up(trade, tap, square1));
    ASSERT_EQ(game.Ids(), std::vector<uint32_t>{10237});
    EXPECT_EQ(game.Events()[0].param, 1);
    EXPECT_EQ(trade->m_iDragItem, -1);

    // Held 0.25 s without moving; moved more than 8 points.
    Finger hold = Down(trade, square1);
    trade->update(0.25f);
    EXPECT_TRUE(Shown(trade->m_pDragView));
    EXPECT_FLOAT_EQ(trade->m_fHoldTimer, 0);
    trade->touchesCancelled(hold.set, hold.event);
    EXPECT_EQ(trade->m_iDragItem, -1);
    hold.event->release();
    hold.set->release();
    Finger moved = Down(trade, square1);
    Move(trade, moved, CGPointMake(square1.x + 5, square1.y + 6));
    EXPECT_FALSE(Shown(trade->m_pDragView));
    Move(trade, moved, CGPointMake(square1.x + 6, square1.y + 6));
    EXPECT_TRUE(Shown(trade->m_pDragView));
    trade->touchesCancelled(moved.set, moved.event);
    moved.event->release();
    moved.set->release();

    // A third player's square, an unowned one and an offered one start nothing.
    trade->m_TradeData.m_aProperties[3].m_bOffered = 1;
    for (int q : {11, 13, 3}) {
        Finger f = Down(trade, CentreOf(trade->m_apDeedButton[q]));
        EXPECT_EQ(trade->m_iDragItem, -1) << q;
        trade->touchesCancelled(f.set, f.event);
        f.event->release();
        f.set->release();
    }
}

TEST_F(TradeScreen, DropsPressTheItemsCheckBoxOrFlyBack) {
    Trade* trade = Open(Offer());
    const CGPoint box0 = CentreOf(trade->m_apOfferBox[0]);
    const CGPoint box1 = CentreOf(trade->m_apOfferBox[1]);
    const CGPoint nowhere = CentreOf(trade->m_pBoardView);
    // The fly-back takes 0.35 s: the item is still on its way after 0.3 s and home after 0.4 s.
    auto settle = [&] {
        Seconds(0.3f);
        EXPECT_TRUE(trade->m_bDragReturning);
        Seconds(0.1f);
        EXPECT_EQ(trade->m_iDragItem, -1);
        EXPECT_FALSE(trade->m_bDragReturning);
        Draw(trade);
    };

    // From the board: into the other side's box it flies back, into its own it joins the offer at once.
    Drag(trade, CentreOf(trade->m_apDeedButton[1]), box1);
    EXPECT_TRUE(trade->m_bDragReturning);
    EXPECT_FALSE(trade->m_TradeData.m_aProperties[1].m_bOffered);
    settle();
    Drag(trade, CentreOf(trade->m_apDeedButton[1]), box0);
    EXPECT_FALSE(trade->m_bDragReturning);
    EXPECT_EQ(trade->m_iDragItem, -1);
    EXPECT_TRUE(trade->m_TradeData.m_aProperties[1].m_bOffered);
    Draw(trade);

    // From the box: back into it nothing; elsewhere it leaves the offer and flies back.
    auto firstItem = [&](int side) {
        UIView* label = trade->m_apOfferBox[side]->subviewAt(0);
        const CGRect r = BaseViewController::getAbsoluteScreenPositionOf(label);
        return CGPointMake(r.origin.x + 20, r.origin.y + 20);
    };
    Drag(trade, firstItem(0), box0);
    EXPECT_FALSE(trade->m_bDragReturning);
    EXPECT_TRUE(trade->m_TradeData.m_aProperties[1].m_bOffered);
    Draw(trade);
    Drag(trade, firstItem(0), nowhere);
    EXPECT_TRUE(trade->m_bDragReturning);
    EXPECT_FALSE(trade->m_TradeData.m_aProperties[1].m_bOffered);
    settle();

    // Cash from the panel opens the keypad on its own box; cash out of a box clears that side's amount.
    ui.Clear();
    Drag(trade, CentreOf(trade->m_apCashImage[1]), box1);
    EXPECT_EQ(ui.Ids(), std::vector<uint32_t>{10242});
    trade->cashEntered(100);
    Draw(trade);
    Drag(trade, firstItem(1), box1);
    EXPECT_FALSE(trade->m_bDragReturning);
    EXPECT_EQ(trade->m_TradeData.m_aSides[1].m_iOffer, 100);
    Drag(trade, firstItem(1), nowhere);
    EXPECT_EQ(trade->m_TradeData.m_aSides[1].m_iOffer, 0);
    settle();

    // A held card dropped elsewhere flies back; into its own box it joins the offer, and once offered it is no
    // drag source on the panel. From the box: back into it nothing; elsewhere it leaves the offer.
    const CGPoint card0 = CentreOf(trade->m_apJailCardImage[0][0]);
    Drag(trade, card0, box1);
    EXPECT_TRUE(trade->m_bDragReturning);
    EXPECT_FALSE(trade->m_TradeData.m_aSides[0].m_abJailCardOffered[0]);
    settle();
    Drag(trade, card0, box0);
    EXPECT_FALSE(trade->m_bDragReturning);
    EXPECT_TRUE(trade->m_TradeData.m_aSides[0].m_abJailCardOffered[0]);
    Draw(trade);
    Finger f = Down(trade, card0);
    EXPECT_EQ(trade->m_iDragItem, -1);
    Up(trade, f, box0);
    Drag(trade, firstItem(0), box0);
    EXPECT_FALSE(trade->m_bDragReturning);
    EXPECT_TRUE(trade->m_TradeData.m_aSides[0].m_abJailCardOffered[0]);
    Drag(trade, firstItem(0), nowhere);
    EXPECT_TRUE(trade->m_bDragReturning);
    EXPECT_FALSE(trade->m_TradeData.m_aSides[0].m_abJailCardOffered[0]);
    settle();
    EXPECT_TRUE(Items(trade->m_apOfferBox[0]).empty());
}

TEST_F(TradeScreen, TheTutorialTakesTheTouchesAndARotationCancelsADrag) {
    Trade* trade = Open(Offer());
    manager->loadView(UIManager::kSlotTutorial);
    BaseViewController* tutorial = manager->getScreen(UIManager::kSlotTutorial);
    ASSERT_NE(tutorial, nullptr);
    tutorial->m_visible = true;
    bool handled = true;
    Finger f = Down(trade, CentreOf(trade->m_apDeedButton[1]), &handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(trade->m_iDragItem, -1);
    EXPECT_FALSE(Up(trade, f, CentreOf(trade->m_apDeedButton[1])));
    tutorial->m_visible = false;

    Finger drag = Down(trade, CentreOf(trade->m_apDeedButton[1]));
    Move(trade, drag, CentreOf(trade->m_apOfferBox[0]));
    ASSERT_EQ(trade->m_iDragItem, 1);
    trade->willAnimateRotationToInterfaceOrientation(3, 0);
    EXPECT_EQ(trade->m_iDragItem, -1);
    EXPECT_FALSE(trade->m_bDragReturning);
    EXPECT_FALSE(Shown(trade->m_pDragView));
    EXPECT_FLOAT_EQ(trade->m_apOfferBoxIndicator[0]->frame->origin.y, 282);
    drag.event->release();
    drag.set->release();
}

TEST_F(TradeScreen, ATableTopTouchIsTurnedForTheUpsideDownSeat) {
    Trade* trade = Open(Offer());
    manager->setFlags(manager->getFlags() | UIManager::FlagTabletop);
    manager->handleEventSetPermittedOrientations(8, false);
    UITouch* touch = UITouch::_alloc_impl();
    touch->m_location = {100, 200};
    trade->adjustTouchForTableTop(touch);
    EXPECT_EQ(touch->m_location.x, 768 - 100);
    EXPECT_EQ(touch->m_location.y, 1024 - 200);
    // A mixed permission leaves the touch as it is.
    manager->handleEventSetPermittedOrientations(9, false);
    trade->adjustTouchForTableTop(touch);
    EXPECT_EQ(touch->m_location.x, 668);
    touch->release();
    manager->handleEventSetPermittedOrientations(255, false);
}

// At the table the display lies as it is. On a landscape one the window turned to any of the four seats lies
// wholly on it, in the layout that seat sees: a seat a quarter turn away sees the display standing (the portrait
// board), the seats facing its long sides see it lying (the landscape board).
TEST_F(TradeScreen, AtTheTableEverySeatOfALandscapeDisplaySeesTheWholeWindow) {
    SetScreen(1024, 600);
    manager->setFlags(manager->getFlags() | UIManager::FlagTabletop);
    Trade* trade = Open(Offer());
    struct Seat {
        UIInterfaceOrientation orientation;
        float boardX;  // the board's place in its window: 37 in the landscape layout
    };
    for (const Seat& seat : {Seat{1, 37}, Seat{2, 37}, Seat{3, 155}, Seat{4, 155}}) {
        SCOPED_TRACE(seat.orientation);
        trade->changeOrientation(seat.orientation);
        Draw(trade);
        EXPECT_FLOAT_EQ(trade->m_pBoardView->frame->origin.x, seat.boardX);
        std::vector<UIView*> controls = {trade->m_pAcceptButton,   trade->m_pCancelButton,   trade->m_pRevertButton,
                                         trade->m_apCashButton[0], trade->m_apCashButton[1], trade->m_apOfferBox[0],
                                         trade->m_apOfferBox[1]};
        for (int q : {1, 3, 6, 8}) controls.push_back(trade->m_apPropertyButton[q]);
        // The landscape layout's dock buttons stand out over the display's edge by a point or two, as they do
        // in the window.
        for (UIView* v : controls) {
            const CGRect r = BaseViewController::getAbsoluteScreenPositionOf(v);
            EXPECT_GT(r.size.width, 0);
            EXPECT_GE(r.origin.x, -3);
            EXPECT_GE(r.origin.y, -3);
            EXPECT_LE(r.origin.x + r.size.width, 1024 + 3);
            EXPECT_LE(r.origin.y + r.size.height, 600 + 3);
        }
    }
}

// The dock's buttons, raised for their captions, are drawn before the board's check boxes and the sides' columns:
// none of those may reach into a button, or a tap on its top would toggle a square or land in an offer list.
TEST_F(TradeScreen, NoCheckBoxOrColumnLiesOverTheDocksButtonsEitherWayRound) {
    SetScreen(1024, 768);
    Trade* trade = Open(Offer());
    for (UIInterfaceOrientation o : {1, 3}) {
        SCOPED_TRACE(o);
        trade->changeOrientation(o);
        Draw(trade);
        std::vector<UIView*> above = {Layouts::FindFrameMoveView(trade->m_pWindow, "#50"),
                                      Layouts::FindFrameMoveView(trade->m_pWindow, "#70")};
        for (int q : {1, 3, 6, 8}) above.push_back(trade->m_apPropertyButton[q]);
        for (UIView* button :
             {static_cast<UIView*>(trade->m_pCancelButton), static_cast<UIView*>(trade->m_pRevertButton),
              static_cast<UIView*>(trade->m_pAcceptButton)}) {
            const CGRect b = BaseViewController::getAbsoluteScreenPositionOf(button);
            for (UIView* v : above) {
                ASSERT_NE(v, nullptr);
                const CGRect r = BaseViewController::getAbsoluteScreenPositionOf(v);
                const float w =
                    std::min(b.origin.x + b.size.width, r.origin.x + r.size.width) - std::max(b.origin.x, r.origin.x);
                const float h =
                    std::min(b.origin.y + b.size.height, r.origin.y + r.size.height) - std::max(b.origin.y, r.origin.y);
                // The design's own board reaches 3 points into Cancel's top; the raise must add nothing to it.
                EXPECT_FALSE(w > 1 && h > 3) << "a view at y " << r.origin.y << " over a button at y " << b.origin.y;
            }
        }
    }
}

// The window's title bar is drawn over what the window holds. At every display it ends above both sides' panels
// (side 0's player box, money and first offer at the top of the upright window) and above the board's top row of
// check boxes, and the window is drawn as large as its outline lets it: the title's room is no wider than the
// outline (940 wide it drew the whole window at two thirds of what an upright display of 600 takes).
TEST_F(TradeScreen, TheTitleBarCoversNoPanelNorCheckBoxAndTheWindowIsDrawnAsLargeAsItsOutlineLets) {
    TradeData offer = Offer();
    for (int q : {21, 23, 24}) offer.m_aProperties[q].m_cOwner = 0;
    struct Display {
        int w, h;
        UIInterfaceOrientation o;
        float smallest;  // the scale its outline takes, less a little
    };
    for (const Display& d : {Display{768, 1024, 1, 1.0f}, Display{600, 1024, 1, 0.96f}, Display{1024, 768, 3, 0.97f},
                             Display{1024, 600, 3, 0.9f}}) {
        SCOPED_TRACE(std::to_string(d.w) + "x" + std::to_string(d.h));
        SetScreen(d.w, d.h);
        Trade* trade = Open(offer);
        trade->changeOrientation(d.o);
        Draw(trade);
        const auto at = [&](const char* path) {
            UIView* v = Layouts::FindFrameMoveView(trade->m_pWindow, path);
            EXPECT_NE(v, nullptr) << path;
            return v ? BaseViewController::getAbsoluteScreenPositionOf(v) : CGRectMake(0, 0, 0, 0);
        };
        const CGRect bar = at("#13");
        const float barBottom = bar.origin.y + bar.size.height;
        for (const char* panel : {"#70", "#50"})
            EXPECT_LE(barBottom, at(panel).origin.y + 0.5f) << "the title bar over the panel " << panel;
        for (int q : {21, 23, 24}) {
            ASSERT_TRUE(Shown(trade->m_apPropertyButton[q])) << q;
            const CGRect box = BaseViewController::getAbsoluteScreenPositionOf(trade->m_apPropertyButton[q]);
            EXPECT_LE(barBottom, box.origin.y + 0.5f) << "the title bar over the check box of square " << q;
        }
        const CGRect title = at("#24"), left = at("#121"), right = at("#122");
        EXPECT_GE(title.origin.x + 0.5f, left.origin.x) << "the title's room starts left of the outline";
        EXPECT_LE(title.origin.x + title.size.width, right.origin.x + right.size.width + 0.5f)
            << "the title's room ends right of the outline";
        const CGAffineTransform t = trade->m_pWindow->transform;
        EXPECT_GE(t.a, d.smallest) << "the window drawn smaller than its outline needs";
    }
}

// The tip ("Drag properties, money and cards to the offers.") stays up until a touch: it stands in the small
// board's empty middle, over no square, check box, panel or list of either side, at every display either way round
// and at the table. (Over the board's left column it hid the check boxes there until an item was offered.)
TEST_F(TradeScreen, TheTipStandsInTheSmallBoardsMiddleOverNothingItSpeaksOf) {
    auto meets = [](const CGRect& a, const CGRect& b) {
        return std::min(a.origin.x + a.size.width, b.origin.x + b.size.width) - std::max(a.origin.x, b.origin.x) > 0 &&
               std::min(a.origin.y + a.size.height, b.origin.y + b.size.height) - std::max(a.origin.y, b.origin.y) > 0;
    };
    struct Case {
        int w, h;
        bool table;
    };
    for (const Case c :
         {Case{768, 1024, false}, Case{1024, 768, false}, Case{600, 1024, false}, Case{1024, 600, true}}) {
        SetScreen(c.w, c.h);
        if (c.table) manager->setFlags(manager->getFlags() | UIManager::FlagTabletop);
        Trade* trade = Open(Offer());
        for (UIInterfaceOrientation o : {1, 2, 3, 4}) {
            SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " orientation " + std::to_string(o));
            trade->changeOrientation(o);
            trade->m_pTipPopup->hidden = 0;  // drawn where it opens
            Draw(trade);
            const CGRect tip = BaseViewController::getAbsoluteScreenPositionOf(trade->m_pTipPopup);
            ASSERT_GT(tip.size.width, 0);
            std::vector<UIView*> things = {trade->m_apCashButton[0],    trade->m_apCashButton[1],
                                           trade->m_apOfferBox[0],      trade->m_apOfferBox[1],
                                           trade->m_apPlayerBoxView[0], trade->m_apPlayerBoxView[1]};
            for (int s = 0; s < Trade::kSides; ++s)
                for (QuorvaneButton* card : trade->m_apJailCardButton[s]) things.push_back(card);
            for (int i = 0; i < Trade::kOwnable; ++i) {
                things.push_back(trade->m_apPropertyButtonList[i]);
                things.push_back(trade->m_apDeedButtonList[i]);
            }
            for (UIView* v : things) {
                ASSERT_NE(v, nullptr);
                bool shown = true;
                for (UIView* u = v; u; u = u->superview()) shown = shown && int(u->hidden) == 0;
                if (!shown) continue;  // not drawn: a card the side does not hold
                const CGRect r = BaseViewController::getAbsoluteScreenPositionOf(v);
                EXPECT_FALSE(meets(tip, r))
                    << "the tip at (" << tip.origin.x << ", " << tip.origin.y << ", " << tip.size.width << ", "
                    << tip.size.height << ") over a view at (" << r.origin.x << ", " << r.origin.y << ", "
                    << r.size.width << ", " << r.size.height << ")";
            }
        }
        manager->setFlags(manager->getFlags() & ~uint32_t(UIManager::FlagTabletop));
    }
}

// Each side's token name stands on its red bar, upright and on its side: where a bar moved with its panel, the
// name moved with it, and where it did not, the name did not.
TEST_F(TradeScreen, TheTokenNamesStandOnTheirSidesRedBarsAsTheScreenTurns) {
    Trade* trade = Open(Offer());
    for (UIInterfaceOrientation o : {1, 3}) {
        SCOPED_TRACE(o);
        trade->changeOrientation(o);
        for (int side = 0; side < Trade::kSides; ++side) {
            UIView* panel = Layouts::FindFrameMoveView(trade->m_pWindow, side == 0 ? "#70" : "#50");
            UIView* bar = panel ? Layouts::FindFrameMoveView(panel, side == 0 ? "#79" : "#54") : nullptr;
            ASSERT_TRUE(bar && trade->m_apTokenNameLabel[side]);
            const CGRect name = trade->m_apTokenNameLabel[side]->frame;
            const float barMiddle = panel->frame->origin.y + bar->frame->origin.y + bar->frame->size.height / 2;
            EXPECT_NEAR(name.origin.y + name.size.height / 2, barMiddle, 2) << "side " << side;
        }
    }
}

// The screen pauses the game only when it shows, and lets it go only when it goes: a show while it shows (or
// grows in) and a hide while it is hidden or still moving leave the game as they find it.
TEST_F(TradeScreen, ItPausesTheGameOnlyWhenItShowsAndLetsItGoOnlyWhenItGoes) {
    Trade* trade = Make<Trade>("xibTrade", "xibTradeL", 23);
    trade->setTradeData(Offer());
    trade->hide();
    EXPECT_TRUE(services.m_pauseRequests.empty());
    trade->show();
    EXPECT_EQ(services.m_pauseRequests, std::vector<bool>{true});
    ASSERT_TRUE(trade->isAnimating());
    trade->show();
    trade->hide();
    EXPECT_EQ(services.m_pauseRequests, std::vector<bool>{true});
    Settle(trade);
    trade->show();
    EXPECT_EQ(services.m_pauseRequests, std::vector<bool>{true});
    trade->hide();
    EXPECT_EQ(services.m_pauseRequests, (std::vector<bool>{true, false}));
    trade->hide();
    Settle(trade);
    trade->hide();
    EXPECT_EQ(services.m_pauseRequests, (std::vector<bool>{true, false}));
    EXPECT_FALSE(trade->isVisible());
}

TEST_F(TradeScreen, TheTutorialsNextCheckBoxWrapsAfterSquare39) {
    TradeData offer = Offer();
    Trade* trade = Open(offer);
    EXPECT_EQ(trade->nextPropertyMarker(39), 1);
    EXPECT_EQ(trade->nextPropertyMarker(3), 6);
    EXPECT_EQ(trade->nextPropertyMarker(-1), 1);
    // Only square 6's check box shown: the start itself comes last; none shown: 0, or 39 from -1.
    for (int q : {1, 3, 8}) trade->m_apPropertyButton[q]->hidden = 1;
    EXPECT_EQ(trade->nextPropertyMarker(6), 6);
    trade->m_apPropertyButton[6]->hidden = 1;
    EXPECT_EQ(trade->nextPropertyMarker(6), 0);
    EXPECT_EQ(trade->nextPropertyMarker(-1), 39);
    EXPECT_EQ(trade->getPropertyMarkerPosition(2).x, 0);
}

// The guide's "your own money" page points at the money of the person at the screen, its "the other player's" page
// at his partner's: the side that composes the offer, or the side a computer's offer goes to, whichever player he
// is (at a table's left seat he is player 1).
TEST_F(TradeScreen, TheTutorialsOwnMoneyIsThePersonsAtTheScreenWhicheverPlayerHeIs) {
    struct Case {
        const char* what;
        int mode;
        uint8_t side0, side1;
        int own;
    } const cases[] = {{"player 0 composes", 0, 0, 2, 0},
                       {"player 1 composes (a table's left seat)", 0, 1, 2, 0},
                       {"player 3 composes", 0, 3, 0, 0},
                       {"a computer's offer to player 0", 2, 2, 0, 1},
                       {"a computer's offer to player 1", 2, 0, 1, 1},
                       {"on another device, player 0 here", 1, 2, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TradeData offer = Offer(c.mode);
        offer.m_aSides[0].m_cPlayer = c.side0;
        offer.m_aSides[1].m_cPlayer = c.side1;
        Trade* trade = Open(offer);
        const CGPoint own = trade->getMoneyButtonPosition(c.own), other = trade->getMoneyButtonPosition(1 - c.own);
        ASSERT_NE(own.y, other.y);
        EXPECT_EQ(trade->getHumanMoneyButtonPosition(true).y, own.y);
        EXPECT_EQ(trade->getHumanMoneyButtonPosition(false).y, other.y);
        trade->hide();
        Settle(trade);
    }
}

TEST_F(TradeScreen, FiftyOpeningsGiveBackWhatEachTook) {
    Trade* trade = Make<Trade>("xibTrade", "xibTradeL", 23);
    TradeData offer = Offer(2);
    offer.m_aProperties[1].m_bOffered = 1;
    offer.m_aSides[1].m_iOffer = 50;
    for (int i = 0; i < 50; ++i) {
        trade->unloadViews();
        trade->loadViews();
        trade->setTradeData(offer);
        trade->setTradeData(offer);  // the check-box pictures of the first go back
        trade->refresh(offer);
        ASSERT_EQ(Items(trade->m_apOfferBox[0]).size(), 1u);
    }
    trade->unloadViews();
    EXPECT_EQ(trade->m_apPlayerBox[0], nullptr);
    EXPECT_EQ(trade->m_pShadeImage, nullptr);
}

}  // namespace
