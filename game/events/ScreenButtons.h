#pragma once
// The buttons of the game's screens, one table for each screen: its buttons (the one list of them: the drawn screen
// and the headless double both name a button by it), and what a press of each posts, and to which queue: to the
// controller's, or to the screen manager's, which answers it itself first (a question to ask, a screen to hide
// before the press goes on to the controller). The drawn screens post from these tables, and the headless double
// presses its buttons through them, so a press travels the same way on both.

#include <cstdint>

#include "game/events/ControllerEvents.h"
#include "game/events/EventRecords.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"

struct ButtonPress {
    enum Queue : uint8_t { ToController, ToScreens };
    Queue queue;
    uint32_t id;
    intptr_t param = 0;  // a value the press carries in the event's word
};

// The dock of the head-up display: the icon's number is its bit in the dock mask (kSetDockIcons).
namespace DockButtons {

enum Button : int {
    Roll = 0,
    EndTurn = 1,
    UseJailCard = 2,
    PayBail = 3,
    Pass = 4,
    Autosell = 5,
    Trade = 6,
    Back = 7,
    ChooseSquare = 8,
    BootClient = 9,
    EndTurnQuestion = 10,
    Resign = 11,
    Manage = 12,
    Reset = 13,
    Boot = 14,
    EventLog = 15,
    ShowManage = 16,
    HideManage = 17,
    Pause = 18,
    Chat = 19,
    kCount = 20,
};

// The button's bit in the dock mask.
constexpr uint32_t bit(Button button) {
    return 1u << button;
}

// clang-format off
inline constexpr ButtonPress kPresses[kCount] = {
    {ButtonPress::ToController, ControllerEvents::kEventDockRoll},
    // The end-turn icon says it is the dock's (the controller's other end-turn requests carry none).
    {ButtonPress::ToController, ControllerEvents::kEventDockEndTurn, 1},
    {ButtonPress::ToController, ControllerEvents::kEventDockUseJailCard},
    {ButtonPress::ToController, ControllerEvents::kEventDockPayBail},
    {ButtonPress::ToController, ControllerEvents::kEventDockPass},
    {ButtonPress::ToController, ControllerEvents::kEventDockAutosell},
    {ButtonPress::ToController, ControllerEvents::kEventDockTrade},
    {ButtonPress::ToController, ControllerEvents::kEventDockBack},
    {ButtonPress::ToController, ControllerEvents::kEventDockHighlightSquare},
    {ButtonPress::ToController, ControllerEvents::kEventDockBootClient},
    {ButtonPress::ToController, ControllerEvents::kEventDockEndTurnQuestion},
    {ButtonPress::ToController, ControllerEvents::kEventDockResignQuestion},
    {ButtonPress::ToController, ControllerEvents::kEventDockManage},
    {ButtonPress::ToController, ControllerEvents::kEventDockReset},
    {ButtonPress::ToController, ControllerEvents::kEventDockBoot},
    {ButtonPress::ToScreens,    ScreenEvents::kToggleEventLog},
    {ButtonPress::ToController, ControllerEvents::kEventDockShowManage},
    {ButtonPress::ToController, ControllerEvents::kEventDockHideManage},
    {ButtonPress::ToController, ControllerEvents::kEventDockPause},
    {ButtonPress::ToController, ControllerEvents::kEventDockChat},
};
// clang-format on

}  // namespace DockButtons

// The buy-property prompt. Managing and trading hide the prompt on their way: the screen manager hides it and hands
// the press on to the controller (the relays carry the controller's ids).
namespace PurchaseButtons {

enum Button : int { Buy = 0, Pass = 1, Manage = 2, Trade = 3, kCount = 4 };

inline constexpr ButtonPress kPresses[kCount] = {
    {ButtonPress::ToController, ControllerEvents::kEventPurchaseBuy},
    {ButtonPress::ToController, ControllerEvents::kEventPurchasePass},
    {ButtonPress::ToScreens, ScreenEvents::kPurchaseManageRelay},
    {ButtonPress::ToScreens, ScreenEvents::kPurchaseTradeRelay},
};
static_assert(ScreenEvents::kPurchaseManageRelay == ControllerEvents::kEventPurchaseManage &&
              ScreenEvents::kPurchaseTradeRelay == ControllerEvents::kEventPurchaseTrade);

}  // namespace PurchaseButtons

// The auction screen: each a question, or the money keypad for a bid, that the controller answers.
namespace AuctionButtons {

enum Button : int { Pass = 0, Withdraw = 1, Bid = 2, kCount = 3 };

inline constexpr ButtonPress kPresses[kCount] = {
    {ButtonPress::ToController, ControllerEvents::kEventAuctionPassQuestion},
    {ButtonPress::ToController, ControllerEvents::kEventAuctionWithdrawQuestion},
    {ButtonPress::ToController, ControllerEvents::kEventAuctionBidRequest},
};

}  // namespace AuctionButtons

// The trade screen. Its accept proposes the offer as it stands (with the screen's record) while composing or once
// it was changed, else asks whether to accept it as it came; its cancel asks to withdraw one's own offer or to
// decline the other's; its revert asks to take the rules' offer back. The screen manager asks the questions.
namespace TradeButtons {

enum Button : int { Accept = 0, Cancel = 1, Revert = 2, kCount = 3 };

// What the buttons post, by the offer's state.
enum Press : int {
    Propose = 0,
    AcceptQuestion = 1,
    CancelQuestion = 2,
    RejectQuestion = 3,
    RevertQuestion = 4,
    kPressCount = 5
};

inline constexpr ButtonPress kPresses[kPressCount] = {
    {ButtonPress::ToController, ControllerEvents::kEventTradePropose},
    {ButtonPress::ToScreens, ScreenEvents::kTradeAcceptQuestion},
    {ButtonPress::ToScreens, ScreenEvents::kTradeCancelQuestion},
    {ButtonPress::ToScreens, ScreenEvents::kTradeRejectQuestion},
    {ButtonPress::ToScreens, ScreenEvents::kTradeRevertQuestion},
};

// The button's press in the offer's mode (0 composing, 2 received), changed or not since it came: accept proposes
// while composing or once changed, cancel withdraws one's own offer while composing and else declines the other's.
constexpr Press pressOf(Button button, int32_t mode, bool changed) {
    switch (button) {
        case Accept:
            return mode == 0 || changed ? Propose : AcceptQuestion;
        case Cancel:
            return mode == 0 ? CancelQuestion : RejectQuestion;
        default:
            return RevertQuestion;
    }
}
// The word the press carries: a proposal carries the screen's offer.
inline intptr_t wordOf(Press press, const TradeData* offer) {
    return press == Propose ? ControllerEvents::word<ControllerEvents::kEventTradePropose>(offer) : 0;
}

// The questions the screen manager asks for the trade screen: a yes-or-no dialog with the trade's title whose yes
// posts its after-close event (with the screen's offer, for the accept question) and, for a withdrawal, the
// screen's hide at once, so that the screen closes before the rejection goes out.
struct Question {
    uint32_t askedBy;  // the screen manager's event that asks it
    uint32_t message;  // the string id of its text
    ButtonPress::Queue yesTo;
    uint32_t yesClosed;
    int32_t yesAtPress;  // -1: none
    bool withOffer;
};
inline constexpr uint32_t kQuestionTitle = 0x0c6ffcfb;
inline constexpr Question kQuestions[] = {
    {ScreenEvents::kTradeAcceptQuestion, 0xaa64e8b1, ButtonPress::ToController, ControllerEvents::kEventTradeAccepted,
     -1, true},
    {ScreenEvents::kTradeCancelQuestion, 0x4f52c0f7, ButtonPress::ToScreens, ScreenEvents::kTradeRejectRelay,
     ScreenEvents::kTradeHide, false},
    {ScreenEvents::kTradeRejectQuestion, 0xe0c9b3f9, ButtonPress::ToController, ControllerEvents::kEventTradeRejected,
     -1, false},
    {ScreenEvents::kTradeRevertQuestion, 0xf597a80b, ButtonPress::ToController, ControllerEvents::kEventTradeRevert, -1,
     false},
};
// The question an event of the screen manager asks, or null.
constexpr const Question* questionFor(uint32_t id) {
    for (const Question& q : kQuestions)
        if (q.askedBy == id) return &q;
    return nullptr;
}

}  // namespace TradeButtons

// The dialog's buttons: each posts its immediate slot's event at once and its after-close slot's once the dialog
// has gone (DialogInit). A two-choice dialog shows positive and negative, a message OK, a three-button dialog all
// three; OK posts the positive slots when the request gave it no after-close event of its own.
namespace DialogButtons {

enum Button : int { Positive = 0, Negative = 1, Ok = 2, kCount = 3 };

// Whether a dialog of the kind shows the button.
constexpr bool shows(Button button, int32_t kind) {
    if (button == Ok) return kind == DialogInit::KindMessage || kind == DialogInit::KindThreeButtons;
    return kind == DialogInit::KindQuestion || kind == DialogInit::KindThreeButtons;
}

struct Slots {
    DialogInit::Slot immediate, closed;
};
// The slots a press of the button posts, for the request's events.
constexpr Slots slotsOf(Button button, const int32_t (&events)[DialogInit::kEventSlots]) {
    if (button == Negative) return {DialogInit::SlotNegative, DialogInit::SlotNegativeClosed};
    if (button == Ok && events[DialogInit::SlotOkClosed] != -1) return {DialogInit::SlotOk, DialogInit::SlotOkClosed};
    return {DialogInit::SlotPositive, DialogInit::SlotPositiveClosed};
}

}  // namespace DialogButtons

// The trade-partner chooser: the chosen partner, or back out of the trade; the screen manager hides the chooser and
// tells the controller.
namespace TradePartnerButtons {

enum Button : int { Choose = 0, Back = 1, kCount = 2 };

inline constexpr ButtonPress kPresses[kCount] = {
    {ButtonPress::ToScreens, ScreenEvents::kTradePartnersChosen},
    {ButtonPress::ToScreens, ScreenEvents::kTradePartnersBack},
};

}  // namespace TradePartnerButtons

// The property card of the manage view: its mortgage button, and its close (the screen manager hides the card,
// which tells the controller once it has gone).
namespace ManageButtons {

enum Button : int { Mortgage = 0, Close = 1, kCount = 2 };

inline constexpr ButtonPress kPresses[kCount] = {
    {ButtonPress::ToController, ControllerEvents::kEventMortgageToggle},
    {ButtonPress::ToScreens, ScreenEvents::kManageClose},
};

}  // namespace ManageButtons

// The load screen: a saved game's button (with a LoadGameData record of its slot), and back, which the screen
// posts once it has scaled out.
namespace LoadButtons {

enum Button : int { Slot = 0, Back = 1, kCount = 2 };

inline constexpr ButtonPress kPresses[kCount] = {
    {ButtonPress::ToController, ControllerEvents::kEventLoadSlot},
    {ButtonPress::ToController, ControllerEvents::kEventLoadGameClosed},
};

}  // namespace LoadButtons

// The pause screen's way back into the game and its ways out of it.
namespace PauseButtons {

enum Button : int { Resume = 0, SaveAndQuit = 1, Quit = 2, kCount = 3 };

inline constexpr ButtonPress kPresses[kCount] = {
    {ButtonPress::ToScreens, ScreenEvents::kResume},
    {ButtonPress::ToController, ControllerEvents::kEventSaveAndQuitRequest},
    {ButtonPress::ToController, ControllerEvents::kEventQuitRequest},
};

}  // namespace PauseButtons
