#pragma once
// The set object: an object and at the same time a hash set of object pointers that retains its members.
// Members are hashed and compared with their own hash and isEqual (strings by their characters, boxed values by
// kind and value, every other object by identity); adding a member equal to a stored one replaces it. Members
// must not be null: one is refused. The touches of every touch event travel in sets.

#include "uikit/foundation/CCocoaPolicies.h"
#include "uikit/foundation/CHashTable.h"
#include "uikit/foundation/dObject.h"

namespace Kestrin {

template <class T>
class dSetT : public dObject, public CSetT<T, CHashEqualCocoaSetPolicyT<T>, T, CCopyDeleteCocoaSetPolicyT<T>, void*> {
    D_DECLARE_TEMPLATE_CLASS(dSetT, dObject)

public:
    typedef CSetT<T, CHashEqualCocoaSetPolicyT<T>, T, CCopyDeleteCocoaSetPolicyT<T>, void*> Core;

    // A null member is refused.
    void addObject(T object) {
        if (!object) {
            _ThrowInvalidArgException();
            return;
        }
        Core::addObject(object);
    }
    void removeObject(T object) {
        if (object) Core::removeObject(object);
    }
    bool containsObject(T object) const { return object && Core::containsObject(object); }
};

class dSet : public dSetT<dObject*> {
    D_DECLARE_CLASS(dSet, dSetT<dObject*>)
};

}  // namespace Kestrin
