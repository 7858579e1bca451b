// Reference counting and interface queries of the trace package. Shared objects answer AsInterface with a
// 32-bit interface id; the answer adds no reference.
#pragma once

#include <cstdint>

namespace Qel::Trace {

using InterfaceId = uint32_t;

class IRefCount {
public:
    // Both return the new count.
    virtual int AddRef() = 0;
    virtual int Release() = 0;
    virtual ~IRefCount() {}
};

class IUnknown32 : public IRefCount {
public:
    static constexpr InterfaceId kIID = 0xEE3F516E;
    // The object seen as the requested interface, or null.
    virtual void* AsInterface(InterfaceId iid) = 0;
};

// Holds one reference.
template <typename T>
class AutoRefCount {
public:
    AutoRefCount() = default;
    AutoRefCount(T* p) : mpObject(p) {  // NOLINT: holders are built from plain pointers
        if (mpObject) mpObject->AddRef();
    }
    AutoRefCount(const AutoRefCount& other) : AutoRefCount(other.mpObject) {}
    ~AutoRefCount() {
        if (mpObject) mpObject->Release();
    }

    // The new object gains its reference before the old one loses its own, so assigning an object that only the
    // old one keeps alive is safe.
    AutoRefCount& operator=(T* p) {
        if (p != mpObject) {
            if (p) p->AddRef();
            T* pOld = mpObject;
            mpObject = p;
            if (pOld) pOld->Release();
        }
        return *this;
    }
    AutoRefCount& operator=(const AutoRefCount& other) { return *this = other.mpObject; }

    operator T*() const { return mpObject; }
    T* operator->() const { return mpObject; }
    T* get() const { return mpObject; }

    // Releases and clears the held pointer and hands out the holder's slot, for functions that store an
    // already counted pointer.
    T** AsPPTypeParam() {
        if (mpObject) {
            T* pOld = mpObject;
            mpObject = nullptr;
            pOld->Release();
        }
        return &mpObject;
    }

private:
    T* mpObject = nullptr;
};

}  // namespace Qel::Trace
