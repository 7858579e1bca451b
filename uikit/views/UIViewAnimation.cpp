// View animation blocks. Assignments of frame, center, alpha and transform made while a block is open take
// effect at once and are recorded as slices (view, member, start, end); each step puts the view back to the
// start, moves it toward the end at a velocity derived from the duration, sets the exact end when the time is
// up, and invokes the block's did-stop selector when its last slice has ended. Time is the animation clock
// `ticks`, so animations run in frames.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runtime/trace/Log.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dNull.h"
#include "uikit/foundation/dString.h"
#include "uikit/foundation/dValue.h"
#include "uikit/views/UIView.h"

// The clock that slice begin and end times are measured on, so durations and delays are in its
// unit.
float ticks = 0;

// Records in the order their blocks began. s_serials runs parallel to this list, index for index,
// so adding or erasing here must be matched there.
std::vector<UIView::AnimationStack> UIView::_allAnimations;
// Index of the innermost open block, or -1 when none is open and while _ProcessAnimations applies
// slices.
int32_t UIView::_stackPointer = -1;
// Indices of the open blocks, outermost first, so that closing a nested block returns to the one
// around it.
std::vector<int32_t> UIView::_stackDepths;
// Duration that the next block starts with; zero or below means there is none to take over.
float UIView::_animDurationStack = -1.0f;
// Zero makes beginAnimations do nothing and halts the steps, which leaves existing records where
// they are.
int32_t UIView::_animationsEnabled = 1;

namespace {

// Records are found again by serial after a selector ran, since a selector may add or drop records.
std::vector<uint64_t> s_serials;
// Serials are not reused, so the serial of a dropped record cannot match a newer record that took
// its index.
uint64_t s_nextSerial = 1;

// The record that receives slices, or null. The upper bound matters because erasing records leaves
// _stackPointer unchanged, so it can lie past the end of a shortened list.
UIView::AnimationStack* openRecord() {
    if (UIView::_stackPointer < 0 || size_t(UIView::_stackPointer) >= UIView::_allAnimations.size()) return nullptr;
    return &UIView::_allAnimations[size_t(UIView::_stackPointer)];
}

// The newest record while a block is open, else null. The block setters go through this, so
// outside a block they do nothing.
UIView::AnimationStack* lastRecord() {
    return UIView::_stackPointer != -1 && !UIView::_allAnimations.empty() ? &UIView::_allAnimations.back() : nullptr;
}

// Erases record and serial together, since one alone would make findSerial return a wrong index.
// Later records move down by one, and references into the list are no longer valid.
void eraseRecord(size_t index) {
    UIView::_allAnimations.erase(UIView::_allAnimations.begin() + std::ptrdiff_t(index));
    s_serials.erase(s_serials.begin() + std::ptrdiff_t(index));
}

ptrdiff_t findSerial(uint64_t serial) {
    auto it = std::find(s_serials.begin(), s_serials.end(), serial);
    return it == s_serials.end() ? -1 : it - s_serials.begin();
}

// The block's selector with {name, duration, context or the null object}.
void invokeBlockSelector(Kestrin::dObject* delegate, const char* selector, const char* name, double duration,
                         Kestrin::dObject* context) {
    Kestrin::dInvocation* invocation = Kestrin::dInvocation::_alloc_impl();
    // The argument list ends with nullptr, so a missing context needs an object in its slot.
    invocation = invocation->initWithParams(delegate, selector, Kestrin::dString::stringWithCString(name),
                                            Kestrin::dNumber::numberWithFloat(float(duration)),
                                            context ? context : Kestrin::dNull::_singleton_impl(), nullptr);
    if (!invocation) return;
    invocation->invoke();
    invocation->release();
}

float velocity(float s, float e, float duration, float v, int curve) {
    // A slice stamped with zero duration has its end time equal to its begin time, so it takes the
    // exact end and does not reach this division.
    const float linear = (e - s) / duration;
    // Short animations run at double speed and then wait at the end, held by the clamp in
    // valueStep. From 0 to 100 over 0.4, linear is 250 and the result 500, so the end is reached
    // after 0.2.
    if (duration < 0.5f) return 2 * linear;
    if (curve == UIViewAnimationCurveEaseInOut) {
        const float half = (e - s) / 2;
        const float mid = s + half;
        // Applies to rising values below the midpoint. The factor is kept within 1 and 1.5, so the
        // speed does not fall under linear: with s 0, e 100 and v 20 the ratio is 0.6 and is
        // raised to 1.
        if (linear > 0 && mid - v > 0) return linear * std::clamp(std::fabs((mid - v) / half), 1.0f, 1.5f);
    }
    return linear;
}

float valueStep(float s, float e, float v, float duration, float dt, int curve) {
    // A component that hardly changes is pinned to its start; the last step still sets its exact
    // end.
    if (std::fabs(e - s) < 0.001f) return s;
    const float next = v + velocity(s, e, duration, v, curve) * dt;
    // Ordering the bounds makes the clamp work for falling values too. For alpha from 1 to 0 over
    // 1, a step of 0.1 takes 0.05 to -0.05, which becomes 0.
    return std::clamp(next, std::min(s, e), std::max(s, e));
}

// Sets the view to the start (dt 0) or end (dt < 0) value, or moves it by one step.
void applySlice(const UIView::SAnimationSlice& slice, float dt, float duration, int curve) {
    UIView* view = slice.m_targetView;
    const float* value = dt == 0 ? slice.m_from : slice.m_to;
    const bool exact = dt <= 0;
    auto step = [&](int k, float current) {
        return valueStep(slice.m_from[k], slice.m_to[k], current, duration, dt, curve);
    };
    switch (slice.m_member) {
        case UIView::AnimFrame:
            if (exact) {
                view->frame = CGRectMake(value[0], value[1], value[2], value[3]);
            } else {
                // Steps move the origin alone. The size stays as the start value set it and
                // changes when the exact end is applied.
                CGRect f = view->frame;
                f.origin.x = step(0, f.origin.x);
                f.origin.y = step(1, f.origin.y);
                view->frame = f;
            }
            break;
        case UIView::AnimCenter:
            if (exact) {
                view->center = CGPointMake(value[0], value[1]);
            } else {
                const CGPoint c = view->center;
                view->center = CGPointMake(step(0, c.x), step(1, c.y));
            }
            break;
        case UIView::AnimAlpha:
            view->alpha = exact ? value[0] : step(0, view->alpha);
            break;
        case UIView::AnimTransform:
            if (exact) {
                view->transform = CGAffineTransformMake(value[0], value[1], value[2], value[3], value[4], value[5]);
            } else {
                const CGAffineTransform t = view->transform;
                // The b and c components are held at their start values during the steps; the
                // exact end sets all six.
                view->transform = CGAffineTransformMake(step(0, t.a), slice.m_from[1], slice.m_from[2], step(3, t.d),
                                                        step(4, t.tx), step(5, t.ty));
            }
            break;
        default:  // bounds and content stretch are accepted and change nothing
            break;
    }
}

}  // namespace

// Opens a block: appends its record and makes it the target of new slices. The calls nest, and
// each needs its commitAnimations.
void UIView::beginAnimations(NSString* name, Kestrin::dObject* context) {
    if (!_animationsEnabled) return;
    AnimationStack record;
    record.m_context = context;
    if (name && name->cString()) {
        std::strncpy(record.m_name, name->cString(), sizeof record.m_name - 1);
        record.m_name[sizeof record.m_name - 1] = 0;
    }
    // A nested block, or one begun after the duration was set in the same outer block, takes that
    // duration until it sets its own.
    if (_animDurationStack > 0) record.m_duration = _animDurationStack;
    _allAnimations.push_back(std::move(record));
    s_serials.push_back(s_nextSerial++);
    _stackPointer = int32_t(_allAnimations.size() - 1);
    _stackDepths.push_back(_stackPointer);
    _allAnimations.back().m_depth = int32_t(_stackDepths.size());
}

// Closes the innermost block but keeps its record, which _ProcessAnimations plays and removes.
// With open indices 3 and 4, the first commit makes 3 current again and the second leaves -1.
void UIView::commitAnimations() {
    if (_stackDepths.empty()) return;
    _stackDepths.pop_back();
    _stackPointer = _stackDepths.empty() ? -1 : _stackDepths.back();
    // The inherited duration ends with the outermost block, so it does not leak into unrelated
    // ones.
    if (_stackPointer == -1) _animDurationStack = -1;
}

void UIView::setAnimationDelegate(Kestrin::dObject* delegate) {
    if (AnimationStack* r = lastRecord()) r->m_delegate = delegate;
}

void UIView::setAnimationWillStartSelector(const char* selector) {
    if (AnimationStack* r = lastRecord()) r->m_willStartSelector = selector;
}

void UIView::setAnimationDidStopSelector(const char* selector) {
    if (AnimationStack* r = lastRecord()) r->m_didStopSelector = selector;
}

void UIView::setAnimationDuration(double duration) {
    if (AnimationStack* r = lastRecord()) {
        r->m_duration = duration;
        _animDurationStack = float(duration);
    }
}

// The delay is read when a slice's times are stamped, so a later change does not move slices
// already stamped.
void UIView::setAnimationDelay(double delay) {
    if (AnimationStack* r = lastRecord()) r->m_delay = delay;
}

void UIView::setAnimationCurve(UIViewAnimationCurve curve) {
    if (AnimationStack* r = lastRecord()) r->m_curve = curve;
}

void UIView::setAnimationRepeatCount(float count) {
    if (AnimationStack* r = lastRecord()) r->m_repeatCount = count;
}

void UIView::setAnimationRepeatAutoreverses(int autoreverses) {
    if (AnimationStack* r = lastRecord()) r->m_repeatAutoreverses = autoreverses;
}

void UIView::setAnimationBeginsFromCurrentState(int fromCurrent) {
    if (AnimationStack* r = lastRecord()) r->m_beginsFromCurrentState = fromCurrent;
}

// Drops all records with this name, without a did-stop report and without moving their views to
// the end values. Unnamed records do not match.
void UIView::removeAnimation(NSString* name) {
    if (!name || !name->cString()) return;
    const char* wanted = name->cString();
    // Walking backwards keeps the indices still to be visited valid after an erase.
    for (size_t i = _allAnimations.size(); i-- > 0;)
        if (_allAnimations[i].m_name[0] && std::strcmp(_allAnimations[i].m_name, wanted) == 0) eraseRecord(i);
}

// Forgets all records without reports. Views stay where the last step put them, and the stack of
// open blocks is left alone.
void UIView::clearAnimationStack() {
    _allAnimations.clear();
    s_serials.clear();
}

// True for open and delayed blocks as well, since it asks whether any record exists.
bool UIView::IsAnimationRunning() {
    return !_allAnimations.empty();
}

// Returns the longest full duration among the records. Elapsed time is not subtracted and delays
// are not added: records of 0.3 and 0.5 give 0.5 even when half played.
float UIView::GetLeftAnimationsTime() {
    double longest = 0;
    for (const AnimationStack& r : _allAnimations) longest = std::max(longest, r.m_duration);
    return float(longest);
}

// Adds a slice to the open block, or does nothing without one. Both arrays must hold count floats.
// Setting one member twice gives two slices, and the later one is applied last.
void UIView::_recordAnimation(UIView* view, EAnimatingMember member, const float* from, const float* to, int count) {
    AnimationStack* record = openRecord();
    if (!record) return;
    // A change to another member of the view just recorded starts from a copy of that slice, so
    // fields not overwritten below, such as step count and times, carry over.
    SAnimationSlice slice;
    if (!record->m_slices.empty() && record->m_slices.back().m_targetView == view &&
        record->m_slices.back().m_member != member)
        slice = record->m_slices.back();
    slice.m_targetView = view;
    slice.m_member = member;
    std::copy(from, from + count, slice.m_from);
    std::copy(to, to + count, slice.m_to);
    record->m_slices.push_back(slice);
}

void UIView::_forgetAnimationsOf(UIView* view) {
    for (size_t i = _allAnimations.size(); i-- > 0;) {
        AnimationStack& r = _allAnimations[i];
        // A record reporting to this view goes entirely, including its slices for other views,
        // which stop at their current values.
        if (r.m_delegate == view) {
            eraseRecord(i);
            continue;
        }
        // A view given as the block's context (a flare fading) goes to the block's report as no context, rather
        // than as a freed object its report would take a reference to.
        if (r.m_context == view) r.m_context = nullptr;
        // A record emptied here remains in the list, so the next step finishes it and sends its
        // did-stop report.
        r.m_slices.erase(std::remove_if(r.m_slices.begin(), r.m_slices.end(),
                                        [view](const SAnimationSlice& s) { return s.m_targetView == view; }),
                         r.m_slices.end());
    }
}

// Runs one step over all records. A slice gets its start value in its first pass, its times in the
// second, then moves until its end time and is erased.
void UIView::_ProcessAnimations() {
    if (!_animationsEnabled || _allAnimations.empty()) return;
    // Applying a slice goes through the property setters, which must not record while a block is open.
    const int32_t open = _stackPointer;
    // With no open block, _recordAnimation ignores the assignments made by applySlice.
    _stackPointer = -1;
    size_t r = 0;
    while (r < _allAnimations.size()) {
        size_t j = 0;
        // The record index is tested again because a selector called in the loop can shorten the
        // list.
        while (r < _allAnimations.size() && j < _allAnimations[r].m_slices.size()) {
            AnimationStack& record = _allAnimations[r];
            SAnimationSlice& s = record.m_slices[j];
            const float now = ticks;
            // Delay and duration count from the pass after the start value was set. At clock 10
            // with delay 0.5 and duration 2, the slice begins at 10.5 and ends at 12.5.
            if (s.m_lastTime < 0 && s.m_step == 1) {
                s.m_lastTime = now;
                s.m_beginTime = float(double(now) + record.m_delay);
                s.m_endTime = float(double(s.m_beginTime) + record.m_duration);
            }
            if (s.m_step == 0) {
                if (record.m_delegate && record.m_willStartSelector) {
                    const char* selector = record.m_willStartSelector;
                    // Cleared before the call, so the selector runs once per block, however many
                    // slices there are.
                    record.m_willStartSelector = nullptr;
                    const uint64_t serial = s_serials[r];
                    UIView* target = s.m_targetView;
                    invokeBlockSelector(record.m_delegate, selector, record.m_name, record.m_duration,
                                        record.m_context);
                    // The selector may have added or dropped records and views.
                    const ptrdiff_t found = findSerial(serial);
                    // The record is gone and index r may now belong to the one that followed, so
                    // its slices are taken from the first.
                    if (found < 0) {
                        j = 0;
                        continue;
                    }
                    r = size_t(found);
                    AnimationStack& again = _allAnimations[r];
                    // The slot now holds another slice or none; going round again evaluates it
                    // afresh through the list, not through old references.
                    if (j >= again.m_slices.size() || again.m_slices[j].m_targetView != target) continue;
                }
                SAnimationSlice& slice = _allAnimations[r].m_slices[j];
                applySlice(slice, 0, float(_allAnimations[r].m_duration), _allAnimations[r].m_curve);
                slice.m_step += 1;
                ++j;
            } else if (s.m_beginTime > now) {
                // Following the clock during the delay keeps the waiting time out of the first
                // moving step.
                if (s.m_lastTime > 0) s.m_lastTime = now;
                ++j;
            } else if (s.m_endTime <= now) {
                applySlice(s, -1, float(record.m_duration), record.m_curve);
                // The next slice slides into index j, so j is not advanced.
                record.m_slices.erase(record.m_slices.begin() + std::ptrdiff_t(j));
            } else {
                // The step covers the time since the last pass: 0 to 100 over 1 moves by 10 for
                // 0.1. With no delay, the stamping pass has zero elapsed time and sets the start
                // value once more.
                applySlice(s, now - s.m_lastTime, float(record.m_duration), record.m_curve);
                s.m_step += 1;
                if (s.m_lastTime > 0) s.m_lastTime = now;
                ++j;
            }
        }
        if (r >= _allAnimations.size()) break;
        if (_allAnimations[r].m_slices.empty()) {
            // The record goes first, so that its selector may begin or remove blocks freely.
            const AnimationStack done = _allAnimations[r];
            eraseRecord(r);
            if (done.m_delegate && done.m_didStopSelector)
                invokeBlockSelector(done.m_delegate, done.m_didStopSelector, done.m_name, done.m_duration,
                                    done.m_context);
            continue;  // the record that followed now has index r (unless the selector reordered the list)
        }
        ++r;
    }
    // Selectors that begin and commit blocks move the pointer, so the saved value is put back.
    _stackPointer = open;
}

// Reads the second of the selector's arguments. A missing or shorter list, or an entry that is not
// a dValue, counts as finished.
bool UIView::animationFinished(Kestrin::dArray* arguments) {
    auto* value = arguments && arguments->count() > 1 ? Kestrin::dobj_cast<Kestrin::dValue>(arguments->objectAtIndex(1))
                                                      : nullptr;
    return !value || value->boolValue();
}

void UIView::__DumpStack(const AnimationStack& record) {
    Qel::Log::Note("Dumping stack \"%s\"", record.m_name);
    for (const SAnimationSlice& s : record.m_slices) {
        // Cut to 32 bits to fit the %08X format, so on a 64-bit platform it is the low half of the
        // address.
        const unsigned address = unsigned(reinterpret_cast<uintptr_t>(s.m_targetView));
        // Center slices print nothing, and frame slices show the origin without the size.
        if (s.m_member == AnimAlpha)
            Qel::Log::Note("\tAlpha for %08X from %.2f to %.2f", address, s.m_from[0], s.m_to[0]);
        else if (s.m_member == AnimTransform)
            Qel::Log::Note("\tFrame for %08X from (%.2f,%.2f,%.2f,%.2f,%.2f,%.2f) to (%.2f,%.2f,%.2f,%.2f,%.2f,%.2f)\t",
                           address, s.m_from[0], s.m_from[1], s.m_from[2], s.m_from[3], s.m_from[4], s.m_from[5],
                           s.m_to[0], s.m_to[1], s.m_to[2], s.m_to[3], s.m_to[4], s.m_to[5]);
        else if (s.m_member == AnimFrame)
            Qel::Log::Note("\tFrame for %08X from (%.2f,%.2f) to (%.2f,%.2f)\t", address, s.m_from[0], s.m_from[1],
                           s.m_to[0], s.m_to[1]);
    }
}
