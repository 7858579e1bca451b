#pragma once
// The run loop and its timers. Every timer is installed in the main thread's run loop, which the root view
// checks once per frame; timers fire only inside checkTimers, never asynchronously.
//
// Time is counted in whole seconds of CFAbsoluteTimeGetCurrent: a timer fires at the first check at which the
// whole-second clock has moved on by at least its whole-second interval since it was installed or last fired.
// So a timer under one second fires at every check (once per frame), 1.0 and 1.5 seconds behave alike, as do
// 2.0 and 2.5, and a timer fires at most once per check however long the checks were apart.
//
// A timer's identifier is a boxed pointer to its schedule entry. The delayed performSelector of dObject sits on
// top of the timers (dObject.h).

#include <cstdint>

#include "uikit/foundation/dDict.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dObject.h"
#include "uikit/foundation/dSet.h"
#include "uikit/foundation/dValue.h"

namespace Kestrin {

class dThread;
class dTimer;

// One installed timer's schedule, owned by the run loop.
struct TimerInfo {
    uint32_t last;      // whole seconds of the clock at installation or at the last firing
    uint32_t interval;  // whole seconds between firings
};

// Seconds cut to a whole unsigned number: the fraction is dropped, negative values and NaN give 0, values past
// the 32-bit range give its largest value.
uint32_t dWholeSeconds(double seconds);

class dRunLoop : public dObject {
    D_DECLARE_CLASS(dRunLoop, dObject)

public:
    // dThread::mainThread()->runLoop().
    static dRunLoop* mainThreadRunLoop();

    // Run loops are made by their thread (dThread::runLoop) only.
    virtual dRunLoop* initWithOwnThread(dThread* thread);
    dThread* ownerThread() const { return m_ownerThread; }

    void _installTimer(dTimer* timer);
    // Deletes the timer's entry, clears its valid flag and drops the set's reference (which may free it).
    void _uninstallTimer(dTimer* timer);
    // Fires the installed timer whose identifier equals the given one; false when none is installed.
    bool _processTimer(dValue* identifier);
    TimerInfo* addTimer(uint32_t seconds);
    void removeTimer(TimerInfo* entry);

    // Fires the due timers inside a pool of its own. Actions may invalidate timers and schedule new ones: the
    // check walks the timers installed when it began, skips those uninstalled meanwhile, and leaves timers
    // installed during the check to the next one.
    void checkTimers();

    // The installed timers (null until the first installation).
    const dSetT<dTimer*>* timers() const { return m_timers; }

    void dealloc() override;

private:
    dThread* m_ownerThread = nullptr;
    dSetT<dTimer*>* m_timers = nullptr;
};

class dTimer : public dObject {
    D_DECLARE_CLASS(dTimer, dObject)

public:
    // Schedules a timer on the main run loop, which owns it; the caller gets no reference. A caller that keeps
    // the timer retains it, and invalidates it (while isValid) before releasing it.
    static dTimer* scheduledTimerWithTimeInterval(double seconds, dInvocation* invocation, bool repeats);
    // The action receives an argument list holding the dictionary, or an empty list without one. The timer's
    // userInfo stays null.
    static dTimer* scheduledTimerWithTimeInterval(double seconds, dObject* target, const char* selector,
                                                  dDict* userInfo, bool repeats);

    // Not valid until scheduled.
    virtual dTimer* initWithParams(double seconds, dInvocation* invocation, dDict* userInfo, bool repeats);

    double interval() const { return m_interval; }
    dDict* userInfo() const { return m_userInfo; }
    bool repeats() const { return m_repeats; }
    // Installed and with an interval that is not negative.
    bool isValid() const;
    // Uninstalls an installed timer; nothing for one that is not installed.
    void invalidate();
    // Calls the action; a timer that does not repeat is invalidated afterwards (it is still valid while its
    // action runs, and stays alive until fire returns).
    void fire();

    dValue* timerID() const { return m_timerID; }
    dRunLoop* runLoop() const { return m_runLoop; }
    void _setTimerID(dValue* identifier);
    void _setRunLoop(dRunLoop* runLoop) { m_runLoop = runLoop; }
    void _setValid(bool valid) { m_valid = valid; }

    void dealloc() override;

private:
    double m_interval = 0;
    dInvocation* m_invocation = nullptr;
    dDict* m_userInfo = nullptr;
    bool m_repeats = false;
    bool m_valid = false;
    dRunLoop* m_runLoop = nullptr;
    dValue* m_timerID = nullptr;
};

// One pending delayed action. Its holders keep the target, the argument and the timer alive.
struct _DelayedSelector {
    dobj_ptr<dObject> target;
    dobj_ptr<dObject> argument;
    const char* selector = nullptr;
    dobj_ptr<dTimer> timer;
};

// The pending delayed actions, in the order they were scheduled.
int32_t _delayedSelectorCount();
const _DelayedSelector* _delayedSelectorAt(int32_t index);

// What a delayed action's timer calls: it runs the held invocation.
class dSubLayerCaller : public dObject {
    D_DECLARE_CLASS(dSubLayerCaller, dObject)

public:
    // Drops the records of delayed actions whose timers have ended, then runs the held invocation.
    virtual dObject* CallMe(dArray* arguments);
    void _setInvocation(dInvocation* invocation) { m_invocation.reset(invocation); }

private:
    dobj_ptr<dInvocation> m_invocation;
};

}  // namespace Kestrin
