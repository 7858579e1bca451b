#pragma once
// The hash table under the toolkit's sets and dictionaries, the class registry and the action tables: separate
// chaining over a table of buckets. The bucket table is an array of bucket slots; each slot holds the address of
// __kNull while its bucket is empty, else a bucket list, an array of entry pointers (a list stays once made, even
// when it empties). Every entry is a block of a fixed byte size of its own. When the entries outnumber the
// buckets the table is rebuilt with twice the buckets plus one (16, 33, 67, 135, ...): each entry is hashed and
// stored again through the policy (an object is retained once more), then the old entry dropped (released once).
// The table never shrinks.
//
// In front of every entry's block the table keeps the hash its key had when the entry was stored: a lookup asks
// the policy whether two keys are equal only when their hashes agree. The hash is taken afresh each time an entry
// is stored, the rebuild's stores included, so a key must not change its hash while it is stored (as with any
// hashed container); after a rebuild it is found under what it hashes to then.
//
// Iteration runs from the last bucket to the first and, within a bucket, from the last entry to the first.
// What storing and dropping an entry means, and how entries are hashed and compared, is the typed template's
// (CSetT, CDictT) policies. A null item is reported through _ThrowInvalidArgException and ends the operation.
// Main thread only.

#include <cstdint>
#include <new>

#include "uikit/foundation/CArray.h"
#include "uikit/foundation/uALGO.h"

namespace Kestrin {

class CHashTable {
public:
    // A bucket's entry pointers, and the table of bucket slots.
    typedef CArrayT<void*> BucketList;
    typedef CArrayT<BucketList*> BucketTable;

    // The slot of an empty bucket.
    static BucketList* emptyBucket() { return reinterpret_cast<BucketList*>(const_cast<char*>(&__kNull)); }

    // What the table keeps in front of every entry: the hash its key had when it was stored. Eight bytes, so
    // that the entry itself stays aligned for the pointers it holds.
    struct EntryHead {
        uint32_t hash;
        uint32_t unused;
    };
    static uint32_t storedHash(const void* entry) { return (static_cast<const EntryHead*>(entry) - 1)->hash; }

    // Walks the entries of one table; object() is the current entry's address.
    class Iterator {
    public:
        explicit Iterator(const CHashTable& table) : m_table(table.m_buckets) { reset(); }
        explicit Iterator(const BucketTable* table) : m_table(table) { reset(); }
        void reset();
        bool next();
        void* object() const { return m_entry; }

    private:
        const BucketTable* m_table;
        int32_t m_bucket = 0;  // the bucket of the current entry
        int32_t m_index = 0;   // the current entry's index in its bucket's list
        const BucketList* m_list = nullptr;
        void* m_entry = nullptr;
    };

    CHashTable() = default;
    // Frees nothing: only the typed CSetT and CDictT drop their entries.
    virtual ~CHashTable();
    CHashTable(const CHashTable&) = delete;
    CHashTable& operator=(const CHashTable&) = delete;

    // Removes every entry and frees the bucket table.
    virtual void _dealloc();

    void initWithDefaults(int32_t itemSize);
    // A fresh table of n empty buckets (at least one: an entry's bucket is its hash modulo the bucket count).
    // Entries already held move into it.
    void initWithCapacity(int32_t itemSize, int32_t n);
    void initWithCArray(int32_t itemSize, const void* buffer, int32_t n);
    void initWithHashTable(const CHashTable* other);

    int32_t count() const { return m_count; }
    int32_t itemSize() const { return m_itemSize; }
    int32_t bucketCount() const { return m_buckets ? m_buckets->count() : 0; }
    // The slot of bucket b: emptyBucket() or its list.
    BucketList* bucketAt(int32_t b) const { return m_buckets ? m_buckets->objectAtIndex(b) : nullptr; }

    // The stored entry whose key matches item's, or null.
    void* objectForKey(const void* item) const;
    // Stores a copy of item; an entry with the same key is replaced (the new one is stored before the old one is
    // dropped, so an object replaced by itself stays alive).
    void addObject(const void* item);
    void addObjectsFromHashTable(const CHashTable* other);
    void removeObject(const void* item);
    void removeAllObjects();
    bool isEqualToHashTable(const CHashTable* other) const;

protected:
    virtual void _copyItem(void* destination, const void* source) const;
    virtual void _destroyItem(void* entry) const;
    virtual uint32_t _hash(const void* item) const = 0;
    // 0 when the keys of a and b match.
    virtual int _isEqualKeys(const void* a, const void* b) const = 0;
    virtual int _compare(const void* a, const void* b) const;
    virtual const void* _comparatorContext() const;

    // A new entry holding a copy of item, whose key hashes to hash.
    void* _allocCopy(const void* item, uint32_t hash) const;
    void _allocDestroy(void* entry) const;
    // Grows the bucket table to n slots with empty buckets (n must not be below the bucket count).
    void _addEmptyBucketsForCapacity(int32_t n);
    void _rehashToCapacity(int32_t n);
    // Drops every entry of a bucket table, deletes its lists and leaves every slot empty.
    void _removeAllObjects(BucketTable* table) const;
    // The slot of item's bucket (item's key hashes to hash), and the index in its list of the entry whose key
    // matches item's, or -1.
    int32_t _find(const void* item, uint32_t hash, int32_t* slot) const;
    // The slot of bucket b, read straight from the table's block (b below the bucket count).
    BucketList*& _slot(int32_t b) const { return m_buckets->GetBuffer()[b]; }

    int32_t m_itemSize = 0;
    int32_t m_count = 0;
    BucketTable* m_buckets = nullptr;
};

// Plain values: copied on store, nothing on drop.
template <class T>
struct CCopyDeleteZeriradSetPolicyT {
    template <class Context>
    static void copyItem(T* destination, const T* source, Context) {
        *destination = *source;
    }
    template <class Context>
    static void destroyItem(T*, Context) {}  // plain values own nothing
};

// A set of T. HashEqual gives hashValueForKey(const T*) and isEqualKeys(const T*, const T*, context).
template <class T, class HashEqual, class ArgT = T, class CopyDelete = CCopyDeleteZeriradSetPolicyT<T>,
          class Context = void*>
class CSetT : public CHashTable {
public:
    class Iterator : public CHashTable::Iterator {
    public:
        explicit Iterator(const CSetT& set) : CHashTable::Iterator(set) {}
        T object() const {
            void* entry = CHashTable::Iterator::object();
            return entry ? *static_cast<const T*>(entry) : T();
        }
    };

    CSetT() { initWithDefaults(int32_t(sizeof(T))); }
    ~CSetT() override { _dealloc(); }

    void addObject(ArgT value) {
        T item = value;
        CHashTable::addObject(&item);
    }
    void removeObject(ArgT value) {
        T item = value;
        CHashTable::removeObject(&item);
    }
    bool containsObject(ArgT value) const {
        T item = value;
        return CHashTable::objectForKey(&item) != nullptr;
    }
    // The first member in iteration order; T() when the set is empty.
    T anyObject() const {
        Iterator it(*this);
        return it.next() ? it.object() : T();
    }

protected:
    void _copyItem(void* destination, const void* source) const override {
        CopyDelete::copyItem(static_cast<T*>(destination), static_cast<const T*>(source), m_context);
    }
    void _destroyItem(void* entry) const override { CopyDelete::destroyItem(static_cast<T*>(entry), m_context); }
    uint32_t _hash(const void* item) const override { return HashEqual::hashValueForKey(static_cast<const T*>(item)); }
    int _isEqualKeys(const void* a, const void* b) const override {
        return HashEqual::isEqualKeys(static_cast<const T*>(a), static_cast<const T*>(b), _comparatorContext()) ? 0 : 1;
    }

    Context m_context{};
};

// One dictionary entry: the addresses of its value and key cells.
template <class V, class K>
struct SPair {
    V* value;
    K* key;
};

// The two cells of an entry, which live in the entry's block right after its pair: one allocation per entry
// rather than one for the pair and one for each cell.
template <class V, class K>
struct CDictCells {
    V value;
    K key;
};

// Plain values and keys: copied on store, nothing on drop.
template <class V, class K>
struct CCopyDeleteZeriradDictPolicyT {
    static void copyItem(SPair<V, K>* destination, const SPair<V, K>* source, CDictCells<V, K>* cells) {
        new (cells) CDictCells<V, K>{*source->value, *source->key};
        destination->value = &cells->value;
        destination->key = &cells->key;
    }
    static void destroyItem(SPair<V, K>* entry) {
        reinterpret_cast<CDictCells<V, K>*>(entry->value)->~CDictCells();
        entry->value = nullptr;
        entry->key = nullptr;
    }
};

// A dictionary from K to V, value first as in the toolkit. HashEqual gives hashValueForKey(const SPair*),
// isEqualKeys(pair, pair, context) and isEqualObjects(pair, pair, context) (the values).
template <class V, class K, class HashEqual, class ArgV = V, class ArgK = K,
          class CopyDelete = CCopyDeleteZeriradDictPolicyT<V, K>>
class CDictT : public CHashTable {
public:
    typedef SPair<V, K> Pair;
    // A stored entry: the pair and, in the same block, the cells it points at. Lookups pass a bare pair.
    struct Entry {
        Pair pair;
        CDictCells<V, K> cells;
    };

    class Iterator : public CHashTable::Iterator {
    public:
        explicit Iterator(const CDictT& dictionary) : CHashTable::Iterator(dictionary) {}
        V object() const {
            const Pair* pair = static_cast<const Pair*>(CHashTable::Iterator::object());
            return pair ? *pair->value : V();
        }
        K key() const {
            const Pair* pair = static_cast<const Pair*>(CHashTable::Iterator::object());
            return pair ? *pair->key : K();
        }
    };

    CDictT() { initWithDefaults(int32_t(sizeof(Entry))); }
    ~CDictT() override { _dealloc(); }

    // The value stored under an equal key, or V().
    V objectForKey(ArgK key) const {
        V none{};
        K probeKey = key;
        Pair probe{&none, &probeKey};
        const Pair* entry = static_cast<const Pair*>(CHashTable::objectForKey(&probe));
        return entry ? *entry->value : V();
    }
    void setObjectForKey(ArgV value, ArgK key) {
        V storedValue = value;
        K storedKey = key;
        Pair pair{&storedValue, &storedKey};
        CHashTable::addObject(&pair);
    }
    void removeObjectForKey(ArgK key) {
        V none{};
        K probeKey = key;
        Pair probe{&none, &probeKey};
        CHashTable::removeObject(&probe);
    }
    void removeAllObjects() { CHashTable::removeAllObjects(); }
    void addEntriesFromDictionary(const CDictT* other) { CHashTable::addObjectsFromHashTable(other); }

protected:
    void _copyItem(void* destination, const void* source) const override {
        Entry* entry = static_cast<Entry*>(destination);
        CopyDelete::copyItem(&entry->pair, static_cast<const Pair*>(source), &entry->cells);
    }
    void _destroyItem(void* entry) const override { CopyDelete::destroyItem(static_cast<Pair*>(entry)); }
    uint32_t _hash(const void* item) const override {
        return HashEqual::hashValueForKey(static_cast<const Pair*>(item));
    }
    int _isEqualKeys(const void* a, const void* b) const override {
        return HashEqual::isEqualKeys(static_cast<const Pair*>(a), static_cast<const Pair*>(b), _comparatorContext())
                   ? 0
                   : 1;
    }
    // Entries of two dictionaries match when their values are equal.
    int _compare(const void* a, const void* b) const override {
        return HashEqual::isEqualObjects(static_cast<const Pair*>(a), static_cast<const Pair*>(b), _comparatorContext())
                   ? 0
                   : 1;
    }
};

}  // namespace Kestrin
