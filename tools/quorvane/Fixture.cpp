#include "tools/quorvane/Fixture.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "app/CompositionRoot.h"
#include "app/GameApplication.h"
#include "app/QuorvaneAppDelegate.h"
#include "game/controller/ControllerRecords.h"
#include "game/controller/GameController.h"
#include "game/controller/GameState.h"
#include "game/events/ControllerEvents.h"
#include "game/events/EventHandler.h"
#include "game/events/EventRecords.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "game/net/NetGame.h"
#include "game/rules/Player.h"
#include "layouts/LayoutKit.h"
#include "screens/BaseViewController.h"
#include "screens/UIManager.h"
#include "screens/UIResources.h"
#include "uikit/foundation/dClass.h"
#include "uikit/views/UIButton.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UILabel.h"
#include "uikit/views/UIView.h"

namespace Quorvane::Tools {

namespace {

GameController* Controller() {
    auto* app = Qel::QuorvaneZerirad::GameApplication::GetInstance();
    auto* delegate = app ? app->GetAppDelegate() : nullptr;
    return delegate ? delegate->getCompositionRoot().getController() : nullptr;
}

// The pack's token of a seat, as the game gives a player's, so that the screens find its picture and name.
int32_t FixtureToken(int seat) {
    UIResources* resources = UIResources::resources();
    const uint32_t id = resources ? resources->getTokenId(seat) : 0;
    return id ? int32_t(id) : 1 + seat;
}

std::string FixtureRect(const CGRect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g, %g)", double(r.origin.x), double(r.origin.y), double(r.size.width),
                  double(r.size.height));
    return text;
}

// An image's name as the pack holds it; "" for the empty name, which names no file and draws nothing.
std::string FixtureImageName(UIImage* image) {
    if (image->name().empty() && !image->path().empty() && image->path().back() == '/') return "\"\"";
    return image->name().empty() ? image->path() : image->name();
}

void DumpView(std::FILE* out, UIView* view, int depth) {
    std::string line(size_t(depth) * 2, ' ');
    line += view->runtimeClass()->name();
    line += " tag=" + std::to_string(view->tag());
    line += " frame=" + FixtureRect(view->frame);
    line += " screen=" + FixtureRect(view->m_screenRect);
    char number[48];
    std::snprintf(number, sizeof number, " alpha=%g hidden=%d", double(view->m_alpha), int(view->m_hidden));
    line += number;
    // What a picture check composes the screen from, in layout-dump's words: content mode, background colour,
    // an image view's picture and a button's normal picture and background.
    if (view->m_contentMode != 0) line += " mode=" + std::to_string(int(view->m_contentMode));
    if (UIColor* background = view->m_backgroundColor; background && background->m_alpha > 0.1f) {
        char colour[96];
        std::snprintf(colour, sizeof colour, " background=%g,%g,%g,%g", double(background->m_red),
                      double(background->m_green), double(background->m_blue), double(background->m_alpha));
        line += colour;
    }
    if (auto* image = Kestrin::dobj_cast<UIImageView>(view); image && image->m_image)
        line += " image=" + FixtureImageName(image->m_image);
    if (auto* button = Kestrin::dobj_cast<UIButton>(view)) {
        if (button->m_images.count(0u))
            if (UIImage* picture = button->imageForState(0u)) line += " image0=" + FixtureImageName(picture);
        if (auto found = button->m_backgroundImages.find(0u);
            found != button->m_backgroundImages.end() && found->second)
            line += " background0=" + FixtureImageName(found->second);
    }
    // A label's text, quoted, its line breaks as "\n" (the outlet stays the line's last field).
    if (auto* label = Kestrin::dobj_cast<UILabel>(view)) {
        std::string text = "\"";
        for (const char* c = label->text ? label->text->cString() : ""; c && *c; ++c)
            text += *c == '\n'                ? std::string("\\n")
                    : *c == '"' || *c == '\\' ? std::string("\\") + *c
                                              : std::string(1, *c);
        line += " text=" + text + "\"";
    }
    const auto& outlets = Layouts::GetNotes().outlets;
    if (auto outlet = outlets.find(view); outlet != outlets.end()) line += " outlet=" + outlet->second;
    std::fprintf(out, "%s\n", line.c_str());
    for (int32_t i = 0; i < view->subviewCount(); ++i) DumpView(out, view->subviewAt(i), depth + 1);
}

}  // namespace

namespace {

// A trade screen's request for a deed, answered as the game answers it, so that touching a property shows its deed.
void AnswerDeedRequest(intptr_t square) {
    GameController* controller = Controller();
    UIManager* manager = UIManager::getInstance();
    if (!controller || !manager || square < 0 || square >= 40) return;
    NetGame& g = *controller->getNetGame();
    const auto s = static_cast<int16_t>(square);
    auto* record = new TradeDeedData();
    record->m_pDeedImage = g.getPropertyCardPngName(static_cast<uint16_t>(s));
    record->m_bMortgaged = g.isPropertyMortgaged(s) ? 1 : 0;
    record->m_cHousesPerHotel = static_cast<uint8_t>(g.getNumberOfHousesForHotel());
    record->m_iPrice = g.getPropertyCost(s);
    ScreenEvents::post<ScreenEvents::kTradeDeedShow>(*manager, record);
}

}  // namespace

int PrintedAnswers::handleEvent(uint32_t id, intptr_t data) {
    if (id == ControllerEvents::kEventTradeDeedRequest) AnswerDeedRequest(data);
    if (id == ControllerEvents::kEventBuildChangeHouse && data) {
        // The build screen's press, a record the receiver frees.
        const auto press = ControllerEvents::own<ControllerEvents::kEventBuildChangeHouse>(data);
        std::printf("game <- %u slot %d add %d\n", id, int(press->m_iIndex), int(press->m_bAdd));
    } else {
        std::printf("game <- %u %" PRIdPTR "\n", id, data);
    }
    std::fflush(stdout);
    return 1;
}

bool ParseFixtureOption(int& i, int argc, char** argv, FixtureOptions& options, bool& error) {
    const bool fixture = std::strcmp(argv[i], "--fixture") == 0, dump = std::strcmp(argv[i], "--dump-views") == 0;
    if (!fixture && !dump) return false;
    const char* value = i + 1 < argc ? argv[i + 1] : "";
    static const char* const kFixtures[] = {"purchase", "auction", "manage", "build", "trade", "partners"};
    bool known = false;
    for (const char* name : kFixtures) known = known || std::strcmp(value, name) == 0;
    if (fixture && !known) {
        std::fprintf(stderr, "quorvane: --fixture needs purchase, auction, manage, build, trade or partners\n");
        error = true;
        return true;
    }
    if (dump && !*value) {
        std::fprintf(stderr, "quorvane: --dump-views needs a file\n");
        error = true;
        return true;
    }
    (fixture ? options.name : options.dumpPath) = value;
    ++i;
    return true;
}

struct Fixture::State {
    FixtureOptions options;
    enum class Phase { WaitMenu, Showing, Shown } phase = Phase::WaitMenu;
    PrintedAnswers game;
    int slot = 0;
    // Frames drawn after the screen's own show before it counts as shown (its parts fade in after it).
    int settleFrames = 0;
};

namespace {

// The seat whose turn it is at the table (the "tabletop SEAT" command's), whom the table-top fixtures deal with.
int g_tabletopSeat = 0;

}  // namespace

void SeatTheTable(UIManager* manager) {
    manager->enqueueEvent(ScreenEvents::kSetHudType, intptr_t(IScreenManager::HudTabletop));
    auto* players = new EventSetPlayers();
    players->m_iCount = 4;
    for (int p = 0; p < 4; ++p) {
        players->m_aTokens[p] = 1 + p;
        players->m_aOrientations[p] = kTableSides[p];
    }
    ScreenEvents::post<ScreenEvents::kSetPlayers>(*manager, players);
    manager->enqueueEvent(ScreenEvents::kCameraSettled, intptr_t(0));
}

bool TakeTabletopTurn(int seat, UIManager* manager, GameController& controller) {
    if (seat < 0 || seat >= 4 || !manager) return false;
    g_tabletopSeat = seat;
    // The game's players sit on the same sides, so that the boxes the game itself posts (kSetPlayers) stay there.
    NetGame& g = *controller.getNetGame();
    for (int16_t p = 0; p < g.getNumberOfPlayers() && p < 4; ++p)
        g.getPlayer(p)->setScreenOrientation(static_cast<pellix::ScreenOrientation>(kTableSides[p]));
    SeatTheTable(manager);
    // As the game hands the turn on at the table: the screens face the seat, its box lit and the next one's marked.
    manager->enqueueEvent(ScreenEvents::kSetTabletopSide, intptr_t(kTableSides[seat]));
    auto* turn = new int16_t[2]{int16_t(seat), int16_t((seat + 1) % 4)};
    ScreenEvents::post<ScreenEvents::kTurnChanged>(*manager, turn);
    return true;
}

int PostFixtureRequests(const std::string& name, bool tabletop, UIManager* manager, GameController& controller) {
    NetGame& g = *controller.getNetGame();
    int settle = 0;
    if (name == "purchase") {
        auto* request = new PurchaseInit();
        request->m_uiNameId = g.getPropertyName(1);
        request->m_iPrice = g.getPropertyCost(1);
        request->m_pDeedImage = g.getPropertyCardPngName(1);
        ScreenEvents::post<ScreenEvents::kPurchaseShow>(*manager, request);
    } else if (name == "manage") {
        // The first property, owned by the managing player with a house on it.
        auto* request = new ManageInit();
        request->m_bMayManage = 1;
        request->m_iOwner = 0;
        request->m_iOwnerToken = FixtureToken(0);
        request->m_iGroup = 1;
        request->m_iLandedCount = 3;
        request->m_iHouses = 1;
        request->m_iRent = g.getPropertyRentData(1, 1);  // the rules' rent with one house
        request->m_iIncome = 40;
        request->m_iValue = g.getPropertyCost(1) + g.getPropertyHouseCost(1);
        request->m_iGroupIncome = 60;
        request->m_iGroupValue = 2 * g.getPropertyCost(1) + g.getPropertyHouseCost(1);
        request->m_pDeedImage = g.getPropertyCardPngName(1);
        // As the game opens the card: the dock offers nothing while it is up (its icons come back as it closes).
        manager->enqueueEvent(ScreenEvents::kSetDockIcons, intptr_t(0));
        ScreenEvents::post<ScreenEvents::kManageInit>(*manager, request);
    } else if (name == "partners") {
        // Three partners (players 1 to 3, tokens 2 to 4), a few owned properties. At the table the four
        // players sit on the four sides of the table-top HUD, whose boxes the chooser's buttons cover.
        if (tabletop) {
            SeatTheTable(manager);
        } else {
            manager->setHudType(IScreenManager::HudNormal);
        }
        auto* request = new TradePartnersData();
        request->m_cCount = 3;
        for (int p = 0; p < 3; ++p) request->m_aPartners[p] = {1500 - 200 * p, 2 + p, uint8_t(1 + p)};
        for (int q = 0; q < 40; ++q) request->m_acOwners[q] = int8_t(q % 5 == 1 ? q % 4 : -1);
        ScreenEvents::post<ScreenEvents::kTradePartners>(*manager, request);
    } else if (name == "build") {
        // A group of three without a scene: the button groups stay where the layout puts them.
        manager->enqueueEvent(ScreenEvents::kManageShow, intptr_t(0));
        auto* request = new BuildInit();
        request->m_iHouseCost = 100;
        request->m_iPropertyCount = 3;
        ScreenEvents::post<ScreenEvents::kBuildInit>(*manager, request);
        manager->enqueueEvent(ScreenEvents::kShowBuildButtons, intptr_t(0));
        auto* stock = new HouseInfo();
        stock->m_iHousesInBank = 29;
        stock->m_iHotelsInBank = 10;
        ScreenEvents::post<ScreenEvents::kHouseInfo>(*manager, stock);
        settle = 20;
    } else if (name == "trade" || name == "offer") {
        // Player 0 composes an offer to player 1; player 2 owns square 11, nobody the rest. "offer": both sides
        // have put things in: a street each, side 0 cash and side 1 its card to leave the lockup. At the table side
        // 0 is the person whose turn it is, side 1 the player after him.
        const int first = tabletop ? g_tabletopSeat : 0;
        if (!tabletop) manager->setHudType(IScreenManager::HudNormal);
        auto* request = new TradeData();
        const int owners[][2] = {{1, 0}, {3, 0}, {6, 1}, {8, 1}, {9, 1}, {11, 2}, {39, 0}};
        for (const auto& [square, owner] : owners) request->m_aProperties[square].m_cOwner = int8_t(owner);
        for (int q = 0; q < 40; ++q) {
            request->m_aProperties[q].m_uiCardName = g.getPropertyName(q);
            request->m_aProperties[q].m_cGroup = int8_t(g.getPropertyGroupID(int16_t(q)));
        }
        request->m_aProperties[39].m_bLocked = 1;
        for (int side = 0; side < 2; ++side) {
            TradePlayer& p = request->m_aSides[side];
            static const char16_t* const names[4] = {u"Player 1", u"Player 2", u"Player 3", u"Player 4"};
            const int player = (first + side) % 4;
            p.m_cPlayer = uint8_t(player);
            p.m_iToken = FixtureToken(player);
            p.m_iMoney = 1500 - 300 * side;
            p.m_abJailCard[side] = 1;
            p.m_pName = names[player];
        }
        if (name == "offer") {
            for (int square : {1, 3, 8}) request->m_aProperties[square].m_bOffered = 1;
            request->m_aSides[0].m_iOffer = 250;
            request->m_aSides[1].m_abJailCardOffered[1] = 1;
        }
        ScreenEvents::post<ScreenEvents::kTradeShow>(*manager, request);
    } else if (name == "auction" || name == "deciding" || name == "bid" || name == "own") {
        // At the table the person whose turn it is bids, and the computer after him has bid.
        const int person = tabletop ? g_tabletopSeat : 0, computer = (person + 1) % 4;
        if (!tabletop) manager->setHudType(IScreenManager::HudNormal);
        auto* request = new AuctionInit();
        request->m_pDeedImage = g.getPropertyCardPngName(37);
        for (int q = 0; q < 40; ++q) request->m_acOwners[q] = int8_t(q % 7 < 4 && q != 37 ? q % 4 : -1);
        request->m_iPlayers = 4;
        request->m_iPrice = g.getPropertyCost(37);
        request->m_iSquare = 37;
        for (int p = 0; p < 4; ++p) request->m_aParticipants[p] = {1500 - 250 * p, FixtureToken(p), 0};
        ScreenEvents::post<ScreenEvents::kAuctionShow>(*manager, request);
        auto* state = new AuctionUIStateData();
        // "deciding": the turn to bid is a computer's, which has not decided yet; "bid": the computer at seat 1 has
        // just bid 180, the highest, and its box says so; "own": the person's own bid of 180 is the highest, the
        // computer after him to bid.
        const bool deciding = name == "deciding", bid = name == "bid", own = name == "own";
        state->m_iBidder = deciding || bid || own ? computer : person;
        state->m_bBidderIsLocalHuman = deciding || bid || own ? 0 : 1;
        state->m_bBiddingOpen = deciding ? 0 : 1;
        state->m_iBidderBid = bid ? 180 : 0;
        state->m_iHighestBid = bid || own ? 180 : 120;
        state->m_iLeader = bid ? computer : own ? person : (person + 2) % 4;
        state->m_iLeaderToken = FixtureToken(state->m_iLeader);
        for (int p = 0; p < 4; ++p) state->m_aMoney[p] = 1500 - 250 * p;
        ScreenEvents::post<ScreenEvents::kAuctionRefresh>(*manager, state);
    } else {
        return -1;
    }
    return settle;
}

void RouteDealAnswers(UIManager* manager, EventHandler* queue, bool alsoTheManager) {
    if (alsoTheManager) manager->setGameController(queue);
    for (int slot :
         {int(UIManager::kSlotAuction), int(UIManager::kSlotPurchase), int(UIManager::kSlotManage),
          int(UIManager::kSlotBuild), int(UIManager::kSlotTrade), int(UIManager::kSlotTradePartners),
          int(UIManager::kSlotTradePartnersTT), int(UIManager::kSlotInTabletop), int(UIManager::kSlotTradeDeed)})
        if (BaseViewController* screen = manager->getScreen(slot)) screen->m_gameController = queue;
}

Fixture::Fixture(FixtureOptions options) : m_state(std::make_unique<State>()) {
    m_state->options = std::move(options);
    const std::string& name = m_state->options.name;
    m_state->slot = name == "auction"  ? UIManager::kSlotAuction
                    : name == "manage" ? UIManager::kSlotManage
                    : name == "build"  ? UIManager::kSlotBuild
                    : name == "trade"  ? UIManager::kSlotTrade
                    : name == "partners"
                        ? (m_state->options.tabletop ? UIManager::kSlotTradePartnersTT : UIManager::kSlotTradePartners)
                        : UIManager::kSlotPurchase;
}

Fixture::~Fixture() = default;

void Fixture::onFrame(uint64_t frame) {
    State& s = *m_state;
    s.game.processEvents();
    UIManager* manager = UIManager::getInstance();
    GameController* controller = Controller();
    if (!manager || !controller) return;
    switch (s.phase) {
        case State::Phase::WaitMenu: {
            if (controller->getState() != StateMainMenu) return;
            // From here the screens' answers are printed instead of played.
            RouteDealAnswers(manager, &s.game, true);
            Layouts::SetNotesEnabled(true);
            s.settleFrames = PostFixtureRequests(s.options.name, s.options.tabletop, manager, *controller);
            s.phase = State::Phase::Showing;
            return;
        }
        case State::Phase::Showing: {
            BaseViewController* screen = manager->getScreen(s.slot);
            if (!screen || !screen->isVisible() || screen->isAnimating()) return;
            if (s.settleFrames > 0) {
                --s.settleFrames;
                return;
            }
            s.phase = State::Phase::Shown;
            std::printf("fixture %s shown at frame %llu\n", s.options.name.c_str(), (unsigned long long)frame);
            std::fflush(stdout);
            if (s.options.dumpPath.empty() || !screen->isViewLoaded()) return;
            std::FILE* out = std::fopen(s.options.dumpPath.c_str(), "w");
            if (!out) {
                std::fprintf(stderr, "quorvane: cannot write %s\n", s.options.dumpPath.c_str());
                return;
            }
            DumpView(out, screen->m_view, 0);
            std::fclose(out);
            return;
        }
        case State::Phase::Shown:
            return;
    }
}

}  // namespace Quorvane::Tools
