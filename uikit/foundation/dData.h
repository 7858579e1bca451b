#pragma once
// Byte buffer object: either its own copy of the bytes or a view of the caller's bytes.

#include <cstdlib>
#include <cstring>

#include "uikit/foundation/dObject.h"

namespace Kestrin {

class dData : public dObject {
public:
    dData() = default;
    ~dData() override {
        if (m_freeWhenDone) std::free(m_bytes);
    }
    // An own copy; an empty object when there are no bytes (or the copy cannot be allocated).
    dData* initWithBytes(const void* bytes, unsigned long length) {
        releaseBytes();
        if (bytes && length) {
            m_bytes = static_cast<unsigned char*>(std::malloc(length));
            if (m_bytes) {
                std::memcpy(m_bytes, bytes, length);
                m_length = length;
                m_freeWhenDone = true;
            }
        }
        return this;
    }
    // A view of the caller's bytes, which must outlive the object; freed with free() only when asked.
    dData* initWithBytesNoCopy(void* bytes, unsigned long length, bool freeWhenDone) {
        releaseBytes();
        m_bytes = static_cast<unsigned char*>(bytes);
        m_length = bytes ? length : 0;
        m_freeWhenDone = freeWhenDone;
        return this;
    }
    const void* bytes() const { return m_bytes; }
    unsigned long length() const { return m_length; }

private:
    void releaseBytes() {
        if (m_freeWhenDone) std::free(m_bytes);
        m_bytes = nullptr;
        m_length = 0;
        m_freeWhenDone = false;
    }
    unsigned char* m_bytes = nullptr;
    unsigned long m_length = 0;
    bool m_freeWhenDone = false;
};

}  // namespace Kestrin
