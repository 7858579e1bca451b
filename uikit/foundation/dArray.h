#pragma once
// The ordered object collections: each is an object and at the same time an array of object pointers that
// retains its members while it holds them. Members are compared by identity (their pointer bits), so
// indexOfObject, containsObject and removeObject find the very same object, never merely an equal one. Members
// should not be null (one is kept as a null entry, retained and released by no one). The arrays carry named
// actions' arguments, the pools' pages, a view's subviews and the screens' lists.

#include "uikit/foundation/CArray.h"
#include "uikit/foundation/CCocoaPolicies.h"
#include "uikit/foundation/dObject.h"

class NSCoder;
class NSIndexSet;

namespace Kestrin {

template <class T>
class dArrayT : public dObject, public CArrayT<T, T, CCopyDeleteCocoaArrayPolicyT<T>> {
    D_DECLARE_TEMPLATE_CLASS(dArrayT, dObject)
};

class dArray : public dArrayT<dObject*> {
    D_DECLARE_CLASS(dArray, dArrayT<dObject*>)
};

class NSArray : public dArray {
    D_DECLARE_CLASS(NSArray, dArray)

public:
    // Autoreleased arrays.
    static NSArray* arrayWithObject(dObject* object);
    // The objects up to a null pointer or the address of __kNull (the terminator is not stored).
    static NSArray* arrayWithObjects(dObject* first, ...);
    static NSArray* arrayWithObjects(dObject* const* objects, int32_t count);

    void dealloc() override;
    // Not provided: prints its signature and gives null.
    virtual NSArray* initWithCoder(NSCoder* coder);
    // Appends the objects as arrayWithObjects takes them and returns the array.
    virtual NSArray* initWithObjects(dObject* first, ...);
    // performSelector on every member, index 0 up, while the index is below the current count.
    virtual void makeObjectsPerformSelector(const char* selector);
    virtual void makeObjectsPerformSelector(const char* selector, dObject* object);

protected:
    void _appendList(dObject* first, va_list rest);
};

class NSMutableArray : public NSArray {
    D_DECLARE_CLASS(NSMutableArray, NSArray)

public:
    NSMutableArray* init() override;
    void dealloc() override;

    // Room for n members; the array itself.
    virtual NSMutableArray* initWithCapacity(int32_t n);
    virtual void insertObject(dObject* object, int32_t index);
    virtual void replaceObjectAtIndex(int32_t index, dObject* object);
    virtual void exchangeObjectAtIndex(int32_t index, int32_t other);
    // Every occurrence of that very object inside the range.
    virtual void removeObject(dObject* object, dRange range);
    virtual void removeObjectIdenticalTo(dObject* object, dRange range);
    virtual void removeObjectIdenticalTo(dObject* object);
    virtual void replaceObjectsInRange(dRange range, const NSArray* array, dRange arrayRange);
    virtual void replaceObjectsInRange(dRange range, const NSArray* array);
    virtual void sortUsingFunction(int (*compare)(dObject*, dObject*, void*), void* context);
    virtual void sortUsingSelector(const char* selector);
    virtual void insertObjects(const NSArray* objects, const NSIndexSet* indexes);
    virtual void removeObjectsAtIndexes(const NSIndexSet* indexes);
    virtual void replaceObjectsAtIndexes(const NSIndexSet* indexes, const NSArray* objects);

    using NSArray::removeObject;
};

}  // namespace Kestrin
