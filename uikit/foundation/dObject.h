#pragma once
// The root of the toolkit's object model. Every object is made in two steps, the class's _alloc_impl (a
// zero-filled malloc block with the constructor run in place, count 1) and an initialiser (init, or one named
// initWith...) that returns the object or null; it is freed only by its last release, which runs dealloc, then
// the destructor, then free. delete is never used on these objects: operator delete does nothing. Initialisers
// return owned objects, factory functions autoreleased ones (handed to the innermost dAutoPool).
//
// Every class knows its record (dClass), registered by name in the one assembly (__assemblyKestrin) before main
// runs; dobj_cast tests an object against a class through the records. Records are made on first use, so a
// static initialiser of any source file may use any class whatever order the files were linked in.
//
// Main thread only: counts are plain integers and nothing is locked.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "uikit/foundation/dClass.h"
#include "uikit/foundation/uALGO.h"

namespace Kestrin {

class dArray;

// The toolkit's assertion hooks: a false condition neither prints nor stops, the operation goes on. The caller
// has evaluated the condition; code that must not go on past it (an over-release) refuses by itself.
void __TheAssertFunction(bool condition);
void __TheConsoleAssert(bool condition, const char* message);
// Marks a declared operation that is not provided: nothing happens, the operation answers its empty value.
void _Assert_FeatureNotImplemented();
// Logs "not impl>> <signature>": the answer of a declared operation that is not provided.
void _PrintNotImplemented(const char* signature);

#define D_NOT_IMPLEMENTED() ::Kestrin::_PrintNotImplemented(__PRETTY_FUNCTION__)

class dObject {
public:
    // The read-only property retainCount: reading gives the count, assigning changes nothing.
    class _PropProxy_retainCount {
    public:
        explicit _PropProxy_retainCount(const dObject* owner) : m_owner(owner) {}
        _PropProxy_retainCount(const _PropProxy_retainCount&) = delete;
        operator int() const { return m_owner->_get_retainCount(); }
        _PropProxy_retainCount& operator=(const int& value) {
            const_cast<dObject*>(m_owner)->_set_retainCount(value);
            return *this;
        }
        _PropProxy_retainCount& operator=(const _PropProxy_retainCount& other) { return *this = int(other); }

    private:
        const dObject* m_owner;
    };

    _PropProxy_retainCount retainCount{this};

    dObject() = default;
    dObject(const dObject&) = delete;
    dObject& operator=(const dObject&) = delete;

    virtual const dClass* runtimeClass() const;
    virtual dObject* retain() const;
    virtual ~dObject();
    virtual dObject* init();
    // The last release runs dealloc, the destructor and free; nothing may use the object afterwards.
    virtual void release() const;
    // The address shifted right by two bits.
    virtual uint32_t hash() const;
    // Identity.
    virtual bool isEqual(const dObject* other) const;
    // Rejected: the count changes only through retain and release.
    virtual void _set_retainCount(const int& value);
    virtual int _get_retainCount() const;
    // Releases what the object owns; every override ends by calling its base class's.
    virtual void dealloc();

    static const dClass* const __dClassdObject;
    static dClass* staticClass();
    static dClass* _superClass() { return nullptr; }
    static dObject* _create_instance();
    // A plain object (the record's own create function is null, so a dObject is never made by name).
    static dObject* _alloc_impl() { return _create_instance(); }

    // Hands one of the caller's references to the innermost pool.
    dObject* autorelease() const;
    // Releases; 0 when that was the last reference (the object is gone), else the count left.
    int release_check() const;
    const dObject* _this() const { return this; }

    // Named actions (the member function registered under the selector along the class chain). The caller gets
    // no reference to the result. A null object ends the list of arguments.
    dObject* performSelector(const char* selector);
    dObject* performSelector(const char* selector, dObject* object);
    dObject* performSelector(const char* selector, dObject* object, dObject* other);
    dObject* invokeSelector(const char* selector, ...);
    dObject* invokeSelectorWithVAList(const char* selector, va_list arguments);
    bool respondsToSelector(const char* selector) const;

    // Delayed actions, on top of the main run loop's timers (dRunLoop.h): the action runs once, at the first
    // timer check after the delay (object may be null: no arguments). A delay of 0 runs it at the next check.
    void performSelector(const char* selector, dObject* object, double delay);
    void performSelectorInBackground(const char* selector, dObject* object);
    // Forgets the pending delayed actions of the target (and of that selector pointer and argument), and ends
    // their timers, so that they do not run.
    static void cancelPreviousPerformRequestsWithTarget(dObject* target);
    static void cancelPreviousPerformRequestsWithTarget(dObject* target, const char* selector, dObject* object);
    // Forgets every pending delayed action (their timers stay installed).
    static void ReleaseDelayedSelectors();

    static void* operator new(std::size_t, void* where) noexcept { return where; }
    // Objects are made through _alloc_impl, never by a plain new-expression (their memory goes back with free).
    static void* operator new(std::size_t size) = delete;
    static void operator delete(void*) noexcept {}
    static void operator delete(void*, void*) noexcept {}

protected:
    void _addRetain() const { ++m_retainCount; }

private:
    mutable int32_t m_retainCount = 1;
};

// The members every class of the model declares (records are defined with D_IMPLEMENT_CLASS in its source). As
// for dObject, operator delete frees nothing: the last release frees the memory.
#define D_CLASS_MEMBERS(Class, Super)                              \
public:                                                            \
    Class* retain() const override {                               \
        _addRetain();                                              \
        return const_cast<Class*>(this);                           \
    }                                                              \
    Class* autorelease() const {                                   \
        ::Kestrin::dObject::autorelease();                         \
        return const_cast<Class*>(this);                           \
    }                                                              \
    static ::Kestrin::dClass* _superClass() {                      \
        return Super::staticClass();                               \
    }                                                              \
    static Class* _create_instance() {                             \
        void* block = std::calloc(1, sizeof(Class));               \
        return block ? new (block) Class() : nullptr;              \
    }                                                              \
    static Class* _alloc_impl() {                                  \
        return _create_instance();                                 \
    }                                                              \
    static void* operator new(std::size_t, void* where) noexcept { \
        return where;                                              \
    }                                                              \
    static void operator delete(void*) noexcept {}                 \
    static void operator delete(void*, void*) noexcept {}

// A class with a record of its own, named like the class.
#define D_DECLARE_CLASS(Class, Super)                        \
public:                                                      \
    static const ::Kestrin::dClass* const __dClass##Class;   \
    static ::Kestrin::dClass* staticClass();                 \
    const ::Kestrin::dClass* runtimeClass() const override { \
        return staticClass();                                \
    }                                                        \
    D_CLASS_MEMBERS(Class, Super)

// A container template without a record of its own: it reports its base's.
#define D_DECLARE_TEMPLATE_CLASS(Class, Super)               \
public:                                                      \
    const ::Kestrin::dClass* runtimeClass() const override { \
        return Super::staticClass();                         \
    }                                                        \
    D_CLASS_MEMBERS(Class, Super)

// The record of a class, in the class's source file. Create is the record's create function; StaticCtor runs
// once, when the record is made, and StaticDtor when it is destroyed at exit.
#define D_IMPLEMENT_CLASS_WITH(Class, Name, Create, StaticCtor, StaticDtor)                                       \
    ::Kestrin::dClass* Class::staticClass() {                                                                     \
        static ::Kestrin::dClass record(::Kestrin::__assemblyKestrin(), Name, uint32_t(sizeof(Class)), 0, Create, \
                                        &Class::_superClass, StaticCtor, StaticDtor);                             \
        record._runStaticConstructor();                                                                           \
        return &record;                                                                                           \
    }                                                                                                             \
    const ::Kestrin::dClass* const Class::__dClass##Class = Class::staticClass()

#define D_IMPLEMENT_CLASS(Class) \
    D_IMPLEMENT_CLASS_WITH(      \
        Class, #Class, []() -> ::Kestrin::dObject* { return Class::_alloc_impl(); }, nullptr, nullptr)

// The object typed as T when it is a T or of a subclass of T; else null.
template <class T>
T* dobj_cast(dObject* object) {
    return object && object->runtimeClass()->isSubclassOfClass(T::staticClass()) ? static_cast<T*>(object) : nullptr;
}
template <class T>
const T* dobj_cast(const dObject* object) {
    return object && object->runtimeClass()->isSubclassOfClass(T::staticClass()) ? static_cast<const T*>(object)
                                                                                 : nullptr;
}

// Holds one reference: it adopts the pointer it is given (no retain) and releases it when it lets go.
template <class T>
class dobj_ptr {
public:
    explicit dobj_ptr(T* object = nullptr) : m_object(object) {}
    ~dobj_ptr() {
        if (m_object) m_object->release();
    }
    dobj_ptr(dobj_ptr&& other) noexcept : m_object(other.release()) {}
    dobj_ptr(const dobj_ptr&) = delete;
    // The other holder's reference moves over.
    dobj_ptr& operator=(dobj_ptr& other) {
        reset(other.release());
        return *this;
    }
    dobj_ptr& operator=(dobj_ptr&& other) {
        reset(other.release());
        return *this;
    }
    void reset(T* object = nullptr) {
        if (object != m_object && m_object) m_object->release();
        m_object = object;
    }
    // Gives the reference up without releasing it.
    T* release() {
        T* object = m_object;
        m_object = nullptr;
        return object;
    }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object;
};

// Declares the property Name of type Type in class Class: a member Name whose assignment calls the virtual
// _set_Name and whose reading calls the virtual _get_Name (the class declares both). operator-> reads one member
// of a structure-valued property.
#define D_PROPERTY(Class, Type, Name)                                                                \
    class _PropProxy_##Name {                                                                        \
    public:                                                                                          \
        explicit _PropProxy_##Name(Class* owner) : m_owner(owner) {}                                 \
        _PropProxy_##Name(const _PropProxy_##Name&) = delete;                                        \
        _PropProxy_##Name& operator=(const Type& value) {                                            \
            m_owner->_set_##Name(value);                                                             \
            return *this;                                                                            \
        }                                                                                            \
        _PropProxy_##Name& operator=(const _PropProxy_##Name& other) { return *this = Type(other); } \
        operator Type() const { return m_owner->_get_##Name(); }                                     \
        const Type* operator->() {                                                                   \
            m_buffer = m_owner->_get_##Name();                                                       \
            return &m_buffer;                                                                        \
        }                                                                                            \
                                                                                                     \
    private:                                                                                         \
        Class* m_owner;                                                                              \
        Type m_buffer{};                                                                             \
    };                                                                                               \
    _PropProxy_##Name Name {                                                                         \
        this                                                                                         \
    }

}  // namespace Kestrin

// The spellings of the imitated toolkit in the UI code's signatures (which live outside the namespace). Counts
// and indices are 32-bit, as the containers keep them.
typedef Kestrin::dObject NSObject;
typedef Kestrin::dRange NSRange;
typedef int32_t NSInteger;
typedef uint32_t NSUInteger;
