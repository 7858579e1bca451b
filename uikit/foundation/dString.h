#pragma once
// Immutable 8-bit string object: the bytes of a C string, without its terminator.

#include <cstring>
#include <string>

#include "uikit/foundation/dObject.h"

namespace Kestrin {

class dString : public dObject {
public:
    dString() = default;
    dString* initWithCString(const char* text) {
        m_bytes.assign(text ? text : "");
        return this;
    }
    dString* initWithBytes(const char* bytes, unsigned long length) {
        if (bytes && length)
            m_bytes.assign(bytes, length);
        else
            m_bytes.clear();
        return this;
    }
    const char* cString() const { return m_bytes.c_str(); }
    unsigned long length() const { return m_bytes.size(); }
    const std::string& bytes() const { return m_bytes; }
    bool isEqualToString(const dString* other) const { return other && other->m_bytes == m_bytes; }

private:
    std::string m_bytes;
};

}  // namespace Kestrin
