#include "uikit/foundation/dInvocation.h"

#include <cstdio>
#include <cstring>

#include "uikit/foundation/CHashTable.h"

namespace Kestrin {

bool dSelectorsAreEqual(const char* a, const char* b) {
    return a == b || (a && b && std::strcmp(a, b) == 0);
}

// --- action tables ---

namespace {

struct _SelectorHashEqualPolicyT {
    typedef SPair<dMethod, const char*> Pair;
    static uint32_t hashValueForKey(const Pair* pair) { return uALGO::hashFromString(*pair->key); }
    static bool isEqualKeys(const Pair* a, const Pair* b, const void*) { return dSelectorsAreEqual(*a->key, *b->key); }
    static bool isEqualObjects(const Pair* a, const Pair* b, const void*) { return *a->value == *b->value; }
};

}  // namespace

// Selectors are keyed by their text pointer, which lives as long as the program (the installers pass literals).
class dClass::_dMethodsDict : public CDictT<dMethod, const char*, _SelectorHashEqualPolicyT> {};

dClass::~dClass() {
    if (m_staticDestructor) m_staticDestructor();
    delete m_methods;
    m_methods = nullptr;
}

void dClass::_addMethod(const char* selector, dMethod method) {
    if (!selector) {
        _ThrowInvalidArgException();
        return;
    }
    if (!m_methods) m_methods = new _dMethodsDict;
    m_methods->setObjectForKey(method, selector);
}

dMethod dClass::_methodPtrForSelector(const char* selector) const {
    if (!selector) {
        _ThrowInvalidArgException();
        return nullptr;
    }
    for (const dClass* record = this; record; record = record->superClass()) {
        if (!record->m_methods) continue;
        if (dMethod method = record->m_methods->objectForKey(selector)) return method;
    }
    return nullptr;
}

bool dClass::respondsToSelector(const char* selector) const {
    return _methodPtrForSelector(selector) != nullptr;
}

dClass::__SelectorInstaller::__SelectorInstaller(dClass* record, const char* selector, dMethod method) {
    if (record) record->_addMethod(selector, method);
}

// --- invocations ---

D_IMPLEMENT_CLASS(dInvocation);

bool dInvocation::_begin(dObject* target, const char* selector) {
    if (!selector) {
        release();
        _ThrowInvalidArgException();
        return false;
    }
    if (target) m_target = target->retain();
    m_selector = selector;
    return true;
}

dInvocation* dInvocation::initWithParams(dObject* target, const char* selector, ...) {
    va_list arguments;
    va_start(arguments, selector);
    dInvocation* result = initWithVAList(target, selector, arguments);
    va_end(arguments);
    return result;
}

dInvocation* dInvocation::initWithVAList(dObject* target, const char* selector, va_list arguments) {
    if (!dObject::init()) return nullptr;
    if (!_begin(target, selector)) return nullptr;
    while (dObject* object = va_arg(arguments, dObject*)) {
        if (!m_arguments) {
            m_arguments = dArray::_alloc_impl();
            if (!m_arguments) break;
            m_arguments->init();
        }
        m_arguments->addObject(object);
    }
    return this;
}

dInvocation* dInvocation::initWithParamsNew(dObject* target, const char* selector, dObject* object) {
    if (!dObject::init()) return nullptr;
    if (!_begin(target, selector)) return nullptr;
    if (!m_arguments) {
        m_arguments = dArray::_alloc_impl();
        if (!m_arguments) return this;
        m_arguments->init();
    }
    if (object) m_arguments->addObject(object);
    return this;
}

void dInvocation::invokeWithTarget(dObject* receiver) {
    if (!receiver) return;
    dMethod method = receiver->runtimeClass()->_methodPtrForSelector(m_selector);
    if (!method) {
        _PrintNotImplemented("void Kestrin::dInvocation::invokeWithTarget(Kestrin::dObject*)");
        return;
    }
    // An action may release its receiver or this invocation (a timer that invalidates itself): both stay alive
    // until the result is stored.
    dobj_ptr<dObject> keepReceiver(receiver->retain());
    dobj_ptr<dInvocation> keepSelf(retain());
    dObject* result = (receiver->*method)(m_arguments);
    // The new result is retained before the old one goes, in case they are the same object.
    if (result) result->retain();
    if (dObject* old = m_returnValue) {
        m_returnValue = nullptr;
        old->release();
    }
    m_returnValue = result;
}

void dInvocation::dealloc() {
    if (dObject* target = m_target) {
        m_target = nullptr;
        target->release();
    }
    if (dObject* value = m_returnValue) {
        m_returnValue = nullptr;
        value->release();
    }
    if (dArray* arguments = m_arguments) {
        m_arguments = nullptr;
        arguments->release();
    }
    dObject::dealloc();
}

// --- the actions of every object ---

namespace {

dObject* performWithList(dObject* target, const char* selector, dObject* first, dObject* second) {
    dInvocation* invocation = dInvocation::_alloc_impl();
    if (!invocation || !invocation->initWithParams(target, selector, first, second, static_cast<dObject*>(nullptr)))
        return nullptr;
    invocation->invoke();
    dObject* result = invocation->returnValue();
    invocation->release();
    return result;
}

}  // namespace

dObject* dObject::performSelector(const char* selector) {
    return performWithList(this, selector, nullptr, nullptr);
}

dObject* dObject::performSelector(const char* selector, dObject* object) {
    return performWithList(this, selector, object, nullptr);
}

dObject* dObject::performSelector(const char* selector, dObject* object, dObject* other) {
    return performWithList(this, selector, object, other);
}

dObject* dObject::invokeSelector(const char* selector, ...) {
    va_list arguments;
    va_start(arguments, selector);
    dObject* result = invokeSelectorWithVAList(selector, arguments);
    va_end(arguments);
    return result;
}

dObject* dObject::invokeSelectorWithVAList(const char* selector, va_list arguments) {
    dInvocation* invocation = dInvocation::_alloc_impl();
    if (!invocation || !invocation->initWithVAList(this, selector, arguments)) return nullptr;
    invocation->invoke();
    dObject* result = invocation->returnValue();
    invocation->release();
    return result;
}

bool dObject::respondsToSelector(const char* selector) const {
    return runtimeClass()->respondsToSelector(selector);
}

}  // namespace Kestrin
