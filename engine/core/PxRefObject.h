#pragma once
// The base of every shared engine resource. A new object has the count 0; each holder (a PxSmartPointer, the
// resource cache) adds one reference and gives it back when it lets go, and the release that brings the count
// back to 0 deletes the object.

#include <cstdint>

namespace pellix {

class PxRefObject {
public:
    PxRefObject() = default;
    virtual ~PxRefObject() = default;
    // A copy is a new resource: it starts without holders.
    PxRefObject(const PxRefObject&) : m_refCount(0) {}
    PxRefObject& operator=(const PxRefObject&) { return *this; }

    // The count is 16 bits wide: more than 65535 holders at once is a fault, and so is a release without a
    // reference; both assert instead of wrapping round and freeing the object under its holders.
    void addRef();
    // Deletes the object when the count reaches 0; the caller must not touch it afterwards.
    void release();
    uint16_t getRefCount() const { return m_refCount; }

private:
    uint16_t m_refCount = 0;
};

}  // namespace pellix
