/*
 * Makes ready-filled arrays, runs a named action on the members, and gives the mutable array
 * further names for editing calls it inherits. The factories share one course: allocate, init,
 * hand the creation reference to the autorelease pool, then add the members, which the array
 * retains. The variadic entry points open and close the argument list themselves and leave the
 * walk along it to _appendList. The editing calls keep no state of their own and pass their
 * arguments on.
 */
#include "uikit/foundation/dArray.h"

namespace Kestrin {

D_IMPLEMENT_CLASS(dArray);
D_IMPLEMENT_CLASS(NSArray);
D_IMPLEMENT_CLASS(NSMutableArray);

// --- NSArray ---

NSArray* NSArray::arrayWithObject(dObject* object) {
    NSArray* array = _alloc_impl();
    if (!array) return nullptr;
    array->init();
    array->autorelease();
    array->addObject(object);
    return array;
}

NSArray* NSArray::arrayWithObjects(dObject* first, ...) {
    NSArray* array = _alloc_impl();
    if (!array) return nullptr;
    array->init();
    array->autorelease();
    va_list rest;
    va_start(rest, first);
    array->_appendList(first, rest);
    va_end(rest);
    return array;
}

NSArray* NSArray::arrayWithObjects(dObject* const* objects, int32_t count) {
    // Checked before anything is allocated. A null pointer is accepted only with a count of 0,
    // which gives an empty array; null with a count of 3 is refused.
    if (count < 0 || (count > 0 && !objects)) {
        _ThrowInvalidArgException();
        return nullptr;
    }
    NSArray* array = _alloc_impl();
    if (!array) return nullptr;
    array->init();
    array->autorelease();
    for (int32_t i = 0; i < count; ++i) array->addObject(objects[i]);
    return array;
}

void NSArray::_appendList(dObject* first, va_list rest) {
    addObject(first);
    const dObject* terminator = reinterpret_cast<const dObject*>(&__kNull);
    for (;;) {
        // Every argument is read as a pointer, so the terminator must be passed as one: a plain 0
        // is an int and need not fill a pointer's place. With (a, b, nullptr) the array receives a
        // and b.
        dObject* object = va_arg(rest, dObject*);
        if (!object || object == terminator) break;
        addObject(object);
    }
}

void NSArray::dealloc() {
    // The members go with the array core, when the destructor runs.
    dArray::dealloc();
}

NSArray* NSArray::initWithCoder(NSCoder*) {
    D_NOT_IMPLEMENTED();
    return nullptr;
}

NSArray* NSArray::initWithObjects(dObject* first, ...) {
    va_list rest;
    va_start(rest, first);
    _appendList(first, rest);
    va_end(rest);
    return this;
}

void NSArray::makeObjectsPerformSelector(const char* selector) {
    // The count is read again on each pass, because an action may change the array. Members it
    // appends are visited too; if a in [a, b, c] removes itself, b moves to index 0 and c is
    // called next.
    for (int32_t i = 0; i < count(); ++i)
        if (dObject* member = objectAtIndex(i)) member->performSelector(selector);
}

void NSArray::makeObjectsPerformSelector(const char* selector, dObject* object) {
    for (int32_t i = 0; i < count(); ++i)
        if (dObject* member = objectAtIndex(i)) member->performSelector(selector, object);
}

// --- NSMutableArray ---

NSMutableArray* NSMutableArray::init() {
    return NSArray::init() ? this : nullptr;
}

void NSMutableArray::dealloc() {
    NSArray::dealloc();
}

NSMutableArray* NSMutableArray::initWithCapacity(int32_t n) {
    setCapacity(n, -1);
    return this;
}

void NSMutableArray::insertObject(dObject* object, int32_t index) {
    insertObjectAtIndex(object, index);
}

void NSMutableArray::replaceObjectAtIndex(int32_t index, dObject* object) {
    replaceObjectAtIndexWithObject(index, object);
}

void NSMutableArray::exchangeObjectAtIndex(int32_t, int32_t) {
    D_NOT_IMPLEMENTED();
}

void NSMutableArray::removeObject(dObject* object, dRange range) {
    removeObjectInRange(object, range);
}

void NSMutableArray::removeObjectIdenticalTo(dObject*, dRange) {
    D_NOT_IMPLEMENTED();
}

void NSMutableArray::removeObjectIdenticalTo(dObject*) {
    D_NOT_IMPLEMENTED();
}

void NSMutableArray::replaceObjectsInRange(dRange range, const NSArray* array, dRange arrayRange) {
    // Refused here, before the inherited call is given the array; the contents stay as they were.
    if (!array) {
        _ThrowInvalidArgException();
        return;
    }
    replaceObjectsInRangeWithObjectsFromArrayRange(range, array, arrayRange);
}

void NSMutableArray::replaceObjectsInRange(dRange range, const NSArray* array) {
    if (!array) {
        _ThrowInvalidArgException();
        return;
    }
    replaceObjectsInRangeWithObjectsFromArray(range, array);
}

void NSMutableArray::sortUsingFunction(int (*)(dObject*, dObject*, void*), void*) {
    D_NOT_IMPLEMENTED();
}

void NSMutableArray::sortUsingSelector(const char*) {
    D_NOT_IMPLEMENTED();
}

void NSMutableArray::insertObjects(const NSArray*, const NSIndexSet*) {
    D_NOT_IMPLEMENTED();
}

void NSMutableArray::removeObjectsAtIndexes(const NSIndexSet*) {
    D_NOT_IMPLEMENTED();
}

void NSMutableArray::replaceObjectsAtIndexes(const NSIndexSet*, const NSArray*) {
    D_NOT_IMPLEMENTED();
}

}  // namespace Kestrin
