// The auction screen: markers by owner, the arrow at each side of the board, the price line moved for square
// 37, the panels and their texts, the buttons by whose turn it is, the highest bid and its flare, the
// backdrop's fade, the two ends of the hide, the landscape and table-top window, and values from the records
// outside their ranges.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/core/PxResourceManager.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "io/image/PngRgba.h"
#include "layouts/FrameMoves.h"
#include "screens/FlareControl.h"
#include "screens/IControllerServices.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/deal/Auction.h"
#include "screens/frontend/LanguageSelection.h"
#include "screens/ingame/PlayerBox.h"
#include "screens/vUILabel.h"
#include "screens/vUITextView.h"
#include "services/content/ContentManager.h"
#include "tests/screens/PlayerBarTexts.h"
#include "tests/screens/deal/DealFixture.h"
#include "uikit/foundation/dArray.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIImage.h"

namespace {

// The rule set the screens ask for: the pack's default one, or an id the catalogue does not hold.
class RuleSetServices : public IControllerServices {
public:
    void playSFX(SFX, bool) override {}
    void setPaused(bool) override {}
    const OptionsData* getOptions() override { return nullptr; }
    uint32_t getUIRuleSet() const override { return m_rules; }
    unsigned long getSelectedRuleSet() const override { return m_rules; }
    void setStringTable(pellix::PxDictionary*) override {}
    uint32_t m_rules = ContentManager::kDefaultRulesId;
};

class AuctionScreen : public Testing::DealScreens {
protected:
    void SetUp() override {
        DealScreens::SetUp();
        SetScreen(600, 1024);
        UIManager* manager = ManagerWithPack();
        manager->setControllerServices(&services);
    }
    Auction* Screen() { return Make<Auction>("xibAuction", "xibAuctionL", 12); }
    static AuctionInit Record(int square, int players = 4) {
        AuctionInit init;
        init.m_pDeedImage = "deed_tanners.png";
        for (int8_t& owner : init.m_acOwners) owner = -1;
        init.m_iPlayers = players;
        init.m_iPrice = 60;
        init.m_iSquare = square;
        for (int i = 0; i < 4; ++i) init.m_aParticipants[i] = {1500 - 100 * i, 1 + i, 0};
        return init;
    }
    static AuctionUIStateData State(int bidder, bool local, int highest, int leader) {
        AuctionUIStateData s;
        s.m_iBidder = bidder;
        s.m_bBidderIsLocalHuman = local;
        s.m_bBiddingOpen = 1;
        s.m_iHighestBid = highest;
        s.m_iLeader = leader;
        s.m_iLeaderToken = 1;
        for (int i = 0; i < 4; ++i) s.m_aMoney[i] = 1000 + i;
        return s;
    }
    static std::string Text(vUILabel* label) {
        Kestrin::dString* text = label ? static_cast<Kestrin::dString*>(label->text) : nullptr;
        return text && text->chars() ? text->chars() : "";
    }
    RuleSetServices services;
};

TEST_F(AuctionScreen, TheBoardGeometryComesFromTheArrowsDesignedFrame) {
    Auction* a = Screen();
    EXPECT_EQ(a->m_iSquareSize, 27);
    EXPECT_EQ(a->m_iArrowInset, 9);
    EXPECT_EQ(a->m_iBoardX, 301);
    EXPECT_EQ(a->m_iBoardY, 303);
    int markers = 0;
    for (int q = 0; q < 40; ++q) markers += a->m_apSquareMarker[q] != nullptr;
    EXPECT_EQ(markers, 28);
    for (int q : {0, 2, 4, 7, 10, 17, 20, 22, 30, 33, 36, 38}) EXPECT_EQ(a->m_apSquareMarker[q], nullptr) << q;
    EXPECT_FLOAT_EQ(a->m_fBackdropAlpha, 0.9f);
}

TEST_F(AuctionScreen, MarkersShowForOwnersZeroToThreeOnly) {
    Auction* a = Screen();
    AuctionInit init = Record(1);
    const int8_t owners[] = {-1, -2, 0, 1, 2, 3, 4, 127, -128};
    const int squares[] = {1, 3, 5, 6, 8, 9, 11, 12, 13};
    for (int i = 0; i < 9; ++i) init.m_acOwners[squares[i]] = owners[i];
    init.m_acOwners[0] = 2;  // no marker there
    a->setAuctionData(init);
    for (int i = 0; i < 9; ++i) {
        UIImageView* marker = a->m_apSquareMarker[squares[i]];
        const bool shown = owners[i] >= 0 && owners[i] <= 3;
        EXPECT_EQ(marker->m_hidden, shown ? 0 : 1) << int(owners[i]);
        if (shown) {
            UIImage* image = marker->image;
            EXPECT_EQ(image, a->m_apMarkerImage[owners[i]]);
            EXPECT_NE(image, nullptr);
        }
    }
}

TEST_F(AuctionScreen, TheArrowPointsAtTheSquareOnEachSideAndSquare37RaisesThePrice) {
    struct Case {
        int square;
        // Expected from the image's size w x h.
        float (*x)(float w, float h);
        float (*y)(float w, float h);
    };
    const Case cases[] = {
        {1, [](float w, float) { return 288 - float(int(w) / 2); }, [](float, float h) { return 307 - h; }},
        {9, [](float w, float) { return 301 - 8 * 27 - 13 - float(int(w) / 2); },
         [](float, float h) { return 307 - h; }},
        {11, [](float, float) { return 301 - 243 - 4.0f; },
         [](float, float h) { return 303 - 13 - float(int(h) / 2); }},
        {21, [](float w, float) { return 301 - 9 * 27 + 13 - float(int(w) / 2); },
         [](float, float) { return 303 - 243 - 4.0f; }},
        {37, [](float w, float) { return 305 - w; },
         [](float, float h) { return 303 - 3 * 27 + 13 - float(int(h) / 2); }},
    };
    for (const Case& c : cases) {
        Auction* a = Screen();
        const CGRect before = a->m_pPriceLabel->frame;
        a->setAuctionData(Record(c.square));
        const CGRect f = a->m_pArrow->frame;
        ASSERT_GT(f.size.width, 0) << c.square;
        EXPECT_FLOAT_EQ(f.origin.x, c.x(f.size.width, f.size.height)) << c.square;
        EXPECT_FLOAT_EQ(f.origin.y, c.y(f.size.width, f.size.height)) << c.square;
        const CGRect after = a->m_pPriceLabel->frame;
        EXPECT_FLOAT_EQ(after.origin.y, before.origin.y - (c.square == 37 ? f.size.height - 10 : 0)) << c.square;
    }
    // A square past the board gets no arrow.
    Auction* a = Screen();
    a->setAuctionData(Record(40));
    EXPECT_EQ(a->m_pArrow->m_hidden, 1);
}

TEST_F(AuctionScreen, PanelsAreBuiltForThePlayersAndAtMostFour) {
    for (int players : {2, 4, 5, 1000, -3}) {
        Auction* a = Screen();
        a->setAuctionData(Record(1, players));
        const int expected = players < 0 ? 0 : players > 4 ? 4 : players;
        int made = 0;
        for (PlayerBox* box : a->m_apPlayerBox) made += box != nullptr;
        EXPECT_EQ(made, expected) << players;
        EXPECT_EQ(a->m_pPlayerBar->m_nBubbleCount, uint32_t(expected)) << players;
        // A bidder without a panel is skipped; one outside 0-3 only clears the highlights.
        for (int bidder : {3, 4, -1, 1000}) a->refresh(State(bidder, true, 0, -1));
    }
}

// The window's title bar lies over the top of the bar's boxes: their money and bid texts stand lower than in the
// HUD's boxes (the table of moved frames), which keep the layout's frames.
TEST_F(AuctionScreen, TheBiddersTextsStandLowerThanInTheHudsBoxes) {
    Auction* a = Screen();
    a->setAuctionData(Record(1, 4));
    auto* hudBox = PlayerBox::_alloc_impl();
    ASSERT_EQ(hudBox->initWithIndex(0, 0, false), hudBox);
    const CGRect hud = hudBox->m_pCashLabel->frame;
    EXPECT_FLOAT_EQ(hud.origin.y, 0);  // as the layout makes it
    for (PlayerBox* box : a->m_apPlayerBox) {
        ASSERT_NE(box, nullptr);
        for (vUILabel* label : {box->m_pCashLabel, box->m_pCashLabelHiLi})
            EXPECT_GT(CGRect(label->frame).origin.y, hud.origin.y);
    }
    hudBox->release();
}

TEST_F(AuctionScreen, ButtonsFollowWhoseTurnItIsAndTheirPressesReachTheGame) {
    Auction* a = Screen();
    a->setAuctionData(Record(1));
    a->show();
    Settle(a);
    a->refresh(State(1, false, 0, -1));
    for (QuorvaneButton* b : {a->m_pBidButton, a->m_pPassButton, a->m_pForfeitButton}) {
        EXPECT_EQ(b->m_enabled, 0);
        EXPECT_FLOAT_EQ(b->m_alpha, 0.2f);
    }
    a->refresh(State(1, true, 0, -1));
    for (QuorvaneButton* b : {a->m_pBidButton, a->m_pPassButton, a->m_pForfeitButton}) {
        EXPECT_EQ(b->m_enabled, 1);
        EXPECT_FLOAT_EQ(b->m_alpha, 1.0f);
        b->doPerformControlEvents(UIControlEventTouchUpInside);
    }
    EXPECT_EQ(game.Ids(), (std::vector<uint32_t>{10220, 10216, 10218}));
    // Someone else's sender posts nothing.
    Kestrin::dArray* args = Kestrin::dArray::_alloc_impl();
    args->init();
    args->addObject(a->m_pTitleLabel);
    a->action(args);
    args->release();
    EXPECT_EQ(game.Ids().size(), 3u);
}

TEST_F(AuctionScreen, APanelOfAnotherBidderSaysWhatTheyAreDoing) {
    struct Case {
        uint8_t open;
        int32_t bid;
        uint32_t text;  // 0: the bid template
    };
    for (const Case& c : {Case{0, 50, Auction::kDecidingText}, Case{1, 0, Auction::kNoBidText},
                          Case{1, -1, Auction::kForfeitText}, Case{1, 70, 0}}) {
        Auction* a = Screen();
        a->setAuctionData(Record(1));
        AuctionUIStateData s = State(2, false, 0, -1);
        s.m_bBiddingOpen = c.open;
        s.m_iBidderBid = c.bid;
        a->refresh(s);
        PlayerBox* box = a->m_apPlayerBox[2];
        EXPECT_EQ(Text(box->m_pCashLabel), Text(box->m_pCashLabelHiLi));
        if (c.text) {
            Kestrin::dString* expected = BaseViewController::getString(c.text);
            EXPECT_EQ(Text(box->m_pCashLabel), expected && expected->chars() ? expected->chars() : "");
        }
        // The bidder is lit: the dark money label shows.
        EXPECT_EQ(box->m_pCashLabelHiLi->m_hidden, 0);
        EXPECT_EQ(a->m_apPlayerBox[0]->m_pCashLabelHiLi->m_hidden, 1);
    }
}

// What another bidder is doing goes in a box meant for money: in every language its words read whole, in the box,
// between the bidder's token and the next box's bubble (from x 50 "R\u00e9fl\u00e9chit" and "Offre" started on the
// token's rim), below the window's title bar and on the bar's tray alone: not on a bubble (a bid's second line lay
// on the bidder's own, "Gebot / 235 \u20ac"), nor on the lit tray of the next box ("1500 \u20ac" ran into it).
TEST_F(AuctionScreen, ABiddersStatusReadsInWholeWordsInEveryLanguage) {
    // The boxes stand side by side in the bar, each as wide as its layout's root.
    const auto besideToken = [](PlayerBox* box, vUILabel* label) {
        label->_Render(1.0f);
        const vUILabel::TextExtent e = label->textExtent();
        const float left = CGRect(label->frame).origin.x + e.laidOut.origin.x;
        const CGRect token = box->m_pTokenImage->frame;
        const float nextBubble = CGRect(box->m_view->bounds).size.width + CGRect(box->m_pBubbleImage->frame).origin.x;
        EXPECT_GE(left, token.origin.x + token.size.width) << Text(label) << " is written over the token";
        EXPECT_LE(left + e.laidOut.size.width, nextBubble) << Text(label) << " reaches the next box's bubble";
    };
    Testing::BarPictures pictures;
    const auto onTheTray = [&](Auction* a) {
        for (const std::string& fault : pictures.TextsOverPictures(a->m_pPlayerBar)) ADD_FAILURE() << fault;
        // The title bar's lower edge, in the window: the top edge piece's.
        UIView* top = Layouts::FindFrameMoveView(a->m_pWindow, "#400");
        ASSERT_NE(top, nullptr);
        const float barBottom = CGRect(top->frame).origin.y + CGRect(top->frame).size.height;
        const CGRect shelf = a->m_pPlayerBar->frame;
        for (PlayerBox* box : a->m_apPlayerBox) {
            if (!box) continue;
            for (vUILabel* label : {box->m_pCashLabel, box->m_pCashLabelHiLi}) {
                if (label->hidden) continue;
                label->_Render(1.0f);
                const float y = shelf.origin.y + CGRect(a->m_pPlayerBar->getContainer()->frame).origin.y +
                                CGRect(box->m_view->frame).origin.y + CGRect(label->frame).origin.y +
                                label->textExtent().laidOut.origin.y;
                EXPECT_GE(y, barBottom + 1) << Text(label) << " starts under the title bar, or at its edge";
            }
        }
    };
    UIManager* manager = UIManager::getInstance();
    // The string tables are read through the resource manager.
    const bool ownResources = !pellix::PxResourceManager::getInstance();
    if (ownResources) pellix::PxResourceManager::instantiate();
    std::set<std::string> deciding;
    for (int32_t language = LanguageSelection::kLanguageCount - 1; language >= 0; --language) {
        SCOPED_TRACE(language);
        // As the options' list applies a language (English, the one the other cases read, last).
        LanguageSelectionData record;
        record.m_uiLanguage = uint32_t(language);
        record.m_bAskLanguage = 0;
        UIManager::setLanguageData(&record);
        manager->enqueueEvent(ScreenEvents::kApplyLanguage, 0);
        manager->processEvents();
        // The box's money before any status: its words whole too (an amount with its sign after it, "1002 $", is
        // wider than the box's wrap holds at the layout's size).
        Auction* fresh = Screen();
        fresh->setAuctionData(Record(1));
        fresh->refresh(State(1, false, 0, -1));
        UIFont* moneyFont = fresh->m_apPlayerBox[2]->m_pCashLabel->_get_font();
        EXPECT_FALSE(fresh->m_apPlayerBox[2]->m_pCashLabel->textExtent().splitWord);
        besideToken(fresh->m_apPlayerBox[2], fresh->m_apPlayerBox[2]->m_pCashLabel);
        onTheTray(fresh);
        // Deciding, no bid, forfeited, and a bid of four figures.
        for (const auto& [open, bid] : {std::pair{0, 0}, {1, 0}, {1, -1}, {1, 1250}}) {
            Auction* a = Screen();
            a->setAuctionData(Record(1));
            AuctionUIStateData s = State(2, false, 0, -1);
            s.m_bBiddingOpen = uint8_t(open);
            s.m_iBidderBid = bid;
            a->refresh(s);
            PlayerBox* box = a->m_apPlayerBox[2];
            if (!open) deciding.insert(Text(box->m_pCashLabel));
            for (vUILabel* label : {box->m_pCashLabel, box->m_pCashLabelHiLi}) {
                label->_Render(1.0f);
                const vUILabel::TextExtent e = label->textExtent();
                const CGRect b = label->bounds;
                EXPECT_FALSE(e.splitWord) << Text(label);
                EXPECT_LE(e.laidOut.size.width, b.size.width) << Text(label);
                EXPECT_LE(e.laidOut.origin.y + e.laidOut.size.height, b.size.height) << Text(label);
                besideToken(box, label);
            }
            onTheTray(a);
            // Money again, at the size money had before the status, whatever the status took.
            a->refresh(State(1, false, 0, -1));
            EXPECT_EQ(box->m_pCashLabel->_get_font(), moneyFont) << Text(box->m_pCashLabel);
            if (language == 0) {
                UIFont* own = UIFont::fontWithName(Kestrin::dString::stringWithCString("Quorvane Sans"), 18, 400);
                EXPECT_EQ(moneyFont, own) << "an English amount fits at the layout's size";
            }
        }
    }
    if (ownResources) pellix::PxResourceManager::destroy();
    // Each language reached the screen (the two Englishes say it alike, as do Spanish and Italian).
    EXPECT_EQ(deciding.size(), size_t(LanguageSelection::kLanguageCount - 2));
}

TEST_F(AuctionScreen, LeaderMinusOneHidesTheHighestBidAndOnlyANewPositiveBidLightsTheFlare) {
    Auction* a = Screen();
    a->setAuctionData(Record(1));
    a->refresh(State(0, true, 0, -1));
    EXPECT_EQ(a->m_pHighestBidPanel->m_hidden, 1);
    EXPECT_EQ(a->m_pHighestBidToken->m_hidden, 1);
    EXPECT_EQ(a->m_pHighestBidTextView->m_hidden, 1);
    EXPECT_FALSE(a->m_pBidFlare->isAnimating());
    for (int leader : {4, 1000, -7}) {
        a->refresh(State(0, true, 0, leader));
        EXPECT_EQ(a->m_pHighestBidPanel->m_hidden, 1) << leader;
    }
    a->refresh(State(1, true, 120, 2));
    EXPECT_EQ(a->m_pHighestBidPanel->m_hidden, 0);
    UIImage* panel = a->m_pHighestBidPanel->image;
    EXPECT_EQ(panel, a->m_apHighestBidImage[2]);
    EXPECT_EQ(a->m_iHighestBid, 120);
    EXPECT_TRUE(a->m_pBidFlare->isAnimating());
    a->m_pBidFlare->stopAnimating();
    a->refresh(State(2, true, 120, 2));  // unchanged: no new flare
    EXPECT_FALSE(a->m_pBidFlare->isAnimating());
}

// The highest bid is written in the label's colour (black) on the leader's plate: for every leader it reads, at the
// contrast the web's accessibility guidelines ask of small text (4.5 to 1, their relative luminance and contrast
// ratio) between the text and the plate under it. The blue plate under one's own bid gave 2.2.
TEST_F(AuctionScreen, TheHighestBidReadsOnEveryLeadersPlate) {
    const auto linear = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    const auto luminance = [&](float r, float g, float b) {
        return 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b);
    };
    // The string tables are read through the resource manager.
    const bool ownResources = !pellix::PxResourceManager::getInstance();
    if (ownResources) pellix::PxResourceManager::instantiate();
    LanguageSelectionData english;
    english.m_uiLanguage = 0;
    english.m_bAskLanguage = 0;
    UIManager::setLanguageData(&english);
    UIManager::getInstance()->enqueueEvent(ScreenEvents::kApplyLanguage, 0);
    UIManager::getInstance()->processEvents();
    for (int leader = 0; leader < 4; ++leader) {
        SCOPED_TRACE(leader);
        Auction* a = Screen();
        a->setAuctionData(Record(1));
        AuctionUIStateData s = State(leader, true, 180, leader);
        a->refresh(s);
        UIImage* plate = a->m_pHighestBidPanel->image;
        ASSERT_NE(plate, nullptr);
        std::ifstream in(plate->path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Qel::Rastle::PngRgbaReader reader(bytes.data(), bytes.size());
        ASSERT_TRUE(reader.Open()) << plate->path();
        const int W = int(reader.Width()), H = int(reader.Height());
        std::vector<uint8_t> rgba(size_t(W) * size_t(H) * 4);
        ASSERT_TRUE(reader.Read(rgba.data(), W * 4));
        // The text's ink, in the plate's frame (both lie in the window).
        vUILabel* label = a->m_pHighestBidLabel;
        label->_Render(1.0f);
        const CGRect ink = label->textExtent().laidOut;
        ASSERT_GT(ink.size.width, 0) << Text(label);
        const CGRect view = a->m_pHighestBidTextView->frame, own = label->frame, panel = a->m_pHighestBidPanel->frame;
        const float x0 = view.origin.x + own.origin.x + ink.origin.x - panel.origin.x;
        const float y0 = view.origin.y + own.origin.y + ink.origin.y - panel.origin.y;
        double r = 0, g = 0, b = 0;
        int n = 0;
        for (float y = y0 + 0.5f; y < y0 + ink.size.height; y += 1)
            for (float x = x0 + 0.5f; x < x0 + ink.size.width; x += 1) {
                const int px = int(x / panel.size.width * float(W)), py = int(y / panel.size.height * float(H));
                if (px < 0 || py < 0 || px >= W || py >= H) continue;
                const uint8_t* p = &rgba[(size_t(py) * size_t(W) + size_t(px)) * 4];
                if (p[3] < 128) continue;
                r += p[0], g += p[1], b += p[2];
                ++n;
            }
        ASSERT_GT(n, 0) << "no plate under the text";
        const float under = luminance(float(r / n / 255), float(g / n / 255), float(b / n / 255));
        UIColor* colour = label->_get_textColor();
        ASSERT_NE(colour, nullptr);
        const float text = luminance(colour->red(), colour->green(), colour->blue());
        const float contrast = (std::max(under, text) + 0.05f) / (std::min(under, text) + 0.05f);
        EXPECT_GE(contrast, 4.5f) << Text(label) << " on " << plate->path();
    }
    if (ownResources) pellix::PxResourceManager::destroy();
}

TEST_F(AuctionScreen, TheBackdropFadesInAfterTheBounceAndABankruptHidePostsBothEvents) {
    Auction* a = Screen();
    a->setAuctionData(Record(1));
    a->show();
    EXPECT_FLOAT_EQ(a->m_pBackdrop->m_alpha, 0.0f);
    Settle(a);
    Seconds(0.6f);
    EXPECT_NEAR(a->m_pBackdrop->m_alpha, 0.9f, 1e-4f);
    a->inBankruptAuction();
    a->hide();
    EXPECT_FLOAT_EQ(a->m_pBackdrop->m_alpha, 0.0f);
    Settle(a);
    EXPECT_EQ(ui.Ids(), std::vector<uint32_t>{10227});
    EXPECT_EQ(game.Ids(), std::vector<uint32_t>{10229});
}

TEST_F(AuctionScreen, LandscapeMovesTheWindow84RightOfCentreAndTableTopTurnsIt) {
    SetScreen(1024, 600);
    Auction* a = Screen();
    a->changeOrientation(3);
    CGRect w = a->m_pWindow->frame;
    EXPECT_FLOAT_EQ(w.size.width, 808);
    EXPECT_FLOAT_EQ(w.origin.x, (1024 - 808) / 2.0f + 84);
    EXPECT_FLOAT_EQ(w.origin.y, (600 - 731) / 2.0f);
    const CGRect dock = a->m_pBidButton->superview()->superview()->frame;
    EXPECT_FLOAT_EQ(dock.origin.x, 610);
    a->changeOrientation(1);
    w = a->m_pWindow->frame;
    EXPECT_FLOAT_EQ(w.size.width, 640);
    EXPECT_FLOAT_EQ(w.origin.x, (1024 - 640) / 2.0f);
}

// At the table the window turns to the seat whose turn it is: its Bid, Pass and Withdraw bar turns with it, a row
// across the bidder's view between the board and him, at every seat of a portrait and a landscape display.
TEST_F(AuctionScreen, AtTheTableTheBarLiesAcrossTheBiddersViewBetweenTheBoardAndHim) {
    UIManager* manager = UIManager::getInstance();
    manager->setFlags(manager->getFlags() | UIManager::FlagTabletop);
    for (const auto& [w, h] : {std::pair{600, 1024}, std::pair{1024, 600}}) {
        SetScreen(w, h);
        Auction* a = Screen();
        a->setVisible(true);
        for (UIInterfaceOrientation o : {1, 2, 3, 4}) {
            a->changeOrientation(o);
            a->m_view->Render();
            a->m_view->Render();
            // The bidder's way down his view, on the screen: the bottom, top, left or right seat's.
            const float dx = o == 3 ? -1.0f : o == 4 ? 1.0f : 0.0f, dy = o == 1 ? 1.0f : o == 2 ? -1.0f : 0.0f;
            const auto down = [&](UIView* v) {
                const CGRect r = BaseViewController::getAbsoluteScreenPositionOf(v);
                return dx * (r.origin.x + r.size.width / 2) + dy * (r.origin.y + r.size.height / 2);
            };
            const CGRect board = BaseViewController::getAbsoluteScreenPositionOf(a->m_pBoardImage);
            const float boardNear =
                std::max(dx * board.origin.x + dy * board.origin.y,
                         dx * (board.origin.x + board.size.width) + dy * (board.origin.y + board.size.height));
            const float bid = down(a->m_pBidButton), pass = down(a->m_pPassButton), quit = down(a->m_pForfeitButton);
            EXPECT_TRUE(std::fabs(bid - pass) < 2 && std::fabs(pass - quit) < 2)
                << w << "x" << h << ", orientation " << o << ": Bid, Pass and Withdraw stand at " << bid << ", " << pass
                << " and " << quit << " down the bidder's view, not in a row across it";
            EXPECT_GT(std::min({bid, pass, quit}), boardNear)
                << w << "x" << h << ", orientation " << o << ": the bar is not between the board and the bidder";
        }
    }
    manager->setFlags(manager->getFlags() & ~uint32_t(UIManager::FlagTabletop));
}

TEST_F(AuctionScreen, WithoutTheRulePackInUseNoBoardOrDeedIsShown) {
    services.m_rules = 0x12345678;
    Auction* a = Screen();
    a->setAuctionData(Record(1));
    UIImage* board = a->m_pBoardImage->image;
    UIImage* deed = a->m_pDeedImage->image;
    EXPECT_EQ(board, nullptr);
    EXPECT_EQ(deed, nullptr);
    EXPECT_EQ(a->m_pArrow->m_hidden, 0);
}

TEST_F(AuctionScreen, FiftyOpeningsGiveBackEverythingTheyTook) {
    // Run under LeakSanitizer in the sanitizer build: every opening's panels, pictures and removed views freed.
    Auction* a = Screen();
    for (int i = 0; i < 50; ++i) {
        a->unloadViews();
        a->loadViews();
        a->setAuctionData(Record(i % 40));
        a->refresh(State(i % 4, i % 2 == 0, 10 * i, i % 5 - 1));
        a->show();
        Settle(a);
        a->hide();
        Settle(a);
    }
    a->unloadViews();
    EXPECT_EQ(a->m_pPlayerBar, nullptr);
    for (PlayerBox* box : a->m_apPlayerBox) EXPECT_EQ(box, nullptr);
    for (UIImage* image : a->m_apMarkerImage) EXPECT_EQ(image, nullptr);
    EXPECT_EQ(ui.Ids().size(), 50u);
}

}  // namespace
