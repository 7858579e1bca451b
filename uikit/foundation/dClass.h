#pragma once
// Class records and the assembly that holds them by name. A record carries the class's name, instance size,
// create function, superclass function and table of named actions; it is made on first use (its class's
// staticClass), which every class's source file triggers among its static initialisers, so every record is in
// the assembly before main whatever order the files were linked in. Records live until the program's exit
// handlers run.

#include <cstdint>

namespace Kestrin {

class dObject;
class dArray;
class dClass;
class dAssembly;

typedef dObject* (*dCreateFunction)();
typedef dClass* (*dSuperClassFunction)();
typedef void (*dStaticHook)();
// An action: a member function taking the argument list (null or empty) and returning a result (usually null).
typedef dObject* (dObject::*dMethod)(dArray* arguments);

class dClass {
public:
    static constexpr uint32_t kMaxNameLength = 255;

    // Adds the record to the assembly. A name longer than 255 bytes is cut to 255.
    dClass(dAssembly* assembly, const char* name, uint32_t instanceSize, int32_t version, dCreateFunction create,
           dSuperClassFunction superClass, dStaticHook staticConstructor, dStaticHook staticDestructor);
    // Runs the static destructor hook. The record stays in the assembly.
    ~dClass();
    dClass(const dClass&) = delete;
    dClass& operator=(const dClass&) = delete;

    const char* name() const { return m_name; }
    uint32_t instanceSize() const { return m_instanceSize; }
    int32_t version() const { return m_version; }
    void setVersion(unsigned version) { m_version = int32_t(version); }
    // The base class's record, or null after dObject.
    dClass* superClass() const { return m_superClass ? m_superClass() : nullptr; }
    // A class is a subclass of itself; null is no class's.
    bool isSubclassOfClass(const dClass* other) const;
    // A new, uninitialised instance (count 1), the singleton of a singleton class, or null for a record without
    // a create function.
    dObject* _alloc_impl() const;

    // The static constructor hook, once, after the record is complete and registered.
    void _runStaticConstructor();

    void _addMethod(const char* selector, dMethod method);
    // The action registered under selector by this class or the nearest base that has it; null when none has.
    dMethod _methodPtrForSelector(const char* selector) const;
    bool respondsToSelector(const char* selector) const;

    // One per published action, among the static objects: adds the action to the record's table.
    struct __SelectorInstaller {
        __SelectorInstaller(dClass* record, const char* selector, dMethod method);
    };

private:
    class _dMethodsDict;

    char m_name[kMaxNameLength + 1];
    uint32_t m_instanceSize;
    int32_t m_version;
    dCreateFunction m_create;
    dSuperClassFunction m_superClass;
    dStaticHook m_staticDestructor;
    _dMethodsDict* m_methods = nullptr;
    dStaticHook m_pendingStaticConstructor;
};

// The registry of class records by exact name (case matters).
class dAssembly {
public:
    dAssembly(const char* name, int32_t number);
    ~dAssembly();
    dAssembly(const dAssembly&) = delete;
    dAssembly& operator=(const dAssembly&) = delete;

    const char* name() const { return m_name; }
    int32_t number() const { return m_number; }
    // A record whose name is already present replaces the earlier one.
    void addClass(const dClass* record);
    const dClass* classByName(const char* name) const;
    int32_t classCount() const;
    // For tests that register records of their own: takes the record out again (nothing when another record now
    // holds its name).
    void removeClass(const dClass* record);

private:
    class ClassSet;

    char m_name[dClass::kMaxNameLength + 1];
    int32_t m_number;
    ClassSet* m_classes;
};

// The one assembly, "Kestrin", made on the first call.
dAssembly* __assemblyKestrin();

}  // namespace Kestrin
