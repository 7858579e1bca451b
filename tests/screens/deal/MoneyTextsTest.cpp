// Every money amount the screens write, in the five languages the game offers, as the players see it: the
// pack's own string tables and currency block, a catalogue that scanned the pack in English (the device's
// language, before the player chose his), and each screen's labels as they are drawn, "$" turned into the
// currency character. An amount is always its language's money text: the sign before it in English, after it
// across a space that never breaks in French, Italian, German and Spanish, and the pack's sign of the language.

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUtil.h"
#include "game/controller/ControllerRecords.h"
#include "game/events/UIEventRecords.h"
#include "game/rules/GameTypes.h"
#include "game/rules/RulePackHeader.h"
#include "runtime/stdc/EncodingConvert.h"
#include "screens/UIManager.h"
#include "screens/deal/Auction.h"
#include "screens/deal/Build.h"
#include "screens/deal/Manage.h"
#include "screens/deal/Purchase.h"
#include "screens/deal/Trade.h"
#include "screens/deal/TradeDeed.h"
#include "screens/ingame/Stats.h"
#include "screens/ingame/TradeItems.h"
#include "screens/vUILabel.h"
#include "services/content/ContentManager.h"
#include "services/util/Utils.h"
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

std::string Narrow(const char16_t* text) {
    const int32_t n = Qel::StdC::Strlcpy(static_cast<char*>(nullptr), text, 0);
    if (n <= 0) return {};
    std::string out(size_t(n) + 1, '\0');
    Qel::StdC::Strlcpy(out.data(), text, uint32_t(out.size()));
    out.resize(size_t(n));
    return out;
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
        unsigned char* pack =
            content->loadContent(ContentManager::DLC_RULES, ContentManager::kDefaultRulesId, version, offset, &size);
        ASSERT_NE(pack, nullptr);
        RulePackHeader header;
        ASSERT_TRUE(header.readHead(pack, size));
        delete[] pack;
        content->setCurrencyCharacters(header.currency);
    }
    // Every amount is found on the screen, and wherever its figure stands it stands as its money text.
    static void ExpectMoney(const Language& l, UIView* root, const std::vector<int32_t>& amounts, const char* screen) {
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

// How glibc's locale data writes a negative amount: the negative sign and where it stands (n_sign_posn), the
// section followed through its "copy" lines. Empty when the data is not installed.
struct NegativeForm {
    std::string sign;
    int position = -1;
};
NegativeForm GlibcNegativeForm(const std::string& locale) {
    NegativeForm form;
    std::ifstream in("/usr/share/i18n/locales/" + locale);
    std::string line;
    bool monetary = false;
    while (std::getline(in, line)) {
        if (line.rfind("LC_MONETARY", 0) == 0) monetary = true;
        if (!monetary) continue;
        if (line.rfind("END LC_MONETARY", 0) == 0) break;
        std::istringstream words(line);
        std::string key, value;
        words >> key >> value;
        if (key == "copy" && value.size() > 2) return GlibcNegativeForm(value.substr(1, value.size() - 2));
        if (key == "negative_sign" && value.size() >= 2) form.sign = value.substr(1, value.size() - 2);
        if (key == "n_sign_posn") form.position = std::stoi(value);
    }
    return form;
}

// The money text of a positive amount with the sign put as the locale's data puts it: 0 the whole in brackets,
// 1 before it all, 2 after it all, 3 just before the currency sign, 4 just after it.
std::string WithNegativeSign(const std::string& money, const std::string& currency, const NegativeForm& form) {
    const size_t at = money.find(currency);
    switch (form.position) {
        case 0:
            return "(" + money + ")";
        case 1:
            return form.sign + money;
        case 2:
            return money + form.sign;
        case 3:
            return money.substr(0, at) + form.sign + money.substr(at);
        case 4:
            return money.substr(0, at + currency.size()) + form.sign + money.substr(at + currency.size());
    }
    return "no n_sign_posn";
}

// A debt and a sale, in each language the game offers: a negative amount carries its sign where the language's
// glibc locale data puts it ("-$30", "-30\u00A0\u20AC", never "$-30"), whatever the size of the amount; and the
// build screen shows houses sold as what the player gets, the amount without a sign.
TEST_F(MoneyTexts, ANegativeAmountAndASaleReadAsTheLanguageWritesThem) {
    const struct {
        Language language;
        const char* locale;
    } languages[] = {{kLanguages[0], "en_US"}, {{1, "English (UK)", true, "\u00A3"}, "en_GB"},
                     {kLanguages[1], "fr_FR"}, {kLanguages[2], "it_IT"},
                     {kLanguages[3], "de_DE"}, {kLanguages[4], "es_ES"}};
    const struct {
        int32_t amount;
        bool shortMoney;
        const char* magnitude;  // the positive amount's text, "$" where the currency goes, in English
    } amounts[] = {{-30, false, "$30"},
                   {-1, true, "$1"},
                   {-1500, true, "$1500"},
                   {-12345, false, "$12.3K"},
                   {-2500000, true, "$2.50M"}};
    for (const auto& [l, locale] : languages) {
        SCOPED_TRACE(l.name);
        const NegativeForm form = GlibcNegativeForm(locale);
        if (form.position < 0) GTEST_SKIP() << "glibc's locale data for " << locale << " is not installed";
        Choose(l);
        pellix::PxDictionary* strings = pellix::PxResourceManager::getInstance()->getStrings();
        for (const auto& row : amounts) {
            char16_t positive[64], negative[64];
            Utils::convertCashToString(strings, -row.amount, positive, 64, row.shortMoney, true);
            Utils::convertCashToString(strings, row.amount, negative, 64, row.shortMoney, true);
            const std::string money = Narrow(positive);
            if (l.index == 0) {
                EXPECT_EQ(money, row.magnitude);
            }
            EXPECT_EQ(Narrow(negative), WithNegativeSign(money, "$", form)) << row.amount;
        }

        // Two houses sold at $75: the total is what the player gets, and no amount on the screen is below zero.
        BuildInit init;
        init.m_iHouseCost = 75;
        Build* builder = Make<Build>("xibBuild", "xibBuildL", 21);
        builder->setInitData(init);
        HouseInfo info;
        info.m_iHousesInBank = 32;
        info.m_iHotelsInBank = 12;
        info.m_iBuildCost = -150;
        info.m_bPendingChanges = 1;
        builder->updateBuildInfo(info);
        char16_t format[64];
        std::string sale = Narrow(Utils::getString(Build::kSaleTemplate, format, 64));
        ASSERT_NE(sale.find("%s"), std::string::npos);
        sale.replace(sale.find("%s"), 2, MoneyOf(l, 150));
        EXPECT_EQ(builder->m_pTotalCostLabel->drawnText(), sale);
        std::vector<std::string> texts;
        DrawnTexts(builder->m_view, texts);
        for (const std::string& t : texts)
            for (const std::string& minus : {"-" + std::string(l.sign), std::string("-1"), std::string("-7")})
                EXPECT_EQ(t.find(minus), std::string::npos) << t;
        for (BaseViewController* s : m_made) s->release();
        m_made.clear();
    }
}

// The money row of a trade's offer box: a white swatch in a black frame, then the amount. The fit draws the trade
// window at less than a pixel a point on most displays, where an edge of the frame could fall between two pixel
// centres: the frame lost its left edge and the white swatch read as a stray glyph before the amount. Every edge
// keeps a pixel at every such scale and position.
TEST_F(MoneyTexts, TheMoneyRowsSwatchKeepsItsWholeFrameOnAScaledWindow) {
    Choose(kLanguages[3]);
    TradeLabelView* row = TradeLabelView::_alloc_impl();
    ASSERT_NE(row->initWithText(Kestrin::dString::stringWithUTF8String("200 $"), UIColor::colorWithWhite(1, 1), -2),
              nullptr);
    UIView* window = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 198, 40));
    window->addSubview(row->view);
    int checked = 0;
    for (float scale : {0.78f, 0.9f, 0.92f, 0.975f, 1.0f})
        for (int step = 0; step < 20; ++step) {
            const float at = 580 + float(step) * 0.05f;
            window->transform = CGAffineTransformMake(scale, 0, 0, scale, at, 360);
            views->quads.clear();
            window->Render();
            // The swatch (the white quad drawn over the frame's), and the pixels round it as the drawn quads leave
            // them, later quads over earlier ones, a pixel taken by a quad that covers its centre.
            const Testing::DrawnQuad* swatch = nullptr;
            for (const Testing::DrawnQuad& q : views->quads)
                if (q.r > 0.9f && q.g > 0.9f && q.b > 0.9f && q.a > 0.5f && q.w < 20 && q.h < 20) swatch = &q;
            ASSERT_NE(swatch, nullptr) << views->quads.size() << " quads";
            constexpr int kW = 40, kH = 40;
            const int kX = int(std::floor(swatch->x)) - 10, kY = int(std::floor(swatch->y)) - 10;
            std::vector<int> pixels(kW * kH, -1);  // -1 nothing, 0 black, 1 white
            for (const Testing::DrawnQuad& q : views->quads) {
                const bool black = q.r < 0.1f && q.g < 0.1f && q.b<0.1f, white = q.r> 0.9f && q.g > 0.9f;
                if (q.a < 0.5f || (!black && !white)) continue;
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x) {
                        const float cx = float(kX + x) + 0.5f, cy = float(kY + y) + 0.5f;
                        if (cx >= q.x && cx < q.x + q.w && cy >= q.y && cy < q.y + q.h)
                            pixels[size_t(y * kW + x)] = black ? 0 : 1;
                    }
            }
            // From the swatch's middle outwards along its row and its column: white, then black on each side.
            const int mx = int(std::floor(swatch->x + swatch->w / 2)) - kX;
            const int my = int(std::floor(swatch->y + swatch->h / 2)) - kY;
            ASSERT_EQ(pixels[size_t(my * kW + mx)], 1) << scale << " at " << at;
            auto edge = [&](int dx, int dy) {
                int x = mx, y = my;
                while (x > 0 && y > 0 && x < kW - 1 && y < kH - 1 && pixels[size_t(y * kW + x)] == 1) x += dx, y += dy;
                return pixels[size_t(y * kW + x)];
            };
            EXPECT_EQ(edge(-1, 0), 0) << "no left edge at scale " << scale << ", x " << at;
            EXPECT_EQ(edge(1, 0), 0) << "no right edge at scale " << scale << ", x " << at;
            EXPECT_EQ(edge(0, -1), 0) << "no top edge at scale " << scale << ", x " << at;
            EXPECT_EQ(edge(0, 1), 0) << "no bottom edge at scale " << scale << ", x " << at;
            ++checked;
        }
    EXPECT_EQ(checked, 100);
    window->release();
    row->release();
}

}  // namespace
