// The trade partner choosers: the partners' bubbles and the selection, the owner markers, start and back with
// the show and hide, the button positions for the tutorial, the window by orientation, the table-top chooser's
// buttons over the boxes and its one start per tap, records outside their ranges, and openings that give back
// what they took.

#include <vector>

#include "game/events/UIEventRecords.h"
#include "screens/IControllerServices.h"
#include "screens/QuorvaneButton.h"
#include "screens/UIManager.h"
#include "screens/WindowFit.h"
#include "screens/deal/TradePartners.h"
#include "screens/ingame/PlayerBox.h"
#include "services/content/ContentManager.h"
#include "tests/screens/deal/DealFixture.h"
#include "uikit/views/UIButton.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"

namespace {

class PartnersServices : public IControllerServices {
public:
    void playSFX(SFX, bool) override {}
    void setPaused(bool) override {}
    const OptionsData* getOptions() override { return nullptr; }
    uint32_t getUIRuleSet() const override { return ContentManager::kDefaultRulesId; }
    unsigned long getSelectedRuleSet() const override { return ContentManager::kDefaultRulesId; }
    void setStringTable(pellix::PxDictionary*) override {}
};

// The fixture for both choosers. SetUp runs the base first, then keeps the manager and hands it
// the services member by pointer. The inherited ui and game recorders hold the ids of the posted
// events, which the tests compare as whole lists to catch extra posts too.
class PartnerChooser : public Testing::DealScreens {
protected:
    void SetUp() override {
        DealScreens::SetUp();
        manager = ManagerWithPack();
        manager->setControllerServices(&services);
    }
    TradePartners* Chooser() { return Make<TradePartners>("xibTradePartners", "xibTradePartnersL", 24); }
    TradePartnersTT* TableChooser() { return Make<TradePartnersTT>("xibTradePartnersTT", "", 25); }
    // count partners of the players 1, 2, 3 with the tokens 5, 6, 7.
    static TradePartnersData Record(int count) {
        TradePartnersData d;
        // Only the count follows the argument: three entries are filled whatever it is. Record(2)
        // therefore carries a complete third partner, and a screen that ignored the count would
        // show it.
        d.m_cCount = uint8_t(count);
        for (int i = 0; i < 3; ++i) {
            d.m_aPartners[i].m_iMoney = 1000 + 100 * i;
            // Token and player number differ on purpose (5 and 1 for the first entry), so a test
            // can tell which of the two a getter returns.
            d.m_aPartners[i].m_iToken = 5 + i;
            d.m_aPartners[i].m_cPlayer = uint8_t(1 + i);
            // Entry 1 gives 100, 60, 160, 90. The table-top test expects these numbers back as its
            // button's frame.
            const float rect[4] = {float(100 * i), float(50 + 10 * i), 160, 90};
            for (int k = 0; k < 4; ++k) d.m_aPartners[i].m_afPlayerBoxRect[k] = rect[k];
        }
        return d;
    }
    // Fires the button's touch-up actions directly. No touch object or position is involved, so
    // the screen's own touch handlers are not run.
    static void Tap(UIButton* button) { button->doPerformControlEvents(UIControlEventTouchUpInside); }

    PartnersServices services;
    UIManager* manager = nullptr;
};

TEST_F(PartnerChooser, TheFirstPartnerIsSelectedAndATapMovesTheSelectionAndTheHighlight) {
    TradePartners* c = Chooser();
    c->setTradePartnersData(Record(3));
    // Despite its name, getSelectedPlayer returns the partner's token: 5 here, where the player
    // number is 1.
    EXPECT_EQ(c->getSelectedPlayer(), 5);
    EXPECT_EQ(c->m_pPlayerBar->m_nBubbleCount, 3u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(c->m_apPlayerBox[i], nullptr) << i;
        ASSERT_NE(c->m_apPlayerButton[i], nullptr) << i;
        EXPECT_EQ(c->m_apPlayerBox[i]->m_bHighlightHidden, i != 0) << i;
        EXPECT_EQ(c->m_apPlayerBox[i]->m_nMoney, 1000 + 100 * i) << i;
        // Side by side over the bubbles, in the bar's container.
        EXPECT_EQ(c->m_apPlayerButton[i]->superview(), c->m_pPlayerBar->getContainer()) << i;
        // Here the frame comes from the bar, one player width further right per index, and not
        // from the record's rectangle, whose height is 90 rather than 92.
        const CGRect f = c->m_apPlayerButton[i]->frame;
        EXPECT_FLOAT_EQ(f.origin.x, float(c->m_pPlayerBar->getFirstPlayerX() + i * c->m_pPlayerBar->getPlayerWidth()));
        EXPECT_FLOAT_EQ(f.size.height, 92);
    }
    Tap(c->m_apPlayerButton[2]);
    EXPECT_EQ(c->getSelectedPlayer(), 7);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c->m_apPlayerBox[i]->m_bHighlightHidden, i != 2) << i;
    // The bar keeps the index of the bubble, 2, while the screen reports the token, 7.
    EXPECT_EQ(c->m_pPlayerBar->m_nHighlightedPlayer, 2);
    // Taps are not held back by the show.
    c->show();
    Tap(c->m_apPlayerButton[1]);
    EXPECT_EQ(c->getSelectedPlayer(), 6);
    // Choosing a partner on this screen is local: neither recorder has received an event after two
    // taps and a show.
    EXPECT_TRUE(ui.Ids().empty() && game.Ids().empty());
}

TEST_F(PartnerChooser, MarkersShowTheOwnersColourAndHideForNoOwner) {
    TradePartners* c = Chooser();
    TradePartnersData d = Record(2);
    // The index is the board square and the value the owning player. 0 is a real owner, so only a
    // negative or too large value may count as none.
    d.m_acOwners[1] = 2;
    d.m_acOwners[3] = -1;
    d.m_acOwners[39] = 0;
    d.m_acOwners[5] = 4;   // no such player
    d.m_acOwners[10] = 1;  // the jail square has no marker
    c->setTradePartnersData(d);
    // Markers are created by square and not by owner: 28 squares have one, though the record names
    // owners for just a few.
    int markers = 0;
    for (UIImageView* m : c->m_apSquareMarker) markers += m != nullptr;
    EXPECT_EQ(markers, 28);
    EXPECT_EQ(c->m_apSquareMarker[10], nullptr);
    EXPECT_EQ(c->m_apSquareMarker[0], nullptr);
    // Must hold before the comparisons below: two null pointers would compare equal, and path()
    // would then be called on null.
    ASSERT_NE(c->m_apOwnerMarkerImage[2], nullptr);
    UIImage* purple = c->m_apSquareMarker[1]->image;
    EXPECT_EQ(purple, c->m_apOwnerMarkerImage[2]);
    EXPECT_NE(c->m_apOwnerMarkerImage[2]->path().find("auctionMarker_purple"), std::string::npos);
    EXPECT_EQ(c->m_apSquareMarker[1]->m_hidden, 0);
    UIImage* blue = c->m_apSquareMarker[39]->image;
    EXPECT_EQ(blue, c->m_apOwnerMarkerImage[0]);
    // For no owner (-1) and for an owner out of range (4) the marker view stays in its slot and is
    // hidden, unlike the jail square, whose slot is null.
    EXPECT_EQ(c->m_apSquareMarker[3]->m_hidden, 1);
    EXPECT_EQ(c->m_apSquareMarker[5]->m_hidden, 1);
    // The rule pack's trade board.
    UIImage* board = c->m_pBoardImage->image;
    ASSERT_NE(board, nullptr);
    EXPECT_NE(board->path().find("boardTrade.png"), std::string::npos);
}

TEST_F(PartnerChooser, StartAndBackWaitForTheShowAndTheShowsAndHidesEndsAreAnswered) {
    TradePartners* c = Chooser();
    c->setTradePartnersData(Record(2));
    c->show();
    Frame();
    // Proves that the next two taps fall inside the show; without it, their silence would prove
    // nothing.
    ASSERT_TRUE(c->isAnimating());
    Tap(c->m_pStartButton);
    Tap(c->m_pBackButton);
    EXPECT_TRUE(ui.Ids().empty());
    Settle(c);
    EXPECT_EQ(game.Ids(), std::vector<uint32_t>{10020});  // the bounce's end: the game's tutorial page
    Tap(c->m_pStartButton);
    Tap(c->m_pBackButton);
    // 8 and 16 act as the back button, and their neighbours 7, 9 and 17 must not. With the two
    // taps before, that makes one 10233 and three 10235.
    for (int key : {8, 16, 0, 7, 9, 17}) c->hardwareKeyPressed(key);
    EXPECT_EQ(ui.Ids(), (std::vector<uint32_t>{10233, 10235, 10235, 10235}));
    // Only ui is cleared. The game list keeps its 10020, so the check after the hide also shows
    // that hiding does not post it again.
    ui.Clear();
    c->hide();
    Frame();
    ASSERT_TRUE(c->isHiding());
    Tap(c->m_pStartButton);
    // Nor a back key once it hides: the start that hid it has opened the trade, which the key would abandon.
    c->hardwareKeyPressed(8);
    c->hardwareKeyPressed(16);
    EXPECT_TRUE(ui.Ids().empty());
    Settle(c);
    EXPECT_EQ(ui.Ids(), std::vector<uint32_t>{10236});
    EXPECT_EQ(game.Ids(), std::vector<uint32_t>{10020});
    // The screen claims touches even after it has hidden, and answers without needing a touch set
    // or an event, as both are null here.
    EXPECT_TRUE(c->touchesBegan(nullptr, nullptr) && c->touchesMoved(nullptr, nullptr) &&
                c->touchesEnded(nullptr, nullptr));
    EXPECT_EQ(c->getHudType(), 1);
}

TEST_F(PartnerChooser, ButtonPositionsAreTheDrawnCentresAndNothingOutsideThePartners) {
    TradePartners* c = Chooser();
    c->setTradePartnersData(Record(2));
    // The getter reads the screen rectangle, not the frame, so the test writes it by hand. The
    // centre is 300 + 137 / 2 = 368.5 across and 120 + 92 / 2 = 166 down.
    c->m_apPlayerButton[1]->m_screenRect = CGRectMake(300, 120, 137, 92);
    c->m_pStartButton->m_screenRect = CGRectMake(400, 700, 87, 74);
    const CGPoint second = c->getPlayerButtonPositions(1);
    EXPECT_FLOAT_EQ(second.x, 368.5f);
    EXPECT_FLOAT_EQ(second.y, 166);
    // With two partners, index 2 is a slot without a button, 3 and 5 lie past the three slots and
    // -1 before them. These all give the zero point.
    for (int index : {-1, 2, 3, 5}) {
        const CGPoint none = c->getPlayerButtonPositions(index);
        EXPECT_EQ(none.x, 0) << index;
        EXPECT_EQ(none.y, 0) << index;
    }
    const CGPoint start = c->getStartButtonPosition();
    EXPECT_FLOAT_EQ(start.x, 443.5f);
    EXPECT_FLOAT_EQ(start.y, 737);
}

TEST_F(PartnerChooser, RecordsOutsideTheirRangesShowOnlyWhatIsThere) {
    TradePartners* c = Chooser();
    TradePartnersData d = Record(3);
    d.m_cCount = 7;                    // at most three partners
    d.m_aPartners[1].m_cPlayer = 255;  // an entry without a player
    c->setTradePartnersData(d);
    EXPECT_NE(c->m_apPlayerBox[0], nullptr);
    // Slots are not closed up: the skipped entry leaves index 1 null and the third partner stays
    // at index 2, while the bar counts only the two bubbles shown.
    EXPECT_EQ(c->m_apPlayerBox[1], nullptr);
    EXPECT_EQ(c->m_apPlayerButton[1], nullptr);
    EXPECT_NE(c->m_apPlayerBox[2], nullptr);
    EXPECT_EQ(c->m_pPlayerBar->m_nBubbleCount, 2u);
    // A new record replaces the boxes rather than adding to them.
    c->setTradePartnersData(Record(1));
    EXPECT_EQ(c->m_pPlayerBar->m_nBubbleCount, 1u);
    EXPECT_EQ(c->m_apPlayerBox[2], nullptr);
    EXPECT_EQ(c->getSelectedPlayer(), 5);
}

TEST_F(PartnerChooser, TheWindowIsCentredUprightOrTurnedWithTheTable) {
    // At 600 across the window has to shrink, which the check for a scale below 1 relies on.
    SetScreen(600, 1024);
    TradePartners* c = Chooser();
    c->changeOrientation(1);
    // Wider than the display, the window is drawn smaller about its centre: what it holds shows whole, in the
    // middle across and down.
    const CGRect w = c->m_pWindow->frame, content = WindowFit::ContentOf(c->m_pWindow);
    const CGAffineTransform upright = c->m_pWindow->transform;
    ASSERT_LT(upright.a, 1);
    EXPECT_FLOAT_EQ(upright.d, upright.a);
    // Maps a point in the window to the screen: the window's middle stays put, and other points
    // move towards it by the scale.
    const auto across = [&](float x) { return w.origin.x + w.size.width / 2 + upright.a * (x - w.size.width / 2); };
    const auto down = [&](float y) { return w.origin.y + w.size.height / 2 + upright.a * (y - w.size.height / 2); };
    EXPECT_NEAR(across(content.origin.x), 4, 0.01);
    // Left edge plus right edge equals the screen width only when the content is centred: with the
    // left at 4, the right is at 596. The next check does the same for top and bottom with 1024.
    EXPECT_NEAR(across(content.origin.x) + across(content.origin.x + content.size.width), 600, 0.01);
    EXPECT_NEAR(down(content.origin.y) + down(content.origin.y + content.size.height), 1024, 0.01);
    manager->setFlags(manager->getFlags() | UIManager::FlagTabletop);
    c->changeOrientation(2);
    // -1 is the cosine of a half turn at full size, so at the table orientation 2 turns the window
    // round without the upright scale.
    EXPECT_NEAR(static_cast<CGAffineTransform>(c->m_pWindow->transform).a, -1, 1e-6f);
    c->changeOrientation(9);  // no orientation: left as it was
    EXPECT_NEAR(static_cast<CGAffineTransform>(c->m_pWindow->transform).a, -1, 1e-6f);
    manager->setFlags(manager->getFlags() & ~uint32_t(UIManager::FlagTabletop));
    c->changeOrientation(1);
    // Returning to upright gives the first scale again, so turns replace the transform and do not
    // build on one another.
    EXPECT_NEAR(static_cast<CGAffineTransform>(c->m_pWindow->transform).a, upright.a, 1e-6f);
}

TEST_F(PartnerChooser, TurningAppliesTheLandscapeRecordOnce) {
    SetScreen(1024, 768);
    TradePartners* c = Chooser();
    ASSERT_NE(c->m_pWindow, nullptr);
    const BaseViewController::UIElementLayout* record = nullptr;
    for (const auto* r : c->m_alternateLayouts)
        if (r && r->m_tag == 1) record = r;
    ASSERT_NE(record, nullptr);
    // Inside an animation block each frame set starts an animation: the record's frame is asked for once.
    UIView::beginAnimations(Testing::S("turn"), nullptr);
    c->changeOrientation(3);
    // Counts the window's frame animations whose four target values equal the record's. Frames set
    // to other values are left out; applying the record twice would give 2.
    int recordSets = 0;
    for (const UIView::AnimationStack& stack : UIView::_allAnimations)
        for (const UIView::SAnimationSlice& slice : stack.m_slices)
            if (slice.m_targetView == c->m_pWindow && slice.m_member == UIView::AnimFrame &&
                slice.m_to[0] == record->m_frame.origin.x && slice.m_to[1] == record->m_frame.origin.y &&
                slice.m_to[2] == record->m_frame.size.width && slice.m_to[3] == record->m_frame.size.height)
                ++recordSets;
    // The animation list is static and outlives this test, so the block is closed and the list
    // emptied before the test ends.
    UIView::commitAnimations();
    UIView::clearAnimationStack();
    EXPECT_EQ(recordSets, 1);
}

TEST_F(PartnerChooser, TableTopButtonsLieOverTheBoxesAndADoubleTapStartsOnce) {
    TradePartnersTT* c = TableChooser();
    EXPECT_EQ(c->getHudType(), 2);
    c->setTradePartnersData(Record(2));
    EXPECT_EQ(c->getSelectedPlayer(), 5);
    for (int i = 0; i < 2; ++i) {
        UIButton* b = c->m_apPlayerButton[i];
        ASSERT_NE(b, nullptr) << i;
        // At the table the buttons sit in the screen's root view, since their frames are the
        // record's box rectangles taken as they are.
        EXPECT_EQ(b->superview(), c->m_view) << i;
        EXPECT_EQ(b->m_enabled, 1) << i;
        const CGRect f = b->frame;
        EXPECT_FLOAT_EQ(f.origin.x, float(100 * i));
        EXPECT_FLOAT_EQ(f.origin.y, float(50 + 10 * i));
        EXPECT_FLOAT_EQ(f.size.width, 160);
        EXPECT_FLOAT_EQ(f.size.height, 90);
    }
    EXPECT_EQ(c->m_apPlayerButton[2], nullptr);
    Tap(c->m_apPlayerButton[1]);
    Tap(c->m_apPlayerButton[1]);
    // Here a tap on a partner both selects and starts, with the same 10233 that the other
    // chooser's start button posts. The second tap adds nothing.
    EXPECT_EQ(ui.Ids(), std::vector<uint32_t>{10233});
    EXPECT_EQ(c->getSelectedPlayer(), 6);
    // After an unload a new record starts again from its own first partner.
    c->unloadViews();
    // Unloading resets the selection to 0. The next record's first token is 8 instead of 5, so a
    // selection left from the old record would be noticed.
    EXPECT_EQ(c->getSelectedPlayer(), 0);
    c->loadViews();
    TradePartnersData d = Record(3);
    d.m_aPartners[0].m_iToken = 8;
    c->setTradePartnersData(d);
    EXPECT_EQ(c->getSelectedPlayer(), 8);
    EXPECT_EQ(c->m_apPlayerButton[1]->m_enabled, 1);
}

TEST_F(PartnerChooser, TheTableTopTipIsCentredWhenShownAndTheLayerFillsTheScreen) {
    SetScreen(1024, 768);
    TradePartnersTT* c = TableChooser();
    const CGRect layer = c->m_pOverlayView->frame;
    EXPECT_FLOAT_EQ(layer.size.width, 1024);
    EXPECT_FLOAT_EQ(layer.size.height, 768);
    c->show();
    const CGRect tip = c->m_pTipPopup->frame;
    // The tip is 521 by 87, so on this screen its corner is at 251.5, 340.5.
    EXPECT_FLOAT_EQ(tip.origin.x, (1024 - 521) * 0.5f);
    EXPECT_FLOAT_EQ(tip.origin.y, (768 - 87) * 0.5f);
    // The show only schedules the tip. The tap on a partner below withdraws it while it is still
    // waiting.
    EXPECT_TRUE(c->m_pTipPopup->m_showPending);
    c->setTradePartnersData(Record(1));
    Tap(c->m_apPlayerButton[0]);
    EXPECT_FALSE(c->m_pTipPopup->m_showPending);
}

TEST_F(PartnerChooser, FiftyOpeningsOfEachGiveBackEverythingTheyTook) {
    // Run under LeakSanitizer in the sanitizer build: boxes, buttons and owner pictures freed every time.
    TradePartners* c = Chooser();
    TradePartnersTT* t = TableChooser();
    for (int i = 0; i < 50; ++i) {
        for (BaseViewController* s : {static_cast<BaseViewController*>(c), static_cast<BaseViewController*>(t)}) {
            // Unload comes first because Make hands the screens over with their views already
            // loaded.
            s->unloadViews();
            s->loadViews();
        }
        // The count runs 1, 2, 3 and round again, so both screens are filled with differing
        // numbers of boxes and buttons.
        c->setTradePartnersData(Record(1 + i % 3));
        t->setTradePartnersData(Record(1 + i % 3));
        c->show();
        Settle(c);
        c->hide();
        // The hide must run to its end before the next round unloads the views it is animating.
        Settle(c);
    }
    c->unloadViews();
    t->unloadViews();
    // The unload must also clear the pointers, not just free what they point to, or a later record
    // or unload would reach freed objects.
    for (PlayerBox* box : c->m_apPlayerBox) EXPECT_EQ(box, nullptr);
    for (UIImage* image : c->m_apOwnerMarkerImage) EXPECT_EQ(image, nullptr);
    for (UIButton* button : t->m_apPlayerButton) EXPECT_EQ(button, nullptr);
}

}  // namespace
