/*
 * Static hooks that keep reference counts balanced as containers copy and drop object pointers: a
 * copy takes one retain per non-null pointer, a destroy gives one back. Copies overwrite the
 * destination without releasing what it held, so that slot must own nothing beforehand. The hash
 * hooks call through the key unchecked, so a null key must not reach them.
 */
#pragma once
// The policies of the object containers: a stored object is retained, a dropped one released, and set members
// and dictionary keys are hashed and compared with the objects' own hash and isEqual.

#include "uikit/foundation/CHashTable.h"
#include "uikit/foundation/dObject.h"

namespace Kestrin {

template <class T>
struct CCopyDeleteCocoaArrayPolicyT {
    static void copyItems(T* destination, const T* source, int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            T object = source[i];
            if (object) object->retain();
            destination[i] = object;
        }
    }
    // The slots keep their stale pointers, so a run is dropped once and not read afterwards.
    static void destroyItems(T* items, int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            if (items[i]) items[i]->release();
    }
};

template <class T>
struct CCopyDeleteCocoaSetPolicyT {
    template <class Context>
    static void copyItem(T* destination, const T* source, Context) {
        T object = *source;
        if (object) object->retain();
        *destination = object;
    }
    template <class Context>
    static void destroyItem(T* entry, Context) {
        // Cleared before the release, which may run a destructor that reaches back to this entry.
        T object = *entry;
        *entry = nullptr;
        if (object) object->release();
    }
};

template <class T>
struct CHashEqualCocoaSetPolicyT {
    static uint32_t hashValueForKey(const T* key) { return (*key)->hash(); }
    static bool isEqualKeys(const T* a, const T* b, const void*) { return *a == *b || (*a)->isEqual(*b); }
};

template <class V, class K>
struct CCopyDeleteCocoaDictPolicyT {
    static void copyItem(SPair<V, K>* destination, const SPair<V, K>* source, CDictCells<V, K>* cells) {
        V value = *source->value;
        K key = *source->key;
        if (value) value->retain();
        if (key) key->retain();
        // The pair holds addresses, so it is pointed at these cells, which must stay in place
        // while the entry lives.
        new (cells) CDictCells<V, K>{value, key};
        destination->value = &cells->value;
        destination->key = &cells->key;
    }
    static void destroyItem(SPair<V, K>* entry) {
        V value = *entry->value;
        K key = *entry->key;
        *entry->value = nullptr;
        *entry->key = nullptr;
        entry->value = nullptr;
        entry->key = nullptr;
        if (value) value->release();
        if (key) key->release();
    }
};

template <class V, class K>
struct CHashEqualCocoaDictPolicyT {
    static uint32_t hashValueForKey(const SPair<V, K>* pair) { return (*pair->key)->hash(); }
    static bool isEqualKeys(const SPair<V, K>* a, const SPair<V, K>* b, const void*) {
        return *a->key == *b->key || (*a->key)->isEqual(*b->key);
    }
    static bool isEqualObjects(const SPair<V, K>* a, const SPair<V, K>* b, const void*) {
        // Two null values match by identity; null in a against an object in b gives false without
        // a call.
        return *a->value == *b->value || (*a->value && (*a->value)->isEqual(*b->value));
    }
};

}  // namespace Kestrin
