#pragma once
// What a press of each button of the game's screens posts, and to which queue: to the controller's, or to the
// screen manager's, which answers it itself first (a question to ask, a screen to hide before the press goes on to
// the controller). The drawn screens post from these tables, and the headless double presses its buttons through
// them, so a press travels the same way on both.

#include <cstdint>

#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"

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

enum Button : int {
    Propose = 0,
    AcceptQuestion = 1,
    CancelQuestion = 2,
    RejectQuestion = 3,
    RevertQuestion = 4,
    kCount = 5
};

inline constexpr ButtonPress kPresses[kCount] = {
    {ButtonPress::ToController, ControllerEvents::kEventTradePropose},
    {ButtonPress::ToScreens, ScreenEvents::kTradeAcceptQuestion},
    {ButtonPress::ToScreens, ScreenEvents::kTradeCancelQuestion},
    {ButtonPress::ToScreens, ScreenEvents::kTradeRejectQuestion},
    {ButtonPress::ToScreens, ScreenEvents::kTradeRevertQuestion},
};

}  // namespace TradeButtons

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

// The pause screen's way back into the game and its ways out of it.
namespace PauseButtons {

enum Button : int { Resume = 0, SaveAndQuit = 1, Quit = 2, kCount = 3 };

inline constexpr ButtonPress kPresses[kCount] = {
    {ButtonPress::ToScreens, ScreenEvents::kResume},
    {ButtonPress::ToController, ControllerEvents::kEventSaveAndQuitRequest},
    {ButtonPress::ToController, ControllerEvents::kEventQuitRequest},
};

}  // namespace PauseButtons
