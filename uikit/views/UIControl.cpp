/*
 * Keeps target and action registrations in 32 lists, one per event bit, and runs them by name.
 * addTarget creates a list the first time its bit is used, the query methods read the lists, and
 * doPerformControlEvents walks them to invoke the actions. The control owns the lists and dealloc
 * deletes them, so a null entry means that nothing was registered for that bit. The remaining
 * methods only report that they were called.
 */
#include "uikit/views/UIControl.h"

#include <cstring>
#include <set>
#include <string>

#include "uikit/foundation/dSet.h"
#include "uikit/foundation/dString.h"

D_IMPLEMENT_CLASS(UIControl);

bool UIControl::beginTrackingWithTouch(UITouch*, UIEvent*) {
    Kestrin::_PrintNotImplemented("virtual BOOL UIControl::beginTrackingWithTouch(UITouch*, UIEvent*)");
    return false;
}

bool UIControl::continueTrackingWithTouch(UITouch*, UIEvent*) {
    Kestrin::_PrintNotImplemented("virtual BOOL UIControl::continueTrackingWithTouch(UITouch*, UIEvent*)");
    return false;
}

void UIControl::endTrackingWithTouch(UITouch*, UIEvent*) {
    Kestrin::_PrintNotImplemented("virtual void UIControl::endTrackingWithTouch(UITouch*, UIEvent*)");
}

void UIControl::cancelTrackingWithEvent(UIEvent*) {
    Kestrin::_PrintNotImplemented("virtual void UIControl::cancelTrackingWithEvent(UIEvent*)");
}

void UIControl::addTarget(UIResponder* target, const char* action, UIControlEvents events) {
    // Nothing is registered without a name. A null target is stored, and allTargets and
    // doPerformControlEvents pass over it.
    if (!action) return;
    _SResponderInfo info;
    // The longest accepted name has 63 characters. The action array starts zeroed, so the byte
    // after the copied name ends it.
    const size_t length = strnlen(action, sizeof info.action);
    if (length >= sizeof info.action) return;
    info.target = target;
    std::memcpy(info.action, action, length);
    // An events value of 0x41 puts the pair in lists 0 and 6. Pairs are not compared with earlier
    // ones, so adding one twice makes it run twice.
    for (int bit = 0; bit < 32; ++bit) {
        if (!(events & (1u << bit))) continue;
        if (!m_actionLists[bit]) m_actionLists[bit] = new std::vector<_SResponderInfo>();
        m_actionLists[bit]->push_back(info);
    }
}

// Leaves the lists as they are. Targets are held without a retain, so each must live for as long
// as this control can perform events.
void UIControl::removeTarget(UIResponder*, const char*, UIControlEvents) {
    Kestrin::_PrintNotImplemented("virtual void UIControl::removeTarget(UIResponder*, const char*, UIControlEvents)");
}

Kestrin::dSet* UIControl::allTargets() {
    Kestrin::dSet* targets = Kestrin::dSet::_alloc_impl();
    targets->init();
    for (auto* list : m_actionLists)
        if (list)
            for (const _SResponderInfo& info : *list)
                if (info.target) targets->addObject(info.target);
    return targets->autorelease();
}

UIControlEvents UIControl::allControlEvents() {
    Kestrin::_PrintNotImplemented("virtual UIControlEvents UIControl::allControlEvents()");
    return 0;
}

Kestrin::NSMutableArray* UIControl::actionsForTarget(UIResponder* target, UIControlEvents events) {
    // Remembers the names already added: one action registered under bits 0 and 6 comes back once
    // for events 0x41, at its first position.
    std::set<std::string> names;
    Kestrin::NSMutableArray* actions = Kestrin::NSMutableArray::_alloc_impl();
    actions->init();
    for (int bit = 0; bit < 32; ++bit) {
        if (!(events & (1u << bit)) || !m_actionLists[bit]) continue;
        for (const _SResponderInfo& info : *m_actionLists[bit])
            if ((!target || info.target == target) && names.insert(info.action).second)
                actions->addObject(Kestrin::dString::stringWithCString(info.action));
    }
    return static_cast<Kestrin::NSMutableArray*>(actions->autorelease());
}

void UIControl::sendAction(const char*, UIResponder*, UIEvent*) {
    Kestrin::_PrintNotImplemented("virtual void UIControl::sendAction(const char*, UIResponder*, UIEvent*)");
}

void UIControl::sendActionsForControlEvents(UIControlEvents) {
    Kestrin::_PrintNotImplemented("virtual void UIControl::sendActionsForControlEvents(UIControlEvents)");
}

void UIControl::doPerformControlEvents(UIControlEvents events) {
    // An action may free this control's last other holder; keep it until the actions have run.
    retain();
    // Each list is copied when its bit is reached, so an action added to a later bit of the same
    // call still runs in it.
    for (int bit = 0; bit < 32; ++bit) {
        if (!(events & (1u << bit)) || !m_actionLists[bit]) continue;
        // A copy: an action may register more targets on this control.
        const std::vector<_SResponderInfo> list = *m_actionLists[bit];
        for (const _SResponderInfo& info : list)
            if (info.target) info.target->performSelector(info.action, this);
    }
    // Must stay last: it may drop the final reference, and dealloc then deletes the lists the loop
    // reads.
    release();
}

void UIControl::dealloc() {
    for (auto*& list : m_actionLists) {
        delete list;
        list = nullptr;
    }
    UIView::dealloc();
}
