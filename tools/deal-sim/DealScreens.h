#pragma once
// The scripted person's screens with the deal screens real: the screen manager takes the deal rows of the buy
// prompt (kPurchaseShow, kPurchaseManageRelay, kPurchaseTradeRelay, kPurchaseClose, kPurchaseClosed), the auction
// (kAuctionShow, kAuctionRefresh to kAuctionOfferNext), the property card (kManageInit, kManageClose,
// kMortgageChanged), the partner choosers (kTradePartners, kTradePartnersBack), the trade deed pop-up (kTradeDeedShow,
// kTradeDeedHide) and the build screen (kOrientationChanged, kManageShow, kManageHide, kBuildInit to kHouseInfo,
// kBuildingsAnimating, kBuildingsSettled) with their real screens on their layouts, on a 1024 x 600 EGL pbuffer; the
// headless double takes every other row (the trade screen among them; the deed pop-up is loaded with the double's trade
// screen, as the manager loads it with its own). The HUD type and the players at the table go to both: the table-top
// chooser lays its buttons over the real table-top HUD's boxes. The person presses a real screen's control by touching
// the centre of the rectangle it was drawn in, through the screen and its view tree as the game's root view controller
// routes a touch: a partner's bubble and start in the window, the partner's box at the table, back in the window or the
// dock's back at the table. A deed the trade screen enlarges he taps away. His build changes still go to the controller
// directly, as they do beside the double.
//
// After the controller's step the screens' clock runs (0.02 s a step) until no screen animates and the manager's
// queue is empty, so that a screen's answer reaches the controller in the frame the double would give it. The
// screens are drawn only before a touch, when something moved since the last drawing: the drawing gives the
// controls their rectangles and nothing else depends on it. Each step and each touch drains a pool of its own.
// The screens draw their random numbers (pops, particles, the UI pack) from a generator of their own: the game's
// draws come from a copy of the engine's generator seeded as the engine is for each game.
//
// One at a time, main thread only.

#include <memory>
#include <string>

#include "tools/quorvane-sim/ScreenAnswers.h"

class BaseViewController;
class GameController;
class Trade;

namespace deal_sim {

class DealScreens final : public quorvane_sim::ScreenAnswers {
public:
    // tradeReal: the trade screen and its keypad are real too (their rows the manager's, the manager's dialogs the
    // double's); else the trade screen answers through the double.
    DealScreens(HeadlessScreenManager& headless, GameController& controller, bool tradeReal = false);
    ~DealScreens() override;

    // Opens the pbuffer and makes the screen manager with its screens; false, with error() saying why, when
    // there is no EGL display or no UI pack.
    bool open();
    const std::string& error() const { return m_error; }

    IScreenManager* port() override;
    void frame(float seconds) override;
    void newGame(uint32_t seed) override;
    void hideAll() override;
    void reset() override;

    const PurchaseInit* shownPurchasePrompt() const override;
    bool pressPurchaseButton(PurchaseButtons::Button button) override;
    bool isAuctionShown() const override;
    bool pressAuctionButton(AuctionButtons::Button button) override;
    const ManageInit* shownManageWindow() const override;
    bool pressMortgageButton() override;
    bool closeManageWindow() override;
    const TradePartnersData* shownTradePartners() const override;
    bool chooseTradePartner(int entry) override;
    bool leaveTradePartners() override;
    const TradeData* shownTrade() const override;
    bool changeTrade(const TradeData& offer) override;
    bool pressTradeButton(TradeButtons::Button button) override;

    // Steps of the screens' clock so far, and presses that found no control to touch.
    long uiSteps() const;
    long missedPresses() const;
    // Squares put on the trade screen's offer by a drag, and cash amounts typed on the real keypad.
    long tradeDrags() const;
    long keypadEntries() const;

private:
    BaseViewController* shownChooser() const;
    Trade* shownTradeScreen() const;
    bool enterTradeCash(Trade& trade, int side, int32_t amount);

    struct Impl;
    std::unique_ptr<Impl> m;
    std::string m_error;
    bool m_tradeReal;
};

}  // namespace deal_sim
