// Every money amount the screens write, in the five languages the game offers, as the players see it: the
// pack's own string tables and currency block, a catalogue that scanned the pack in English (the device's
// language, before the player chose his), and each screen's labels as they are drawn, "$" turned into the
// currency character. An amount is always its language's money text: the sign before it in English, after it
// across a space that never breaks in French, Italian, German and Spanish, and the pack's sign of the language.

#include <string>
#include <vector>

#include "engine/core/PxUtil.h"
#include "game/controller/ControllerRecords.h"
#include "game/events/UIEventRecords.h"
#include "game/rules/GameTypes.h"
#include "game/rules/RulePackHeader.h"
#include "screens/UIManager.h"
#include "screens/deal/Auction.h"
#include "screens/deal/Build.h"
#include "screens/deal/Manage.h"
#include "screens/deal/Purchase.h"
#include "screens/deal/Trade.h"
#include "screens/deal/TradeDeed.h"
#include "screens/ingame/Stats.h"
#include "screens/vUILabel.h"
#include "services/content/ContentManager.h"
#include "tests/screens/deal/DealFixture.h"
#include "tests/screens/deal/DealServices.h"

namespace {

// A language of the game's list (its index there) and how it writes an amount of its pack's currency.
struct Language {
    uint32_t index;
    const char* name;
    bool signFirst;
    const char* sign;
};
const Language kLanguages[] = {{0, "English", true, "$"},
                               {2, "French", false, "\u20AC"},
                               {3, "Italian", false, "\u20AC"},
                               {4, "German", false, "\u20AC"},
                               {5, "Spanish", false, "\u20AC"}};

std::string MoneyOf(const Language& l, int32_t amount) {
    const std::string figure = std::to_string(amount);
    return l.signFirst ? l.sign + figure : figure + "\u00A0" + l.sign;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// How often the figure stands alone in the text (no digit on either side).
int FiguresIn(const std::string& text, const std::string& figure) {
    int n = 0;
    for (size_t at = text.find(figure); at != std::string::npos; at = text.find(figure, at + 1)) {
        const size_t end = at + figure.size();
        n += !(at > 0 && IsDigit(text[at - 1])) && !(end < text.size() && IsDigit(text[end]));
    }
    return n;
}

int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

void DrawnTexts(UIView* view, std::vector<std::string>& out) {
    if (!view) return;
    if (vUILabel* label = Kestrin::dobj_cast<vUILabel>(view)) out.push_back(label->drawnText());
    for (int32_t i = 0; i < view->subviewCount(); ++i) DrawnTexts(view->subviewAt(i), out);
}

class MoneyTexts : public Testing::DealScreens {
protected:
    void SetUp() override {
        DealScreens::SetUp();
        m_language = pellix::PxUtil::getLanguage();
        UIManager::useLanguage(0);  // the catalogue scans the pack in the device's language
        manager = ManagerWithPack();
        manager->setControllerServices(&services);
    }
    void TearDown() override {
        for (BaseViewController* s : m_made) s->release();
        m_made.clear();
        AdvanceClock(4.0);  // the trade's delayed tip lets its screen go
        Testing::DropPackStrings();
        UIManager::useLanguage(0);
        pellix::PxUtil::setLanguage(m_language);
        DealScreens::TearDown();
    }
    // The language chosen as the language window does, then the rules pack loaded for a game as the controller
    // loads it: its string table added, its currency block given to the catalogue.
    void Choose(const Language& l) {
        Testing::DropPackStrings();
        Testing::LoadPackStrings();
        UIManager::useLanguage(l.index);
        ContentManager* content = ContentManager::getInstance();
        unsigned short version = 0;
        unsigned long offset = 0, size = 0;
        unsigned char* pack = content->loadContent(ContentManager::DLC_RULES, ContentManager::kDefaultRulesId,
                                                   version, offset, &size);
        ASSERT_NE(pack, nullptr);
        RulePackHeader header;
        ASSERT_TRUE(header.readHead(pack, size));
        delete[] pack;
        content->setCurrencyCharacters(header.currency);
    }
    // Every amount is found on the screen, and wherever its figure stands it stands as its money text.
    static void ExpectMoney(const Language& l, UIView* root, const std::vector<int32_t>& amounts,
                            const char* screen) {
        std::vector<std::string> texts;
        DrawnTexts(root, texts);
        for (int32_t amount : amounts) {
            const std::string money = MoneyOf(l, amount), figure = std::to_string(amount);
            int found = 0;
            for (const std::string& t : texts) {
                found += CountOf(t, money);
                EXPECT_EQ(FiguresIn(t, figure), CountOf(t, money))
                    << l.name << ", " << screen << ": \"" << t << "\" writes " << figure << " but not as " << money;
            }
            EXPECT_GT(found, 0) << l.name << ", " << screen << ": no label shows " << money;
        }
    }

    UIManager* manager = nullptr;
    Testing::DealServices services;
    uint32_t m_language = 1;
};

TEST_F(MoneyTexts, EveryScreenWritesEveryAmountAsTheLanguageWritesMoney) {
    for (const Language& l : kLanguages) {
        SCOPED_TRACE(l.name);
        Choose(l);

        PurchaseInit purchase;
        purchase.m_iPrice = 240;
        purchase.m_pDeedImage = "deed_11.png";
        Purchase* prompt = Make<Purchase>("xibPurchase", "", 19);
        prompt->init(purchase);
        ExpectMoney(l, prompt->m_view, {240}, "buy prompt");

        AuctionInit auction;
        auction.m_pDeedImage = "deed_11.png";
        for (int8_t& owner : auction.m_acOwners) owner = -1;
        auction.m_iPlayers = 2;
        auction.m_iPrice = 260;
        auction.m_iSquare = 11;
        auction.m_aParticipants[0] = {930, 1, 0};
        auction.m_aParticipants[1] = {870, 2, 0};
        Auction* bidding = Make<Auction>("xibAuction", "xibAuctionL", 12);
        bidding->setAuctionData(auction);
        AuctionUIStateData state;
        state.m_iBidder = 1;
        state.m_iBidderBid = 180;
        state.m_bBiddingOpen = 1;
        state.m_iHighestBid = 180;
        state.m_iLeader = 1;
        state.m_iLeaderToken = 2;
        state.m_aMoney[0] = 930;
        state.m_aMoney[1] = 870;
        bidding->refresh(state);
        ExpectMoney(l, bidding->m_view, {260, 180}, "auction");

        ManageInit manage;
        manage.m_bMayManage = 1;
        manage.m_iOwner = 0;
        manage.m_iOwnerToken = 1;
        manage.m_iGroup = 3;
        manage.m_iLandedCount = 4;
        manage.m_iRent = 26;
        manage.m_iIncome = 104;
        manage.m_iValue = 160;
        manage.m_iGroupIncome = 230;
        manage.m_iGroupValue = 420;
        manage.m_pDeedImage = "deed_11.png";
        Manage* card = Make<Manage>("xibManage", "", 20);
        card->init(manage);
        ExpectMoney(l, card->m_view, {26, 104, 160, 230, 420}, "property card");

        BuildInit build;
        build.m_iHouseCost = 150;
        Build* builder = Make<Build>("xibBuild", "xibBuildL", 21);
        builder->setInitData(build);
        HouseInfo info;
        info.m_iHousesInBank = 32;
        info.m_iHotelsInBank = 12;
        info.m_iBuildCost = 450;
        info.m_bPendingChanges = 1;
        builder->updateBuildInfo(info);
        ExpectMoney(l, builder->m_view, {150, 450}, "build screen");

        TradeDeed* deed = Make<TradeDeed>("xibTradeDeed", "", 26);
        deed->setProperty("deed_11.png", 140, 0, 0, 5);
        ExpectMoney(l, deed->m_view, {140}, "deed pop-up");

        TradeData offer;
        for (TradeProperty& p : offer.m_aProperties) p.m_cOwner = -1;
        offer.m_aSides[0] = {1, 930, 170, {0, 0}, {0, 0}, 0, nullptr};
        offer.m_aSides[1] = {2, 870, 0, {0, 0}, {0, 0}, 1, nullptr};
        Trade* trade = Make<Trade>("xibTrade", "xibTradeL", 23);
        trade->setVisible(true);
        trade->setTradeData(offer);
        ExpectMoney(l, trade->m_view, {930, 870, 170}, "trade");

        // The statistics of the rule set: the catalogue had the pack's sign from its scan in English.
        StatData stats;
        stats.m_mostMoney = 510;
        Stats* records = Make<Stats>("xibStats", "", 17);
        records->setStatData(&stats, ContentManager::kDefaultRulesId);
        ExpectMoney(l, records->m_view, {510}, "statistics");

        for (BaseViewController* s : m_made) s->release();
        m_made.clear();
        AdvanceClock(4.0);
    }
}

}  // namespace
