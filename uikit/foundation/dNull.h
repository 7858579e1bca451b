#pragma once
// The placeholder object: stands for a missing object where a null pointer cannot be used, chiefly inside
// argument lists that end at the first null. There is one, made on first use and owned by the outermost pool.

#include "uikit/foundation/dObject.h"

namespace Kestrin {

class dNull : public dObject {
    D_DECLARE_CLASS(dNull, dObject)

public:
    // The singleton; the caller gets no reference (one that keeps it retains it).
    static dObject* _singleton_impl();
    // The next _singleton_impl makes a new one once the pool that owned this one has drained.
    void dealloc() override;
};

}  // namespace Kestrin
