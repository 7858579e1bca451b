#pragma once
// Three classes whose records live in three source files (OrderA.cpp, OrderB.cpp, OrderC.cpp), each file also
// using the others' classes from its static initialisers. Two test programs link the files in opposite orders.

#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dObject.h"

class OrderA : public Kestrin::dObject {
    D_DECLARE_CLASS(OrderA, Kestrin::dObject)

public:
    Kestrin::dObject* touch(Kestrin::dArray*) { return this; }
};

class OrderB : public OrderA {
    D_DECLARE_CLASS(OrderB, OrderA)
};

class OrderC : public OrderB {
    D_DECLARE_CLASS(OrderC, OrderB)
};

// Whether each file's static initialiser saw the classes of the other files whole.
extern const bool g_orderSeenFromA, g_orderSeenFromB, g_orderSeenFromC;

// An object of class T, made and cast to U before main.
template <class T, class U>
bool castsBeforeMain() {
    T* object = T::_alloc_impl();
    object->init();
    const bool ok = Kestrin::dobj_cast<U>(object) == object && object->runtimeClass() == T::staticClass();
    object->release();
    return ok;
}
