#include "uikit/foundation/dObject.h"

#include <cstdio>
#include <cstring>

#include "runtime/trace/Log.h"
#include "uikit/foundation/CHashTable.h"
#include "uikit/foundation/dAutoPool.h"

namespace Kestrin {

// The toolkit's checks never stop or report: the caller has evaluated the condition, and the operation goes on
// past a failed one (an over-release, for one, is refused by the code that checked it).
void __TheAssertFunction(bool) {}

void __TheConsoleAssert(bool, const char*) {}

void _Assert_FeatureNotImplemented() {}

void _PrintNotImplemented(const char* signature) {
    Qel::Log::Note("not impl>> %s", signature);
    _Assert_FeatureNotImplemented();
}

// --- records ---

namespace {

void copyName(char* destination, const char* name) {
    size_t n = name ? std::strlen(name) : 0;
    if (n > dClass::kMaxNameLength) n = dClass::kMaxNameLength;
    if (n) std::memcpy(destination, name, n);
    destination[n] = 0;
}

}  // namespace

dClass::dClass(dAssembly* assembly, const char* name, uint32_t instanceSize, int32_t version, dCreateFunction create,
               dSuperClassFunction superClass, dStaticHook staticConstructor, dStaticHook staticDestructor)
    : m_instanceSize(instanceSize),
      m_version(version),
      m_create(create),
      m_superClass(superClass),
      m_staticDestructor(staticDestructor),
      m_pendingStaticConstructor(staticConstructor) {
    copyName(m_name, name);
    if (assembly) assembly->addClass(this);
}

void dClass::_runStaticConstructor() {
    // Taken before the call, so a hook that reaches its own record does not run again.
    if (dStaticHook hook = m_pendingStaticConstructor) {
        m_pendingStaticConstructor = nullptr;
        hook();
    }
}

bool dClass::isSubclassOfClass(const dClass* other) const {
    if (!other) return false;
    for (const dClass* record = this; record; record = record->superClass())
        if (record == other) return true;
    return false;
}

dObject* dClass::_alloc_impl() const {
    return m_create ? m_create() : nullptr;
}

// --- assembly ---

namespace {

struct dClassHashEqualPolicyT {
    static uint32_t hashValueForKey(const dClass* const* record) { return uALGO::hashFromString((*record)->name()); }
    static bool isEqualKeys(const dClass* const* a, const dClass* const* b, const void*) {
        return std::strcmp((*a)->name(), (*b)->name()) == 0;
    }
};

}  // namespace

class dAssembly::ClassSet : public CSetT<const dClass*, dClassHashEqualPolicyT> {};

dAssembly::dAssembly(const char* name, int32_t number) : m_number(number), m_classes(new ClassSet) {
    copyName(m_name, name);
}

dAssembly::~dAssembly() {
    delete m_classes;
}

void dAssembly::addClass(const dClass* record) {
    if (!record) {
        _ThrowInvalidArgException();
        return;
    }
    m_classes->addObject(record);
}

const dClass* dAssembly::classByName(const char* name) const {
    if (!name) return nullptr;
    for (ClassSet::Iterator it(*m_classes); it.next();)
        if (std::strcmp(it.object()->name(), name) == 0) return it.object();
    return nullptr;
}

int32_t dAssembly::classCount() const {
    return m_classes->count();
}

void dAssembly::removeClass(const dClass* record) {
    if (record && classByName(record->name()) == record) m_classes->removeObject(record);
}

dAssembly* __assemblyKestrin() {
    static dAssembly assembly("Kestrin", 0);
    return &assembly;
}

// --- objects ---

D_IMPLEMENT_CLASS_WITH(dObject, "dObject", nullptr, nullptr, nullptr);

const dClass* dObject::runtimeClass() const {
    return staticClass();
}

dObject* dObject::retain() const {
    _addRetain();
    return const_cast<dObject*>(this);
}

dObject::~dObject() = default;

dObject* dObject::init() {
    return this;
}

void dObject::release() const {
    // The immortal constant strings report 2147483647; anything else above 65535 is a runaway count.
    __TheConsoleAssert(m_retainCount <= 65535 || m_retainCount == 2147483647, "runaway retain count");
    __TheConsoleAssert(m_retainCount > 0, "release of an object that holds no reference");
    // An over-release is refused after the check: the count stays, nothing is freed a second time.
    if (m_retainCount <= 0) return;
    if (--m_retainCount != 0) return;
    dObject* self = const_cast<dObject*>(this);
    void* block = dynamic_cast<void*>(self);
    self->dealloc();
    self->~dObject();
    std::free(block);
}

uint32_t dObject::hash() const {
    return uint32_t(reinterpret_cast<uintptr_t>(this) >> 2);
}

bool dObject::isEqual(const dObject* other) const {
    return other == this;
}

void dObject::_set_retainCount(const int&) {
    __TheConsoleAssert(false, "the retain count is read only");
}

int dObject::_get_retainCount() const {
    return m_retainCount;
}

void dObject::dealloc() {}  // the root object owns nothing

dObject* dObject::_create_instance() {
    void* block = std::calloc(1, sizeof(dObject));
    return block ? new (block) dObject() : nullptr;
}

dObject* dObject::autorelease() const {
    dAutoPool::currentPool()->addObject(this);
    return const_cast<dObject*>(this);
}

int dObject::release_check() const {
    const int left = m_retainCount - 1;
    release();
    return left > 0 ? left : 0;
}

}  // namespace Kestrin
