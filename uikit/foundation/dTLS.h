#pragma once
// A thread-local slot of the toolkit. The toolkit runs on the main thread only, so a slot is one process-wide
// value: the autorelease pools keep the innermost and the outermost pool in two of them.

#include "uikit/foundation/dObject.h"

namespace Kestrin {

class dTLS : public dObject {
    D_DECLARE_CLASS(dTLS, dObject)

public:
    // In use, holding null.
    dTLS* init() override;
    void dealloc() override;

    void* value() const { return m_value; }
    void setValue(void* value) { m_value = value; }
    bool inUse() const { return m_inUse != 0; }

private:
    int32_t m_inUse = 0;
    void* m_value = nullptr;
};

}  // namespace Kestrin
