#include "uikit/foundation/CHashTable.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace Kestrin {

namespace {

typedef CHashTable::EntryHeader EntryHeader;

// A table of n empty buckets, or null when there is no memory.
EntryHeader** newTable(int32_t n) {
    return static_cast<EntryHeader**>(std::calloc(size_t(n), sizeof(EntryHeader*)));
}

}  // namespace

void CHashTable::Iterator::reset() {
    m_bucket = m_table->m_buckets ? m_table->m_bucketCount : 0;
    m_current = nullptr;
    m_entry = nullptr;
}

bool CHashTable::Iterator::next() {
    EntryHeader* next = m_current ? m_current->next : nullptr;
    while (!next) {
        if (m_bucket == 0) {
            m_current = nullptr;
            m_entry = nullptr;
            return false;
        }
        next = m_table->m_buckets[--m_bucket];
    }
    m_current = next;
    m_entry = _item(next);
    return true;
}

CHashTable::~CHashTable() = default;

void CHashTable::_dealloc() {
    EntryHeader** buckets = m_buckets;
    const int32_t count = m_bucketCount;
    m_buckets = nullptr;
    m_bucketCount = 0;
    m_count = 0;
    _removeAllObjects(buckets, count);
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
    _addEmptyBucketsForCapacity(n);
}

void CHashTable::_addEmptyBucketsForCapacity(int32_t n) {
    EntryHeader** fresh = newTable(n);
    if (!fresh) return;
    _removeAllObjects(m_buckets, m_bucketCount);
    m_buckets = fresh;
    m_bucketCount = n;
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
    initWithCapacity(other->m_itemSize, other->m_bucketCount);
    for (Iterator it(*other); it.next();) addObject(it.object());
}

EntryHeader** CHashTable::_find(EntryHeader** link, const void* item, uint32_t hash) const {
    for (; *link; link = &(*link)->next)
        if ((*link)->hash == hash && _isEqualKeys(item, _item(*link)) == 0) return link;
    return nullptr;
}

void* CHashTable::objectForKey(const void* item) const {
    if (!item || m_bucketCount == 0) {
        _ThrowInvalidArgException();
        return nullptr;
    }
    const uint32_t hash = _hash(item);
    EntryHeader** found = _find(m_buckets + hash % uint32_t(m_bucketCount), item, hash);
    return found ? _item(*found) : nullptr;
}

void CHashTable::addObject(const void* item) {
    if (!item || m_bucketCount == 0) {
        _ThrowInvalidArgException();
        return;
    }
    const uint32_t hash = _hash(item);
    EntryHeader** head = m_buckets + hash % uint32_t(m_bucketCount);
    if (EntryHeader** found = _find(head, item, hash)) {
        EntryHeader* old = *found;
        EntryHeader* fresh = _header(_allocCopy(item));
        fresh->next = old->next;
        fresh->hash = hash;
        *found = fresh;
        _allocDestroy(_item(old));
        return;
    }
    EntryHeader* fresh = _header(_allocCopy(item));
    fresh->next = *head;
    fresh->hash = hash;
    *head = fresh;
    if (++m_count > m_bucketCount) _rehashToCapacity(2 * m_bucketCount + 1);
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
    if (!item || m_bucketCount == 0) {
        _ThrowInvalidArgException();
        return;
    }
    const uint32_t hash = _hash(item);
    EntryHeader** found = _find(m_buckets + hash % uint32_t(m_bucketCount), item, hash);
    if (!found) return;
    EntryHeader* entry = *found;
    *found = entry->next;
    --m_count;
    _allocDestroy(_item(entry));
}

// The entries are taken out with their table before any is dropped: a drop that reaches back into this table
// finds it empty, not half cleared.
void CHashTable::removeAllObjects() {
    if (!m_buckets) return;
    EntryHeader** fresh = newTable(m_bucketCount);
    if (!fresh) return;
    EntryHeader** old = m_buckets;
    m_buckets = fresh;
    m_count = 0;
    _removeAllObjects(old, m_bucketCount);
}

void CHashTable::_removeAllObjects(EntryHeader** buckets, int32_t count) const {
    if (!buckets) return;
    for (int32_t b = 0; b < count; ++b) {
        for (EntryHeader* entry = buckets[b]; entry;) {
            EntryHeader* next = entry->next;
            _allocDestroy(_item(entry));
            entry = next;
        }
    }
    std::free(buckets);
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

void* CHashTable::_allocCopy(const void* item) const {
    EntryHeader* header = reinterpret_cast<EntryHeader*>(new char[sizeof(EntryHeader) + size_t(m_itemSize)]);
    header->next = nullptr;
    header->hash = 0;
    void* entry = _item(header);
    _copyItem(entry, item);
    return entry;
}

void CHashTable::_allocDestroy(void* entry) const {
    _destroyItem(entry);
    delete[] reinterpret_cast<char*>(_header(entry));
}

// The entries move to the new table as they are, in iteration order (a bucket's newest entry then older ones),
// each becoming the newest of its new bucket: no entry is copied, dropped or hashed again, so no object is
// retained, released or asked for its hash.
void CHashTable::_rehashToCapacity(int32_t n) {
    if (n < 1) n = 1;
    EntryHeader** fresh = newTable(n);
    if (!fresh) return;
    EntryHeader** old = m_buckets;
    const int32_t oldCount = m_bucketCount;
    for (int32_t b = oldCount; b-- > 0;) {
        for (EntryHeader* entry = old[b]; entry;) {
            EntryHeader* next = entry->next;
            EntryHeader** head = fresh + entry->hash % uint32_t(n);
            entry->next = *head;
            *head = entry;
            entry = next;
        }
    }
    m_buckets = fresh;
    m_bucketCount = n;
    std::free(old);
}

}  // namespace Kestrin
