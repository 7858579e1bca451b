// The trade deed pop-up: houses and the hotel by the count, the stamp per card, a touch anywhere closing it and
// reaching nothing below (also while the backdrop is still transparent), the backdrop's fade after the bounce,
// the back keys, and the end of the hide posting nothing.

#include <string>

#include "screens/deal/TradeDeed.h"
#include "screens/vUILabel.h"
#include "tests/screens/deal/DealFixture.h"
#include "tests/screens/deal/DealServices.h"
#include "uikit/foundation/dSet.h"
#include "uikit/views/UIEvent.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UITouch.h"

namespace {

using Testing::PrefixOf;
using Testing::TextOf;

class DeedPopup : public Testing::DealScreens {
protected:
    void SetUp() override {
        DealScreens::SetUp();
        ManagerWithPack()->setControllerServices(&services);
        Testing::LoadPackStrings();
    }
    void TearDown() override {
        Testing::DropPackStrings();
        DealScreens::TearDown();
    }
    TradeDeed* Popup() { return Make<TradeDeed>("xibTradeDeed", "", 26); }
    static bool Shown(UIView* view) { return view && int(view->hidden) == 0; }
    Testing::DealServices services;
};

TEST_F(DeedPopup, HousesUpToFourOrOnlyTheHotelAndTheStampPerCard) {
    TradeDeed* deed = Popup();
    ASSERT_NE(deed->m_apHouse[3], nullptr);
    EXPECT_EQ(deed->m_apHouse[1], deed->m_pHouseImage2);
    struct Case {
        int houses, perHotel, mortgaged;
        int shown;  // house views from the left
        bool hotel;
    };
    const Case cases[] = {{0, 4, 1, 0, false}, {3, 4, 0, 3, false}, {5, 4, 1, 0, true},  {4, 4, 0, 4, false},
                          {4, 3, 0, 0, true},  {7, 4, 0, 4, false}, {-1, 4, 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.houses * 10 + c.perHotel);
        deed->setProperty("deed_11.png", 140, uint8_t(c.mortgaged), int8_t(c.houses), int8_t(c.perHotel));
        for (int i = 0; i < TradeDeed::kHouses; ++i) EXPECT_EQ(Shown(deed->m_apHouse[i]), i < c.shown) << i;
        EXPECT_EQ(Shown(deed->m_pHotel), c.hotel);
        EXPECT_EQ(Shown(deed->m_pMortgagedStamp), c.mortgaged != 0);
        EXPECT_NE(static_cast<UIImage*>(deed->m_pDeedImage->image), nullptr);
        EXPECT_EQ(TextOf(deed->m_pPriceLabel), PrefixOf(TradeDeed::kPriceTemplate) + "$140");
    }
    // The stamp's picture is the localised one, given at load.
    EXPECT_NE(static_cast<UIImage*>(deed->m_pMortgagedStamp->image), nullptr);
}

TEST_F(DeedPopup, ATouchAnywhereClosesItAndReachesNothingBelowEvenBeforeTheBackdropFadesIn) {
    TradeDeed* deed = Popup();
    deed->setProperty("deed_11.png", 140, 0, 0, 4);
    deed->show();
    // The card has bounced in; the backdrop's fade starts from transparent.
    Settle(deed);
    ASSERT_FLOAT_EQ(deed->m_pBackdrop->alpha, 0.0f);
    UIView* root = deed->m_view;
    root->Render();
    for (const CGPoint& at : {CGPointMake(5, 5), CGPointMake(384, 512), CGPointMake(760, 1000)}) {
        UITouch* touch = UITouch::_alloc_impl();
        touch->m_location = {int(at.x), int(at.y)};
        NSSet* set = NSSet::_alloc_impl();
        set->init();
        set->addObject(touch);
        touch->release();
        UIEvent* event = UIEvent::_alloc_impl()->initWithTouches(set);
        EXPECT_TRUE(deed->touchesBegan(set, event));
        EXPECT_TRUE(root->touchesBegan(set, event)) << at.x;
        EXPECT_TRUE(touch->m_views->containsObject(deed->m_pBackdrop)) << at.x;
        EXPECT_TRUE(deed->touchesMoved(set, event));
        EXPECT_TRUE(deed->touchesEnded(set, event));
        event->release();
        set->release();
    }
    EXPECT_EQ(ui.Ids(), (std::vector<uint32_t>{10239, 10239, 10239}));
    EXPECT_TRUE(game.Ids().empty());
}

TEST_F(DeedPopup, TheBackdropFadesInAfterTheBounceAndTheHidePostsNothing) {
    TradeDeed* deed = Popup();
    EXPECT_FLOAT_EQ(deed->m_fBackdropAlpha, 0.9f);
    deed->show();
    Settle(deed);
    EXPECT_LT(float(deed->m_pBackdrop->alpha), 0.2f);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(deed->m_pBackdrop->alpha, 0.9f);
    deed->hardwareKeyPressed(3);
    EXPECT_FALSE(deed->isHiding());
    deed->hardwareKeyPressed(16);
    EXPECT_TRUE(deed->isHiding());
    EXPECT_FLOAT_EQ(deed->m_pBackdrop->alpha, 0.0f);
    Settle(deed);
    EXPECT_FALSE(deed->isVisible());
    EXPECT_TRUE(deed->areViewsLoaded());
    EXPECT_TRUE(ui.Ids().empty() && game.Ids().empty());
    // Shown again for the next card without a reload.
    deed->setProperty("deed_12.png", 60, 1, 2, 4);
    deed->show();
    Settle(deed);
    EXPECT_TRUE(deed->isVisible());
    EXPECT_TRUE(Shown(deed->m_pMortgagedStamp));
}

}  // namespace
