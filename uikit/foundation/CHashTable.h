#pragma once
// The hash table under the toolkit's sets and dictionaries, the class registry and the action tables: separate
// chaining over a table of buckets, each entry a block of a fixed byte size of its own, behind a small header that
// links it to the next entry of its bucket and keeps its key's hash: a lookup compares keys only when the hashes
// agree, and a rebuild never hashes again. When the entries outnumber
// the buckets the table is rebuilt with twice the buckets plus one (16, 33, 67, 135, ...); it never shrinks.
//
// Iteration runs from the last bucket to the first and, within a bucket, from the last entry to the first.
// What storing and dropping an entry means, and how entries are hashed and compared, is the typed template's
// (CSetT, CDictT) policies. A null item is reported through _ThrowInvalidArgException and ends the operation.
// Main thread only.

#include <cstdint>
#include <new>

#include "uikit/foundation/uALGO.h"

namespace Kestrin {

class CHashTable {
public:
    // What the table keeps in front of every entry's block: the next entry of its bucket and its key's hash.
    struct EntryHeader {
        EntryHeader* next;
        uint32_t hash;
        uint32_t unused;
    };

    // Walks the entries of one table; object() is the current entry's address.
    class Iterator {
    public:
        explicit Iterator(const CHashTable& table) : m_table(&table) { reset(); }
        void reset();
        bool next();
        void* object() const { return m_entry; }

    private:
        const CHashTable* m_table;
        int32_t m_bucket = 0;
        EntryHeader* m_current = nullptr;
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
    // A fresh table of n empty buckets (at least one). Entries already held move into it.
    void initWithCapacity(int32_t itemSize, int32_t n);
    void initWithCArray(int32_t itemSize, const void* buffer, int32_t n);
    void initWithHashTable(const CHashTable* other);

    int32_t count() const { return m_count; }
    int32_t itemSize() const { return m_itemSize; }
    int32_t bucketCount() const { return m_bucketCount; }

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

    void* _allocCopy(const void* item) const;
    void _allocDestroy(void* entry) const;
    // Replaces the (empty) table by n empty buckets.
    void _addEmptyBucketsForCapacity(int32_t n);
    void _rehashToCapacity(int32_t n);
    // Drops every entry of a table taken out of the hash table, and frees it.
    void _removeAllObjects(EntryHeader** buckets, int32_t count) const;
    // The link that points at the entry whose key matches item's (the bucket's head or an entry's next), or null.
    EntryHeader** _find(EntryHeader** head, const void* item, uint32_t hash) const;
    static void* _item(EntryHeader* header) { return header + 1; }
    static EntryHeader* _header(void* item) { return static_cast<EntryHeader*>(item) - 1; }

    int32_t m_itemSize = 0;
    int32_t m_count = 0;
    // Each bucket is the newest of its entries, which link to the older ones: a bucket's entries are walked
    // from the last stored to the first.
    EntryHeader** m_buckets = nullptr;
    int32_t m_bucketCount = 0;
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

// The two cells of an entry, which live in the entry's block right after its pair.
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
