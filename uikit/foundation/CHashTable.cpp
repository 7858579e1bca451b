#include "uikit/foundation/CHashTable.h"

#include <cstring>

namespace Kestrin {

namespace {

CHashTable::BucketList* emptyBucket() {
    return reinterpret_cast<CHashTable::BucketList*>(const_cast<char*>(&__kNull));
}

}  // namespace

void CHashTable::Iterator::reset() {
    m_bucket = m_buckets ? m_buckets->count() : 0;
    m_index = 0;
    m_entry = nullptr;
}

bool CHashTable::Iterator::next() {
    BucketList* list = nullptr;
    while (m_index == 0) {
        if (m_bucket == 0) {
            m_entry = nullptr;
            return false;
        }
        --m_bucket;
        list = m_buckets->GetBuffer()[m_bucket];
        m_index = list == emptyBucket() ? 0 : list->count();
    }
    if (!list) list = m_buckets->GetBuffer()[m_bucket];
    --m_index;
    m_entry = list->GetBuffer()[m_index];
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
    // Entries are placed by their hash modulo the bucket count: there is always at least one bucket.
    if (n < 1) n = 1;
    m_itemSize = itemSize;
    if (m_count > 0) {
        _rehashToCapacity(n);
        return;
    }
    if (m_buckets) {
        _removeAllObjects(m_buckets);
        delete m_buckets;
    }
    m_buckets = new BucketTable;
    _addEmptyBucketsForCapacity(n);
}

void CHashTable::_addEmptyBucketsForCapacity(int32_t n) {
    if (!m_buckets || n < m_buckets->count()) {
        _ThrowInvalidArgException();
        return;
    }
    m_buckets->setCapacity(n, -1);
    if (m_buckets->count() == n) return;
    // Doubling runs of markers: a table of a million buckets takes twenty copies, not a million appends.
    const int32_t first = m_buckets->count();
    m_buckets->addObject(emptyBucket());
    while (m_buckets->count() < n) {
        const int32_t made = m_buckets->count() - first;
        const int32_t take = made < n - m_buckets->count() ? made : n - m_buckets->count();
        m_buckets->setObjectsToRange(m_buckets->GetBuffer() + first, dMakeRange(m_buckets->count(), take), false);
    }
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

CHashTable::BucketList* CHashTable::_listFor(const void* item) const {
    const uint32_t buckets = uint32_t(bucketCount());
    return m_buckets->GetBuffer()[_hash(item) % buckets];
}

void* CHashTable::objectForKey(const void* item) const {
    if (!item || bucketCount() == 0) {
        _ThrowInvalidArgException();
        return nullptr;
    }
    BucketList* list = _listFor(item);
    if (list == emptyBucket()) return nullptr;
    void** entries = list->GetBuffer();
    for (int32_t i = 0, n = list->count(); i < n; ++i)
        if (_isEqualKeys(item, entries[i]) == 0) return entries[i];
    return nullptr;
}

void CHashTable::addObject(const void* item) {
    if (!item || bucketCount() == 0) {
        _ThrowInvalidArgException();
        return;
    }
    const int32_t buckets = bucketCount();
    BucketList** slot = m_buckets->GetBuffer() + _hash(item) % uint32_t(buckets);
    if (*slot == emptyBucket()) {
        BucketList* list = new BucketList;
        list->addObject(_allocCopy(item));
        *slot = list;
    } else {
        BucketList* list = *slot;
        void** entries = list->GetBuffer();
        for (int32_t i = 0, n = list->count(); i < n; ++i) {
            if (_isEqualKeys(item, entries[i]) != 0) continue;
            void* old = entries[i];
            entries[i] = _allocCopy(item);
            _allocDestroy(old);
            return;
        }
        list->addObject(_allocCopy(item));
    }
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
    BucketList* list = _listFor(item);
    if (list == emptyBucket()) return;
    for (int32_t i = 0, n = list->count(); i < n; ++i) {
        void* entry = list->GetBuffer()[i];
        if (_isEqualKeys(item, entry) != 0) continue;
        list->removeObjectAtIndex(i);
        --m_count;
        _allocDestroy(entry);
        return;
    }
}

void CHashTable::removeAllObjects() {
    if (!m_buckets) return;
    BucketTable* old = m_buckets;
    m_buckets = new BucketTable;
    _addEmptyBucketsForCapacity(old->count());
    m_count = 0;
    _removeAllObjects(old);
    delete old;
}

void CHashTable::_removeAllObjects(BucketTable* table) const {
    BucketList** slots = table->GetBuffer();
    for (int32_t b = 0, n = table->count(); b < n; ++b) {
        BucketList* list = slots[b];
        if (list == emptyBucket()) continue;
        slots[b] = emptyBucket();
        for (int32_t i = 0, entries = list->count(); i < entries; ++i) _allocDestroy(list->GetBuffer()[i]);
        delete list;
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

void CHashTable::_destroyItem(void*) const {}

int CHashTable::_compare(const void* a, const void* b) const {
    return uALGO::defaultComparator(m_itemSize, a, b);
}

const void* CHashTable::_comparatorContext() const {
    return nullptr;
}

void* CHashTable::_allocCopy(const void* item) const {
    void* entry = new char[size_t(m_itemSize)];
    _copyItem(entry, item);
    return entry;
}

void CHashTable::_allocDestroy(void* entry) const {
    _destroyItem(entry);
    delete[] static_cast<char*>(entry);
}

// The entries move to the new table as they are: no entry is copied or dropped on the way, so no object is
// retained or released.
void CHashTable::_rehashToCapacity(int32_t n) {
    if (n < 1) n = 1;
    BucketTable* old = m_buckets;
    m_buckets = new BucketTable;
    _addEmptyBucketsForCapacity(n);
    if (!old) return;
    BucketList** slots = m_buckets->GetBuffer();
    for (Iterator it(old); it.next();) {
        BucketList*& slot = slots[_hash(it.object()) % uint32_t(n)];
        if (slot == emptyBucket()) slot = new BucketList;
        slot->addObject(it.object());
    }
    BucketList** oldSlots = old->GetBuffer();
    for (int32_t b = 0, count = old->count(); b < count; ++b)
        if (oldSlots[b] != emptyBucket()) delete oldSlots[b];
    delete old;
}

}  // namespace Kestrin
