#pragma once
// The dictionary objects: each is an object and at the same time a hash table from key objects to value
// objects, value first as in the toolkit. Keys are hashed and compared with their own hash and isEqual, so two
// distinct strings with the same characters are one key, and a new boxed integer finds the entry of an equal
// one. A stored entry holds one reference to its value and one to its key (the key object given last for that
// key). Keys and values must not be null: such a pair is refused.

#include "uikit/foundation/CCocoaPolicies.h"
#include "uikit/foundation/CHashTable.h"
#include "uikit/foundation/dObject.h"

namespace Kestrin {

template <class V, class K>
class dDictT : public dObject,
               public CDictT<V, K, CHashEqualCocoaDictPolicyT<V, K>, V, K, CCopyDeleteCocoaDictPolicyT<V, K>> {
    D_DECLARE_TEMPLATE_CLASS(dDictT, dObject)

public:
    typedef CDictT<V, K, CHashEqualCocoaDictPolicyT<V, K>, V, K, CCopyDeleteCocoaDictPolicyT<V, K>> Core;

    V objectForKey(K key) const {
        if (!key) return V();
        return Core::objectForKey(key);
    }
    void setObjectForKey(V value, K key) {
        if (!value || !key) {
            _ThrowInvalidArgException();
            return;
        }
        Core::setObjectForKey(value, key);
    }
    void removeObjectForKey(K key) {
        if (key) Core::removeObjectForKey(key);
    }
    // Each of other's entries, in other's iteration order; nothing when other is null.
    void addEntriesFromDictionary(const dDictT* other) {
        if (other) Core::addEntriesFromDictionary(other);
    }
};

typedef dDictT<dObject*, dObject*> dObjectDict;

class dDict : public dObjectDict {
    D_DECLARE_CLASS(dDict, dObjectDict)
};

class NSDictionary : public dDict {
    D_DECLARE_CLASS(NSDictionary, dDict)

public:
    // value, key, value, key, ... up to the first null value; autoreleased. A null key ends the list too.
    static NSDictionary* dictionaryWithObjectsAndKeys(dObject* value, ...);
};

class NSMutableDictionary : public NSDictionary {
    D_DECLARE_CLASS(NSMutableDictionary, NSDictionary)

public:
    // Autoreleased, with n buckets (at least one).
    static NSMutableDictionary* dictionaryWithCapacity(int32_t n);
    // A fresh table of n buckets (at least one); entries already stored move into it.
    NSMutableDictionary* initWithCapacity(int32_t n);
    void setObject(dObject* value, dObject* key) { setObjectForKey(value, key); }
    void setValue(dObject* value, dObject* key) { setObject(value, key); }
    // Exactly other's entries afterwards; none when other is null.
    void setDictionary(const dObjectDict* other);
};

}  // namespace Kestrin
