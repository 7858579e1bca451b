/*
 * Fills dictionaries from argument lists or from another dictionary, on top of the inherited hash
 * table, whose setObjectForKey takes in the pairs.
 */
#include "uikit/foundation/dDict.h"

#include <cstdarg>

namespace Kestrin {

D_IMPLEMENT_CLASS(dDict);
D_IMPLEMENT_CLASS(NSDictionary);
D_IMPLEMENT_CLASS(NSMutableDictionary);

NSDictionary* NSDictionary::dictionaryWithObjectsAndKeys(dObject* value, ...) {
    NSDictionary* dictionary = _alloc_impl();
    if (!dictionary) return nullptr;
    va_list rest;
    va_start(rest, value);
    // A key is read only after a non-null value, so one null in a value's place ends the list:
    // (v1, k1, v2, k2, nullptr) stores two pairs if the keys differ.
    for (dObject* v = value; v; v = va_arg(rest, dObject*)) {
        dObject* key = va_arg(rest, dObject*);
        if (!key) {
            _ThrowInvalidArgException();
            break;
        }
        dictionary->setObjectForKey(v, key);
    }
    va_end(rest);
    return dictionary->autorelease();
}

NSMutableDictionary* NSMutableDictionary::dictionaryWithCapacity(int32_t n) {
    NSMutableDictionary* dictionary = _alloc_impl();
    if (!dictionary) return nullptr;
    return dictionary->initWithCapacity(n)->autorelease();
}

NSMutableDictionary* NSMutableDictionary::initWithCapacity(int32_t n) {
    CHashTable::initWithCapacity(itemSize(), n);
    return this;
}

void NSMutableDictionary::setDictionary(const dObjectDict* other) {
    // Without this test, setting a dictionary from itself would empty the source before it is
    // read.
    if (other == this) return;
    removeAllObjects();
    addEntriesFromDictionary(other);
}

}  // namespace Kestrin
