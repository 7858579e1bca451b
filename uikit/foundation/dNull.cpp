#include "uikit/foundation/dNull.h"

#include "uikit/foundation/dAutoPool.h"

namespace Kestrin {

namespace {

dNull*& singleton() {
    static dNull* object = nullptr;
    return object;
}

}  // namespace

D_IMPLEMENT_CLASS_WITH(dNull, "dNull", &dNull::_singleton_impl, nullptr, nullptr);

dObject* dNull::_singleton_impl() {
    dNull*& object = singleton();
    if (object) return object;
    dNull* made = _create_instance();
    if (!made) return nullptr;
    made->init();
    object = made;
    dAutoPool::topPool()->addObject(made);
    return made;
}

void dNull::dealloc() {
    if (singleton() == this) singleton() = nullptr;
    dObject::dealloc();
}

}  // namespace Kestrin
