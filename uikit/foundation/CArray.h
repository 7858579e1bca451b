#pragma once
// The growable array under the toolkit's strings, byte buffers and object arrays: items of one fixed byte size,
// stored by value in one contiguous block and moved bytewise (so stored types must be relocatable by a byte copy:
// pointers, characters, bytes). What storing and dropping an item means is the copy/delete policy of the typed
// CArrayT (plain copy, or retain on store and release on drop for objects).
//
// Items are passed in and out of the untyped interface by address. An index or range outside the items, or an
// argument the operation cannot use, is reported through _ThrowInvalidArgException and ends the operation with
// nothing changed (a lookup then yields null or -1). Items are always taken out of the array before they are
// dropped, so a drop that reaches back into the array finds it consistent. Main thread only.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "uikit/foundation/uALGO.h"

namespace Kestrin {

class CArray {
public:
    CArray() = default;
    // Frees nothing: only the typed CArrayT drops its items and frees the block.
    virtual ~CArray();
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;

    void initWithArray(const CArray* other);
    // Each further argument is the address of an item, up to a null argument.
    void initWithObjects(int32_t itemSize, ...);
    void initWithCArray(int32_t itemSize, const void* buffer, int32_t n);
    // Drops every item and frees the block.
    void _dealloc();

    int32_t count() const { return m_count; }
    int32_t itemSize() const { return m_itemSize; }
    int32_t capacity() const { return m_capacity; }
    int32_t growStep() const { return m_growStep; }
    bool sorted() const { return m_sorted; }
    // The address of item 0; null while there is no block.
    void* GetBuffer() const { return m_items; }

    // Inline so that a read in a loop costs a compare and an address; a bad index goes out of line to report.
    void* objectAtIndex(int32_t index) const {
        if (uint32_t(index) < uint32_t(m_count)) return _itemAt(index);
        return _badIndex();
    }
    // Null, without a report, for an index past the items.
    void* objectAtIndexNoException(int32_t index) const;
    void* lastObject() const;
    bool containsObject(const void* item) const;
    int32_t indexOfObject(const void* item) const;
    // The first match at or after the range's location, when it lies inside the range; else -1.
    int32_t indexOfObjectInRange(const void* item, dRange range) const;
    // Copies the items out through the policy (an object array retains what it hands out).
    void getObjects(void* buffer) const;
    void getObjectsInRange(void* buffer, dRange range) const;
    void* firstObjectCommonWithArray(const CArray* other) const;
    bool isEqualToArray(const CArray* other) const;

    // A growStep of 0 or more becomes the array's step (-1 keeps it). See the growth rule in CArray.cpp.
    void setCapacity(int32_t capacity, int32_t growStep);
    void addObject(const void* item);
    void insertObjectAtIndex(const void* item, int32_t index);
    // Appends the item's bytes as they are, past the copy policy: an object array takes over the caller's
    // reference rather than retaining. The item must not lie inside this array. False when nothing was added.
    bool _addObjectAdopting(const void* item);
    void addObjectsFromArray(const CArray* other);
    void replaceObjectAtIndexWithObject(int32_t index, const void* item);
    // Writes range.length items from source at range.location (at most count): past the end the array grows;
    // inside it the items are overwritten, and with truncate the array then ends after them.
    void setObjectsToRange(const void* source, dRange range, bool truncate);
    void replaceObjectsInRangeWithObjectsFromArrayRange(dRange range, const CArray* other, dRange otherRange);
    void replaceObjectsInRangeWithObjectsFromArray(dRange range, const CArray* other);
    void removeObjectAtIndex(int32_t index);
    void removeLastObject();
    void removeObjectsInRange(dRange range);
    void removeAllObjects();
    // Every matching item, from the last to the first.
    void removeObject(const void* item);
    void removeObjectInRange(const void* item, dRange range);
    void removeObjectsInArray(const CArray* other);
    // indices ascending and distinct, each below count.
    void removeObjectsFromIndices(const int32_t* indices, int32_t n);
    // Other's items become copies of this array's, which stays as it is (nothing when other is null).
    void setArray(CArray* other) const;
    void sort();

    static int _comparatorCallback(const void* a, const void* b, void* context);
    void _freeNotUsedMemory();

protected:
    virtual void _copyItems(void* destination, const void* source, int32_t n) const;
    virtual void _destroyItems(void* items, int32_t n) const;
    virtual int _compare(const void* a, const void* b) const;
    virtual const void* _comparatorContext() const;
    virtual bool _isSupportComparable() const;

    char* _itemAt(int32_t index) const { return m_items + ptrdiff_t(index) * m_itemSize; }
    // Reports an index outside the items; null for a caller that carries on.
    void* _badIndex() const;
    bool _rangeInside(dRange range) const;
    bool _ensureCapacity(int32_t capacity);
    bool _reallocate(int32_t capacity);
    void _destroyDetached(dRange range);
    int32_t _search(const void* item, int32_t start, bool forward, int32_t count) const;

    int32_t m_itemSize = 0;
    int32_t m_count = 0;
    char* m_items = nullptr;
    int32_t m_capacity = 0;
    int32_t m_growStep = 0;
    bool m_sorted = false;
};

// Stores values as they are: a copy on store, the destructor on drop.
template <class T>
struct CCopyDeleteZeriradArrayPolicyT {
    static void copyItems(T* destination, const T* source, int32_t n) {
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (n > 0 && destination != source) std::memmove(destination, source, size_t(n) * sizeof(T));
        } else {
            for (int32_t i = 0; i < n; ++i) new (destination + i) T(source[i]);
        }
    }
    static void destroyItems(T* items, int32_t n) {
        if constexpr (!std::is_trivially_destructible_v<T>)
            for (int32_t i = 0; i < n; ++i) items[i].~T();
    }
};

// The typed array: T by value in and out. An index outside the items gives T() (null for pointers).
template <class T, class ArgT = T, class Policy = CCopyDeleteZeriradArrayPolicyT<T>>
class CArrayT : public CArray {
public:
    CArrayT() { m_itemSize = int32_t(sizeof(T)); }
    CArrayT(const T* buffer, int32_t n) : CArrayT() { initWithCArray(int32_t(sizeof(T)), buffer, n); }
    ~CArrayT() override { _dealloc(); }

    int32_t count() const { return m_count; }
    // A read inside the items is one typed load; a bad index goes the untyped way to report.
    T objectAtIndex(int32_t index) const {
        if (uint32_t(index) < uint32_t(m_count) && m_itemSize == int32_t(sizeof(T))) return GetBuffer()[index];
        return valueAt(CArray::objectAtIndex(index));
    }
    T objectAt(int32_t index) const { return objectAtIndex(index); }
    T lastObject() const { return valueAt(CArray::lastObject()); }
    int32_t indexOfObject(ArgT value) const {
        T item = value;
        return CArray::indexOfObject(&item);
    }
    int32_t indexOfObjectInRange(ArgT value, dRange range) const {
        T item = value;
        return CArray::indexOfObjectInRange(&item, range);
    }
    bool containsObject(ArgT value) const { return indexOfObject(value) != -1; }
    // Inline for the common append into a block with room: the item is a local copy, so it cannot lie inside
    // the block, and the policy's copy of one item is a store (and a retain for objects). Anything else, the
    // growth included, goes the untyped way.
    void addObject(ArgT value) {
        T item = value;
        if (m_count < m_capacity && m_itemSize == int32_t(sizeof(T))) {
            m_sorted = false;
            Policy::copyItems(GetBuffer() + m_count, &item, 1);
            ++m_count;
            return;
        }
        CArray::addObject(&item);
    }
    void insertObjectAtIndex(ArgT value, int32_t index) {
        T item = value;
        CArray::insertObjectAtIndex(&item, index);
    }
    void removeObjectAtIndex(int32_t index) { CArray::removeObjectAtIndex(index); }
    void removeObject(ArgT value) {
        T item = value;
        CArray::removeObject(&item);
    }
    void removeObjectInRange(ArgT value, dRange range) {
        T item = value;
        CArray::removeObjectInRange(&item, range);
    }
    void replaceObjectAtIndexWithObject(int32_t index, ArgT value) {
        T item = value;
        CArray::replaceObjectAtIndexWithObject(index, &item);
    }
    void replaceObjectsInRangeWithObjectsFromArrayRange(dRange range, const CArrayT* other, dRange otherRange) {
        CArray::replaceObjectsInRangeWithObjectsFromArrayRange(range, other, otherRange);
    }
    void replaceObjectsInRangeWithObjectsFromArray(dRange range, const CArrayT* other) {
        CArray::replaceObjectsInRangeWithObjectsFromArray(range, other);
    }
    void setCapacity(int32_t capacity, int32_t growStep) { CArray::setCapacity(capacity, growStep); }
    void setObjectsToRange(const T* source, dRange range, bool truncate) {
        CArray::setObjectsToRange(source, range, truncate);
    }
    T* GetBuffer() const { return reinterpret_cast<T*>(m_items); }

protected:
    void _copyItems(void* destination, const void* source, int32_t n) const override {
        Policy::copyItems(static_cast<T*>(destination), static_cast<const T*>(source), n);
    }
    void _destroyItems(void* items, int32_t n) const override { Policy::destroyItems(static_cast<T*>(items), n); }

private:
    static T valueAt(const void* item) { return item ? *static_cast<const T*>(item) : T(); }
};

}  // namespace Kestrin
