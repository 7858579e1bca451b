#pragma once
// What the scripted person sees of the screens and presses on them, and the screens' own part of a frame. The
// headless double answers it as it always has: what shows is what it keeps, a press posts the screen's event.
// A program with real screens overrides the screens it has real, pressing their controls instead; the rest of the
// person's doings go to the double, which the simulator reaches through headless().

#include <cstdint>

#include "game/controller/IScreenManager.h"
#include "screens/headless/HeadlessScreenManager.h"

namespace quorvane_sim {

class ScreenAnswers {
public:
    explicit ScreenAnswers(HeadlessScreenManager& headless) : m_double(headless) {}
    virtual ~ScreenAnswers() = default;
    ScreenAnswers(const ScreenAnswers&) = delete;
    ScreenAnswers& operator=(const ScreenAnswers&) = delete;

    HeadlessScreenManager& headless() const { return m_double; }
    // The screen port the game controller is given.
    virtual IScreenManager* port() { return &m_double; }
    // The screens' part of a frame, after the controller's update: their per-frame work, then their queues.
    virtual void frame(float seconds) {
        m_double.update(seconds);
        m_double.processEvents();
    }
    // A new game's random numbers start from its seed (the engine's generator was just seeded with it).
    virtual void newGame(uint32_t /*seed*/) {}
    // The end of a game: everything shown goes; what is queued stays for the next frame.
    virtual void hideAll() { m_double.hideAll(); }
    // The end of the run: every queued event is dropped with its record, and everything shown goes.
    virtual void reset() {
        m_double.discardEvents();
        m_double.hideAll();
    }

    // The dialog showing (null while none does) and its buttons.
    virtual const DialogInit* shownDialog() const { return m_double.getShownDialog(); }
    virtual bool pressDialogButton(DialogButtons::Button button) { return m_double.pressDialogButton(button); }
    // The pass-device balloon and the tutorial: a touch closes them. False when none shows.
    virtual bool dismissPassDevice() { return m_double.dismissPassDevice(); }
    virtual bool dismissTutorial() { return m_double.dismissTutorial(); }
    // The drawn card: a touch puts it away. False when none shows (on real screens: none at rest yet).
    virtual bool dismissCard() { return m_double.dismissCard(); }
    // The pause screen and its buttons.
    virtual bool isPauseShown() const { return m_double.getViewController(IScreenManager::SlotPause)->isVisible(); }
    virtual bool pressPauseButton(PauseButtons::Button button) { return m_double.pressPauseButton(button); }
    // The dock's enabled buttons (bit k: button k) and a press of one.
    virtual uint32_t dockIcons() const { return m_double.getDockIcons(); }
    virtual bool pressDockButton(int button) { return m_double.pressDockButton(button); }
    // The money keypad: whether it shows, and an amount typed on it and accepted.
    virtual bool isKeypadShown() const {
        return m_double.getViewController(IScreenManager::SlotMoneyKeypad)->isVisible();
    }
    virtual bool enterAmount(int32_t amount) { return m_double.enterAmount(amount); }

    // The buy prompt: what it offers while it shows (null otherwise), and its four buttons.
    virtual const PurchaseInit* shownPurchasePrompt() const { return m_double.getShownPurchasePrompt(); }
    virtual bool pressPurchaseButton(PurchaseButtons::Button button) { return m_double.pressPurchaseButton(button); }
    // The auction screen and its pass, withdraw and bid buttons.
    virtual bool isAuctionShown() const { return m_double.isAuctionShown(); }
    virtual bool pressAuctionButton(AuctionButtons::Button button) { return m_double.pressAuctionButton(button); }
    // The property card of one square: what it shows (null while it does not), its mortgage button, its close.
    virtual const ManageInit* shownManageWindow() const { return m_double.getShownManageWindow(); }
    virtual bool pressMortgageButton() { return m_double.pressMortgageButton(); }
    virtual bool closeManageWindow() { return m_double.closeManageWindow(); }
    // The trade-partner chooser and the trade screen: what they show (null while they do not) and their buttons.
    virtual const TradePartnersData* shownTradePartners() const { return m_double.getShownTradePartners(); }
    virtual bool chooseTradePartner(int entry) { return m_double.chooseTradePartner(entry); }
    virtual bool leaveTradePartners() { return m_double.leaveTradePartners(); }
    virtual const TradeData* shownTrade() const { return m_double.getShownTrade(); }
    virtual bool changeTrade(const TradeData& offer) { return m_double.changeTrade(offer); }
    virtual bool pressTradeButton(TradeButtons::Button button) { return m_double.pressTradeButton(button); }

protected:
    HeadlessScreenManager& m_double;
};

}  // namespace quorvane_sim
