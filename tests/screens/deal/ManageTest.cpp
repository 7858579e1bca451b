// The property card: the dock, owner and figure lines for an unowned property, another player's and one's own;
// the landed-on line, the three rent forms, the square's name as the title and the singular texts of one, the
// mortgage caption, the ends of the hide and their order, the back button and keys while the card animates, the
// owner outside the players, the missing rule pack, and touches beside the buttons going on to the board.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "game/events/UIEventRecords.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/UIResources.h"
#include "screens/deal/Manage.h"
#include "screens/vUILabel.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/screens/deal/DealFixture.h"
#include "tests/screens/deal/DealServices.h"
#include "uikit/foundation/dSet.h"
#include "uikit/views/UIEvent.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UITouch.h"

namespace {

using Testing::PrefixOf;
using Testing::StringOf;
using Testing::TextOf;

class ManageCard : public Testing::DealScreens {
protected:
    void SetUp() override {
        DealScreens::SetUp();
        ManagerWithPack()->setControllerServices(&services);
        Testing::LoadPackStrings();
        ASSERT_FALSE(StringOf(Manage::kTitleText).empty()) << "no string table";
    }
    void TearDown() override {
        Testing::DropPackStrings();
        DealScreens::TearDown();
    }
    Manage* Card() { return Make<Manage>("xibManage", "", 20); }
    static ManageInit Owned(bool mayManage) {
        ManageInit r;
        r.m_bMayManage = mayManage;
        r.m_iOwner = 1;
        r.m_iOwnerToken = 1;
        r.m_iGroup = 3;
        r.m_iLandedCount = 4;
        r.m_iRent = 26;
        r.m_iIncome = 104;
        r.m_iValue = 160;
        r.m_iGroupIncome = 230;
        r.m_iGroupValue = 420;
        r.m_pDeedImage = "deed_11.png";
        return r;
    }
    static bool Shown(UIView* view) { return view && int(view->hidden) == 0; }
    Testing::DealServices services;
};

TEST_F(ManageCard, TheDockOwnerAndLinesFollowWhoOwnsTheProperty) {
    struct Case {
        const char* what;
        ManageInit record;
        bool owner, lines, mortgage;
    };
    ManageInit unowned;
    unowned.m_bUnowned = 1;
    unowned.m_iLandedCount = 2;
    unowned.m_pDeedImage = "deed_11.png";
    const Case cases[] = {{"unowned", unowned, false, false, false},
                          {"another player's", Owned(false), true, true, false},
                          {"the manager's own", Owned(true), true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Manage* card = Card();
        card->init(c.record);
        EXPECT_EQ(Shown(card->m_pOwnerBadge), c.owner);
        EXPECT_EQ(Shown(card->m_pOwnerToken), c.owner);
        EXPECT_TRUE(Shown(card->m_pLandedLabel));
        for (vUILabel* line : {card->m_pRentLabel, card->m_pIncomeLabel, card->m_pInvestedLabel,
                               card->m_pGroupIncomeLabel, card->m_pGroupInvestedLabel})
            EXPECT_EQ(Shown(line), c.lines);
        EXPECT_EQ(TextOf(card->m_pOwnerHeading), StringOf(c.owner ? Manage::kOwnedHeading : Manage::kUnownedHeading));
        // One back button in the middle, or back on the left and mortgage on the right.
        EXPECT_EQ(Shown(card->m_pCentreBackGroup), !c.mortgage);
        EXPECT_EQ(Shown(card->m_pBackGroup), c.mortgage);
        EXPECT_EQ(Shown(card->m_pMortgageButton), c.mortgage);
        EXPECT_EQ(Shown(card->m_pMortgageLabel), c.mortgage);
        EXPECT_EQ(card->m_pMortgageButton->m_enabled, c.mortgage ? 1 : 0);
        EXPECT_EQ(card->isMortgageButtonHidden(), !c.mortgage);
        EXPECT_NE(static_cast<UIImage*>(card->m_pDeedImage->image), nullptr);
        if (c.owner) {
            EXPECT_EQ(static_cast<UIImage*>(card->m_pOwnerBadge->image),
                      UIResources::resources()->getPlayerTabletop()[1]);
        }
        EXPECT_TRUE(card->isVisible());
        // The fixed texts and the mortgage button's localised icon.
        EXPECT_EQ(TextOf(card->m_pTitleLabel), StringOf(Manage::kTitleText));
        EXPECT_EQ(TextOf(card->m_pCentreBackLabel), StringOf(Manage::kBackText));
        ASSERT_NE(card->m_pMortgageIcon, nullptr);
        EXPECT_EQ(card->m_pMortgageButton->imageForState(UIControlStateNormal), card->m_pMortgageIcon);
    }
}

TEST_F(ManageCard, TheLandedLineAndTheThreeRentForms) {
    Manage* card = Card();
    ManageInit r = Owned(true);
    r.m_iLandedCount = 0;
    card->init(r);
    EXPECT_EQ(TextOf(card->m_pLandedLabel), StringOf(Manage::kNeverLandedText));
    EXPECT_EQ(TextOf(card->m_pLandedLabel).find_first_of("0123456789"), std::string::npos);

    // Each money line carries its amount as the money text: one "$" (the label draws the pack's sign), and the
    // unit of thousands and millions.
    struct Case {
        int group, houses, hotel;
        std::string starts;
        int32_t rent;
        uint8_t shortMoney;
        std::string money;
    };
    const Case cases[] = {{8, 3, 0, "Rent with 3 houses ", 950, 0, "$950"},
                          {3, 5, 1, PrefixOf(Manage::kHotelRentTemplate), 12345, 0, "$12.3K"},
                          {9, 3, 0, PrefixOf(Manage::kRentTemplate), 9999, 0, "$9999"},
                          {2, 0, 0, PrefixOf(Manage::kRentTemplate), 1234567, 1, "$1.23M"},
                          {4, -1, 0, PrefixOf(Manage::kRentTemplate), 950, 1, "$950"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group * 100 + c.houses);
        card->unloadViews();
        r = Owned(true);
        r.m_iGroup = c.group;
        r.m_iHouses = c.houses;
        r.m_bHotel = uint8_t(c.hotel);
        r.m_iRent = c.rent;
        r.m_bShortMoney = c.shortMoney;
        card->init(r);
        EXPECT_EQ(TextOf(card->m_pRentLabel), c.starts + c.money);
        EXPECT_EQ(TextOf(card->m_pLandedLabel).rfind("Landed on 4 times", 0), 0u);
        EXPECT_EQ(TextOf(card->m_pGroupInvestedLabel), PrefixOf(Manage::kGroupInvestedTemplate) + "$420");
    }
}

// The card keeps its own title, and a count of one reads in the singular.
TEST_F(ManageCard, TheTitleIsTheCardsOwnAndACountOfOneIsSingular) {
    // The rules' table joins the screens' one, as the game adds it.
    std::ifstream in(PackRoot() + "Quorvane/content_full_zerirad/classic/rules/strings/strings_enUS.dat",
                     std::ios::binary);
    const std::vector<unsigned char> rules((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_NE(pellix::PxResourceManager::getInstance()->getStrings()->addStrings(rules.data(), rules.size()),
              pellix::PxDictionary::kPackRefused);
    Manage* card = Card();
    ManageInit r = Owned(true);
    r.m_iLandedCount = 1;
    r.m_iGroup = 2;
    r.m_iHouses = 1;
    r.m_iRent = 45;
    card->init(r);
    EXPECT_EQ(TextOf(card->m_pTitleLabel), StringOf(Manage::kTitleText));  // the card's own title
    EXPECT_EQ(TextOf(card->m_pLandedLabel).rfind("Landed on 1 time", 0), 0u) << TextOf(card->m_pLandedLabel);
    EXPECT_EQ(TextOf(card->m_pLandedLabel).find("times"), std::string::npos);
    EXPECT_EQ(TextOf(card->m_pRentLabel), "Rent with 1 house $45");

    // Two of each take the plural.
    r.m_iLandedCount = 2;
    r.m_iHouses = 2;
    card->init(r);
    EXPECT_EQ(TextOf(card->m_pTitleLabel), StringOf(Manage::kTitleText));
    EXPECT_EQ(TextOf(card->m_pLandedLabel).rfind("Landed on 2 times", 0), 0u);
    EXPECT_EQ(TextOf(card->m_pRentLabel), "Rent with 2 houses $45");
}

TEST_F(ManageCard, TheMortgageCaptionFollowsTheStateEachAnswerBrings) {
    Manage* card = Card();
    ManageInit r = Owned(true);
    r.m_bMortgaged = 1;
    card->init(r);
    EXPECT_EQ(TextOf(card->m_pMortgageLabel), StringOf(Manage::kPayBackText));
    card->setMortgaged(false);
    EXPECT_EQ(TextOf(card->m_pMortgageLabel), StringOf(Manage::kMortgageText));
    EXPECT_FALSE(card->m_bMortgaged);
    card->setMortgaged(true);
    EXPECT_EQ(TextOf(card->m_pMortgageLabel), StringOf(Manage::kPayBackText));
    EXPECT_TRUE(card->m_bMortgaged);
}

TEST_F(ManageCard, BackIsIgnoredWhileTheCardGrowsButTheKeysCloseItAndTheHideEndsInThreeEvents) {
    Manage* card = Card();
    card->init(Owned(true));
    Frame();
    ASSERT_TRUE(card->isAnimating());
    card->m_pBackButton->doPerformControlEvents(UIControlEventTouchUpInside);
    card->m_pMortgageButton->doPerformControlEvents(UIControlEventTouchUpInside);
    EXPECT_TRUE(ui.Ids().empty() && game.Ids().empty());
    for (int key : {16, 0, 7, 9, 8}) card->hardwareKeyPressed(key);
    EXPECT_EQ(ui.Ids(), (std::vector<uint32_t>{10352, 10352}));
    Settle(card);
    ui.Clear();
    card->m_pCentreBackButton->doPerformControlEvents(UIControlEventTouchUpInside);
    card->m_pMortgageButton->doPerformControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(ui.Ids(), std::vector<uint32_t>{10352});
    EXPECT_EQ(game.Ids(), std::vector<uint32_t>{10354});
    ui.Clear();
    game.Clear();
    card->hide();
    Settle(card);
    // The game hears the card went, the screen manager unloads it, then the game's manage tutorial step.
    EXPECT_EQ(game.Ids(), (std::vector<uint32_t>{10351, 10353}));
    EXPECT_EQ(ui.Ids(), std::vector<uint32_t>{10353});
}

TEST_F(ManageCard, AnOwnerOutsideThePlayersShowsNeitherPlateNorToken) {
    for (int owner : {-1, 4, 1000}) {
        SCOPED_TRACE(owner);
        Manage* card = Card();
        ManageInit r = Owned(true);
        r.m_iOwner = owner;
        card->init(r);
        EXPECT_FALSE(Shown(card->m_pOwnerBadge));
        EXPECT_FALSE(Shown(card->m_pOwnerToken));
        EXPECT_TRUE(Shown(card->m_pRentLabel));
    }
}

TEST_F(ManageCard, WithoutTheRulePackInUseTheCardShowsNoDeed) {
    services.m_rules = 0x12345678;
    Manage* card = Card();
    card->init(Owned(true));
    EXPECT_EQ(static_cast<UIImage*>(card->m_pDeedImage->image), nullptr);
    EXPECT_TRUE(card->isVisible());
}

TEST_F(ManageCard, ATouchBesideTheButtonsIsNotHandledSoItReachesTheBoard) {
    Manage* card = Card();
    card->init(Owned(true));
    Settle(card);
    UIView* root = card->m_view;
    root->Render();
    struct Case {
        const char* what;
        int x, y;
        bool handled;
    };
    // The window sits at (77, 207) on the 768 x 1024 screen.
    const Case cases[] = {{"the deed", 77 + 400, 207 + 300, false},
                          {"a figure line", 77 + 150, 207 + 330, false},
                          {"off the window", 20, 20, false},
                          {"the back button", 77 + 111 + 63, 207 + 468 + 64, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UITouch* touch = UITouch::_alloc_impl();
        touch->m_location = {c.x, c.y};
        NSSet* set = NSSet::_alloc_impl();
        set->init();
        set->addObject(touch);
        touch->release();
        UIEvent* event = UIEvent::_alloc_impl()->initWithTouches(set);
        EXPECT_FALSE(card->touchesBegan(set, event));
        EXPECT_EQ(root->touchesBegan(set, event), c.handled);
        event->release();
        set->release();
    }
}

}  // namespace

// The screen manager makes every screen at start-up, which builds its views without putting them in the main
// view; the first card shown afterwards must still reach it, and a later one must not be added twice.
TEST_F(ManageCard, MadeAtStartUpTheFirstInitPutsTheCardInTheMainViewOnce) {
    Testing::RecordingMainViewController* main = Testing::RecordingMainViewController::_alloc_impl();
    main->Kestrin::dObject::init();
    UIView* mainView = main->view;
    ASSERT_NE(mainView, nullptr);
    Manage* card = Manage::_alloc_impl();
    card->Kestrin::dObject::init();
    ASSERT_EQ(card->initWithNibName(Kestrin::dString::stringWithCString("xibManage"),
                                    Kestrin::dString::stringWithCString(""), 20, nullptr, main, &ui, &game),
              card);
    ASSERT_TRUE(card->areViewsLoaded());
    EXPECT_FALSE(main->HasChild(card->m_view));
    ManageInit unowned;
    unowned.m_bUnowned = 1;
    card->init(unowned);
    EXPECT_TRUE(main->HasChild(card->m_view));
    const int32_t children = mainView->subviewCount();
    Settle(card);
    card->init(unowned);
    EXPECT_EQ(mainView->subviewCount(), children);
    card->unloadViews();
    card->release();
    main->release();
}
