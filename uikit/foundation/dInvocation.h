#pragma once
// Named actions. A class publishes a member function of the action shape (one dArray of arguments in, one
// object out) under a selector text with D_INSTALL_SELECTOR in its source file; the action is looked up by
// text along the receiver's class chain, so a subclass's action hides its bases' of the same name and a class
// inherits the actions of all its bases. An invocation binds a target, a selector and an argument list and calls
// the action, any number of times (timers invoke theirs on every firing).

#include <cstdarg>

#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dObject.h"

namespace Kestrin {

// The same pointer, or texts equal by strcmp (case matters).
bool dSelectorsAreEqual(const char* a, const char* b);

class dInvocation : public dObject {
    D_DECLARE_CLASS(dInvocation, dObject)

public:
    // The objects after the selector, up to a null pointer, become the arguments (no objects: no argument list).
    virtual dInvocation* initWithParams(dObject* target, const char* selector, ...);
    // The argument list is always made; object, when not null, is its only element.
    virtual dInvocation* initWithParamsNew(dObject* target, const char* selector, dObject* object);
    // The target is retained; a null selector releases the invocation and gives null.
    virtual dInvocation* initWithVAList(dObject* target, const char* selector, va_list arguments);

    // Calls the action on receiver (its own override when the action is virtual) and keeps the result. A
    // selector that no class of the receiver's chain registered prints a "not impl>> " line and calls nothing.
    void invokeWithTarget(dObject* receiver);
    void invoke() { invokeWithTarget(m_target); }
    // The result of the last call; the invocation keeps its reference.
    dObject* returnValue() const { return m_returnValue; }
    dObject* target() const { return m_target; }
    const char* selector() const { return m_selector; }
    dArray* arguments() const { return m_arguments; }

    void dealloc() override;

private:
    bool _begin(dObject* target, const char* selector);

    dObject* m_target = nullptr;
    const char* m_selector = nullptr;
    dArray* m_arguments = nullptr;
    dObject* m_returnValue = nullptr;
};

}  // namespace Kestrin

// Publishes Class::Selector (dObject* Selector(Kestrin::dArray*)) under the text "Selector". The selector text
// is not copied: it is the literal.
#define D_INSTALL_SELECTOR(Class, Selector)                                       \
    static ::Kestrin::dClass::__SelectorInstaller __##Class##_dMethod_##Selector( \
        Class::staticClass(), #Selector, static_cast<::Kestrin::dMethod>(&Class::Selector))
