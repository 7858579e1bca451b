/*
 * Keeps the main thread's timers, fires the due ones and builds delayed method calls on top of
 * them. Scheduling puts a timer in the run loop's set with a heap-allocated schedule entry, whose
 * address becomes the timer's identifier; checkTimers compares the entries with the clock and
 * hands due identifiers to _processTimer, which fires them. Uninstalling deletes the entry and
 * drops the set's reference, so an identifier may be followed only while the set holds its timer.
 * A delayed call runs from a one-shot timer and leaves a record in a process-wide list, through
 * which it can be cancelled.
 */
#include "uikit/foundation/dRunLoop.h"

#include <cmath>
#include <vector>

#include "uikit/foundation/CFPreferences.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/foundation/dThread.h"

namespace Kestrin {

D_IMPLEMENT_CLASS(dRunLoop);
D_IMPLEMENT_CLASS(dTimer);
D_IMPLEMENT_CLASS(dSubLayerCaller);
// performSelector builds its invocation with the text "CallMe", so the name there and the one here
// must agree.
D_INSTALL_SELECTOR(dSubLayerCaller, CallMe);

uint32_t dWholeSeconds(double seconds) {
    // Written as a negation so that NaN, which fails every comparison, ends here too. Both range
    // tests must precede the cast, which is undefined for values that do not fit.
    if (!(seconds > 0)) return 0;
    if (seconds >= 4294967295.0) return 0xFFFFFFFFu;
    return uint32_t(seconds);
}

// --- run loop ---

dRunLoop* dRunLoop::mainThreadRunLoop() {
    return dThread::mainThread()->runLoop();
}

dRunLoop* dRunLoop::initWithOwnThread(dThread* thread) {
    if (!dObject::init()) return nullptr;
    if (!thread) _ThrowInvalidArgException();
    m_ownerThread = thread;
    return this;
}

void dRunLoop::_installTimer(dTimer* timer) {
    if (!timer) {
        _ThrowInvalidArgException();
        return;
    }
    if (!m_timers) {
        m_timers = dSetT<dTimer*>::_alloc_impl();
        if (!m_timers) return;
        m_timers->init();
    }
    TimerInfo* entry = addTimer(dWholeSeconds(timer->interval()));
    // The identifier keeps the entry's whole address: a 32-bit integer would cut it on this machine.
    dobj_ptr<dValue> identifier(dValue::_alloc_impl()->initWithPtr(entry));
    timer->_setTimerID(identifier.get());
    m_timers->addObject(timer);
}

void dRunLoop::_uninstallTimer(dTimer* timer) {
    if (!timer) {
        _ThrowInvalidArgException();
        return;
    }
    // An uninstalled timer still carries its old identifier, whose entry is already deleted. This
    // test keeps a second uninstall from deleting it again.
    if (!m_timers || !m_timers->containsObject(timer)) {
        timer->_setValid(false);
        return;
    }
    if (dValue* identifier = timer->timerID()) removeTimer(static_cast<TimerInfo*>(identifier->ptrValue()));
    timer->_setValid(false);
    // Last, because the set may hold the final reference and the timer must not be touched
    // afterwards.
    m_timers->removeObject(timer);
}

bool dRunLoop::_processTimer(dValue* identifier) {
    if (!identifier) {
        _ThrowInvalidArgException();
        return false;
    }
    if (!m_timers) return false;
    dTimer* found = nullptr;
    for (dSetT<dTimer*>::Iterator it(*m_timers); it.next();) {
        if (identifier->isEqual(it.object()->timerID())) {
            found = it.object();
            break;
        }
    }
    if (!found) return false;
    // Fired outside the walk: the action may change the set.
    found->fire();
    return true;
}

TimerInfo* dRunLoop::addTimer(uint32_t seconds) {
    // Starting from the current time makes the first firing wait a whole interval. An interval
    // below one second becomes 0 and is due at the very next check.
    return new TimerInfo{dWholeSeconds(CFAbsoluteTimeGetCurrent()), seconds};
}

void dRunLoop::removeTimer(TimerInfo* entry) {
    delete entry;
}

void dRunLoop::checkTimers() {
    if (!m_timers) return;
    dobj_ptr<dAutoPool> pool(dAutoPool::_alloc_impl()->init());
    const uint32_t now = dWholeSeconds(CFAbsoluteTimeGetCurrent());

    // The timers installed when the check began, each held for the walk, so an action that invalidates (and
    // frees) a timer or installs one cannot disturb it.
    std::vector<dTimer*> installed;
    installed.reserve(size_t(m_timers->count()));
    for (dSetT<dTimer*>::Iterator it(*m_timers); it.next();) installed.push_back(it.object()->retain());

    for (dTimer* timer : installed) {
        // Must come before the entry is read: an earlier action may have uninstalled this timer
        // and so deleted its entry, although the reference held here keeps the timer itself alive.
        if (!m_timers->containsObject(timer)) continue;
        dValue* identifier = timer->timerID();
        TimerInfo* entry = identifier ? static_cast<TimerInfo*>(identifier->ptrValue()) : nullptr;
        if (!entry) continue;
        // With last 100 and interval 2, a check at 101 skips (2 > 1) and one at 102 fires. The
        // subtraction is unsigned, so a clock set back wraps to a huge difference and the timer
        // fires at once.
        if (entry->interval > now - entry->last) continue;
        // Written before firing, since a one-shot timer's entry is deleted during _processTimer.
        // Taking now instead of adding the interval means missed firings are not made up.
        entry->last = now;
        _processTimer(identifier);
    }
    for (dTimer* timer : installed) timer->release();
}

void dRunLoop::dealloc() {
    // Timers go one at a time through _uninstallTimer, because releasing the set alone would
    // neither delete their entries nor clear the valid flag of timers that others still retain.
    if (m_timers) {
        while (m_timers->count() > 0) _uninstallTimer(m_timers->anyObject());
        m_timers->release();
        m_timers = nullptr;
    }
    dObject::dealloc();
}

// --- timers ---

dTimer* dTimer::scheduledTimerWithTimeInterval(double seconds, dInvocation* invocation, bool repeats) {
    dobj_ptr<dTimer> timer(_alloc_impl());
    if (!timer || !timer->initWithParams(seconds, invocation, nullptr, repeats)) {
        timer.release();  // a failed initialiser has released it already
        return nullptr;
    }
    dRunLoop* runLoop = dRunLoop::mainThreadRunLoop();
    timer->_setRunLoop(runLoop);
    runLoop->_installTimer(timer.get());
    timer->_setValid(true);
    // The creation reference ends with this scope; from here on the set's reference keeps the
    // timer alive.
    return timer.get();
}

dTimer* dTimer::scheduledTimerWithTimeInterval(double seconds, dObject* target, const char* selector, dDict* userInfo,
                                               bool repeats) {
    if (!target || !selector) {
        _ThrowInvalidArgException();
        return nullptr;
    }
    dobj_ptr<dInvocation> invocation(dInvocation::_alloc_impl()->initWithParamsNew(target, selector, userInfo));
    if (!invocation) return nullptr;
    return scheduledTimerWithTimeInterval(seconds, invocation.get(), repeats);
}

dTimer* dTimer::initWithParams(double seconds, dInvocation* invocation, dDict* userInfo, bool repeats) {
    if (!dObject::init()) return nullptr;
    if (!invocation) {
        _ThrowInvalidArgException();
        release();
        return nullptr;
    }
    m_interval = seconds;
    m_invocation = invocation->retain();
    m_userInfo = userInfo ? userInfo->retain() : nullptr;
    m_repeats = repeats;
    return this;
}

bool dTimer::isValid() const {
    // A negative interval is scheduled as 0 seconds, yet such a timer reports itself as not valid.
    // invalidate tests m_valid directly and so still uninstalls it.
    return m_valid && m_interval >= 0;
}

void dTimer::invalidate() {
    if (!m_timerID || !m_valid || !m_runLoop) return;
    // Cleared first, so a repeated call returns at the test above. Uninstalling may free this
    // timer, hence nothing follows it.
    m_valid = false;
    m_runLoop->_uninstallTimer(this);
}

void dTimer::fire() {
    retain();
    if (m_invocation) m_invocation->invoke();
    // The count left after giving back fire's own reference is tested first: at 0 the timer is
    // gone and m_repeats must not be read.
    if (release_check() > 0 && !m_repeats) invalidate();
}

void dTimer::_setTimerID(dValue* identifier) {
    if (!identifier) {
        _ThrowInvalidArgException();
        return;
    }
    // Retaining before releasing keeps the value alive when the same identifier is set again.
    identifier->retain();
    if (m_timerID) m_timerID->release();
    m_timerID = identifier;
}

void dTimer::dealloc() {
    // The schedule entry is not deleted here; that happens at uninstallation, which comes first
    // because the set retains its timers.
    if (m_timerID) m_timerID->release();
    if (m_invocation) m_invocation->release();
    if (m_userInfo) m_userInfo->release();
    m_timerID = nullptr;
    m_invocation = nullptr;
    m_userInfo = nullptr;
    dObject::dealloc();
}

// --- delayed actions ---

namespace {

std::vector<_DelayedSelector*>& g_delayedSelectors() {
    static std::vector<_DelayedSelector*> records;
    return records;
}

// Removes the records that match, continuing at the same index; ends their timers when asked.
template <class Match>
void dropDelayedSelectors(Match match, bool endTimers) {
    std::vector<_DelayedSelector*>& records = g_delayedSelectors();
    for (size_t i = 0; i < records.size();) {
        _DelayedSelector* record = records[i];
        if (!match(*record)) {
            ++i;
            continue;
        }
        // The record leaves the list before it is deleted, as releasing its target or argument may
        // run code that comes back to this list. With A, B, C and B matching, C moves to index 1
        // and is tested next.
        records.erase(records.begin() + std::ptrdiff_t(i));
        // Held until the record is gone, so invalidating cannot free the timer under the record.
        dobj_ptr<dTimer> timer(record->timer.get() ? record->timer->retain() : nullptr);
        delete record;
        if (endTimers && timer && timer->isValid()) timer->invalidate();
    }
}

}  // namespace

int32_t _delayedSelectorCount() {
    return int32_t(g_delayedSelectors().size());
}

const _DelayedSelector* _delayedSelectorAt(int32_t index) {
    const std::vector<_DelayedSelector*>& records = g_delayedSelectors();
    return index >= 0 && size_t(index) < records.size() ? records[size_t(index)] : nullptr;
}

dObject* dSubLayerCaller::CallMe(dArray*) {
    // A one-shot timer is still valid while its action runs, so this call's own record normally
    // survives the sweep. It keeps its target and argument until a later CallMe, a cancel or
    // ReleaseDelayedSelectors removes it.
    dropDelayedSelectors([](const _DelayedSelector& record) { return !record.timer || !record.timer->isValid(); },
                         false);
    // Held for the call: the action may cancel its own record, the last holder of this caller's timer.
    dobj_ptr<dInvocation> invocation(m_invocation ? m_invocation->retain() : nullptr);
    if (invocation) invocation->invoke();
    return nullptr;
}

void dObject::performSelector(const char* selector, dObject* object, double delay) {
    dobj_ptr<dInvocation> action(dInvocation::_alloc_impl()->initWithParams(this, selector, object, nullptr));
    if (!action) return;
    dobj_ptr<dSubLayerCaller> caller(dSubLayerCaller::_alloc_impl());
    if (!caller) return;
    // release hands the reference over without dropping it, and the caller's holder takes it as
    // its own, so no extra retain is needed.
    caller->_setInvocation(action.release());
    dobj_ptr<dInvocation> call(dInvocation::_alloc_impl()->initWithParams(caller.get(), "CallMe", nullptr));
    if (!call) return;
    dTimer* timer = dTimer::scheduledTimerWithTimeInterval(delay, call.get(), false);
    if (!timer) return;
    _DelayedSelector* record = new _DelayedSelector;
    record->target.reset(retain());
    record->argument.reset(object ? object->retain() : nullptr);
    // Only the pointer is stored, so the selector text has to outlive the record.
    record->selector = selector;
    record->timer.reset(timer->retain());
    g_delayedSelectors().push_back(record);
}

void dObject::performSelectorInBackground(const char* selector, dObject* object) {
    // No thread is started: a delay of 0 makes the action run inside the next checkTimers, or the
    // following one when requested during a check.
    performSelector(selector, object, 0.0);
}

void dObject::cancelPreviousPerformRequestsWithTarget(dObject* target) {
    dropDelayedSelectors([target](const _DelayedSelector& record) { return record.target.get() == target; }, true);
}

void dObject::cancelPreviousPerformRequestsWithTarget(dObject* target, const char* selector, dObject* object) {
    dropDelayedSelectors(
        [&](const _DelayedSelector& record) {
            // The selector is matched by address, not by its characters, so a caller passes the
            // same pointer it gave to performSelector. Target and argument are matched by identity
            // as well.
            return record.target.get() == target && record.selector == selector && record.argument.get() == object;
        },
        true);
}

void dObject::ReleaseDelayedSelectors() {
    std::vector<_DelayedSelector*>& records = g_delayedSelectors();
    // Only the records go; their timers are not invalidated and stay in the run loop's set.
    // Testing for empty on each pass also covers records added while one is being deleted.
    while (!records.empty()) {
        _DelayedSelector* record = records.back();
        records.pop_back();
        delete record;
    }
}

}  // namespace Kestrin
