#pragma once
// A byte buffer object: an own copy of the bytes (mode 0), or the caller's buffer wrapped without copying, either
// never freed (mode 1; the caller keeps it alive while the object uses it) or freed with delete[] when the object
// lets go of it (mode 2). The preferences store hands its values out as data objects.

#include <cstdint>

#include "uikit/foundation/CArray.h"
#include "uikit/foundation/dObject.h"

namespace Kestrin {

class dData : public dObject {
    D_DECLARE_CLASS(dData, dObject)

public:
    enum _OwnMode : int32_t { kOwnCopy = 0, kWrapped = 1, kWrappedFreeWhenDone = 2 };

    // Autoreleased; null when the initialiser gives null.
    static dData* dataWithBytesNoCopy(void* bytes, uint32_t length, bool freeWhenDone);

    void dealloc() override;

    // An own copy (no bytes: an empty object).
    virtual dData* initWithBytes(const void* bytes, uint32_t length);
    virtual dData* initWithBytesNoCopy(void* bytes, uint32_t length, bool freeWhenDone);
    virtual dData* initWithData(const dData* other);

    // Replaces the contents; see the modes above.
    void setBytes(const void* bytes, uint32_t length, _OwnMode mode);
    // Null for an empty own copy.
    const void* bytes() const;
    uint32_t length() const;
    _OwnMode ownMode() const { return m_mode; }

private:
    void _letGo();

    CArrayT<signed char>* m_copy = nullptr;  // mode 0
    void* m_wrapped = nullptr;               // modes 1 and 2
    uint32_t m_length = 0;                   // modes 1 and 2
    _OwnMode m_mode = kOwnCopy;
};

}  // namespace Kestrin
