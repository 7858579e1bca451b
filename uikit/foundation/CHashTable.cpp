#include "uikit/foundation/CHashTable.h"

#include <cstddef>
#include <cstring>

namespace Kestrin {

void CHashTable::Iterator::reset() {
    m_bucket = m_table ? m_table->count() : 0;
    m_index = 0;
    m_list = nullptr;
    m_entry = nullptr;
}

bool CHashTable::Iterator::next() {
    while (m_index == 0) {
        if (m_bucket == 0) {
            m_entry = nullptr;
            return false;
        }
        m_list = m_table->GetBuffer()[--m_bucket];
        m_index = m_list == emptyBucket() ? 0 : m_list->count();
    }
    m_entry = m_list->GetBuffer()[--m_index];
    return true;
}

CHashTable::~CHashTable() = default;

void CHashTable::_dealloc() {
    BucketTable* table = m_buckets;
    m_buckets = nullptr;
    m_count = 0;
    if (!table) return;
    _removeAllObjects(table);
    delete table;
}

void CHashTable::initWithDefaults(int32_t itemSize) {
    initWithCapacity(itemSize, 16);
}

void CHashTable::initWithCapacity(int32_t itemSize, int32_t n) {
    if (itemSize <= 0 || (m_count > 0 && itemSize != m_itemSize)) {
        _ThrowInvalidArgException();
        return;
    }
    // An entry's bucket is its hash modulo the bucket count: there is always at least one bucket.
    if (n < 1) n = 1;
    m_itemSize = itemSize;
    if (m_count > 0) {
        _rehashToCapacity(n);
        return;
    }
    _dealloc();
    m_buckets = new BucketTable();
    _addEmptyBucketsForCapacity(n);
}

void CHashTable::_addEmptyBucketsForCapacity(int32_t n) {
    if (!m_buckets || n < m_buckets->count()) {
        _ThrowInvalidArgException();
        return;
    }
    m_buckets->setCapacity(n, -1);
    while (m_buckets->count() < n) m_buckets->addObject(emptyBucket());
}

void CHashTable::initWithCArray(int32_t itemSize, const void* buffer, int32_t n) {
    if (n < 0 || (n > 0 && !buffer)) {
        _ThrowInvalidArgException();
        return;
    }
    initWithCapacity(itemSize, n);
    const char* items = static_cast<const char*>(buffer);
    for (int32_t i = 0; i < n; ++i) addObject(items + ptrdiff_t(i) * itemSize);
}

void CHashTable::initWithHashTable(const CHashTable* other) {
    if (!other || other == this) {
        _ThrowInvalidArgException();
        return;
    }
    initWithCapacity(other->m_itemSize, other->bucketCount());
    for (Iterator it(*other); it.next();) addObject(it.object());
}

// The policy is asked about a key only when the entry's stored hash agrees with item's.
int32_t CHashTable::_find(const void* item, uint32_t hash, int32_t* slot) const {
    *slot = int32_t(hash % uint32_t(m_buckets->count()));
    const BucketList* list = _slot(*slot);
    if (list == emptyBucket()) return -1;
    void* const* entries = list->GetBuffer();
    for (int32_t i = 0, n = list->count(); i < n; ++i)
        if (storedHash(entries[i]) == hash && _isEqualKeys(item, entries[i]) == 0) return i;
    return -1;
}

void* CHashTable::objectForKey(const void* item) const {
    if (!item || bucketCount() == 0) {
        _ThrowInvalidArgException();
        return nullptr;
    }
    int32_t slot;
    const int32_t i = _find(item, _hash(item), &slot);
    return i < 0 ? nullptr : _slot(slot)->GetBuffer()[i];
}

void CHashTable::addObject(const void* item) {
    if (!item || bucketCount() == 0) {
        _ThrowInvalidArgException();
        return;
    }
    const uint32_t hash = _hash(item);
    int32_t slot;
    const int32_t i = _find(item, hash, &slot);
    if (i >= 0) {
        // The new entry goes in before the old one is dropped: an object stored again under its own key keeps
        // the reference the table held.
        void* fresh = _allocCopy(item, hash);
        void** place = _slot(slot)->GetBuffer() + i;
        void* old = *place;
        *place = fresh;
        _allocDestroy(old);
        return;
    }
    BucketList* list = _slot(slot);
    if (list == emptyBucket()) {
        list = new BucketList();
        _slot(slot) = list;
    }
    list->addObject(_allocCopy(item, hash));
    const int32_t buckets = m_buckets->count();
    if (++m_count > buckets) _rehashToCapacity(2 * buckets + 1);
}

void CHashTable::addObjectsFromHashTable(const CHashTable* other) {
    if (!other || other == this) return;
    if (other->m_itemSize != m_itemSize) {
        _ThrowInvalidArgException();
        return;
    }
    for (Iterator it(*other); it.next();) addObject(it.object());
}

void CHashTable::removeObject(const void* item) {
    if (!item || bucketCount() == 0) {
        _ThrowInvalidArgException();
        return;
    }
    int32_t slot;
    const int32_t i = _find(item, _hash(item), &slot);
    if (i < 0) return;
    BucketList* list = _slot(slot);
    // Out of its list first: a drop that reaches back into this table finds it consistent.
    void* entry = list->objectAtIndex(i);
    list->removeObjectAtIndex(i);
    --m_count;
    _allocDestroy(entry);
}

// The entries are taken out with their table before any is dropped: a drop that reaches back into this table
// finds it empty, not half cleared.
void CHashTable::removeAllObjects() {
    if (!m_buckets) return;
    BucketTable* old = m_buckets;
    m_buckets = new BucketTable();
    m_count = 0;
    _addEmptyBucketsForCapacity(old->count());
    _removeAllObjects(old);
    delete old;
}

void CHashTable::_removeAllObjects(BucketTable* table) const {
    if (!table) return;
    for (int32_t b = 0; b < table->count(); ++b) {
        BucketList* list = table->GetBuffer()[b];
        if (list == emptyBucket()) continue;
        for (int32_t i = 0; i < list->count(); ++i) _allocDestroy(list->GetBuffer()[i]);
        delete list;
        table->GetBuffer()[b] = emptyBucket();
    }
}

bool CHashTable::isEqualToHashTable(const CHashTable* other) const {
    if (!other || other->m_itemSize != m_itemSize) {
        _ThrowInvalidArgException();
        return false;
    }
    if (other->m_count != m_count) return false;
    for (Iterator it(*this); it.next();) {
        const void* found = other->objectForKey(it.object());
        if (!found || _compare(it.object(), found) != 0) return false;
    }
    return true;
}

void CHashTable::_copyItem(void* destination, const void* source) const {
    std::memcpy(destination, source, size_t(m_itemSize));
}

void CHashTable::_destroyItem(void*) const {}  // plain bytes: the containers of objects release theirs

int CHashTable::_compare(const void* a, const void* b) const {
    return uALGO::defaultComparator(m_itemSize, a, b);
}

const void* CHashTable::_comparatorContext() const {
    // The default comparison needs only the item size, which the table holds.
    return nullptr;
}

void* CHashTable::_allocCopy(const void* item, uint32_t hash) const {
    char* block = new char[sizeof(EntryHead) + size_t(m_itemSize)];
    new (block) EntryHead{hash, 0};
    void* entry = block + sizeof(EntryHead);
    _copyItem(entry, item);
    return entry;
}

void CHashTable::_allocDestroy(void* entry) const {
    _destroyItem(entry);
    delete[](static_cast<char*>(entry) - sizeof(EntryHead));
}

// Every entry of the old table is stored again (hashed, and copied through the policy) into a new table of n
// buckets, in iteration order; then the old entries are dropped and the old table deleted.
void CHashTable::_rehashToCapacity(int32_t n) {
    BucketTable* old = m_buckets;
    m_buckets = nullptr;
    m_count = 0;
    _dealloc();
    initWithCapacity(m_itemSize, n);
    for (Iterator it(old); it.next();) addObject(it.object());
    _removeAllObjects(old);
    delete old;
}

}  // namespace Kestrin
