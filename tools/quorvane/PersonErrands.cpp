#include "tools/quorvane/PersonErrands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/CompositionRoot.h"
#include "app/GameApplication.h"
#include "board/BoardManager.h"
#include "board/SceneManager.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxCameraController.h"
#include "engine/world/PxSceneGraph.h"
#include "game/controller/GameController.h"
#include "game/events/ScreenButtons.h"
#include "game/net/NetGame.h"
#include "screens/BaseViewController.h"
#include "screens/PopupList.h"
#include "screens/QuorvaneButton.h"
#include "screens/TipPopup.h"
#include "screens/UIManager.h"
#include "screens/deal/Build.h"
#include "screens/deal/Manage.h"
#include "screens/deal/Trade.h"
#include "screens/deal/TradePartners.h"
#include "screens/frontend/LoadGame.h"
#include "screens/frontend/MainMenu.h"
#include "screens/frontend/SaveSlotButton.h"
#include "screens/ingame/Pause.h"
#include "tools/quorvane-sim/ScreenAnswers.h"
#include "uikit/views/UIButton.h"
#include "uikit/views/UIControl.h"
#include "uikit/views/UIView.h"

namespace Quorvane::Tools {

namespace {

using Qel::QuorvaneZerirad::GameApplication;

constexpr int kDockTrade = DockButtons::Trade, kDockBack = DockButtons::Back, kDockPause = DockButtons::Pause;
// The managing dock's odds, and its way back to the build screen from them.
constexpr int kDockOdds = DockButtons::HideManage, kDockBuildBack = DockButtons::ShowManage;
// How far beyond a square's marker, towards the board's edge, he touches the square (board units), in the order
// he tries them.
constexpr float kBesideMarker[] = {3.0f, 4.5f, 1.5f, 5.5f};
// The turn of his at which he saves, quits and loads (QUORVANE_PERSON_SAVE_TURN in the environment: another).
int SaveTurn() {
    const char* text = std::getenv("QUORVANE_PERSON_SAVE_TURN");
    const int turn = text ? std::atoi(text) : 0;
    return turn > 0 ? turn : 12;
}
// Looks an errand may wait for the screen it expects before it is given up.
constexpr int kPatience = 300;
// Tries at touching a square of his group before he gives building up, and looks he waits for a touch to take.
constexpr int kSquareTries = 3;
constexpr int kTouchPatience = 30;

Qel::QuorvaneZerirad::CompositionRoot* Root() {
    auto* app = GameApplication::GetInstance();
    auto* delegate = app ? app->GetAppDelegate() : nullptr;
    return delegate ? &delegate->getCompositionRoot() : nullptr;
}

// The centre of where the view was last drawn, inside the window; false for a view not drawn there.
bool CentreOf(const UIView* view, int& x, int& y) {
    if (!view || view->m_hidden) return false;
    const CGRect r = view->m_screenRect;
    if (r.size.width <= 0 || r.size.height <= 0) return false;
    x = int(std::lround(r.origin.x + r.size.width / 2));
    y = int(std::lround(r.origin.y + r.size.height / 2));
    return x >= 0 && y >= 0 && x < pellix::PxDeviceInfo::getScreenWidth() &&
           y < pellix::PxDeviceInfo::getScreenHeight();
}

// The board and its cameras at rest: the build screen's buttons float over the squares as the camera sees them.
bool BoardAtRest() {
    auto* root = Root();
    BoardManager* board = root ? root->getRealBoard() : nullptr;
    return board && !board->isAnimating() && !board->isPropertyCamAnimating() && !board->areBuildingsAnimating();
}

// The board at rest in its overview, where he touches squares as he throws the dice: with another camera still
// the view, or the overview on its way in, the square would stand elsewhere by the time the touch arrives (after
// he went back from another group's square, his touches took another group's square, or none).
bool OverviewAtRest() {
    auto* root = Root();
    BoardManager* board = root ? root->getRealBoard() : nullptr;
    SceneManager* layer = root ? root->getSceneLayer() : nullptr;
    if (!board || !layer || !BoardAtRest()) return false;
    const pellix::PxCameraController* overview = board->getOverviewCamera();
    const pellix::PxSceneGraph* scene = layer->getSceneGraph();
    return overview && layer->getPrimaryCameraController() == overview && !overview->isAnimating() && scene &&
           scene->getCamera() == overview;
}

}  // namespace

struct Errands::Impl {
    int seat;
    int partner;  // the other person at the device or the table; -1 for none
    quorvane_sim::ScreenAnswers& screens;
    Press press;

    enum class Step {
        None,
        // the trade
        TradeDock,
        TradePartner,
        TradeCompose,
        TradeAmount,
        TradeOffer,
        // building
        BuildSquare,
        BuildAdd,
        BuildAccept,
        BuildConfirm,
        // then, still managing, once: a deed of his own, and the odds
        BuildDeed,
        BuildDeedClose,
        BuildOdds,
        BuildOddsBack,
        // pause, save, quit and load
        SavePause,
        SaveButton,
        SaveConfirm,
        SaveMenu,
        SavePopup,
        SaveSlot,
        SaveLoaded,
    } step = Step::None;
    int waited = 0;
    bool traded = false, built = false, saved = false, bid = false, lookedAround = false;
    bool tabletopSave = false;  // the saved game is a table-top one
    int menuPresses = 0;        // presses of the mode's icon that opened no list
    static constexpr int kMenuPresses = 5;
    int turnsSeen = 0, lastTurn = -1;
    const int saveTurn = SaveTurn();
    int16_t tradeSquare = -1, tradeOwner = -1;
    int32_t tradeAmount = 0;
    // Looks at a screen at rest (the trade screen, the buy prompt) before he presses on it.
    static constexpr int kTradeSettledLooks = 5;
    int tradeSettledLooks = 0;
    // The trade with the other person: offered once he owns a street, watched until the trade has closed.
    bool tradedWithPerson = false, watchingTrade = false;
    int16_t buildSquare = -1;
    int squareTries = 0, addTries = 0;

    Impl(int s, int other, quorvane_sim::ScreenAnswers& a, Press p)
        : seat(s), partner(other), screens(a), press(std::move(p)) {}

    static UIManager* ui() {
        auto* root = Root();
        return root ? root->getUIManager() : nullptr;
    }
    static GameController* controller() {
        auto* root = Root();
        return root ? root->getController() : nullptr;
    }
    template <class Screen>
    static Screen* settled(int slot) {
        UIManager* manager = ui();
        BaseViewController* s = manager ? manager->getScreen(slot) : nullptr;
        if (!s || !s->isVisible() || !s->isViewLoaded() || s->isAnimating()) return nullptr;
        return dynamic_cast<Screen*>(s);
    }
    // A press of the view the pick finds on the slot's screen when the click is made.
    template <class Screen, class Pick>
    void pressOn(int slot, Pick pick) {
        press([slot, pick](int& x, int& y) {
            Screen* s = settled<Screen>(slot);
            return s && CentreOf(pick(s), x, y);
        });
    }

    void giveUp(const char* what) {
        std::fprintf(stderr, "person: %s: given up\n", what);
        // Once he has quit to the main menu nothing else starts a game: waiting there would only run out the
        // run's time, so the run ends at once, saying why.
        if (step >= Step::SaveMenu) {
            std::fprintf(stderr, "person: FAILED he is left at the main menu with no game to play (%s)\n", what);
            std::fflush(stderr);
            if (GameApplication* app = GameApplication::GetInstance()) app->RequestExit(1);
        }
        step = Step::None;
        waited = 0;
    }
    // The main menu's icon and list of the mode a game was played in: play, or table-top mode.
    static QuorvaneButton* ModeIcon(MainMenu* menu, bool tabletop) {
        return tabletop ? menu->m_tabletopButton : menu->m_playButton;
    }
    static PopupList* ModePopup(MainMenu* menu, bool tabletop) {
        return tabletop ? menu->m_tabletopPopup : menu->m_playPopup;
    }
    // One more look waiting for what the step expects; false (given up) once patience has run out.
    bool wait(const char* what) {
        if (++waited < kPatience) return true;
        giveUp(what);
        return false;
    }
    void next(Step s) {
        step = s;
        waited = 0;
    }

    // --- choosing an errand, at his turn's start of action ---

    bool myTurnAtRest(GameController& c) {
        NetGame& g = *c.getNetGame();
        if (!g.isGameInProgres() || g.getCurrentPlayerID() != seat || c.getState() != StateAwaitAction) return false;
        if (screens.shownDialog() || screens.isPauseShown()) return false;
        return true;
    }

    // The squares of a colour group, each once (the board's walk from one to the next goes round).
    static std::vector<int16_t> groupSquares(NetGame& g, int16_t group) {
        std::vector<int16_t> squares;
        const int16_t first = g.getFirstPropertyofGroup(group);
        for (int16_t q = first; q >= 0 && squares.size() < 40;) {
            squares.push_back(q);
            q = g.findNextPropertyOfGroup(group, q);
            if (q == first) break;
        }
        return squares;
    }

    // A property of a computer player that would complete a colour group of his, and what he offers for it.
    // Once he has waited kTradeTurns turns for such a chance, a property of the group he holds most of will do.
    static constexpr int kTradeTurns = 10;
    bool tradeTarget(NetGame& g) {
        if (completingTarget(g, false)) return true;
        return turnsSeen >= kTradeTurns && completingTarget(g, true);
    }
    bool completingTarget(NetGame& g, bool nearest) {
        Player* me = g.getPlayer(int16_t(seat));
        if (!me) return false;
        int best = -1;
        for (int16_t group = 1; group <= 8; ++group) {
            int16_t missing = -1, mine = 0, count = 0;
            for (int16_t q : groupSquares(g, group)) {
                ++count;
                if (g.getPropertyOwner(q) == seat)
                    ++mine;
                else
                    missing = q;
            }
            if (count < 2 || missing < 0 || mine == 0 ||
                (nearest ? best >= 0 && count - mine >= best : mine != count - 1))
                continue;
            const int16_t owner = g.getPropertyOwner(missing);
            if (owner < 0 || owner >= 4 || owner == seat || g.getPropertyHouses(missing) != 0) continue;
            // Three times the price, or twice, if that leaves him two rounds of Go money.
            const int64_t spare = int64_t(me->getMoney()) - 2 * int64_t(g.getMoneyForPassingGo());
            int32_t amount = 3 * g.getPropertyCost(missing);
            if (amount > spare) amount = 2 * g.getPropertyCost(missing);
            if (amount > spare) continue;
            tradeSquare = missing;
            tradeOwner = owner;
            tradeAmount = amount;
            if (!nearest) return true;
            best = count - mine;
        }
        return best >= 0;
    }

    // A street of the other person's without buildings or a mortgage, the cheapest, and half as much again as its
    // price for it (which the other takes: he gains by it), when that leaves him his cushion.
    bool personTarget(NetGame& g) {
        Player* me = g.getPlayer(int16_t(seat));
        if (!me || g.getPlayer(int16_t(partner))->isEliminatedFromGame()) return false;
        int16_t best = -1;
        for (int16_t q = 0; q < 40; ++q) {
            const int16_t group = g.getPropertyGroupID(q);
            if (group < 1 || group > 10 || g.getPropertyOwner(q) != partner || g.getPropertyHouses(q) != 0 ||
                g.isPropertyMortgaged(q))
                continue;
            if (best < 0 || g.getPropertyCost(q) < g.getPropertyCost(best)) best = q;
        }
        if (best < 0) return false;
        const int32_t amount = g.getPropertyCost(best) * 3 / 2 / 10 * 10;
        if (int64_t(me->getMoney()) - amount < cushion(g)) return false;
        tradeSquare = best;
        tradeOwner = int16_t(partner);
        tradeAmount = amount;
        return true;
    }

    // Once the trade with the other person has closed: whose the street is now.
    void watchPersonTrade(GameController& c) {
        if (!watchingTrade || c.getState() == StateTrade || step != Step::None) return;
        watchingTrade = false;
        const int16_t owner = c.getNetGame()->getPropertyOwner(tradeSquare);
        std::printf("person: the trade with the other person is over: square %d is player %d's%s\n", tradeSquare, owner,
                    owner == seat ? ", bought" : ", not bought");
        std::fflush(stdout);
    }

    // A colour group of his he can build on, with money for a house and his cushion to spare.
    bool buildTarget(GameController& c, NetGame& g) {
        Player* me = g.getPlayer(int16_t(seat));
        if (!me) return false;
        for (int16_t group = 1; group <= 8; ++group) {
            if (!g.doesPlayerOwnGroup(group, int16_t(seat)) || g.isAnyOfGroupMortgaged(group)) continue;
            const int16_t first = g.getFirstPropertyofGroup(group);
            if (first < 0) continue;
            if (int64_t(me->getMoney()) - g.getPropertyHouseCost(first) < cushion(g)) continue;
            // Of the group's squares he touches the one drawn farthest from the window's top and bottom edges,
            // along which the HUD's bars lie over the board.
            // A touch that took nothing is tried again on the next clearest.
            std::vector<std::pair<int, int16_t>> drawn;
            for (int16_t q : groupSquares(g, group)) {
                int x = 0, y = 0;
                if (squareOnScreen(q, x, y))
                    drawn.push_back({-std::min(y, pellix::PxDeviceInfo::getScreenHeight() - y), q});
            }
            if (drawn.empty()) continue;
            std::sort(drawn.begin(), drawn.end());
            buildSquare = drawn[size_t(squareTries) % drawn.size()].second;
            (void)c;
            return true;
        }
        return false;
    }

    // Where the square's marker shows in the window, as the board's camera draws it (the dice are found so too).
    static bool squareOnScreen(int16_t square, int& x, int& y) {
        auto* root = Root();
        BoardManager* board = root ? root->getRealBoard() : nullptr;
        SceneManager* layer = root ? root->getSceneLayer() : nullptr;
        const pellix::PxCamera* view = layer ? layer->getRenderCamera() : nullptr;
        pellix::PxVector3 at(0, 0, 0);
        if (!board || !view || !board->getSquareMarkerPosition(square, false, at)) return false;
        float fx = 0, fy = 0;
        view->getPointOnScreenFromPosition(at, fx, fy);
        x = int(std::lround(fx));
        y = int(std::lround(fy));
        return x > 0 && y > 0 && x < pellix::PxDeviceInfo::getScreenWidth() &&
               y < pellix::PxDeviceInfo::getScreenHeight();
    }

    bool start(GameController& c) {
        NetGame& g = *c.getNetGame();
        if (g.getCurrentTurn() != lastTurn) {
            lastTurn = g.getCurrentTurn();
            ++turnsSeen;
        }
        const uint32_t dock = screens.dockIcons();
        auto has = [dock](int button) { return (dock & (1u << button)) != 0; };
        if (!saved && turnsSeen >= saveTurn && has(kDockPause)) {
            saved = true;
            // The main menu lists a save under the mode it was played in: a table-top game's under table-top mode.
            tabletopSave = g.getTabletopMode() != 0;
            std::printf("person: his turn %d: he pauses, saves and quits, and loads the save%s\n", turnsSeen,
                        tabletopSave ? " (table-top mode)" : "");
            std::fflush(stdout);
            screens.pressDockButton(kDockPause);
            next(Step::SavePause);
            return true;
        }
        if (!tradedWithPerson && partner >= 0 && has(kDockTrade) && personTarget(g)) {
            tradedWithPerson = true;
            watchingTrade = true;
            std::printf("person: he offers %d for square %d of player %d, the other person\n", tradeAmount, tradeSquare,
                        tradeOwner);
            std::fflush(stdout);
            screens.pressDockButton(kDockTrade);
            next(Step::TradePartner);
            return true;
        }
        if (!traded && has(kDockTrade) && tradeTarget(g)) {
            traded = true;
            std::printf("person: he offers %d for square %d of player %d\n", tradeAmount, tradeSquare, tradeOwner);
            std::fflush(stdout);
            screens.pressDockButton(kDockTrade);
            next(Step::TradePartner);
            return true;
        }
        // The square is touched where it is drawn with the board and its camera still: a camera on its way to
        // the turn's view would have it elsewhere by the time the touch arrives.
        if (!built && OverviewAtRest() && buildTarget(c, g)) {
            int x = 0, y = 0;
            if (!squareOnScreen(buildSquare, x, y)) return false;
            if (++squareTries >= kSquareTries) built = true;
            std::printf("person: he builds on the group of square %d\n", buildSquare);
            std::fflush(stdout);
            const int16_t square = buildSquare;
            press([square](int& px, int& py) { return OverviewAtRest() && squareOnScreen(square, px, py); });
            next(Step::BuildAdd);
            return true;
        }
        return false;
    }

    // --- buying and bidding, whenever their screens show ---

    // Money he keeps in hand after a purchase, a bid or a house: half a round of Go money (a game that deals
    // properties at the start leaves the players a few hundred, and with a whole round kept he seldom bought).
    static int64_t cushion(NetGame& g) { return int64_t(g.getMoneyForPassingGo()) / 2; }

    // On the buy prompt of his turn he buys what he can pay for and still keep his cushion.
    // One press a prompt: the game's question that follows shows over the prompt, which he answers as the
    // simulator's person answers every dialog.
    int boughtOnTurn = -1;
    int promptLooks = 0;  // looks at the prompt at rest, this turn's
    bool buy(GameController& c) {
        const PurchaseInit* prompt = screens.shownPurchasePrompt();
        NetGame& g = *c.getNetGame();
        if (!prompt || screens.shownDialog() || g.getCurrentPlayerID() != seat || boughtOnTurn == g.getCurrentTurn()) {
            promptLooks = 0;
            return false;
        }
        Player* me = g.getPlayer(int16_t(seat));
        if (!me || int64_t(me->getMoney()) - g.getPropertyCost(me->getPosition()) < cushion(g)) return false;
        // The prompt's tutorial, where the landing brings one, is asked for with the prompt and comes up a frame
        // or two later; one on its way is read first, as a person reads it: pressed before it came, the prompt was
        // gone and its pages with it. He holds meanwhile (true), or the simulator's person answers the prompt in
        // his place with a pass.
        ++promptLooks;
        if (UIManager* ui = UIManager::getInstance(); ui && (ui->isTutorialComing() || ui->isTutorialVisible()))
            return promptLooks < kPatience;
        if (promptLooks < kTradeSettledLooks) return true;
        if (!screens.pressPurchaseButton(PurchaseButtons::Buy)) return false;
        boughtOnTurn = g.getCurrentTurn();
        std::printf("person: he buys square %d\n", int(me->getPosition()));
        std::fflush(stdout);
        return true;
    }

    // At the first auction where it is his turn to bid and he can spare it, he bids once: in a sealed round, where
    // he does not see the others' bids, a quarter of the price (or what he can spare, when the quarter would break
    // his cushion); in open bidding ten more than the highest bid; typed on the keypad his press brings up. Later
    // auctions are the simulator's person's.
    int32_t bidAmount = 0;  // pressed, waiting for the keypad
    int bidWaited = 0;
    bool bidOnce(GameController& c) {
        if ((bid && !bidAmount) || screens.shownDialog()) return false;
        NetGame& g = *c.getNetGame();
        if (!screens.isAuctionShown() || c.getAuctionState() != 6 || c.getActiveAuctionPlayer() != seat) {
            bidAmount = 0;
            return false;
        }
        if (bidAmount) {
            if (!screens.isKeypadShown()) {
                if (++bidWaited < kPatience) return true;
                std::fprintf(stderr, "person: the bid's keypad: given up\n");
                bidAmount = 0;
                return false;
            }
            std::printf("person: he bids %d\n", bidAmount);
            std::fflush(stdout);
            screens.enterAmount(bidAmount);
            bidAmount = 0;
            return true;
        }
        Player* me = g.getPlayer(int16_t(seat));
        const int32_t price = g.getPropertyCost(g.getAuctionPropertyID());
        const int32_t highest = g.getCurrentMaxAuctionBid();
        const bool open = g.getAuctionSetting() == AuctionOpen;
        int32_t amount = open ? highest + 10 : price / 4;
        // As he buys what he can pay for, what goes up for auction is mostly what he could not, and a quarter of its
        // price was seldom his to spare: in a sealed round he bids what he can.
        if (!open && me && int64_t(me->getMoney()) - amount < cushion(g))
            amount = int32_t(std::max<int64_t>(1, int64_t(me->getMoney()) - cushion(g)));
        if (!me || screens.isKeypadShown() || int64_t(me->getMoney()) - amount < cushion(g)) return false;
        if (!screens.pressAuctionButton(AuctionButtons::Bid)) return false;
        bid = true;
        bidAmount = amount;
        bidWaited = 0;
        return true;
    }

    // --- the errands' steps ---

    bool trade(GameController& c) {
        switch (step) {
            case Step::TradePartner: {
                Player* owner = c.getNetGame()->getPlayer(tradeOwner);
                const int32_t token = owner ? int32_t(owner->getPieceID()) : -1;
                // At the table the partner's own box is tapped, which chooses and starts at once.
                if (auto* table = settled<TradePartnersTT>(UIManager::kSlotTradePartnersTT)) {
                    int index = -1;
                    for (int k = 0; k < 3; ++k)
                        if (table->m_apPlayerButton[k] && table->m_aiPartnerPiece[k] == token) index = k;
                    if (index < 0) {
                        screens.leaveTradePartners();
                        giveUp("the trade partner is not offered at the table");
                        return true;
                    }
                    pressOn<TradePartnersTT>(UIManager::kSlotTradePartnersTT, [index](TradePartnersTT* s) -> UIView* {
                        return s->m_apPlayerButton[index];
                    });
                    next(Step::TradeCompose);
                    return true;
                }
                // With one other player left the dock's Trade opens the trade with him at once, without a chooser.
                if (c.getNetGame()->getNumberOfPlayersLeft() <= 2) {
                    next(Step::TradeCompose);
                    return true;
                }
                auto* chooser = settled<TradePartners>(UIManager::kSlotTradePartners);
                if (!chooser) return wait("the trade partners");
                int index = -1;
                for (int k = 0; k < 3; ++k)
                    if (chooser->m_apPlayerButton[k] && chooser->m_aiPartnerPiece[k] == token) index = k;
                if (index < 0) {
                    screens.leaveTradePartners();
                    giveUp("the trade partner is not offered");
                    return true;
                }
                pressOn<TradePartners>(UIManager::kSlotTradePartners,
                                       [index](TradePartners* s) -> UIView* { return s->m_apPlayerButton[index]; });
                pressOn<TradePartners>(UIManager::kSlotTradePartners,
                                       [](TradePartners* s) -> UIView* { return s->m_pStartButton; });
                next(Step::TradeCompose);
                return true;
            }
            case Step::TradeCompose: {
                const TradeData* shown = screens.shownTrade();
                if (!shown || c.getState() != StateTrade) return wait("the trade screen");
                // The screen's tutorials are asked for as its show ends and come up a frame or two later: he lets
                // them come (and reads them away) before he presses anything, as a player would not be quicker.
                if (!settled<Trade>(UIManager::kSlotTrade)) {
                    tradeSettledLooks = 0;
                    return wait("the trade screen at rest");
                }
                if (++tradeSettledLooks < kTradeSettledLooks) return true;
                int side = -1;
                for (int s = 0; s < 2; ++s)
                    if (shown->m_aSides[s].m_cPlayer == seat) side = s;
                if (side < 0 || shown->m_iMode != 0) {
                    giveUp("the trade screen is not his offer");
                    return false;
                }
                const int16_t square = tradeSquare;
                if (!shown->m_aProperties[square].m_bOffered)
                    pressOn<Trade>(UIManager::kSlotTrade,
                                   [square](Trade* s) -> UIView* { return s->m_apPropertyButton[square]; });
                pressOn<Trade>(UIManager::kSlotTrade, [side](Trade* s) -> UIView* { return s->m_apCashButton[side]; });
                next(Step::TradeAmount);
                return true;
            }
            case Step::TradeAmount:
                if (!screens.isKeypadShown()) return wait("the keypad");
                screens.enterAmount(tradeAmount);
                next(Step::TradeOffer);
                return true;
            case Step::TradeOffer: {
                const TradeData* shown = screens.shownTrade();
                if (!shown || screens.isKeypadShown() || screens.shownDialog()) return wait("the offer");
                int side = shown->m_aSides[0].m_cPlayer == seat ? 0 : 1;
                if (!shown->m_aProperties[tradeSquare].m_bOffered || shown->m_aSides[side].m_iOffer != tradeAmount)
                    return wait("the offer's contents");
                screens.pressTradeButton(TradeButtons::Accept);
                next(Step::None);
                return true;
            }
            default:
                return false;
        }
    }

    bool giveUpLooking(const char* what) {
        giveUp(what);
        return false;
    }

    static bool inside(const UIView* view, int x, int y) {
        if (!view || int(view->m_hidden) != 0 || view->m_alpha < 0.01f) return false;
        const CGRect r = view->m_screenRect;
        return x >= r.origin.x && y >= r.origin.y && x < r.origin.x + r.size.width && y < r.origin.y + r.size.height;
    }
    // Whether a shown control of the tree stands at the window point.
    static bool underControl(const UIView* view, int x, int y) {
        if (!view || int(view->m_hidden) != 0 || view->m_alpha < 0.01f) return false;
        if (Kestrin::dobj_cast<UIControl>(const_cast<UIView*>(view)) && inside(view, x, y)) return true;
        for (int32_t i = 0; i < view->subviewCount(); ++i)
            if (underControl(view->subviewAt(i), x, y)) return true;
        return false;
    }
    // A point of the square beyond its marker towards the board's edge, in the window, where none of the build
    // screen's controls (its pairs of buttons float by the markers, and lower on a small screen) takes the touch.
    static bool besideMarker(int16_t square, int& x, int& y) {
        auto* root = Root();
        BoardManager* board = root ? root->getRealBoard() : nullptr;
        SceneManager* layer = root ? root->getSceneLayer() : nullptr;
        const pellix::PxCamera* view = layer ? layer->getRenderCamera() : nullptr;
        pellix::PxVector3 marker(0, 0, 0);
        if (!board || !view || !board->getSquareMarkerPosition(square, false, marker)) return false;
        const Build* build = settled<Build>(UIManager::kSlotBuild);
        for (float away : kBesideMarker) {
            pellix::PxVector3 at = marker;
            // The markers stand along the inner edge of the squares' row: outwards is along the farther axis.
            if (std::fabs(at.x) > std::fabs(at.z))
                at.x += at.x > 0 ? away : -away;
            else
                at.z += at.z > 0 ? away : -away;
            float fx = 0, fy = 0;
            if (!view->getPointOnScreenFromPosition(at, fx, fy)) continue;
            x = int(std::lround(fx));
            y = int(std::lround(fy));
            if (x <= 0 || y <= 0 || x >= pellix::PxDeviceInfo::getScreenWidth() ||
                y >= pellix::PxDeviceInfo::getScreenHeight())
                continue;
            // A shown tip takes a touch on it too (and goes).
            if (build && (underControl(build->m_view, x, y) || inside(build->m_pTipPopup, x, y))) continue;
            return true;
        }
        return false;
    }

    // The add-house button's centre as the build screen places it over its square, inside the window.
    static bool addHouseAt(Build& screen, int slot, int& x, int& y) {
        const CGPoint p = screen.getAddHouseButtonPosition(slot);
        x = int(std::lround(p.x));
        y = int(std::lround(p.y));
        return x > 0 && y > 0 && x < pellix::PxDeviceInfo::getScreenWidth() &&
               y < pellix::PxDeviceInfo::getScreenHeight();
    }

    bool build(GameController& c) {
        switch (step) {
            case Step::BuildAdd: {
                if (c.getState() == StateAwaitAction && !screens.shownDialog()) {
                    // The touch took no square (yet: the game opens the square's screens once the board is
                    // still): he tries again, on the group's next square, at a later look.
                    if (++waited < kTouchPatience) return true;
                    int x = -1, y = -1;
                    squareOnScreen(buildSquare, x, y);
                    std::fprintf(stderr, "person: his touch at %d %d took no square (square %d)\n", x, y,
                                 int(buildSquare));
                    next(Step::None);
                    return false;
                }
                NetGame& g = *c.getNetGame();
                if (c.getState() == StateManage &&
                    g.getPropertyGroupID(c.getManagePropSel()) != g.getPropertyGroupID(buildSquare)) {
                    // The touch took a square of another group: he goes back and tries again.
                    std::fprintf(stderr, "person: the touch took square %d, not one of square %d's group\n",
                                 int(c.getManagePropSel()), int(buildSquare));
                    if (screens.dockIcons() & (1u << kDockBack)) screens.pressDockButton(kDockBack);
                    next(Step::None);
                    return true;
                }
                auto* screen = settled<Build>(UIManager::kSlotBuild);
                if (c.getState() != StateManage || !screen || !c.canManagePlayerBuild() || !BoardAtRest()) {
                    if (waited + 1 == kPatience) {
                        auto* root = Root();
                        BoardManager* board = root ? root->getRealBoard() : nullptr;
                        std::fprintf(stderr,
                                     "person: the build screen: state %d, screen %d, may build %d, board moving %d, "
                                     "camera %d, buildings %d\n",
                                     int(c.getState()), int(screen != nullptr), int(c.canManagePlayerBuild()),
                                     int(board && board->isAnimating()), int(board && board->isPropertyCamAnimating()),
                                     int(board && board->areBuildingsAnimating()));
                    }
                    return wait("the build screen");
                }
                built = true;
                int slot = -1, x = 0, y = 0;
                for (int k = 0; k < Build::kSlots && slot < 0; ++k)
                    if (!screen->isAddHouseButtonHidden(k) && addHouseAt(*screen, k, x, y)) slot = k;
                if (slot < 0) {
                    if (waited + 1 == kPatience)
                        for (int k = 0; k < Build::kSlots; ++k) {
                            const CGPoint p = screen->getAddHouseButtonPosition(k);
                            std::fprintf(stderr, "person: add-house button %d hidden %d at %.0f %.0f\n", k,
                                         int(screen->isAddHouseButtonHidden(k)), double(p.x), double(p.y));
                        }
                    return wait("an add-house button in the window");
                }
                press([slot](int& px, int& py) {
                    Build* s = settled<Build>(UIManager::kSlotBuild);
                    return s && !s->isAddHouseButtonHidden(slot) && addHouseAt(*s, slot, px, py);
                });
                next(Step::BuildAccept);
                return true;
            }
            case Step::BuildAccept:
                if (!c.pendingManagePropChanges() || !settled<Build>(UIManager::kSlotBuild)) {
                    // The screen's first touch only sends its tip away: he presses again.
                    if (waited >= 10 && ++addTries <= 3) {
                        next(Step::BuildAdd);
                        return true;
                    }
                    return wait("the house added");
                }
                pressOn<Build>(UIManager::kSlotBuild, [](Build* s) -> UIView* { return s->m_pAcceptButton; });
                next(Step::BuildConfirm);
                return true;
            case Step::BuildConfirm:
                if (!screens.shownDialog()) return wait("the building question");
                screens.pressDialogButton(DialogButtons::Positive);
                next(lookedAround ? Step::None : Step::BuildDeed);
                return true;
            // The built square's deed: he touches the square beside its marker, where the build screen's pair of
            // buttons over the marker does not take the touch.
            case Step::BuildDeed: {
                if (c.getState() != StateManage) return giveUpLooking("managing");
                if (screens.shownDialog() || c.pendingManagePropChanges() || !settled<Build>(UIManager::kSlotBuild) ||
                    !BoardAtRest())
                    return wait("the build screen at rest");
                lookedAround = true;
                const int16_t square = buildSquare;
                int x = 0, y = 0;
                if (!besideMarker(square, x, y)) return giveUpLooking("the built square on the screen");
                std::printf("person: he opens the deed of square %d\n", int(square));
                std::fflush(stdout);
                press([square](int& px, int& py) { return BoardAtRest() && besideMarker(square, px, py); });
                next(Step::BuildDeedClose);
                return true;
            }
            case Step::BuildDeedClose: {
                auto* deed = settled<Manage>(UIManager::kSlotManage);
                if (!deed) {
                    if (waited >= kTouchPatience && c.getState() == StateManage && !screens.shownDialog())
                        return giveUpLooking("the deed");
                    return wait("the deed");
                }
                pressOn<Manage>(UIManager::kSlotManage, [](Manage* s) -> UIView* {
                    const bool centre = s->m_pCentreBackGroup && int(s->m_pCentreBackGroup->hidden) == 0;
                    return centre ? s->m_pCentreBackButton : s->m_pBackButton;
                });
                next(Step::BuildOdds);
                return true;
            }
            case Step::BuildOdds:
                if (settled<Manage>(UIManager::kSlotManage) || !(screens.dockIcons() & (1u << kDockOdds)))
                    return wait("the dock's odds");
                std::printf("person: he looks at the odds\n");
                std::fflush(stdout);
                screens.pressDockButton(kDockOdds);
                next(Step::BuildOddsBack);
                return true;
            case Step::BuildOddsBack:
                if (!(screens.dockIcons() & (1u << kDockBuildBack))) return wait("the build screen's icon");
                screens.pressDockButton(kDockBuildBack);
                next(Step::None);
                return true;
            default:
                return false;
        }
    }

    bool save(GameController& c) {
        switch (step) {
            case Step::SavePause: {
                auto* pause = settled<Pause>(UIManager::kSlotPause);
                if (!pause || !c.isPaused()) return wait("the pause screen");
                if (!pause->m_pSaveExitButton || !pause->m_pSaveExitButton->m_enabled) {
                    screens.pressPauseButton(PauseButtons::Resume);
                    giveUp("saving is not offered");
                    return true;
                }
                pressOn<Pause>(UIManager::kSlotPause, [](Pause* s) -> UIView* { return s->m_pSaveExitButton; });
                next(Step::SaveConfirm);
                return true;
            }
            case Step::SaveConfirm:
                if (!screens.shownDialog()) {
                    if (wait("the save question")) return true;
                    // The game is still his to play: he goes back to it.
                    if (settled<Pause>(UIManager::kSlotPause)) screens.pressPauseButton(PauseButtons::Resume);
                    return true;
                }
                screens.pressDialogButton(DialogButtons::Positive);
                next(Step::SaveMenu);
                return true;
            case Step::SaveMenu: {
                auto* menu = settled<MainMenu>(UIManager::kSlotMainMenu);
                if (c.getState() != StateMainMenu || !menu) return wait("the main menu");
                // The menu hears of the saves from the game a step after it shows: a press before that would
                // start a new game.
                if (!(tabletopSave ? menu->m_bTabletopSavesPresent : menu->m_bNormalSavesPresent))
                    return wait(tabletopSave ? "the main menu's table-top saves" : "the main menu's saves");
                // While its icon's frames play, the button takes no press.
                const bool tabletop = tabletopSave;
                QuorvaneButton* icon = ModeIcon(menu, tabletop);
                if (!icon || icon->isAnimating()) return wait(tabletop ? "the table-top button" : "the play button");
                pressOn<MainMenu>(UIManager::kSlotMainMenu,
                                  [tabletop](MainMenu* s) -> UIView* { return ModeIcon(s, tabletop); });
                next(Step::SavePopup);
                return true;
            }
            case Step::SavePopup: {
                auto* menu = settled<MainMenu>(UIManager::kSlotMainMenu);
                const bool tabletop = tabletopSave;
                PopupList* popup = menu ? ModePopup(menu, tabletop) : nullptr;
                if (!popup || int(popup->hidden) != 0 || popup->isAnimating() || popup->m_buttons.empty()) {
                    // A press the button did not take: he presses again, a few times.
                    if (menu && popup && waited >= 20 && int(popup->hidden) != 0) {
                        if (++menuPresses >= kMenuPresses) {
                            giveUp(tabletop ? "the table-top list" : "the play list");
                            return true;
                        }
                        next(Step::SaveMenu);
                        return true;
                    }
                    return wait("the play list");
                }
                // Its last entry loads a game.
                pressOn<MainMenu>(UIManager::kSlotMainMenu, [tabletop](MainMenu* s) -> UIView* {
                    PopupList* p = ModePopup(s, tabletop);
                    return p && !p->m_buttons.empty() && p->m_buttons.back() ? p->m_buttons.back()->m_button : nullptr;
                });
                next(Step::SaveSlot);
                return true;
            }
            case Step::SaveSlot: {
                auto* load = settled<LoadGame>(UIManager::kSlotLoadGame);
                if (!load || !load->m_apSlotButtons[0]) return wait("the load screen");
                pressOn<LoadGame>(UIManager::kSlotLoadGame, [](LoadGame* s) -> UIView* {
                    return s->m_apSlotButtons[0] ? s->m_apSlotButtons[0]->m_mainButton : nullptr;
                });
                next(Step::SaveLoaded);
                return true;
            }
            case Step::SaveLoaded:
                if (const DialogInit* d = screens.shownDialog(); d && !c.getNetGame()->isGameInProgres()) {
                    if (d->m_iKind == DialogInit::KindMessage) {
                        // The save was refused: he reads why, and the game is over for him.
                        screens.pressDialogButton(DialogButtons::Ok);
                        giveUp("the save did not load");
                    } else {
                        screens.pressDialogButton(DialogButtons::Positive);
                    }
                    return true;
                }
                if (!c.getNetGame()->isGameInProgres() || c.getState() == StateMainMenu) return wait("the loaded game");
                std::printf("person: the save loaded at turn %d\n", c.getNetGame()->getCurrentTurn());
                std::fflush(stdout);
                next(Step::None);
                return false;
            default:
                return false;
        }
    }

    bool act() {
        GameController* c = controller();
        if (!c || !ui()) return false;
        // A tutorial page over the screens takes every touch: he reads it away first, as he always does, before
        // he starts an errand or goes on with one (a press of the dock's pause under a page was taken by the page,
        // and he waited for the pause screen until he gave saving up).
        if (const BaseViewController* page = ui()->getScreen(UIManager::kSlotTutorial); page && page->isVisible())
            return false;
        watchPersonTrade(*c);
        if (step == Step::None) return buy(*c) || bidOnce(*c) || (myTurnAtRest(*c) && start(*c));
        if (step >= Step::SavePause) return save(*c);
        if (step >= Step::BuildSquare) return build(*c);
        return trade(*c);
    }
};

Errands::Errands(int seat, int partner, quorvane_sim::ScreenAnswers& screens, Press press)
    : m(std::make_unique<Impl>(seat, partner, screens, std::move(press))) {}

Errands::~Errands() = default;

bool Errands::act() {
    return m->act();
}

}  // namespace Quorvane::Tools
