#pragma once
// Which record each UI event carries, and who frees it: one table for each queue (the screen manager's and the
// controller's, each its own id space). Posting and taking a record go through the typed helpers made from the
// tables, so a record of another type than its event's row does not compile:
//
//     ScreenEvents::post<ScreenEvents::kTradeShow>(queue, record);           // record: TradeData*
//     const TradeData* offer = ScreenEvents::take<ScreenEvents::kTradeShow>(param);
//     auto line = ControllerEvents::own<ControllerEvents::kEventSendChat>(param);  // unique_ptr<ChatPacket>
//     d.m_aData[DialogInit::SlotShown] = ScreenEvents::word<ScreenEvents::kStartGameRelay>(&setup);
//
// The queue itself still carries an id and a pointer-sized word (EventHandler.h). An event without a row carries
// nothing, or a value in the word itself; post<Id> and take<Id> do not compile for it.
//
// Who frees a record (a row's owner):
//   Receiver  the receiver frees it once it has read it;
//   Screen    the screen it is for keeps it and frees it; the screen manager frees it when no screen takes it;
//   Retained  a reference-counted UI object retained for the receiver, who releases it;
//   Sender    the sender's own (a shared record, a screen's copy, the rules' data): read, never freed;
//   PassedOn  handed on unchanged with another event, whose row says who frees it.
// freeRecord(id, param) frees what its row's receiver, screen or retained object owns and leaves the others; the
// screen managers (the drawn one and the headless double) call it once their answer to an event is over, for every
// record no screen kept, and a sender whose event has no receiver calls its queue's.
//
// The types of the records are named here only: their definitions live with the layers that fill them
// (UIEventRecords.h below every layer, game/controller/ControllerRecords.h for those that carry the engine's, the
// rules' or the UI toolkit's objects). freeRecord is a template, made where it is called, with every record whole.

#include <cstdint>
#include <memory>
#include <type_traits>

#include "game/events/ControllerEvents.h"
#include "game/events/EventHandler.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "game/events/UIEvents.h"

struct BuildInit;
struct CardImageInit;
struct CardShowData;
struct CGAffineTransform;
class ChatPacket;
struct EventHelpAboutTextShow;
struct EventHudSetRollButtonPosition;
struct EventHudShowRollButton;
struct EventLogParam;
struct HeatMapData;
struct LobbyData_Bluetooth;
struct LobbyData_WiFi;
struct SaveGameSlotData;
struct StatData;
struct TutorialFakeTouch;
struct TutorialPointerAnimData;
class UIViewController;
namespace Kestrin {
class dString;
}  // namespace Kestrin

namespace EventRecords {

enum class Owner { Receiver, Screen, Retained, Sender, PassedOn };

// One row: the record's type (an array of unknown bound for a record made with new[], freed with delete[]) and
// its owner.
template <typename T, Owner O>
struct Row {
    using Type = T;
    using Pointer = std::remove_extent_t<T>*;
    static constexpr Owner kOwner = O;
    static constexpr bool kFreedByReceiver = O == Owner::Receiver || O == Owner::Screen || O == Owner::Retained;
};

// The requests with texts of their own: the texts go with the record.
inline void deleteRecord(DialogInit* d) {
    for (const char16_t* t : {d->m_pTitle, d->m_pMessage, d->m_pPositiveTitle, d->m_pOkTitle, d->m_pNegativeTitle})
        delete[] const_cast<char16_t*>(t);
    delete d;
}
inline void deleteRecord(PassDeviceInit* d) {
    delete[] const_cast<char16_t*>(d->m_pText);
    delete d;
}
inline void deleteRecord(TutorialInit* d) {
    delete[] const_cast<char16_t*>(d->m_pArg1);
    delete[] const_cast<char16_t*>(d->m_pArg2);
    delete d;
}
template <typename T>
void deleteRecord(T* record) {
    delete record;
}

// Frees the record in word when its row's receiver owns it; the row's type is whole where this is made (Tag
// defers that to the call).
template <typename R, typename Tag>
void freeRow(intptr_t word) {
    if constexpr (R::kFreedByReceiver) {
        auto* record = reinterpret_cast<typename R::Pointer>(word);
        if constexpr (R::kOwner == Owner::Retained)
            record->release();
        else if constexpr (std::is_unbounded_array_v<typename R::Type>)
            delete[] record;
        else
            deleteRecord(record);
    }
}

template <typename R>
intptr_t toWord(typename R::Pointer record) {
    using Plain = std::remove_cv_t<std::remove_extent_t<typename R::Type>>;
    return reinterpret_cast<intptr_t>(const_cast<Plain*>(record));
}

template <typename R>
typename R::Pointer fromWord(intptr_t word) {
    return reinterpret_cast<typename R::Pointer>(word);
}

template <typename R>
auto ownWord(intptr_t word) {
    static_assert(R::kOwner == Owner::Receiver, "only a record its receiver frees is taken over");
    static_assert(!std::is_same_v<typename R::Type, DialogInit> && !std::is_same_v<typename R::Type, PassDeviceInit> &&
                      !std::is_same_v<typename R::Type, TutorialInit>,
                  "a request's texts go with it: free it with freeRecord");
    return std::unique_ptr<typename R::Type>(fromWord<R>(word));
}

// The word of an event whose id a record names at run time (the heat map's close event): no row can type it.
inline intptr_t untypedWord(const void* pointer) {
    return reinterpret_cast<intptr_t>(pointer);
}

template <typename First, typename... Same>
constexpr bool kSameRecord = (std::is_same_v<typename First::Type, typename Same::Type> && ...);

}  // namespace EventRecords

// clang-format off

// The screen manager's queue (ScreenEvents.h).
#define QV_SCREEN_EVENT_RECORDS(ROW)                                   \
    /* Start-up and the main menu */                                   \
    ROW(kPlayMenuState,          PlayGameSettings,              Receiver) \
    ROW(kTabletopMenuState,      PlayGameSettings,              Receiver) \
    ROW(kTeacherMenuState,       PlayGameSettings,              Receiver) \
    /* Dialog, pass-device and tutorial requests */                   \
    ROW(kShowDialog,             DialogInit,                    Receiver) \
    ROW(kShowPassDevice,         PassDeviceInit,                Receiver) \
    ROW(kShowTutorial,           TutorialInit,                  Receiver) \
    ROW(kTutorialPointer,        TutorialPointerAnimData,       Screen)   \
    ROW(kTutorialFakeTouch,      TutorialFakeTouch,             Receiver) \
    /* Network menus, the lobby and the game set-up */                \
    ROW(kLearnersSetup,          GameSetupData,                 Receiver) \
    ROW(kNewGameSetup,           GameSetupData,                 Receiver) \
    ROW(kLocalMenuState,         WiFiMenuState,                 Receiver) \
    ROW(kLocalHosts,             LobbyData_WiFi,                Receiver) \
    ROW(kBluetoothHosts,         LobbyData_Bluetooth,           Receiver) \
    ROW(kLobbyUpdate,            GameSetupData,                 Receiver) \
    ROW(kLobbyClientJoin,        GameSetupClientJoin,           Receiver) \
    ROW(kLobbyClientReady,       GameSetupClientReadiness,      Receiver) \
    ROW(kHouseRulesToFill,       HouseRulesTransmitData,        PassedOn) \
    ROW(kHouseRulesReceived,     HouseRulesPacketData,          Receiver) \
    ROW(kClientAvailability,     GameSetupAvailabilityCheck,    PassedOn) \
    ROW(kHouseRulesStrings,      uint32_t[],                    Receiver) \
    ROW(kHouseRulesOpen,         HouseRulesInit,                Receiver) \
    ROW(kHouseRules,             HouseRulesData,                Receiver) \
    ROW(kStartGame,              GameSetupData,                 Sender)   \
    ROW(kRollOffDone,            GameSetupData,                 Sender)   \
    ROW(kStartGameRelay,         GameSetupData,                 PassedOn) \
    ROW(kClientGameStartRelay,   GameSetupData,                 PassedOn) \
    ROW(kShowRollOff,            const CGAffineTransform,       Sender)   \
    /* Options, help, statistics, the heat map, the load screen */    \
    ROW(kHelpStrings,            uint32_t[],                    Receiver) \
    ROW(kShowHelpText,           EventHelpAboutTextShow,        Screen)   \
    ROW(kShowMoregames,          const char16_t[],              Sender)   \
    ROW(kShowHeatMap,            HeatMapData,                   Screen)   \
    ROW(kHeatMapClosing,         HeatMapData,                   Sender)   \
    ROW(kLoadGameShow,           SaveGameSlotData,              Screen)   \
    ROW(kLoadGameRefresh,        SaveGameSlotData,              Screen)   \
    ROW(kStatistics,             const StatData,                Sender)   \
    /* The head-up display and the overlays of a game */              \
    ROW(kCardImages,             CardImageInit,                 Receiver) \
    ROW(kSetPlayers,             EventSetPlayers,               Screen)   \
    ROW(kTurnChanged,            int16_t[],                     Receiver) \
    ROW(kSetPlayerMoney,         EventSetPlayerMoney,           Screen)   \
    ROW(kShowRollButton,         EventHudShowRollButton,        Screen)   \
    ROW(kSetRollButtonPosition,  EventHudSetRollButtonPosition, Screen)   \
    ROW(kShowCard,               CardShowData,                  Receiver) \
    ROW(kFloatingText,           Kestrin::dString,              Retained) \
    ROW(kEventLogLine,           EventLogParam,                 Receiver) \
    ROW(kPresentModal,           UIViewController,              Sender)   \
    /* Chat, particles and animated texts */                          \
    ROW(kChatPlayers,            uint8_t[],                     Receiver) \
    ROW(kChatPlayersRefresh,     uint8_t[],                     Receiver) \
    ROW(kChatInit,               ChatInit,                      Receiver) \
    ROW(kChatLine,               ChatFromPacket,                Receiver) \
    ROW(kChatSend,               ChatPacket,                    PassedOn) \
    ROW(kParticlesMoney,         EventParticlesMoneyBetweenPlayers, Receiver) \
    ROW(kFlyInPositive,          Kestrin::dString,              Retained) \
    ROW(kFlyInDoubles,           Kestrin::dString,              Retained) \
    ROW(kFlyInNegative,          Kestrin::dString,              Retained) \
    ROW(kWinnerText,             Kestrin::dString,              Retained) \
    /* Auctions, trades, managing, building and buying */             \
    ROW(kAuctionShow,            AuctionInit,                   Receiver) \
    ROW(kAuctionRefresh,         AuctionUIStateData,            Receiver) \
    ROW(kTradePartners,          TradePartnersData,             Receiver) \
    ROW(kTradeDeedShow,          TradeDeedData,                 Receiver) \
    ROW(kTradeShow,              TradeData,                     Receiver) \
    ROW(kTradeRefresh,           TradeData,                     Receiver) \
    ROW(kManageInit,             ManageInit,                    Receiver) \
    ROW(kBuildInit,              BuildInit,                     Receiver) \
    ROW(kHouseInfo,              HouseInfo,                     Receiver) \
    ROW(kMortgageChanged,        uint8_t,                       Receiver) \
    ROW(kPurchaseShow,           PurchaseInit,                  Receiver)

// The controller's queue (ControllerEvents.h).
#define QV_CONTROLLER_EVENT_RECORDS(ROW)                                \
    ROW(kEventStartGame,              GameSetupData,              Sender)   \
    ROW(kEventLoadSlot,               LoadGameData,               Receiver) \
    ROW(kEventNewGameSetup,           GameSetupRequestData,       Receiver) \
    ROW(kEventLearnersSetup,          GameSetupRequestData,       Receiver) \
    ROW(kEventTutorialPointerRequest, TutorialPointerAnimData,    PassedOn) \
    ROW(kEventTutorialFocusGroup,     const TutorialGroupFocus,   Sender)   \
    ROW(kEventTutorialGroupClosed,    TutorialGroupFocus,         Receiver) \
    ROW(kEventTradePropose,           const TradeData,            Sender)   \
    ROW(kEventTradeOfferTaken,        const TradeData,            Sender)   \
    ROW(kEventTradeAccepted,          const TradeData,            Sender)   \
    ROW(kEventBuildChangeHouse,       BuildParam,                 Receiver) \
    ROW(kEventConnectToHost,          Kestrin::dString,           Sender)   \
    ROW(kEventSendLobbyUpdate,        const GameSetupData,        Sender)   \
    ROW(kEventClientGameStart,        const GameSetupData,        Sender)   \
    ROW(kEventSendHouseRules,         HouseRulesTransmitData,     Receiver) \
    ROW(kEventClientRoomAnswer,       GameSetupAvailabilityCheck, Receiver) \
    ROW(kEventBootRequest,            BootPlayerArg,              Receiver) \
    ROW(kEventSendChat,               ChatPacket,                 Receiver)

// clang-format on

#define QV_EVENT_RECORD_ROW(id, T, owner) \
    template <>                           \
    struct Record<id> : EventRecords::Row<T, EventRecords::Owner::owner> {};
#define QV_EVENT_RECORD_FREE(id, T, owner)             \
    case id:                                           \
        EventRecords::freeRow<Record<id>, Tag>(param); \
        break;

// The helpers of one queue's table, made in its namespace.
#define QV_EVENT_RECORD_HELPERS                                                                               \
    /* The word that carries record (for any of the ids, which carry one type). */                            \
    template <uint32_t Id, uint32_t... Same>                                                                  \
    intptr_t word(typename Record<Id>::Pointer record) {                                                      \
        static_assert(EventRecords::kSameRecord<Record<Id>, Record<Same>...>, "the ids carry other records"); \
        return EventRecords::toWord<Record<Id>>(record);                                                      \
    }                                                                                                         \
    /* Posts record with the event. */                                                                        \
    template <uint32_t Id>                                                                                    \
    void post(EventHandler& queue, typename Record<Id>::Pointer record) {                                     \
        queue.enqueueEvent(Id, word<Id>(record));                                                             \
    }                                                                                                         \
    /* The record of an event's word; a case that answers several ids names them all (one type). */           \
    template <uint32_t Id, uint32_t... Same>                                                                  \
    typename Record<Id>::Pointer take(intptr_t param) {                                                       \
        static_assert(EventRecords::kSameRecord<Record<Id>, Record<Same>...>, "the ids carry other records"); \
        return EventRecords::fromWord<Record<Id>>(param);                                                     \
    }                                                                                                         \
    /* The record its receiver frees, taken over. */                                                          \
    template <uint32_t Id>                                                                                    \
    auto own(intptr_t param) {                                                                                \
        return EventRecords::ownWord<Record<Id>>(param);                                                      \
    }

// Frees what the receiver owns of an event's record (nothing for a record its sender keeps or one passed on, and
// for an id without a record): what the receiver does once it has consumed the event, and what a sender does with
// an event that has no receiver to go to. Made where it is called, with every record whole; Tag only defers that.
#define QV_EVENT_RECORD_FREER(TABLE)               \
    template <typename Tag = void>                 \
    void freeRecord(uint32_t id, intptr_t param) { \
        if (!param) return;                        \
        switch (id) {                              \
            TABLE(QV_EVENT_RECORD_FREE)            \
            default:                               \
                break;                             \
        }                                          \
    }

namespace ScreenEvents {

template <uint32_t Id>
struct Record;  // no row: the event carries no record
QV_SCREEN_EVENT_RECORDS(QV_EVENT_RECORD_ROW)
QV_EVENT_RECORD_HELPERS
QV_EVENT_RECORD_FREER(QV_SCREEN_EVENT_RECORDS)

}  // namespace ScreenEvents

namespace ControllerEvents {

template <uint32_t Id>
struct Record;  // no row: the event carries no record
QV_CONTROLLER_EVENT_RECORDS(QV_EVENT_RECORD_ROW)
QV_EVENT_RECORD_HELPERS
QV_EVENT_RECORD_FREER(QV_CONTROLLER_EVENT_RECORDS)

}  // namespace ControllerEvents

#undef QV_EVENT_RECORD_FREER
#undef QV_EVENT_RECORD_HELPERS
#undef QV_EVENT_RECORD_FREE
#undef QV_EVENT_RECORD_ROW
