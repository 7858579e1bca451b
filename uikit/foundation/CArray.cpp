/*
 * Keeps items of one run-time size side by side in a single heap block and moves them as raw
 * bytes. Storing, dropping and comparing an item go through _copyItems, _destroyItems and
 * _compare, whose versions here treat items as plain bytes. An insertion reserves room with
 * _ensureCapacity, shifts the tail and clears m_sorted, the flag by which _search chooses between
 * binary and linear search. Removals take the items' bytes aside, make the array consistent and
 * only then drop them. The item size has to be set before anything is stored, and a pointer to an
 * item holds only until the block moves or the items shift.
 */
#include "uikit/foundation/CArray.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

// Growth: an array without a block gets max(requested, growStep) places. A larger request adds growStep places,
// or, with an automatic step (0), count / 8 held between 4 and 1024, and at least what was asked for: one item at
// a time gives 1, 5, 9, ... 41, 46, 51, 57, 64, 72 places. After a removal the block shrinks to exactly the count
// as soon as fewer than half of its places are used.

namespace Kestrin {

namespace {

// Counts are int32_t, so sums that could pass this limit are formed in int64_t before they are
// compared with it.
constexpr int32_t kMaxCount = 0x7fffffff;

// Items taken out of an array before they are dropped, so that a drop which reaches back into the array (a
// release whose dealloc removes something) finds the array already consistent. Small runs stay on the stack.
class Detached {
public:
    // Zero bytes copies nothing, accepts a null from and still gives ok(), which callers use when
    // no copy is needed. Up to 256 bytes stay inline; 257 go to malloc, and if that fails ok() is
    // false. The copy takes no references: whoever detaches items to drop them must pass them to
    // _destroyItems exactly once.
    Detached(const char* from, size_t bytes) {
        m_data = bytes <= sizeof m_inline ? m_inline : static_cast<char*>(std::malloc(bytes));
        if (m_data && bytes) std::memcpy(m_data, from, bytes);
    }
    // Frees the bytes only; the items in them are not dropped here.
    ~Detached() {
        if (m_data != m_inline) std::free(m_data);
    }
    // m_data may point into the object's own m_inline, so a memberwise copy would point into the
    // other object.
    Detached(const Detached&) = delete;
    Detached& operator=(const Detached&) = delete;
    char* data() const { return m_data; }
    bool ok() const { return m_data != nullptr; }

private:
    alignas(16) char m_inline[256];
    char* m_data;
};

// Measures against the places of the block, used or not, because a reallocation moves them all.
// With 8 places of 4 bytes, block + 31 is inside and block + 32 is not; without a block nothing
// is.
bool inside(const void* p, const char* block, int32_t places, int32_t itemSize) {
    const char* c = static_cast<const char*>(p);
    return block && c >= block && c < block + ptrdiff_t(places) * itemSize;
}

}  // namespace

// The items and the block go in _dealloc, not here.
CArray::~CArray() = default;

// The 64-bit sum keeps a large location plus length from wrapping. With 5 items the empty range
// (5, 0) is inside, while (3, 3) ends at 6 and is not.
bool CArray::_rangeInside(dRange range) const {
    return range.location >= 0 && range.length >= 0 && int64_t(range.location) + range.length <= m_count;
}

// Leaves m_count alone, so the caller must not ask for fewer places than are in use. Zero is
// handled apart because realloc with size 0 is not portable. On failure the old block and capacity
// stay valid.
bool CArray::_reallocate(int32_t capacity) {
    if (capacity == 0) {
        std::free(m_items);
        m_items = nullptr;
        m_capacity = 0;
        return true;
    }
    void* block = std::realloc(m_items, size_t(capacity) * size_t(m_itemSize));
    if (!block) return false;
    m_items = static_cast<char*>(block);
    m_capacity = capacity;
    return true;
}

// capacity is the total number of places wanted, not the number to add. A true return may have
// moved the block, so item pointers have to be computed afterwards.
bool CArray::_ensureCapacity(int32_t capacity) {
    if (m_itemSize <= 0) {
        _ThrowInvalidArgException();
        return false;
    }
    if (!m_items) return _reallocate(capacity > m_growStep ? capacity : m_growStep);
    if (capacity <= m_capacity) return true;
    int64_t step = m_growStep;
    if (step == 0) {
        // The step follows the count, not the capacity: a full block of 41 gives 41 / 8 = 5 and
        // grows to 46.
        step = m_count / 8;
        if (step < 4) step = 4;
        if (step > 1024) step = 1024;
    }
    int64_t grown = int64_t(m_capacity) + step;
    // With a fixed step of 10, 20 places and a request for 35, the step reaches only 30, so the
    // request itself is used.
    if (grown < capacity) grown = capacity;
    if (grown > kMaxCount) grown = kMaxCount;
    return _reallocate(int32_t(grown));
}

// The range must have been checked by the caller. m_sorted stays as it is, since taking items out
// does not disturb the order of the rest.
void CArray::_destroyDetached(dRange range) {
    if (range.length == 0) return;
    // When everything goes, the block itself is detached and needs no copy; the fields are reset
    // first, so a drop that reaches back finds an empty array.
    if (range.location == 0 && range.length == m_count) {
        char* items = m_items;
        m_items = nullptr;
        m_capacity = 0;
        m_count = 0;
        _destroyItems(items, range.length);
        std::free(items);
        return;
    }
    char* from = _itemAt(range.location);
    const size_t bytes = size_t(range.length) * size_t(m_itemSize);
    Detached old(from, bytes);
    // Without memory for the copy the items are dropped in place, while their bytes are still
    // there, and the removal goes on.
    if (!old.ok()) _destroyItems(from, range.length);
    const int32_t tail = m_count - range.location - range.length;
    std::memmove(from, from + bytes, size_t(tail) * size_t(m_itemSize));
    m_count -= range.length;
    // 3 items in 8 places shrink the block to 3, since 6 < 8; 4 items leave it at 8.
    if (2 * int64_t(m_count) < m_capacity) _freeNotUsedMemory();
    if (old.ok()) _destroyItems(old.data(), range.length);
}

void CArray::initWithArray(const CArray* other) {
    if (!other || other == this) {
        _ThrowInvalidArgException();
        return;
    }
    // The old items have to go while m_itemSize still describes them; the other array's size and
    // grow step come in after that.
    removeAllObjects();
    m_itemSize = other->m_itemSize;
    m_growStep = other->m_growStep;
    if (other->m_count > 0) {
        if (!_ensureCapacity(other->m_count)) return;
        _copyItems(m_items, other->m_items, other->m_count);
        m_count = other->m_count;
        // The items arrive in the same order, so the other array's flag holds for them too.
        m_sorted = other->m_sorted;
    }
}

// Appends the items pointed to until a null pointer. The list has to end in nullptr, not a plain
// 0, which would be passed as an int. While the array holds items the size has to match theirs.
void CArray::initWithObjects(int32_t itemSize, ...) {
    if (itemSize <= 0 || (m_count > 0 && itemSize != m_itemSize)) {
        _ThrowInvalidArgException();
        return;
    }
    m_itemSize = itemSize;
    va_list arguments;
    va_start(arguments, itemSize);
    while (const void* item = va_arg(arguments, const void*)) addObject(item);
    va_end(arguments);
}

// Appends to what the array holds, so a different item size is accepted only while it is empty.
// With n of 0 only the item size is set.
void CArray::initWithCArray(int32_t itemSize, const void* buffer, int32_t n) {
    if (itemSize <= 0 || n < 0 || (n > 0 && !buffer) || (m_count > 0 && itemSize != m_itemSize)) {
        _ThrowInvalidArgException();
        return;
    }
    m_itemSize = itemSize;
    if (n == 0) return;
    Detached source(static_cast<const char*>(buffer),
                    inside(buffer, m_items, m_capacity, m_itemSize) ? size_t(n) * size_t(itemSize) : 0);
    if (!_ensureCapacity(m_count + n)) return;
    _copyItems(_itemAt(m_count), inside(buffer, m_items, m_capacity, m_itemSize) ? source.data() : buffer, n);
    m_count += n;
    m_sorted = false;
}

void CArray::_dealloc() {
    _destroyDetached(dMakeRange(0, m_count));
    // Needed for an empty array with reserved places, for which the call above returns early. The
    // item size and the grow step survive, so the array can be filled again.
    _reallocate(0);
}

void* CArray::_badIndex() const {
    _ThrowInvalidArgException();
    return nullptr;
}

// The quiet lookup: an index out of range gives null without the exception call. The result points
// into the block, not to a copy.
void* CArray::objectAtIndexNoException(int32_t index) const {
    return index >= 0 && index < m_count ? _itemAt(index) : nullptr;
}

void* CArray::lastObject() const {
    // On an empty array this asks for index -1.
    return objectAtIndex(m_count - 1);
}

bool CArray::containsObject(const void* item) const {
    return indexOfObject(item) != -1;
}

int32_t CArray::indexOfObject(const void* item) const {
    return indexOfObjectInRange(item, dMakeRange(0, m_count));
}

// Binary search relies on m_sorted, so a change that can break the order has to clear the flag.
// The search spans the whole array from start in the given direction; keeping to a range is the
// caller's task. The array itself is the context through which _comparatorCallback reaches
// _compare.
int32_t CArray::_search(const void* item, int32_t start, bool forward, int32_t count) const {
    void* self = const_cast<CArray*>(this);
    return m_sorted ? uALGO::binarySearch(m_items, item, start, forward, count, m_itemSize, _comparatorCallback, self)
                    : uALGO::linearSearch(m_items, item, start, forward, count, m_itemSize, _comparatorCallback, self);
}

int32_t CArray::indexOfObjectInRange(const void* item, dRange range) const {
    if (!item || !_rangeInside(range)) {
        _ThrowInvalidArgException();
        return -1;
    }
    if (m_count == 0) return -1;
    const int32_t found = _search(item, range.location, true, m_count);
    // The search runs on to the end of the array, so a hit behind the range is discarded: for
    // range (2, 3), which covers 2 to 4, a match at 7 gives -1.
    return found != -1 && found < range.location + range.length ? found : -1;
}

// The buffer must have room for m_count items. They are stored through _copyItems, as in an array.
void CArray::getObjects(void* buffer) const {
    if (!buffer) {
        _ThrowInvalidArgException();
        return;
    }
    _copyItems(buffer, m_items, m_count);
}

void CArray::getObjectsInRange(void* buffer, dRange range) const {
    if (!buffer || !_rangeInside(range)) {
        _ThrowInvalidArgException();
        return;
    }
    _copyItems(buffer, m_items ? _itemAt(range.location) : nullptr, range.length);
}

// The order of this array decides, and the result points into this array: {3, 7, 9} against {9, 7}
// gives the 7 here. A null array is simply no match, while a different item size is an invalid
// argument.
void* CArray::firstObjectCommonWithArray(const CArray* other) const {
    if (!other) return nullptr;
    if (other->m_itemSize != m_itemSize) {
        _ThrowInvalidArgException();
        return nullptr;
    }
    for (int32_t i = 0; i < m_count; ++i)
        if (other->indexOfObject(_itemAt(i)) != -1) return _itemAt(i);
    return nullptr;
}

// Compares place by place, so {1, 2} and {2, 1} differ.
bool CArray::isEqualToArray(const CArray* other) const {
    if (!other) return false;
    if (other->m_itemSize != m_itemSize) {
        _ThrowInvalidArgException();
        return false;
    }
    if (other->m_count != m_count) return false;
    for (int32_t i = 0; i < m_count; ++i)
        if (_compare(_itemAt(i), other->_itemAt(i)) != 0) return false;
    return true;
}

// A negative growStep keeps the present one and 0 makes it automatic. Capacity 0 drops the items
// and the block, and a value between the count and the present capacity changes nothing. Growing
// may give more than was asked: 8 places with an automatic step become 12 for a request of 9.
void CArray::setCapacity(int32_t capacity, int32_t growStep) {
    if (capacity < 0 || m_itemSize <= 0) {
        _ThrowInvalidArgException();
        return;
    }
    if (growStep >= 0) m_growStep = growStep;
    if (capacity == 0) {
        _dealloc();
        return;
    }
    if (!m_items || capacity > m_capacity) {
        _ensureCapacity(capacity);
        return;
    }
    if (capacity < m_count) {
        // The block keeps its size; only the items past the new end go.
        const int32_t dropped = m_count - capacity;
        Detached old(_itemAt(capacity), size_t(dropped) * size_t(m_itemSize));
        // Without memory for the copy the items are dropped in place, before the count changes;
        // otherwise they go after it.
        if (!old.ok()) _destroyItems(_itemAt(capacity), dropped);
        m_count = capacity;
        if (old.ok()) _destroyItems(old.data(), dropped);
    }
}

void CArray::addObject(const void* item) {
    // The common append, an item from outside the array into a block with room: nothing moves, so the item needs
    // no copy of its own and nothing shifts.
    if (item && m_items && m_count < m_capacity && m_itemSize > 0 && !inside(item, m_items, m_capacity, m_itemSize)) {
        // The new item need not belong at the end in sort order.
        m_sorted = false;
        _copyItems(_itemAt(m_count), item, 1);
        ++m_count;
        return;
    }
    // What is left is a null item, refused there, an array without a block or without room, and an
    // item of this very array.
    insertObjectAtIndex(item, m_count);
}

// An index equal to the count appends.
void CArray::insertObjectAtIndex(const void* item, int32_t index) {
    if (!item || index < 0 || index > m_count || m_count == kMaxCount) {
        _ThrowInvalidArgException();
        return;
    }
    // An item of this very array moves when the block grows or the items shift: copy it first.
    const bool own = inside(item, m_items, m_capacity, m_itemSize);
    Detached copy(static_cast<const char*>(item), own ? size_t(m_itemSize) : 0);
    if (own && !copy.ok()) return;
    if (!_ensureCapacity(m_count + 1)) return;
    m_sorted = false;
    char* place = _itemAt(index);
    // Only bytes move: inserting at 1 among 4 items shifts three of them to places 2 to 4. Place 1
    // then holds a stale duplicate, which is overwritten without being dropped.
    std::memmove(place + m_itemSize, place, size_t(m_count - index) * size_t(m_itemSize));
    _copyItems(place, own ? copy.data() : item, 1);
    ++m_count;
}

// Stores the raw bytes without _copyItems, so the array takes over what the caller held on the
// item; after false the caller still holds it. An item of this array is refused, as two places
// would then share one hold.
bool CArray::_addObjectAdopting(const void* item) {
    if (!item || m_count == kMaxCount || inside(item, m_items, m_capacity, m_itemSize)) {
        _ThrowInvalidArgException();
        return false;
    }
    if (!_ensureCapacity(m_count + 1)) return false;
    m_sorted = false;
    std::memcpy(_itemAt(m_count), item, size_t(m_itemSize));
    ++m_count;
    return true;
}

void CArray::addObjectsFromArray(const CArray* other) {
    if (!other) return;
    if (other->m_itemSize != m_itemSize || int64_t(m_count) + other->m_count > kMaxCount) {
        _ThrowInvalidArgException();
        return;
    }
    const int32_t added = other->m_count;
    if (added == 0) return;
    if (!_ensureCapacity(m_count + added)) return;
    m_sorted = false;
    // Appending an array to itself works: other->m_items is read after the block may have moved,
    // and the added count was fixed before m_count changes.
    _copyItems(_itemAt(m_count), other->m_items, added);
    m_count += added;
}

// No room is needed, so the block stays where it is and an item from another place of this array
// can be read directly.
void CArray::replaceObjectAtIndexWithObject(int32_t index, const void* item) {
    if (!item || index < 0 || index >= m_count) {
        _ThrowInvalidArgException();
        return;
    }
    char* place = _itemAt(index);
    if (item == place) return;
    m_sorted = false;
    // The new item is stored before the old one is dropped, so an object replaced by itself stays alive.
    Detached old(place, size_t(m_itemSize));
    if (!old.ok()) return;
    _copyItems(place, item, 1);
    _destroyItems(old.data(), 1);
}

// Overwrites from range.location on and extends the array if the range passes its end; location
// may equal the count but not leave a gap. With 5 items, (3, 4) drops 2 and leaves 7. (1, 2) drops
// 2 and leaves 5, or with truncate drops 4 and leaves 3.
void CArray::setObjectsToRange(const void* source, dRange range, bool truncate) {
    if (!source) return;
    if (range.location < 0 || range.length < 0 || range.location > m_count ||
        int64_t(range.location) + range.length > kMaxCount) {
        _ThrowInvalidArgException();
        return;
    }
    const int32_t end = range.location + range.length;
    const bool own = inside(source, m_items, m_capacity, m_itemSize);
    Detached sourceCopy(static_cast<const char*>(source), own ? size_t(range.length) * size_t(m_itemSize) : 0);
    if (!sourceCopy.ok()) return;
    const void* from = own ? sourceCopy.data() : source;
    // What goes: everything from location on when the array grows or is truncated, else the overwritten items.
    const int32_t dropped = end > m_count || truncate ? m_count - range.location : range.length;
    Detached old(m_items ? _itemAt(range.location) : nullptr, size_t(dropped) * size_t(m_itemSize));
    if (!old.ok()) return;
    if (end > m_count && !_ensureCapacity(end)) return;
    m_sorted = false;
    if (end > m_count || truncate) m_count = end;
    _copyItems(_itemAt(range.location), from, range.length);
    _destroyItems(old.data(), dropped);
}

// The two ranges may differ in length. With 6 items, replacing (1, 2) by 4 others moves the 3
// items from place 3 to place 5 and leaves 8.
void CArray::replaceObjectsInRangeWithObjectsFromArrayRange(dRange range, const CArray* other, dRange otherRange) {
    if (!other || other->m_itemSize != m_itemSize || !_rangeInside(range) || !other->_rangeInside(otherRange) ||
        int64_t(m_count) - range.length + otherRange.length > kMaxCount) {
        _ThrowInvalidArgException();
        return;
    }
    const int32_t removed = range.length;
    const int32_t added = otherRange.length;
    const size_t size = size_t(m_itemSize);
    // The other array's items move below when it is this array: take their bytes first.
    Detached sourceCopy(other->m_items ? other->_itemAt(otherRange.location) : nullptr,
                        other == this ? size_t(added) * size : 0);
    Detached old(m_items ? _itemAt(range.location) : nullptr, size_t(removed) * size);
    if (!sourceCopy.ok() || !old.ok()) return;
    if (added > removed && !_ensureCapacity(m_count + added - removed)) return;
    m_sorted = false;
    // Taken after the growth, so that no pointer from before it is used.
    const void* from = other == this ? sourceCopy.data() : other->_itemAt(otherRange.location);
    if (added != removed) {
        char* tail = _itemAt(range.location + removed);
        std::memmove(_itemAt(range.location + added), tail, size_t(m_count - range.location - removed) * size);
        m_count += added - removed;
    }
    if (added) _copyItems(_itemAt(range.location), from, added);
    // As in _destroyDetached, the block shrinks before the old items are dropped, which leaves the
    // array in its final state for a drop that reaches back.
    if (added < removed && 2 * int64_t(m_count) < m_capacity) _freeNotUsedMemory();
    _destroyItems(old.data(), removed);
}

void CArray::replaceObjectsInRangeWithObjectsFromArray(dRange range, const CArray* other) {
    if (!other) {
        _ThrowInvalidArgException();
        return;
    }
    replaceObjectsInRangeWithObjectsFromArrayRange(range, other, dMakeRange(0, other->m_count));
}

void CArray::removeObjectAtIndex(int32_t index) {
    if (index < 0 || index >= m_count) {
        _ThrowInvalidArgException();
        return;
    }
    _destroyDetached(dMakeRange(index, 1));
}

void CArray::removeLastObject() {
    // An empty array gives index -1, which is refused there.
    removeObjectAtIndex(m_count - 1);
}

void CArray::removeObjectsInRange(dRange range) {
    // An empty range returns before the check, so it is accepted at any location.
    if (range.length == 0) return;
    if (!_rangeInside(range)) {
        _ThrowInvalidArgException();
        return;
    }
    _destroyDetached(range);
}

// An array with items loses its block as well; the reserved places of one already empty stay.
void CArray::removeAllObjects() {
    removeObjectsInRange(dMakeRange(0, m_count));
}

void CArray::removeObject(const void* item) {
    removeObjectInRange(item, dMakeRange(0, m_count));
}

// Removes every equal item of the range, not just one. It searches backwards, so a removal shifts
// only places already dealt with: for 5 in {5, 7, 5} it takes place 2, then searches from 1 and
// takes place 0.
void CArray::removeObjectInRange(const void* item, dRange range) {
    if (!item || !_rangeInside(range)) {
        _ThrowInvalidArgException();
        return;
    }
    if (m_count == 0 || m_itemSize <= 0) return;
    // The key may be one of the items, which move as others go.
    Detached key(static_cast<const char*>(item), size_t(m_itemSize));
    if (!key.ok()) return;
    int32_t i = range.location + range.length;
    for (;;) {
        i = i - 1 < 0 ? -1 : _search(key.data(), i - 1, false, m_count);
        if (i == -1 || i < range.location) return;
        removeObjectAtIndex(i);
    }
}

// Each item of the other array takes out all its equals here. When the other array is this one,
// its items are copied first, because they shift and the block shrinks during the loop.
void CArray::removeObjectsInArray(const CArray* other) {
    if (!other || other->m_itemSize != m_itemSize) {
        _ThrowInvalidArgException();
        return;
    }
    const int32_t n = other->m_count;
    Detached keys(other->m_items, other == this ? size_t(n) * size_t(m_itemSize) : 0);
    if (!keys.ok()) return;
    const char* from = other == this ? keys.data() : other->m_items;
    for (int32_t i = 0; i < n; ++i) removeObject(from + ptrdiff_t(i) * m_itemSize);
}

// The indices have to be strictly ascending and in range. They are all checked before the first
// removal, so a bad list changes nothing.
void CArray::removeObjectsFromIndices(const int32_t* indices, int32_t n) {
    if (m_count == 0) return;
    if (!indices || n < 0) {
        _ThrowInvalidArgException();
        return;
    }
    for (int32_t k = 0; k < n; ++k) {
        if (indices[k] < 0 || indices[k] >= m_count || (k > 0 && indices[k] <= indices[k - 1])) {
            _ThrowInvalidArgException();
            return;
        }
    }
    // Runs of consecutive indices, each moved down by what the runs before it took away.
    int32_t removed = 0;
    for (int32_t k = 0; k < n;) {
        int32_t length = 1;
        while (k + length < n && indices[k + length] == indices[k + length - 1] + 1) ++length;
        // For {1, 2, 5} the first run removes (1, 2), after which the item once at 5 stands at 5 -
        // 2 = 3.
        removeObjectsInRange(dMakeRange(indices[k] - removed, length));
        removed += length;
        k += length;
    }
}

// Copies from this array into the argument, whose former items are all replaced; both need the
// same item size.
void CArray::setArray(CArray* other) const {
    if (!other || other == this) return;
    other->replaceObjectsInRangeWithObjectsFromArray(dMakeRange(0, other->m_count), this);
}

void CArray::sort() {
    (void)_isSupportComparable();
    if (m_sorted) return;
    uALGO::qSort(m_items, m_count, m_itemSize, _comparatorCallback, this);
    m_sorted = true;
}

// The context must be the CArray whose items are compared, as _search and sort pass it.
int CArray::_comparatorCallback(const void* a, const void* b, void* context) {
    return static_cast<const CArray*>(context)->_compare(a, b);
}

// If the smaller block cannot be had, the old one stays and still holds everything.
void CArray::_freeNotUsedMemory() {
    if (m_count != m_capacity) _reallocate(m_count);
}

// memmove allows the two runs to overlap, and a count of 0 touches neither pointer, so both may be
// null then.
void CArray::_copyItems(void* destination, const void* source, int32_t n) const {
    if (n > 0 && destination != source) std::memmove(destination, source, size_t(n) * size_t(m_itemSize));
}

void CArray::_destroyItems(void*, int32_t) const {}  // plain bytes: the arrays of objects release theirs

int CArray::_compare(const void* a, const void* b) const {
    // The context is read back as an int32_t item size, so this and _comparatorContext have to
    // change together.
    return uALGO::defaultComparator(*static_cast<const int32_t*>(_comparatorContext()), a, b);
}

const void* CArray::_comparatorContext() const {
    return &m_itemSize;
}

bool CArray::_isSupportComparable() const {
    // Byte comparison tells equal from unequal only, not an order to sort by.
    return false;
}

}  // namespace Kestrin
