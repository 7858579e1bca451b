#pragma once
// Root of the toolkit's reference-counted objects. A new object has a count of 1; retain adds one, release takes
// one away and deletes the object when it reaches zero.

#include <cstdint>

namespace Kestrin {

class dObject {
public:
    dObject() = default;
    virtual ~dObject() = default;
    dObject(const dObject&) = delete;
    dObject& operator=(const dObject&) = delete;

    dObject* retain() {
        ++m_retainCount;
        return this;
    }
    void release() {
        if (--m_retainCount <= 0) delete this;
    }
    int32_t retainCount() const { return m_retainCount; }

private:
    int32_t m_retainCount = 1;
};

}  // namespace Kestrin
