#pragma once
// Compiled alone by build.ARecordOfAnotherTypeDoesNotCompile: as it stands it posts and takes records as their
// events' rows say, and each QV_WRONG_RECORD case below must fail to compile.

#include "game/events/EventRecords.h"

inline void postRecords(EventHandler& screens, EventHandler& controller, intptr_t param) {
#if QV_WRONG_RECORD == 1
    // A record of another type than the event's row.
    ScreenEvents::post<ScreenEvents::kPurchaseShow>(screens, new TradeData());
#elif QV_WRONG_RECORD == 2
    // A record with an event that carries none.
    ScreenEvents::post<ScreenEvents::kHideDialog>(screens, new PurchaseInit());
#elif QV_WRONG_RECORD == 3
    // A pointer in place of the queue's word.
    screens.enqueueEvent(ScreenEvents::kPurchaseShow, new PurchaseInit());
#elif QV_WRONG_RECORD == 4
    // A record taken as another type than its row's.
    const TradeData* offer = ScreenEvents::take<ScreenEvents::kPurchaseShow>(param);
    (void)offer;
#else
    ScreenEvents::post<ScreenEvents::kPurchaseShow>(screens, new PurchaseInit());
    ControllerEvents::post<ControllerEvents::kEventLoadSlot>(controller, new LoadGameData());
    const TradeData* offer = ScreenEvents::take<ScreenEvents::kTradeShow>(param);
    (void)offer;
#endif
    (void)controller;
    (void)param;
}
